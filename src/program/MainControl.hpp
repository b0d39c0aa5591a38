#pragma once
// What the automation driver sees of the game: Main as the root, its current screen, and
// the fields of both.

#include "app/Main.hpp"
#include "runtime/offscreen/ControlDriver.hpp"

class MainControl : public rt::ControlTarget {
public:
    explicit MainControl(const Main& main) : main_(main) {}

    const rt::Container* root() const override { return &main_; }
    const rt::Container* screen() const override { return main_.currentScreen(); }
    std::string screenName() const override { return std::string(main_.currentScreenName()); }
    const rt::Inspectable* mainFields() const override { return &main_; }
    const rt::Inspectable* screenFields() const override { return main_.currentScreenFields(); }
    std::string recordName() const override { return std::string(Main::appName); }

private:
    const Main& main_;
};
