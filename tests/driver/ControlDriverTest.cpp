/*
 * Drives a control driver over an offscreen runtime with JSON command lines and checks both the
 * JSON answers and what they did to the runtime. A fake program supplies a small object tree, a
 * set of fields and a record name, so no game is needed. The fixture builds the runtime first,
 * then the tree on its stage, then the driver that refers to both. Most tests send one command at
 * a time through handleLine; the last three feed whole streams to run to check when its loop ends.
 */
#include "runtime/offscreen/ControlDriver.hpp"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"
#include "runtime/audio/RecordingAudio.hpp"
#include "runtime/net/RecordingHttp.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/sys/RecordingBrowser.hpp"

using namespace rt;
using Json = nlohmann::json;

namespace {

class FakeFields : public Inspectable {
public:
    double money = 12.5;
    int32_t tutoFlg = 3;
    // One level of nesting shows that state writes arrays inside arrays. The array is held by
    // shared pointer, so a test can change it in place, even push it into itself, and the next
    // state command sees the change.
    ArrayRef floors = std::make_shared<Array>(Array{
        Value(int32_t{1}), Value(2.5), Value(std::make_shared<Array>(Array{Value(int32_t{7})}))});
    void inspect(FieldSink& sink) const override {
        sink.field("money", money);
        sink.field("tutoFlg", tutoFlg);
        sink.field("label", std::string_view("B1F"));
        sink.field("souchiNumArray", floors);
    }
};

// A program without a game: a root holding one screen with a few named objects.
class FakeProgram : public ControlTarget {
public:
    std::shared_ptr<Container> rootObj = std::make_shared<Container>();
    // Borrowed: the tree under rootObj owns the screen. It is null until buildTree sets it.
    Container* screenObj = nullptr;
    FakeFields fields;
    // Turned off, screen() gives null while the scene stays in the tree, so paths from the root
    // still reach it.
    bool withScreen = true;

    const Container* root() const override { return rootObj.get(); }
    const Container* screen() const override { return withScreen ? screenObj : nullptr; }
    std::string screenName() const override { return "FakeScene"; }
    const Inspectable* mainFields() const override { return &fields; }
    // Null stands for a screen without fields; the state command must then answer an empty object
    // under "scene".
    const Inspectable* screenFields() const override { return nullptr; }
    // Must be the name under which the record test opens its record in the store, else the record
    // command would look at another one.
    std::string recordName() const override { return "fake"; }
};

// Adds a named object at a position given in the parent's units and returns a raw pointer to it.
// The parent takes the ownership, so the pointer holds only while the object stays in the tree.
template <class T>
T* put(Container& parent, std::shared_ptr<T> obj, const char* name, double x, double y) {
    obj->name = name;
    obj->x = x;
    obj->y = y;
    return parent.addChild(std::move(obj));
}

class Driver : public ::testing::Test {
protected:
    // Named after the running test, so tests run side by side in separate processes don't delete
    // each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("morunda-driver-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Text fields are given its address. It is declared before the program, so it is destroyed
    // after the tree that uses it.
    TextStyle style{"label", 24};
    FakeProgram program;
    std::unique_ptr<OffscreenRuntime> runtime;
    std::unique_ptr<ControlDriver> driver;
    std::vector<std::string> touches;
    RectShape* shopBtn = nullptr;
    Container* hiddenPop = nullptr;

    // Clears the directory first, since a run that was cut short never reached TearDown and may
    // have left a record there that would be loaded now.
    void SetUp() override {
        std::filesystem::remove_all(dir);
        RuntimeOptions o;
        o.saveDir = dir.string();
        o.logLevel = LogLevel::Off;
        runtime = std::make_unique<OffscreenRuntime>(o);
        buildTree();
        driver = std::make_unique<ControlDriver>(*runtime, program);
    }
    // Takes things down in the reverse order of SetUp: the driver refers to the runtime, so it
    // goes first, and the directory goes last, when the runtime no longer uses it.
    void TearDown() override {
        driver.reset();
        runtime.reset();
        std::filesystem::remove_all(dir);
    }

