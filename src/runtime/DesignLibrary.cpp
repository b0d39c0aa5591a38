/*
 * Turns JSON design text into style and symbol definitions, then builds live clip trees from them
 * on request. Reading fills two maps keyed by name; references are resolved only after that, so
 * one document may use symbols from another read later in the same load. Faults gather in one list
 * while reading goes on, and an empty list is what makes a load succeed. Building recurses through
 * the definitions: a symbol makes its children, and a nested symbol builds a clip of its own.
 * Image and log pointers are kept but not owned, so both objects must outlive their use here.
 */
#include "runtime/DesignLibrary.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "runtime/Bitmap.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/TextField.hpp"

namespace rt {

using nlohmann::json;

namespace {

enum class ChildKind : uint8_t { Symbol, Image, Text, Rect };

// One child as read from the data. The kind decides which members count; the others keep their
// defaults. Texts and rectangles share w and h, and base serves both as the pose given at build
// and as the starting point of the keys.
struct ChildDef {
    ChildKind kind = ChildKind::Rect;
    std::string name;
    std::string ref;  // symbol or image name
    // Null until resolve has looked up ref, and still null afterwards when the image is missing.
    // Not owned.
    const ImageInfo* image = nullptr;
    std::string text;
    std::string style;
    double w = 0, h = 0, radius = 0;
    bool wrap = false, vcenter = false, smoothing = true, smoothTurns = false;
    TextFit fit = TextFit::None;
    int fitMin = 0;
    std::optional<Rect> clip;  // symbols only
    Color fill{1, 1, 1, 1};
    Keyframe base;
    bool mouseEnabled = true;
    int mouseChildren = -1;  // -1: as the symbol says
    Color colorMul{1, 1, 1, 1};
    std::vector<Keyframe> keys;
};

struct SymbolDef {
    std::string name;
    int32_t frames = 1;
    bool mouseChildren = true;
    std::vector<ChildDef> children;
    // Handed to each clip built from this symbol, so it holds what the instances have in common
    // and must not carry the state of one of them.
    std::shared_ptr<Timeline> timeline;
};

// Accepts # with six or eight hex digits in either case, and leaves out untouched on failure.
// Eight digits just fill the 32 bits of v, alpha lowest: #FF000080 splits into 0xFF0000 and
// 128/255, about 0.5.
bool parseColor(const json& j, Color& out) {
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    if (s.size() == 7) {
        out = Color::rgb(v);
    } else {
        out = Color::rgb(v >> 8, static_cast<float>(v & 0xFF) / 255.0f);
    }
    return true;
}

}  // namespace

struct DesignLibrary::Impl {
    // std::less<> lets both maps be searched with a string_view without making a string. Map nodes
    // stay in place as others are added, so a pointer to a stored style survives further reading.
    std::map<std::string, TextStyle, std::less<>> styles;
    std::map<std::string, SymbolDef, std::less<>> symbols;
    // Not cleared between loads: once a fault is recorded, later loads on the same library also
    // return false.
    std::vector<std::string> errors;
    Log* log = nullptr;

    // Records the fault without throwing, so one pass can report many. Being void, it also lets
    // the void readers leave with "return fail(...)".
    void fail(const std::string& where, const std::string& what) {
        errors.push_back(where + ": " + what);
        if (log) log->error("design data: " + where + ": " + what);
    }

    // Reads a number member if present; a wrong type is an error.
    bool num(const json& j, const char* key, double& out, const std::string& where) {
        // out is written only when true is returned. Callers rely on this: they preset a default
        // that an absent member leaves alone, or pass an unset variable and read it only after
        // true.
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_number()) {
            fail(where, std::string("'") + key + "' must be a number");
            return false;
        }
        out = it->get<double>();
        return true;
    }
    // Follows the same rule as num: out changes only on true. The numbers 0 and 1 are faults here,
    // not booleans.
    bool flag(const json& j, const char* key, bool& out, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_boolean()) {
            fail(where, std::string("'") + key + "' must be true or false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    // Without this check a misspelt property would look like an absent one and quietly leave its
    // default in place. It only reports; the caller reads on.
    void checkKeys(const json& j, std::initializer_list<const char*> allowed,
                   const std::string& where) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = std::any_of(allowed.begin(), allowed.end(),
                                  [&](const char* a) { return it.key() == a; });
            if (!ok) fail(where, "unknown property '" + it.key() + "'");
        }
    }

