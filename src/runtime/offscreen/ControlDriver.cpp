/*
 * Turns lines of JSON into calls on a ControlHost and the results into one-line JSON answers.
 * run() reads a line; handleLine() parses it, finds the handler for its "cmd" in a table and
 * merges the handler's object in after "ok". A handler that cannot go on throws, which
 * handleLine() turns into an error answer, so one bad command does not end the session. The exit
 * command sets exitAnswered_, which stops the loop and spares run() a second Exiting event and a
 * second wait for the saves.
 */
#include "runtime/offscreen/ControlDriver.hpp"

#include <cmath>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "runtime/Clip.hpp"
#include "runtime/Lifecycle.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/StopSignals.hpp"
#include "runtime/TextField.hpp"
#include "runtime/offscreen/ControlHost.hpp"

namespace rt {

// Keys keep their order, so every answer starts with "ok".
using Json = nlohmann::ordered_json;

namespace {

// 31,622,400,000 ms. The LL makes the product 64-bit from its first step, as it does not fit in a
// 32-bit int.
constexpr int64_t MAX_FRAME_MS = 366LL * 24 * 60 * 60 * 1000;

// A command that cannot be carried out; its message goes back to the caller.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Strict handling would throw on a bad byte, and errorLine() calls this from the catch block of
// handleLine(), where a throw would reach the caller.
std::string dumpLine(const Json& j) {
    // Texts from the game or the log may hold broken UTF-8; the answer must still be one line.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string errorLine(std::string_view message) {
    return dumpLine(Json{{"ok", false}, {"error", message}});
}

// The pointer leads into cmd and lives no longer than it. A key given as null still counts as
// present, so {"ms": null} is refused for its type and does not fall back to the default.
const Json* member(const Json& cmd, const char* key) {
    auto it = cmd.find(key);
    return it == cmd.end() ? nullptr : &*it;
}

// Nothing is converted: the string "5" is refused like any other text.
double finiteNumber(const Json& cmd, const char* key) {
    const Json* v = member(cmd, key);
    if (!v) throw CommandError(std::string("missing \"") + key + "\"");
    if (!v->is_number() || !std::isfinite(v->get<double>()))
        throw CommandError(std::string("\"") + key + "\" must be a finite number");
    return v->get<double>();
}

std::string text(const Json& cmd, const char* key) {
    const Json* v = member(cmd, key);
    if (!v) throw CommandError(std::string("missing \"") + key + "\"");
    if (!v->is_string()) throw CommandError(std::string("\"") + key + "\" must be a string");
    return v->get<std::string>();
}

// The sign is checked before the value is read as unsigned, since -1 would otherwise wrap to a
// huge number. 2.0 is refused, because JSON numbers with a fraction part are stored as floating
// point. The upper bound makes the cast to int lossless.
int frameCount(const Json& cmd) {
    const Json* v = member(cmd, "n");
    if (!v) throw CommandError("missing \"n\"");
    bool whole = v->is_number_unsigned() || (v->is_number_integer() && v->get<int64_t>() >= 0);
    if (!whole || v->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        throw CommandError("\"n\" must be a whole number from 0");
    return static_cast<int>(v->get<uint64_t>());
}

// Callers start at depth 0, and each nested array adds one. An array at MAX_ARRAY_DEPTH becomes
// null, as does a value of type None, so the two look the same in the answer.
Json valueJson(const Value& value, int depth) {
    switch (value.type()) {
        case Value::Type::Real:
            return value.rawReal();
        case Value::Type::Int:
            return value.rawInt();
        case Value::Type::Array: {
            // A handle that holds itself must not recurse for ever.
            if (depth >= MAX_ARRAY_DEPTH) return nullptr;
            Json out = Json::array();
            for (const Value& v : *value.array()) out.push_back(valueJson(v, depth + 1));
            return out;
        }
        case Value::Type::None:
            break;
    }
    return nullptr;
}

Json entriesJson(const Record::Entries& entries) {
    Json out = Json::object();
    for (const auto& [key, value] : entries) out[key] = valueJson(value, 0);
    return out;
}

// Collects an object's fields into a JSON object.
class JsonFields : public FieldSink {
public:
    // Writes straight into the caller's object, which must outlive the sink. A name reported twice
    // keeps its first place and its last value.
    explicit JsonFields(Json& out) : out_(out) {}
    void field(std::string_view name, double value) override { out_[std::string(name)] = value; }
    void field(std::string_view name, int32_t value) override { out_[std::string(name)] = value; }
    void field(std::string_view name, std::string_view value) override {
        out_[std::string(name)] = std::string(value);
    }
    void field(std::string_view name, const ArrayRef& value) override {
        out_[std::string(name)] = valueJson(Value(value), 0);
    }

private:
    Json& out_;
};

// A null object gives an empty JSON object, so the "state" answer has both "main" and "scene" even
// when there is no screen.
Json fieldsJson(const Inspectable* object) {
    Json out = Json::object();
    if (!object) return out;
    JsonFields sink(out);
    object->inspect(sink);
    return out;
}

// The bounds are in stage coordinates, the same ones tapCentre() uses for its touches. "frame" and
// "text" appear only for clips and text fields; the casts rest on kind(), so a new kind needs its
// own branch.
Json describe(const DisplayObject& obj) {
    Rect b = obj.stageBounds();
    Json out{{"name", obj.name}, {"visible", obj.visibleInTree()},
             {"x", b.x},         {"y", b.y},
             {"w", b.w},         {"h", b.h}};
    if (obj.kind() == DisplayObject::Kind::Clip)
        out["frame"] = static_cast<const Clip&>(obj).currentFrame();
    if (obj.kind() == DisplayObject::Kind::Text)
        out["text"] = static_cast<const TextField&>(obj).text();
    return out;
}

// Goes depth first, children in their container's order. A container without children has an empty
// "children" list, while an object that is no container has no such key; a reader can tell them
// apart by that.
Json describeTree(const DisplayObject& obj) {
    Json out = describe(obj);
    if (!obj.isContainer()) return out;
    Json children = Json::array();
    for (const auto& child : static_cast<const Container&>(obj).children())
        children.push_back(describeTree(*child));
    out["children"] = std::move(children);
    return out;
}

// An empty step ("a..b", "a.") would match any child without a name.
bool wellFormed(std::string_view path) {
    if (path.empty() || path.front() == '.' || path.back() == '.') return false;
    return path.find("..") == std::string_view::npos;
}

}  // namespace

// Nested in the driver so that its static handlers can reach the private host, target and exit
// flag.
struct ControlDriver::Impl {
    using Handler = Json (*)(ControlDriver&, const Json&);
    struct Command {
        const char* name;
        Handler handler;
    };

