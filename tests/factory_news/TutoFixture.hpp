#pragma once
// The tutorial's own design file against the art the build rasterised, on a plain stage,
// with a fake screen that records what the popup asks of it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "factory/TutoPop.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/RuntimeOptions.hpp"
#include "runtime/Stage.hpp"

class FakeTutoHost : public TutoPopHost {
public:
    void closeTutoPop() override { calls.push_back("close"); }
    void playClickSound() override { calls.push_back("click"); }
    std::vector<std::string> calls;
};

class TutoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Built apart from the call: GCC 12 at -O3 takes the temporary's strings for unset.
        rt::RuntimeOptions defaults;
        const rt::RuntimeOptions o = rt::withDefaultPaths(std::move(defaults));
        ASSERT_TRUE(images.load(o.assetDir + "/images", log));
        std::ifstream file(o.designDir + "/tutorial.json");
        ASSERT_TRUE(file) << o.designDir;
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(design.loadText(text.str(), images, log))
            << testing::PrintToString(design.errors());
    }

    std::shared_ptr<rt::Clip> place(std::string_view symbol) {
        std::shared_ptr<rt::Clip> clip = design.build(symbol);
        if (clip) stage->addChild(clip);
        return clip;
    }

    // A touch-down and up at the middle of an object, in stage units.
    void tapOn(const rt::DisplayObject& obj) {
        rt::Rect r = obj.stageBounds();
        rt::Point p{r.x + r.w / 2, r.y + r.h / 2};
        stage->pointerDown(p);
        stage->pointerUp(p);
    }

    rt::Log log{rt::LogLevel::Off};
    rt::ImageLibrary images;
    rt::DesignLibrary design;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    FakeTutoHost host;
};