    // Changes only the members present in j, so k must already hold the pose to inherit from. The
    // uniform scale is read before the single axes so that they can override it: scale 2 with
    // scaleX 3 gives 3 across and 2 down.
    void readPose(const json& j, Keyframe& k, const std::string& where) {
        num(j, "x", k.x, where);
        num(j, "y", k.y, where);
        double s;
        if (num(j, "scale", s, where)) k.scaleX = k.scaleY = s;
        num(j, "scaleX", k.scaleX, where);
        num(j, "scaleY", k.scaleY, where);
        num(j, "rotation", k.rotation, where);
        num(j, "alpha", k.alpha, where);
        flag(j, "visible", k.visible, where);
    }

    // A member of the wrong type keeps its TextStyle default, and the style is stored even after a
    // fault, so the texts that use it do not add missing style faults of their own.
    void readStyle(const std::string& name, const json& j) {
        std::string where = "style " + name;
        if (!j.is_object()) return fail(where, "must be an object");
        checkKeys(
            j,
            {"size", "color", "outline", "outlineColor", "align", "lineSpacing", "letterSpacing"},
            where);
        TextStyle st;
        st.name = name;
        double v;
        // The cast drops the fraction: 12.9 becomes 12, and 0.5 becomes 0, which the range check
        // further down reports.
        if (num(j, "size", v, where)) st.size = static_cast<int>(v);
        if (num(j, "outline", v, where)) st.outline = static_cast<int>(v);
        num(j, "lineSpacing", st.lineSpacing, where);
        num(j, "letterSpacing", st.letterSpacing, where);
        if (j.contains("color") && !parseColor(j["color"], st.color)) fail(where, "bad color");
        if (j.contains("outlineColor") && !parseColor(j["outlineColor"], st.outlineColor))
            fail(where, "bad outlineColor");
        if (j.contains("align")) {
            // A value that is not a string becomes empty, matches none of the three words and so
            // ends in the same fault as an unknown word.
            std::string a = j["align"].is_string() ? j["align"].get<std::string>() : "";
            if (a == "left")
                st.align = TextAlign::Left;
            else if (a == "center")
                st.align = TextAlign::Center;
            else if (a == "right")
                st.align = TextAlign::Right;
            else
                fail(where, "align must be left, center or right");
        }
        if (st.size <= 0 || st.size > 400) fail(where, "size out of range");
        styles[name] = st;
    }