    // Finds the object a path names, or throws. "/a.b" looks for "a.b" from the target's root, or
    // from the stage when there is no root; "a.b" looks from the current screen and fails when
    // there is none. So a path with a slash works between screens, too.
    static const DisplayObject& resolve(ControlDriver& d, const std::string& path) {
        std::string_view rest = path;
        const Container* base = d.target_.screen();
        if (!rest.empty() && rest.front() == '/') {
            rest.remove_prefix(1);
            base = d.target_.root();
            if (!base) base = &d.runtime_.stage();
            // "/" alone means the base itself. It has to return here, as wellFormed() refuses an
            // empty path.
            if (rest.empty()) return *base;
        } else if (!base) {
            throw CommandError("there is no current screen");
        }
        if (!wellFormed(rest)) throw CommandError("malformed path: \"" + path + "\"");
        const DisplayObject* found = base->find(rest);
        if (!found) throw CommandError("not found: " + path);
        return *found;
    }

    // Braces evaluate from left to right, so with both coordinates absent the error names "x".
    static Point point(const Json& cmd) { return {finiteNumber(cmd, "x"), finiteNumber(cmd, "y")}; }

    // Without "ms" a frame lasts 1000 / 24, about 41.67 ms. Every argument is checked before the
    // first frame runs, so a refused command leaves the game where it was. The answer is the
    // host's running total of frames, not n.
    static Json frames(ControlDriver& d, const Json& cmd) {
        int n = frameCount(cmd);
        double ms = 1000.0 / 24;
        if (member(cmd, "ms")) ms = finiteNumber(cmd, "ms");
        // A frame of more than a year is no frame; the clocks must stay well inside a double's
        // whole numbers.
        if (ms < 0) throw CommandError("\"ms\" must not be negative");
        if (ms > MAX_FRAME_MS)
            throw CommandError("\"ms\" must be at most " + std::to_string(MAX_FRAME_MS));
        d.runtime_.runFrames(n, ms);
        return {{"frame", d.runtime_.framesRun()}};
    }

    // A whole number of pixels from 1 to 100000.
    static int screenSide(const Json& cmd, const char* key) {
        const Json* v = member(cmd, key);
        if (!v) throw CommandError(std::string("missing \"") + key + "\"");
        // An unsigned value too big for int64_t turns negative when read as one:
        // 18446744073709551615 becomes -1 and is refused by the lower bound.
        if (!v->is_number_integer() || v->get<int64_t>() < 1 || v->get<int64_t>() > 100000)
            throw CommandError(std::string("\"") + key +
                               "\" must be a whole number from 1 to 100000");
        return static_cast<int>(v->get<int64_t>());
    }