    void buildTree() {
        runtime->stage().addChild(program.rootObj);
        program.rootObj->name = "main";
        program.screenObj = put(*program.rootObj, std::make_shared<Container>(), "scene", 0, 0);
        auto* bar = put(*program.screenObj, std::make_shared<Container>(), "menu_bar", 0, 800);
        // Only x is scaled, so a mistake in adding up the parents' transforms shows. The button's
        // x 10 and width 50 become 20 and 100 on the stage, while its y is only shifted, 800 + 20
        // = 820.
        bar->scaleX = 2;
        shopBtn =
            put(*bar, std::make_shared<RectShape>(50, 40, Color{1, 0, 0, 1}), "shop_btn", 10, 20);
        shopBtn->on(TouchType::Down, [this](TouchEvent&) { touches.push_back("down"); });
        // Notes the stage position too, cut to whole numbers, so a test can tell where a release
        // landed and not just that it came.
        shopBtn->on(TouchType::Up, [this](TouchEvent& e) {
            touches.push_back("up " + std::to_string(int(e.stageX)) + "," +
                              std::to_string(int(e.stageY)));
        });
        put(*program.screenObj, std::make_shared<RectShape>(100, 100, Color{0, 1, 0, 1}),
            "floorArray[0]", 0, 100);
        auto* clip = put(*program.screenObj, std::make_shared<Clip>(5), "loading", 0, 0);
        // Stopped away from the first frame, so the number that find reports can't be a mere
        // default.
        clip->gotoAndStop(3);
        auto* label = put(*clip, std::make_shared<TextField>(&style, 200, 30), "money_text", 5, 6);
        label->setText("1,234粒");
        // The popup alone is hidden; its close_btn keeps its own visible flag. Tests use the pair
        // to show that visibility is judged through the parents.
        hiddenPop = put(*program.screenObj, std::make_shared<Container>(), "houchi_pop", 5000, 0);
        hiddenPop->visible = false;
        put(*hiddenPop, std::make_shared<RectShape>(10, 10, Color{0, 0, 1, 1}), "close_btn", 0, 0);
    }