    // Returns early, dropping the child, when it is no object, has a bad name or has no single
    // kind. After other faults it reads on and still adds the child, so that one run reports as
    // much as possible.
    void readChild(SymbolDef& sym, const json& j, size_t index) {
        std::string where = "symbol " + sym.name + " child " + std::to_string(index);
        if (!j.is_object()) return fail(where, "must be an object");
        checkKeys(j,
                  {"name",
                   "symbol",
                   "image",
                   "text",
                   "style",
                   "rect",
                   "w",
                   "h",
                   "radius",
                   "color",
                   "wrap",
                   "vcenter",
                   "fit",
                   "fitMin",
                   "clip",
                   "smooth",
                   "smoothTurns",
                   "x",
                   "y",
                   "scale",
                   "scaleX",
                   "scaleY",
                   "rotation",
                   "alpha",
                   "visible",
                   "mouseEnabled",
                   "mouseChildren",
                   "tint",
                   "keys"},
                  where);
        ChildDef c;
        if (j.contains("name")) {
            if (!j["name"].is_string()) return fail(where, "name must be a string");
            c.name = j["name"].get<std::string>();
            where = "symbol " + sym.name + " child '" + c.name + "'";
        }
        // Each contains adds 0 or 1. The chain below takes the first kind it finds, so a child
        // with both image and text (2) would silently lose its text without this check, and one
        // with none (0) would pass for a rectangle.
        int kinds =
            j.contains("symbol") + j.contains("image") + j.contains("text") + j.contains("rect");
        if (kinds != 1) return fail(where, "needs exactly one of symbol, image, text, rect");
        if (j.contains("symbol")) {
            c.kind = ChildKind::Symbol;
            c.ref = j["symbol"].is_string() ? j["symbol"].get<std::string>() : "";
            if (j.contains("clip")) readClip(j["clip"], c, where);
        } else if (j.contains("image")) {
            c.kind = ChildKind::Image;
            c.ref = j["image"].is_string() ? j["image"].get<std::string>() : "";
        } else if (j.contains("text")) {
            c.kind = ChildKind::Text;
            if (!j["text"].is_string())
                fail(where, "text must be a string");
            else
                c.text = j["text"].get<std::string>();
            c.style = j.value("style", std::string());
            num(j, "w", c.w, where);
            num(j, "h", c.h, where);
            flag(j, "wrap", c.wrap, where);
            flag(j, "vcenter", c.vcenter, where);
            if (j.contains("fit")) readFit(j["fit"], c, where);
            if (j.contains("fitMin")) {
                // The type is tested before the value is fetched as an int. A size written as 12.0
                // is a float to the JSON library and is refused; an absent fitMin stays 0.
                if (!j["fitMin"].is_number_integer() || j["fitMin"].get<int>() < 1)
                    fail(where, "fitMin must be a whole font size of at least 1");
                else
                    c.fitMin = j["fitMin"].get<int>();
            }
        } else {
            c.kind = ChildKind::Rect;
            const json& r = j["rect"];
            if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number())
                fail(where, "rect must be [width, height]");
            else {
                c.w = r[0].get<double>();
                c.h = r[1].get<double>();
            }
            num(j, "radius", c.radius, where);
            if (j.contains("color") && !parseColor(j["color"], c.fill)) fail(where, "bad color");
        }
        // The branches above read clip only for a symbol and fit only for a text. On another kind
        // they would be ignored, so they are reported instead.
        if (j.contains("clip") && c.kind != ChildKind::Symbol)
            fail(where, "only a symbol takes a clip");
        if (j.contains("fit") && c.kind != ChildKind::Text) fail(where, "only a text takes a fit");
        flag(j, "smooth", c.smoothing, where);
        flag(j, "smoothTurns", c.smoothTurns, where);
        readPose(j, c.base, where);
        flag(j, "mouseEnabled", c.mouseEnabled, where);
        bool mc;
        // Three states are needed: an absent member keeps -1, so the symbol's own setting stands,
        // while an explicit false (0) or true (1) overrides it for this placement.
        if (flag(j, "mouseChildren", mc, where)) c.mouseChildren = mc ? 1 : 0;
        if (j.contains("tint") && !parseColor(j["tint"], c.colorMul)) fail(where, "bad tint");
        // Must follow readPose, because the first key inherits from the finished base pose.
        if (j.contains("keys")) readKeys(sym, c, j["keys"], where);
        sym.children.push_back(std::move(c));
    }

    // On a fault c.clip stays unset, which means no clipping. A width or height of zero is
    // accepted; only negative sizes are refused.
    void readClip(const json& r, ChildDef& c, const std::string& where) {
        bool numbers = r.is_array() && r.size() == 4 &&
                       std::all_of(r.begin(), r.end(), [](const json& v) { return v.is_number(); });
        if (!numbers) return fail(where, "clip must be [x, y, width, height]");
        Rect rect{r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
        if (rect.w < 0 || rect.h < 0) return fail(where, "clip must not have a negative size");
        c.clip = rect;
    }

    void readFit(const json& f, ChildDef& c, const std::string& where) {
        std::string v = f.is_string() ? f.get<std::string>() : "";
        if (v == "shrink")
            c.fit = TextFit::Shrink;
        else if (v == "none")
            c.fit = TextFit::None;
        else
            fail(where, "fit must be \"shrink\" or \"none\"");
    }

    // Each key starts as a copy of the one before, and the first as a copy of the base pose, so a
    // key need list only what changes. With base x 10, a key {f 1, y 5} and then {f 5, x 20} yield
    // the poses (10, 5) and (20, 5).
    void readKeys(const SymbolDef& sym, ChildDef& c, const json& keys, const std::string& where) {
        if (!keys.is_array() || keys.empty()) return fail(where, "keys must be a non-empty array");
        Keyframe prev = c.base;
        // Starting at 0 lets the first key sit on frame 1. Each later key must be strictly
        // greater, so a repeated frame is a fault too.
        int32_t last = 0;
        for (const json& kj : keys) {
            if (!kj.is_object() || !kj.contains("f") || !kj["f"].is_number_integer()) {
                fail(where, "each key needs an integer frame 'f'");
                return;
            }
            checkKeys(kj,
                      {"f", "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "visible",
                       "tween", "ease"},
                      where);
            Keyframe k = prev;
            // The pose carries over from the previous key but tween and ease do not: each key has
            // to ask for them itself.
            k.tween = false;
            k.ease = 0;
            k.frame = kj["f"].get<int32_t>();
            if (k.frame < 1 || k.frame > sym.frames)
                fail(where, "key frame " + std::to_string(k.frame) + " outside 1.." +
                                std::to_string(sym.frames));
            if (k.frame <= last) fail(where, "key frames must increase");
            last = k.frame;
            readPose(kj, k, where);
            flag(kj, "tween", k.tween, where);
            if (num(kj, "ease", k.ease, where)) k.ease = std::clamp(k.ease, -1.0, 1.0);
            c.keys.push_back(k);
            prev = k;
        }
    }

    void readSymbol(const std::string& name, const json& j) {
        std::string where = "symbol " + name;
        if (!j.is_object()) return fail(where, "must be an object");
        checkKeys(j, {"frames", "labels", "children", "mouseChildren", "comment"}, where);
        // One parsed JSON object holds a key once, so this catches a name already taken by an
        // earlier document. The newer definition still replaces the older one at the end.
        if (symbols.count(name)) fail(where, "defined twice");
        SymbolDef sym;
        sym.name = name;
        double frames = 1;
        if (num(j, "frames", frames, where)) {
            if (frames < 1 || frames > 100000) fail(where, "frames out of range");
            // The clamp keeps the frame count usable after a range fault, since labels and keys
            // are checked against it: 0 becomes 1. A fraction is cut, so 2.7 gives 2 frames.
            sym.frames = static_cast<int32_t>(std::clamp(frames, 1.0, 100000.0));
        }
        flag(j, "mouseChildren", sym.mouseChildren, where);
        auto timeline = std::make_shared<Timeline>();
        timeline->totalFrames = sym.frames;
        if (j.contains("labels")) {
            const json& labels = j["labels"];
            if (!labels.is_object())
                fail(where, "labels must be an object");
            else
                for (auto it = labels.begin(); it != labels.end(); ++it) {
                    // Anything but an integer counts as 0, which the check for 1 to frames then
                    // reports along with real out-of-range values.
                    int32_t f = it->is_number_integer() ? it->get<int32_t>() : 0;
                    if (f < 1 || f > sym.frames)
                        fail(where, "label '" + it.key() + "' has a bad frame");
                    timeline->labels.emplace_back(it.key(), f);
                }
        }
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array())
                fail(where, "children must be an array");
            else
                for (size_t i = 0; i < kids.size(); ++i) readChild(sym, kids[i], i);
        }
        std::set<std::string> names;
        // Tracks are numbered over the children that have keys, not over all children: if the
        // first and third of three have keys, their tracks are 0 and 1. Impl::build collects its
        // tracked objects in this same order, so the two loops must change together.
        size_t tracked = 0;
        for (const ChildDef& c : sym.children) {
            // Unnamed children are exempt, so a symbol may hold many of them.
            if (!c.name.empty() && !names.insert(c.name).second)
                fail(where, "two children named '" + c.name + "'");
            if (!c.keys.empty()) timeline->tracks.push_back({tracked++, c.keys});
        }
        sym.timeline = std::move(timeline);
        symbols[name] = std::move(sym);
    }

    bool readDocument(std::string_view text, const std::string& source) {
        // The last argument turns parse exceptions off; malformed text gives a discarded value,
        // tested next.
        json doc = json::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            fail(source, "not a JSON object");
            return false;
        }
        checkKeys(doc, {"styles", "symbols", "comment"}, source);
        if (doc.contains("styles") && doc["styles"].is_object())
            for (auto it = doc["styles"].begin(); it != doc["styles"].end(); ++it)
                readStyle(it.key(), *it);
        if (doc.contains("symbols") && doc["symbols"].is_object())
            for (auto it = doc["symbols"].begin(); it != doc["symbols"].end(); ++it)
                readSymbol(it.key(), *it);
        return true;
    }

    // References, once every file is read: images, symbols, styles, and no symbol inside itself.
    void resolve(const ImageLibrary& images) {
        // Covers the whole map, symbols of earlier loads included, so each load looks their images
        // up again in the library it was given.
        for (auto& [name, sym] : symbols) {
            for (ChildDef& c : sym.children) {
                std::string where = "symbol " + name + " child '" + c.name + "'";
                if (c.kind == ChildKind::Image) {
                    c.image = images.find(c.ref);
                    if (!c.image) fail(where, "missing image '" + c.ref + "'");
                } else if (c.kind == ChildKind::Symbol && !symbols.count(c.ref)) {
                    fail(where, "missing symbol '" + c.ref + "'");
                } else if (c.kind == ChildKind::Text && !styles.count(c.style)) {
                    fail(where, "missing text style '" + c.style + "'");
                }
            }
        }
        // Depth-first search for cycles. onPath holds the symbols being visited now, done those
        // finished. If A holds B and B holds A, visiting A reaches B and then A again, whose
        // insert into onPath fails, so A is reported. done keeps shared symbols from being
        // searched twice.
        std::set<std::string> done, onPath;
        std::function<void(const SymbolDef&)> visit = [&](const SymbolDef& s) {
            if (done.count(s.name)) return;
            if (!onPath.insert(s.name).second) {
                fail("symbol " + s.name, "contains itself");
                return;
            }
            for (const ChildDef& c : s.children) {
                if (c.kind != ChildKind::Symbol) continue;
                auto it = symbols.find(c.ref);
                if (it != symbols.end() && !done.count(c.ref)) visit(it->second);
            }
            onPath.erase(s.name);
            done.insert(s.name);
        };
        for (const auto& [name, sym] : symbols) visit(sym);
    }

    // Makes the children first, because the Clip constructor takes the list of tracked ones, then
    // adds them in data order, so the first listed is drawn at the back. A child that comes back
    // null is left out.
    std::shared_ptr<Clip> build(const SymbolDef& sym, int depth) const {
        std::vector<DisplayPtr> kids;
        // Weak pointers, so being tracked does not keep a child alive.
        std::vector<std::weak_ptr<DisplayObject>> tracked;
        for (const ChildDef& c : sym.children) {
            DisplayPtr obj = makeChild(c, depth);
            if (!obj) continue;
            // A nested clip arrives here named after its symbol and takes the child's name
            // instead; the outermost clip keeps the symbol name.
            obj->name = c.name;
            obj->x = c.base.x;
            obj->y = c.base.y;
            obj->scaleX = c.base.scaleX;
            obj->scaleY = c.base.scaleY;
            obj->rotation = c.base.rotation;
            obj->alpha = c.base.alpha;
            obj->visible = c.base.visible;
            obj->mouseEnabled = c.mouseEnabled;
            obj->colorMul = c.colorMul;
            // Runs after the nested build has set the symbol's own value, so the placement wins.
            // The static_cast checks nothing itself, hence the isContainer test before it.
            if (c.mouseChildren >= 0 && obj->isContainer())
                static_cast<Container&>(*obj).mouseChildren = c.mouseChildren == 1;
            if (!c.keys.empty()) tracked.push_back(obj);
            kids.push_back(std::move(obj));
        }
        auto clip = std::make_shared<Clip>(sym.timeline, std::move(tracked));
        for (auto& k : kids) clip->addChild(std::move(k));
        clip->name = sym.name;
        clip->mouseChildren = sym.mouseChildren;
        // Tracks apply once the children are in place.
        clip->refreshLook();
        return clip;
    }

    // Creates the bare object for one definition; pose, name and mouse settings are left to build,
    // which calls this and is called back for nested symbols.
    DisplayPtr makeChild(const ChildDef& c, int depth) const {
        switch (c.kind) {
            case ChildKind::Image: {
                auto b = std::make_shared<Bitmap>(c.image);
                b->smoothing = c.smoothing;
                b->smoothTurns = c.smoothTurns;
                return b;
            }
            case ChildKind::Text: {
                auto it = styles.find(c.style);
                auto t = std::make_shared<TextField>(it == styles.end() ? nullptr : &it->second,
                                                     c.w, c.h);
                t->wordWrap = c.wrap;
                t->centerVertically = c.vcenter;
                t->setFit(c.fit);
                t->setMinFitSize(c.fitMin);
                t->setText(c.text);
                return t;
            }
            case ChildKind::Rect:
                return std::make_shared<RectShape>(c.w, c.h, c.fill, c.radius);
            case ChildKind::Symbol: {
                auto it = symbols.find(c.ref);
                // A symbol that contains itself is reported by resolve but stays in the map, so
                // this depth limit is what ends the recursion. An unknown symbol gives null as
                // well.
                if (it == symbols.end() || depth > 64) return nullptr;
                auto clip = build(it->second, depth + 1);
                // The clip rectangle belongs to the placement, not to the symbol, so two children
                // using one symbol can be cut differently.
                clip->setClipRect(c.clip);
                return clip;
            }
        }
        return nullptr;
    }
};