    static Json resize(ControlDriver& d, const Json& cmd) {
        int w = screenSide(cmd, "w"), h = screenSide(cmd, "h");
        try {
            d.runtime_.resize(w, h);
        } catch (const std::invalid_argument& e) {
            throw CommandError(e.what());
        }
        // Read after the resize, so "visible" gives the new area, as the list [x, y, w, h].
        Rect v = d.runtime_.stage().visibleArea();
        return {{"w", w}, {"h", h}, {"visible", {v.x, v.y, v.w, v.h}}};
    }

    static Json down(ControlDriver& d, const Json& cmd) {
        d.runtime_.pointerDown(point(cmd));
        return Json::object();
    }
    static Json move(ControlDriver& d, const Json& cmd) {
        d.runtime_.pointerMove(point(cmd));
        return Json::object();
    }
    static Json up(ControlDriver& d, const Json& cmd) {
        d.runtime_.pointerUp(point(cmd));
        return Json::object();
    }
    static Json leave(ControlDriver& d, const Json&) {
        d.runtime_.pointerLeave();
        return Json::object();
    }

    // A touch-down and touch-up at the centre of the object's stage bounds.
    static Json tapCentre(ControlDriver& d, const DisplayObject& obj) {
        Rect b = obj.stageBounds();
        // Bounds with x 100 and w 50 give a centre at x 125. The touch goes to the point, not to
        // the object, so something lying on top or a hole in the middle changes who hears it.
        Point centre{b.x + b.w / 2, b.y + b.h / 2};
        // Say what really lies under the point: a cover on top takes the tap.
        const DisplayObject* hit = d.runtime_.stage().hitTest(centre);
        // Filled in before the touches, since their handlers may remove the object that was hit.
        // An empty "hit" means either that nothing is there or that the object has no name.
        Json answer{{"x", centre.x}, {"y", centre.y}, {"hit", hit ? hit->name : ""}};
        d.runtime_.pointerDown(centre);
        d.runtime_.pointerUp(centre);
        return answer;
    }

    static Json tap(ControlDriver& d, const Json& cmd) {
        std::string path = text(cmd, "path");
        const DisplayObject& obj = resolve(d, path);
        // A hidden object still has a place in the tree, and a tap at its centre would land on
        // whatever shows there, so it is refused instead.
        if (!obj.visibleInTree()) throw CommandError("not visible: " + path);
        return tapCentre(d, obj);
    }

    // The system alert over the game: what it shows, or (`tap`: a button's name) a touch-down
    // and touch-up at the centre of that button, as a player's finger would give them.
    static Json alert(ControlDriver& d, const Json& cmd) {
        // Relies on the tree SystemAlert::show() builds: an overlay container with a "panel"
        // inside. An overlay without such a container counts as no alert.
        const DisplayObject* shown = d.runtime_.stage().shownOverlay();
        const Container* panel = nullptr;
        if (shown && shown->isContainer())
            panel =
                dynamic_cast<const Container*>(static_cast<const Container*>(shown)->find("panel"));
        if (member(cmd, "tap")) {
            std::string name = text(cmd, "tap");
            if (!panel) throw CommandError("no alert is shown");
            // A button is a container with a "label" child, as makeButton() builds it. Asking to
            // tap "title" or "line" is therefore an error and sends no touch.
            const DisplayObject* button = panel->getChildByName(name);
            if (!button || !button->isContainer() ||
                !static_cast<const Container*>(button)->getChildByName("label"))
                throw CommandError("the alert has no button " + name);
            return tapCentre(d, *button);
        }
        if (!panel) return {{"shown", false}};
        auto textOf = [panel](const char* name) {
            const DisplayObject* obj = panel->getChildByName(name);
            return obj && obj->kind() == DisplayObject::Kind::Text
                       ? static_cast<const TextField*>(obj)->text()
                       : std::string();
        };
        Json buttons = Json::array();
        // Follows the order of the panel's children, so the left button comes before the right
        // one, as show() adds them. The title, message and lines are no containers and are passed
        // over.
        for (const DisplayPtr& child : panel->children()) {
            if (!child->isContainer()) continue;
            const DisplayObject* label =
                static_cast<const Container&>(*child).getChildByName("label");
            if (!label || label->kind() != DisplayObject::Kind::Text) continue;
            Json button = describe(*child);
            button["label"] = static_cast<const TextField*>(label)->text();
            buttons.push_back(std::move(button));
        }
        return {{"shown", true},
                {"title", textOf("title")},
                {"message", textOf("message")},
                {"buttons", std::move(buttons)}};
    }