    // Dumping without indentation keeps the command on one line, as the driver expects. An answer
    // that is not JSON throws here and fails the test.
    Json send(const Json& cmd) { return Json::parse(driver->handleLine(cmd.dump())); }
    // Uses EXPECT because gtest's ASSERT macros can't stand in a function that returns a value.
    // After a failure the caller still gets the answer and goes on.
    Json sendOk(const Json& cmd) {
        Json answer = send(cmd);
        EXPECT_EQ(answer["ok"], true) << cmd.dump() << " -> " << answer.dump();
        return answer;
    }
    void expectError(const Json& cmd, const std::string& fragment) {
        Json answer = send(cmd);
        EXPECT_EQ(answer["ok"], false) << cmd.dump();
        // An answer without "error" reads as an empty string, so it fails the check instead of
        // throwing.
        EXPECT_NE(answer.value("error", "").find(fragment), std::string::npos)
            << cmd.dump() << " -> " << answer.dump();
    }
};

TEST_F(Driver, BadLinesGetAnErrorAndTheDriverGoesOn) {
    struct Case {
        std::string line;
        std::string fragment;
    };
    // Raw text rather than Json values, since several of these lines could not be built as valid
    // JSON. Each fragment is only a part of the message, enough to tell which check refused the
    // line.
    const Case cases[] = {
        {"", "not a JSON line"},
        {"{\"cmd\":", "not a JSON line"},
        {"[1,2]", "JSON object"},
        {"{\"n\":3}", "missing \"cmd\""},
        {"{\"cmd\":7}", "missing \"cmd\""},
        {"{\"cmd\":\"fly\"}", "unknown command: fly"},
        {"{\"cmd\":\"frames\"}", "missing \"n\""},
        {"{\"cmd\":\"frames\",\"n\":-1}", "whole number"},
        {"{\"cmd\":\"frames\",\"n\":1.5}", "whole number"},
        {"{\"cmd\":\"frames\",\"n\":\"3\"}", "whole number"},
        {"{\"cmd\":\"frames\",\"n\":1,\"ms\":-5}", "negative"},
        {"{\"cmd\":\"frames\",\"n\":1,\"ms\":\"x\"}", "\"ms\" must be a finite number"},
        {"{\"cmd\":\"down\",\"x\":1}", "missing \"y\""},
        {"{\"cmd\":\"up\",\"x\":true,\"y\":1}", "\"x\" must be a finite number"},
        {"{\"cmd\":\"tap\"}", "missing \"path\""},
        {"{\"cmd\":\"tap\",\"path\":3}", "\"path\" must be a string"},
        {"{\"cmd\":\"clock\"}", "exactly one"},
        {"{\"cmd\":\"clock\",\"wall_ms\":1,\"add_ms\":2}", "exactly one"},
        {"{\"cmd\":\"screenshot\",\"file\":\"\"}", "must not be empty"},
        // Past a year a frame would carry the clocks out of whole milliseconds.
        {"{\"cmd\":\"frames\",\"n\":1,\"ms\":1e19}", "\"ms\" must be at most"},
        {"{\"cmd\":\"frames\",\"n\":1,\"ms\":1e300}", "\"ms\" must be at most"},
    };
    for (const Case& c : cases) {
        std::string answer = driver->handleLine(c.line);
        // Answers are read back line by line, so a line break inside one would split it in two.
        EXPECT_EQ(answer.find('\n'), std::string::npos);
        Json j = Json::parse(answer);
        EXPECT_EQ(j["ok"], false) << c.line;
        EXPECT_NE(j.value("error", "").find(c.fragment), std::string::npos)
            << c.line << " -> " << answer;
    }
    // No refused command may have run a frame, not even those with a good "n" and a bad "ms". The
    // count of 2 after the next command then shows that the driver still works and started from
    // zero.
    EXPECT_EQ(runtime->framesRun(), 0u);
    EXPECT_EQ(sendOk({{"cmd", "frames"}, {"n", 2}})["frame"], 2);
}

TEST_F(Driver, FramesCountFromStartAndStepTheVirtualClock) {
    EXPECT_EQ(sendOk({{"cmd", "frames"}, {"n", 24}})["frame"], 24);
    // Without "ms" a frame lasts 1000 / 24 ms, about 41.67, so 24 frames make one second. The ten
    // frames of 60 ms below add 600 and bring the clock to 1600.
    EXPECT_NEAR(runtime->clock().monotonicMs(), 1000.0, 1e-6);
    EXPECT_EQ(sendOk({{"cmd", "frames"}, {"n", 10}, {"ms", 60}})["frame"], 34);
    EXPECT_NEAR(runtime->clock().monotonicMs(), 1600.0, 1e-6);
    // Zero frames is a valid request: nothing runs and the answer gives the count so far.
    EXPECT_EQ(sendOk({{"cmd", "frames"}, {"n", 0}})["frame"], 34);
    // Checks the raw text, as parsing would lose the order of the keys. "ok" must come first,
    // although nlohmann's default object would sort "frame" before it. With position 0, rfind
    // matches only at the start.
    EXPECT_EQ(driver->handleLine(R"({"cmd":"frames","n":1})").rfind("{\"ok\":true", 0), 0u);
}

TEST_F(Driver, PointerCommandsAreDispatchedAtOnce) {
    // shop_btn lies at x 20..120 (its bar is scaled twice), y 820..860.
    sendOk({{"cmd", "down"}, {"x", 30}, {"y", 830}});
    sendOk({{"cmd", "move"}, {"x", 31}, {"y", 831}});
    // Just inside the right and bottom edges, 120 and 860. The next release, at x 121, is past the
    // right edge and must add nothing to the touches. No frame is run in between, so the listeners
    // must have been called while each command was handled.
    sendOk({{"cmd", "up"}, {"x", 119}, {"y", 859}});
    sendOk({{"cmd", "up"}, {"x", 121}, {"y", 830}});
    sendOk({{"cmd", "leave"}});
    EXPECT_EQ(touches, (std::vector<std::string>{"down", "up 119,859"}));
}

TEST_F(Driver, TapPressesAndReleasesAtTheCentreOfTheObject) {
    Json answer = sendOk({{"cmd", "tap"}, {"path", "menu_bar.shop_btn"}});
    // The centre in stage units: 20 + 100 / 2 = 70 and 820 + 40 / 2 = 840.
    EXPECT_DOUBLE_EQ(answer["x"].get<double>(), 70);
    EXPECT_DOUBLE_EQ(answer["y"].get<double>(), 840);
    EXPECT_EQ(answer["hit"], "shop_btn");
    EXPECT_EQ(touches, (std::vector<std::string>{"down", "up 70,840"}));

    // A leading slash starts the path at the root, whose own name is left out; without it the path
    // starts at the current screen. Both reach the same button, so two taps leave four touches.
    sendOk({{"cmd", "tap"}, {"path", "/scene.menu_bar.shop_btn"}});
    EXPECT_EQ(touches.size(), 4u);
    // Names made from an array and an index are plain names.
    EXPECT_DOUBLE_EQ(sendOk({{"cmd", "tap"}, {"path", "floorArray[0]"}})["y"].get<double>(), 150);
}

TEST_F(Driver, TapRefusesWhatCannotBeReached) {
    struct Case {
        const char* path;
        const char* fragment;
    };
    const Case cases[] = {
        {"houchi_pop", "not visible: houchi_pop"},
        {"houchi_pop.close_btn", "not visible"},  // hidden through its parent
        {"menu_bar.buy_btn", "not found: menu_bar.buy_btn"},
        {"menu_bar..shop_btn", "malformed path"},
        {"menu_bar.", "malformed path"},
        {"", "malformed path"},
        {"/scene.nothing", "not found"},
        {"money_text", "not found"},  // only direct children on each step
    };
    for (const Case& c : cases) expectError({{"cmd", "tap"}, {"path", c.path}}, c.fragment);
    // A refused tap must not leave half a press behind.
    EXPECT_TRUE(touches.empty());

    program.withScreen = false;
    expectError({{"cmd", "tap"}, {"path", "menu_bar.shop_btn"}}, "no current screen");
    // Needs no current screen, because the path starts at the root and the scene is still in the
    // tree.
    sendOk({{"cmd", "tap"}, {"path", "/scene.menu_bar.shop_btn"}});
}

TEST_F(Driver, FindDescribesAnObjectInStageUnits) {
    Json btn = sendOk({{"cmd", "find"}, {"path", "menu_bar.shop_btn"}});
    EXPECT_EQ(btn["name"], "shop_btn");
    EXPECT_EQ(btn["visible"], true);
    EXPECT_DOUBLE_EQ(btn["x"].get<double>(), 20);
    EXPECT_DOUBLE_EQ(btn["y"].get<double>(), 820);
    EXPECT_DOUBLE_EQ(btn["w"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(btn["h"].get<double>(), 40);
    // "frame" is given for clips and "text" for text fields; a plain shape has neither key.
    EXPECT_FALSE(btn.contains("frame"));
    EXPECT_FALSE(btn.contains("text"));

    EXPECT_EQ(sendOk({{"cmd", "find"}, {"path", "loading"}})["frame"], 3);
    EXPECT_EQ(sendOk({{"cmd", "find"}, {"path", "loading.money_text"}})["text"], "1,234粒");
    // Found, but hidden by its parent.
    Json close = sendOk({{"cmd", "find"}, {"path", "houchi_pop.close_btn"}});
    // Unlike tap, find answers for a hidden object. It reports whether the object can be seen, not
    // the object's own flag, which is still set here.
    EXPECT_EQ(close["visible"], false);
    EXPECT_DOUBLE_EQ(close["x"].get<double>(), 5000);
    // "/" alone is the root itself.
    EXPECT_EQ(sendOk({{"cmd", "find"}, {"path", "/"}})["name"], "main");
    expectError({{"cmd", "find"}, {"path", "nothing"}}, "not found: nothing");
}

TEST_F(Driver, TreeListsTheWholeStage) {
    Json tree = sendOk({{"cmd", "tree"}})["tree"];
    ASSERT_EQ(tree["children"].size(), 1u);
    // The top of the answer is the stage, its only child is "main", and the scene is the first
    // child of that.
    const Json& scene = tree["children"][0]["children"][0];
    EXPECT_EQ(scene["name"], "scene");
    std::vector<std::string> names;
    for (const Json& c : scene["children"]) names.push_back(c["name"]);
    // Children come in the order buildTree added them; the indexes below rely on it.
    EXPECT_EQ(names,
              (std::vector<std::string>{"menu_bar", "floorArray[0]", "loading", "houchi_pop"}));
    EXPECT_EQ(scene["children"][2]["children"][0]["text"], "1,234粒");
    EXPECT_EQ(scene["children"][3]["children"][0]["visible"], false);
    EXPECT_FALSE(scene["children"][1].contains("children"));  // a shape has none
}

TEST_F(Driver, ClockMovesOnlyTheWallClock) {
    EXPECT_DOUBLE_EQ(sendOk({{"cmd", "clock"}, {"wall_ms", 1.8e12}})["wall_ms"].get<double>(),
                     1.8e12);
    EXPECT_DOUBLE_EQ(sendOk({{"cmd", "clock"}, {"add_ms", 900000}})["wall_ms"].get<double>(),
                     1.8e12 + 900000);
    EXPECT_DOUBLE_EQ(runtime->clock().wallMs(), 1.8e12 + 900000);
    // No frame has run, so the monotonic clock still stands at zero however far the wall clock was
    // moved.
    EXPECT_DOUBLE_EQ(runtime->clock().monotonicMs(), 0);
    expectError({{"cmd", "clock"}, {"add_ms", "1"}}, "finite number");
}

TEST_F(Driver, LifeCycleCommandsEmitTheirEvents) {
    std::vector<std::string> seen;
    auto& life = runtime->lifecycle();
    life.on(Lifecycle::Kind::Deactivate, [&] { seen.push_back("deactivate"); });
    life.on(Lifecycle::Kind::Activate, [&] { seen.push_back("activate"); });
    life.on(Lifecycle::Kind::Exiting, [&] { seen.push_back("exiting"); });
    sendOk({{"cmd", "suspend"}});
    sendOk({{"cmd", "resume"}});
    EXPECT_FALSE(driver->finished());
    sendOk({{"cmd", "exit"}});
    EXPECT_TRUE(driver->finished());
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate", "exiting"}));
}

TEST_F(Driver, ResizeChangesTheDeviceScreenAndThePicture) {
    int told = 0;
    runtime->lifecycle().on(Lifecycle::Kind::ScreenChanged, [&] { ++told; });
    Json answer = sendOk({{"cmd", "resize"}, {"w", 1600}, {"h", 900}});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(runtime->platform().device.screenWidth, 1600);
    EXPECT_EQ(runtime->platform().device.screenHeight, 900);
    // 1600 x 900 shows 1706.67 x 960 stage units, centred on the stage.
    EXPECT_NEAR(answer["visible"][0].get<double>(), -533.33, 0.01);
    // The list holds the left edge at index 0 and the width at index 2. The left edge follows from
    // the stage's width of 640: (640 - 1706.67) / 2 = -533.33.
    EXPECT_NEAR(answer["visible"][2].get<double>(), 1706.67, 0.01);
    std::string file = (dir / "wide.png").string();
    sendOk({{"cmd", "screenshot"}, {"file", file}});
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr);
    // The picture has one pixel per visible stage unit, not per device pixel, with 1706.67 taken
    // to the whole number 1707.
    EXPECT_EQ(png->w, 1707);
    EXPECT_EQ(png->h, 960);
    SDL_FreeSurface(png);
    // Refused sizes change nothing and tell nothing.
    expectError({{"cmd", "resize"}, {"w", 0}, {"h", 900}}, "\"w\" must be a whole number");
    expectError({{"cmd", "resize"}, {"w", 400.5}, {"h", 900}}, "\"w\" must be a whole number");
    expectError({{"cmd", "resize"}, {"w", 400}}, "missing \"h\"");
    // The longer side is 9 times the shorter one here, over the limit of 4.
    expectError({{"cmd", "resize"}, {"w", 100}, {"h", 900}}, "at most 4 times");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(runtime->platform().device.screenWidth, 1600);
}

TEST_F(Driver, StateListsTheFieldsOfTheProgram) {
    Json state = sendOk({{"cmd", "state"}});
    EXPECT_EQ(state["screen"], "FakeScene");
    EXPECT_EQ(state["main"]["money"], 12.5);
    EXPECT_EQ(state["main"]["tutoFlg"], 3);
    EXPECT_EQ(state["main"]["label"], "B1F");
    EXPECT_EQ(state["main"]["souchiNumArray"], Json::parse("[1, 2.5, [7]]"));
    EXPECT_EQ(state["scene"], Json::object());
    // An array that holds itself stops at the nesting limit instead of recursing.
    program.fields.floors->push_back(Value(program.fields.floors));
    // Asks only for the first element: the point is that the command comes back at all with the
    // values before the cycle intact.
    EXPECT_EQ(sendOk({{"cmd", "state"}})["main"]["souchiNumArray"][0], 1);
    program.fields.floors->clear();  // break the cycle so the array can be freed
}

TEST_F(Driver, RecordShowsWhatIsOnDisk) {
    // A record that was never saved answers as an empty object, not as an error.
    EXPECT_EQ(sendOk({{"cmd", "record"}})["record"], Json::object());
    Record& rec = runtime->store().open("fake");
    rec.set("money", Value(1.5));
    rec.set("tapCount", Value(int32_t{4}));
    rec.set("souchiNumArray", Value::makeArray(2, Value::makeArray(1)));
    rec.flush();
    // Not flushed: not on disk yet.
    rec.set("tutoFlg", Value(int32_t{7}));
    Json record = sendOk({{"cmd", "record"}})["record"];
    // The nested array must come back with its shape, two arrays of one zero each, and the
    // unflushed tutoFlg must be missing.
    EXPECT_EQ(record, Json::parse(R"({"money":1.5,"tapCount":4,"souchiNumArray":[[0],[0]]})"));
}

TEST_F(Driver, ReportsGiveWhatHappenedSinceTheLastCall) {
    runtime->log().info("first line");
    runtime->audio().playEffect("ClickSound", 1.5);
    // The answer gives the start and the volume of the music; the third argument does not appear
    // in it.
    runtime->audio().playMusic("Main1Sound", 250, 3, 0.7);
    runtime->audio().setMusicVolume(0.2);
    runtime->audio().stopMusic();
    runtime->browser().open("https://portal.example/api_v1/review.php?app_id=60");
    runtime->http().get("http://portal.example/install/x.php?ram=1", [](const HttpResult&) {});

    Json lines = sendOk({{"cmd", "log"}})["lines"];
    ASSERT_FALSE(lines.empty());
    // Looks at the last line only, as the runtime may have logged others before. The line is there
    // although the fixture sets the log level to Off.
    EXPECT_NE(lines.back().get<std::string>().find("first line"), std::string::npos);
    EXPECT_EQ(sendOk({{"cmd", "sounds"}})["events"],
              Json::parse(R"([{"sound":"ClickSound","volume":1.5},
                              {"music":"Main1Sound","start_ms":250.0,"volume":0.7},
                              {"music_volume":0.2},{"music":null}])"));
    EXPECT_EQ(sendOk({{"cmd", "browser"}})["urls"],
              Json::array({"https://portal.example/api_v1/review.php?app_id=60"}));
    EXPECT_EQ(sendOk({{"cmd", "requests"}})["urls"],
              Json::array({"http://portal.example/install/x.php?ram=1"}));

    for (const char* cmd : {"sounds", "browser", "requests"}) {
        Json again = sendOk({{"cmd", cmd}});
        // With "ok" gone, only the lists are left, and each must be empty because the first call
        // already handed out its entries.
        again.erase("ok");
        for (const auto& [key, value] : again.items())
            EXPECT_TRUE(value.empty()) << cmd << " " << key;
    }
}

TEST_F(Driver, ScreenshotWritesAPicture) {
    std::filesystem::create_directories(dir);
    std::string file = (dir / "shot.png").string();
    EXPECT_EQ(sendOk({{"cmd", "screenshot"}, {"file", file}})["file"], file);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    // The driver does not create missing directories for a picture; it answers with an error.
    expectError({{"cmd", "screenshot"}, {"file", (dir / "no" / "such" / "dir.png").string()}},
                "cannot write the screenshot");
}

TEST_F(Driver, RunAnswersEveryLineUntilExit) {
    // The first line ends in a carriage return and a line feed and must still be read as good
    // JSON. The command after exit must not run: three answers for four lines, and 2 frames
    // instead of 7.
    std::istringstream in(
        "{\"cmd\":\"frames\",\"n\":2}\r\nnonsense\n{\"cmd\":\"exit\"}\n{\"cmd\":\"frames\",\"n\":5}"
        "\n");
    std::ostringstream out;
    EXPECT_EQ(driver->run(in, out), 0);
    std::istringstream lines(out.str());
    std::vector<Json> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["frame"], 2);
    EXPECT_EQ(answers[1]["ok"], false);
    EXPECT_EQ(answers[2]["ok"], true);
    EXPECT_EQ(runtime->framesRun(), 2u);
}

TEST_F(Driver, EndOfInputEndsLikeAClosedWindow) {
    int exiting = 0;
    runtime->lifecycle().on(Lifecycle::Kind::Exiting, [&] { ++exiting; });
    std::istringstream in("{\"cmd\":\"frames\",\"n\":1}\n");
    std::ostringstream out;
    EXPECT_EQ(driver->run(in, out), 0);
    // The input holds no exit command, so run itself must emit the event when the lines end, and
    // exactly once.
    EXPECT_EQ(exiting, 1);
}

TEST_F(Driver, StopsWhenTheProgramAsksToEnd) {
    // The request comes in the middle of the first frame. That command is still answered, then run
    // stops before the second line, which leaves one frame and one line of output.
    runtime->ticker().addEnterFrame([this] { runtime->lifecycle().requestExit(); });
    std::istringstream in("{\"cmd\":\"frames\",\"n\":1}\n{\"cmd\":\"frames\",\"n\":1}\n");
    std::ostringstream out;
    EXPECT_EQ(driver->run(in, out), 0);
    EXPECT_EQ(runtime->framesRun(), 1u);
    std::string written = out.str();
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
}

}  // namespace