DesignLibrary::DesignLibrary() : impl_(std::make_unique<Impl>()) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it. The move operations leave the source without an Impl, so it may then only be destroyed or
// assigned to.
DesignLibrary::~DesignLibrary() = default;
DesignLibrary::DesignLibrary(DesignLibrary&&) noexcept = default;
DesignLibrary& DesignLibrary::operator=(DesignLibrary&&) noexcept = default;

// Adds to whatever the library already holds. The log is kept by address and used again by build,
// so it must outlive the library's use of it.
bool DesignLibrary::load(const std::string& folder, const ImageLibrary& images, Log& log) {
    impl_->log = &log;
    std::vector<std::filesystem::path> files;
    // With an error code the iterator's constructor reports an unreadable folder through ec
    // instead of throwing, and the loop then runs zero times.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        impl_->fail(folder, "cannot read the folder: " + ec.message());
        return false;
    }
    // Directory order is unspecified. Sorting makes the result repeatable, including which file
    // wins when two define the same name.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        // A file that cannot be opened yields empty text, which readDocument reports as not being
        // a JSON object.
        ss << in.rdbuf();
        impl_->readDocument(ss.str(), f.filename().string());
    }
    impl_->resolve(images);
    return impl_->errors.empty();
}

// Also adds to the definitions already held, and resolves them all again with the given images.
bool DesignLibrary::loadText(std::string_view text, const ImageLibrary& images, Log& log) {
    impl_->log = &log;
    impl_->readDocument(text, "text");
    impl_->resolve(images);
    return impl_->errors.empty();
}