    static Json find(ControlDriver& d, const Json& cmd) {
        return describe(resolve(d, text(cmd, "path")));
    }

    static Json tree(ControlDriver& d, const Json&) {
        return {{"tree", describeTree(d.runtime_.stage())}};
    }

    static Json clock(ControlDriver& d, const Json& cmd) {
        bool set = member(cmd, "wall_ms") != nullptr;
        bool add = member(cmd, "add_ms") != nullptr;
        // Equal flags mean both keys or neither, and either case is refused.
        if (set == add) throw CommandError("give exactly one of \"wall_ms\" and \"add_ms\"");
        ControlHost& c = d.runtime_;
        // "wall_ms" sets the clock, "add_ms" moves it from its present time: at 1000, an "add_ms"
        // of -200 gives 800. Going back is allowed.
        double wall = set ? finiteNumber(cmd, "wall_ms") : c.wallMs() + finiteNumber(cmd, "add_ms");
        // Two far moves could add up to an infinite time, which no clock shows.
        if (!std::isfinite(wall)) throw CommandError("the wall clock must stay a finite number");
        c.setWallMs(wall);
        return {{"wall_ms", c.wallMs()}};
    }

    static Json suspend(ControlDriver& d, const Json&) {
        d.runtime_.lifecycle().emit(Lifecycle::Kind::Deactivate);
        return Json::object();
    }
    static Json resume(ControlDriver& d, const Json&) {
        d.runtime_.lifecycle().emit(Lifecycle::Kind::Activate);
        return Json::object();
    }

    static Json exit(ControlDriver& d, const Json&) {
        d.runtime_.lifecycle().emit(Lifecycle::Kind::Exiting);
        // Set before the wait, so the session ends even when the save takes too long and the
        // answer is an error. Set after it, the throw would skip the flag and run() would emit
        // Exiting again.
        d.exitAnswered_ = true;
        if (!d.runtime_.waitForSaves())
            throw CommandError("the last save did not finish within " +
                               std::to_string(LAST_SAVE_BOUND.count()) + " s");
        return Json::object();
    }

    static Json state(ControlDriver& d, const Json&) {
        return {{"screen", d.target_.screenName()},
                {"main", fieldsJson(d.target_.mainFields())},
                {"scene", fieldsJson(d.target_.screenFields())}};
    }

    static Json record(ControlDriver& d, const Json&) {
        return {{"record", entriesJson(d.runtime_.savedRecord(d.target_.recordName()))}};
    }

    static Json log(ControlDriver& d, const Json&) {
        return {{"lines", d.runtime_.log().takeLines()}};
    }

    // The key tells the kind of event: "sound" for an effect, "music" for a start, "music_volume"
    // for a change of volume. A stop is "music" with null, from the return after the switch.
    static Json soundEvent(const AudioEvent& e) {
        switch (e.kind) {
            case AudioEvent::Kind::Effect:
                return {{"sound", e.name}, {"volume", e.volume}};
            case AudioEvent::Kind::MusicStart:
                return {{"music", e.name}, {"start_ms", e.startMs}, {"volume", e.volume}};
            case AudioEvent::Kind::MusicVolume:
                return {{"music_volume", e.volume}};
            case AudioEvent::Kind::MusicStop:
                break;
        }
        return {{"music", nullptr}};
    }

    static Json sounds(ControlDriver& d, const Json&) {
        Json events = Json::array();
        for (const AudioEvent& e : d.runtime_.takeSoundEvents()) events.push_back(soundEvent(e));
        return {{"events", std::move(events)}};
    }

    static Json browser(ControlDriver& d, const Json&) {
        return {{"urls", d.runtime_.takeBrowserUrls()}};
    }

    static Json requests(ControlDriver& d, const Json&) {
        Json urls = Json::array();
        for (const RecordedRequest& r : d.runtime_.takeRequests()) urls.push_back(r.url);
        return {{"urls", std::move(urls)}};
    }

    // Waits in real time, frames standing still, until every request sent has completed (its
    // callback has run) or the time is up. Only the real network ever completes one.
    static Json network(ControlDriver& d, const Json& cmd) {
        constexpr double MAX_WAIT_MS = 60000;
        // Both 0 and 60000 are accepted. Running out of time is no error here: whatever
        // settleNetwork() returns goes out as "pending" with "ok" true, so the caller has to look
        // at it.
        double waitMs = member(cmd, "timeout_ms") ? finiteNumber(cmd, "timeout_ms") : 5000;
        if (waitMs < 0 || waitMs > MAX_WAIT_MS)
            throw CommandError("\"timeout_ms\" must be 0 to 60000");
        return {{"pending", d.runtime_.settleNetwork(waitMs)}};
    }