const std::vector<std::string>& DesignLibrary::errors() const {
    return impl_->errors;
}

std::shared_ptr<Clip> DesignLibrary::build(std::string_view symbol) const {
    auto it = impl_->symbols.find(symbol);
    if (it == impl_->symbols.end()) {
        if (impl_->log) impl_->log->error("design data: no symbol '" + std::string(symbol) + "'");
        return nullptr;
    }
    return impl_->build(it->second, 0);
}

// Only the children move over; the layout clip, with its timeline and mouseChildren setting, is
// let go at the end.
void DesignLibrary::buildInto(Clip& target, std::string_view symbol) const {
    // addChild takes a child away from its former parent, so layout shrinks on each pass and the
    // loop ends. Taking the front child each time keeps the drawing order, on top of any children
    // target already has.
    std::shared_ptr<Clip> layout = build(symbol);
    if (!layout) throw std::runtime_error("symbol '" + std::string(symbol) + "' is missing");
    while (layout->numChildren() > 0) target.addChild(layout->children().front());
}

// The pointer leads into the library's own map and dies with it. Reading a style of the same name
// again changes the object it points to.
const TextStyle* DesignLibrary::style(std::string_view name) const {
    auto it = impl_->styles.find(name);
    return it == impl_->styles.end() ? nullptr : &it->second;
}

// The names come out sorted, as the map keeps them.
std::vector<std::string> DesignLibrary::symbolNames() const {
    std::vector<std::string> out;
    for (const auto& [name, sym] : impl_->symbols) out.push_back(name);
    return out;
}

bool DesignLibrary::hasSymbol(std::string_view name) const {
    return impl_->symbols.count(name) > 0;
}

// The reference does not keep the child alive; it holds only as long as something else, such as
// its parent, owns the child.
DisplayObject& requireChildObject(const Container& parent, std::string_view path) {
    DisplayObject* obj = parent.find(path);
    if (!obj)
        throw std::runtime_error("missing child '" + std::string(path) + "' in '" + parent.name +
                                 "'");
    return *obj;
}

// Must not return: requireChild dereferences the failed cast's null pointer right after this call.
void throwWrongChildType(const Container& parent, std::string_view path) {
    throw std::runtime_error("child '" + std::string(path) + "' in '" + parent.name +
                             "' is not of the expected kind");
}

}  // namespace rt