    static Json screenshot(ControlDriver& d, const Json& cmd) {
        std::string file = text(cmd, "file");
        if (file.empty()) throw CommandError("\"file\" must not be empty");
        if (!d.runtime_.screenshot(file)) throw CommandError("cannot write the screenshot " + file);
        return {{"file", file}};
    }

    // Stands below the handlers because the initializer of a static member sees only names
    // declared above it. A new command needs its function above and a row here.
    static constexpr Command COMMANDS[] = {
        {"frames", frames},   {"down", down},
        {"move", move},       {"up", up},
        {"leave", leave},     {"tap", tap},
        {"find", find},       {"tree", tree},
        {"clock", clock},     {"suspend", suspend},
        {"resume", resume},   {"exit", exit},
        {"state", state},     {"record", record},
        {"log", log},         {"sounds", sounds},
        {"browser", browser}, {"requests", requests},
        {"network", network}, {"screenshot", screenshot},
        {"alert", alert},     {"resize", resize},
    };

    // Names must match exactly, case included. Null means unknown, which handleLine() checks
    // before it calls.
    static Handler handlerOf(const std::string& name) {
        for (const Command& c : COMMANDS)
            if (name == c.name) return c.handler;
        return nullptr;
    }
};

// Both references are kept, not copied, so host and target must outlive the driver. ownHost_ stays
// empty here: the host belongs to the caller.
ControlDriver::ControlDriver(ControlHost& host, const ControlTarget& target)
    : runtime_(host), target_(target) {}

// Defined here, where ControlHost is a complete type, as the unique_ptr in ownHost_ needs to
// delete one.
ControlDriver::~ControlDriver() = default;

bool ControlDriver::finished() const {
    return exitAnswered_ || runtime_.lifecycle().exitRequested();
}

std::string ControlDriver::handleLine(std::string_view line) {
    // With exceptions off, a syntax error gives a discarded value instead of a throw. An empty
    // line ends up there as well, so it too gets its one answer.
    Json cmd = Json::parse(line, nullptr, false);
    if (cmd.is_discarded()) return errorLine("not a JSON line");
    if (!cmd.is_object()) return errorLine("a command is a JSON object");
    const Json* name = member(cmd, "cmd");
    if (!name || !name->is_string()) return errorLine("missing \"cmd\"");
    Impl::Handler handler = Impl::handlerOf(name->get<std::string>());
    if (!handler) return errorLine("unknown command: " + name->get<std::string>());
    try {
        // "ok" goes in first and the handler's keys follow, so a handler must not use "ok" as a
        // key of its own: update() would overwrite it. When the handler throws, this half-built
        // answer is dropped.
        Json answer{{"ok", true}};
        answer.update(handler(*this, cmd));
        return dumpLine(answer);
    } catch (const std::exception& e) {
        // A command error, or a runtime fault inside the game: the caller hears of it and the
        // driver goes on.
        return errorLine(e.what());
    }
}

// The first match wins: a signal is named even if the game has asked to end as well, and the end
// of input is what remains when nothing else applies.
std::string ControlDriver::endReason() const {
    if (exitAnswered_) return "the driver's exit command";
    if (int signal = StopSignals::pending())
        return std::string("signal ") + StopSignals::name(signal);
    if (runtime_.lifecycle().exitRequested()) return "the game asked to end";
    return "the driver's input ended";
}

int ControlDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    // The flags are tested before the read. The other way round, the loop would wait after "exit"
    // for a line that may not come.
    while (!finished() && !StopSignals::pending() && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Flushed at every answer, because a controller that waits for it before sending its next
        // command would otherwise wait for ever.
        out << handleLine(line) << '\n' << std::flush;
    }
    runtime_.log().info("exiting: " + endReason());
    // The controller went away without "exit", or a signal came: end as a closed window does.
    if (!finished()) runtime_.lifecycle().emit(Lifecycle::Kind::Exiting);
    // After "exit" the wait is over already.
    if (!exitAnswered_ && !runtime_.store().waitIdleFor(LAST_SAVE_BOUND))
        runtime_.log().error("driver: the last save did not finish in time");
    // The exit code is 0 for each way of ending, a late save included; that one shows only in the
    // log.
    return 0;
}

}  // namespace rt
