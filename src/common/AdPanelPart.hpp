#pragma once
// The web view part of a full-screen panel: a leaner relative of the banner slot, with no
// timer, no reload of its own and a viewport of zero size while hidden. It tells its panel
// when its page has been shown or has failed. AdZengamen and AdAppJisha differ only in how
// they are placed, what a start does and whether a stop also stops the load.
#include <cstdint>
#include <memory>
#include <string>

#include "common/AdEnv.hpp"
#include "common/AdOwner.hpp"
#include "common/AdWebSlot.hpp"
#include "runtime/Geometry.hpp"

class AdPanelHost {
public:
    virtual ~AdPanelHost() = default;
    virtual void _complete() = 0;
    virtual void _error() = 0;
};

class AdPanelPart : public AdWebSlot {
public:
    AdPanelPart(AdOwner& oya, AdPanelHost& oya2, AdEnv& env, std::string url);
    virtual ~AdPanelPart();
    AdPanelPart(const AdPanelPart&) = delete;
    AdPanelPart& operator=(const AdPanelPart&) = delete;

    virtual void _start();
    virtual void _stop();

    AdOwner& oya;
    AdPanelHost& oya2;

protected:
    void place(const rt::Rect& r);
    void show();
    void hide();
    // A new copy (cache-buster, compFlg 0); a refused request fails the panel.
    void request();
    void showAndComplete();

    AdEnv& env_;

private:
    void onComplete();
    void onError();
    void onLocationChanging(rt::LocationChange& change);

    bool untouchedLeaveLogged_ = false;
};

class AdZengamen : public AdPanelPart {
public:
    static constexpr int32_t WIDTH = 480;
    static constexpr int32_t HEIGHT = 400;
    using AdPanelPart::AdPanelPart;
    // Places the part at (x, y), 480 x 400, hidden, and asks for its page once for the run.
    void _set(double x, double y);
    // Shows a page that has loaded; never asks for it again.
    void _start() override;
    // Also ends a load under way.
    void _stop() override;
};

class AdAppJisha : public AdPanelPart {
public:
    using AdPanelPart::AdPanelPart;
    // Places the part over the panel's page area, hidden; asks for nothing yet.
    void _set(const rt::Rect& area);
    // Shows a page that has loaded, otherwise asks for it.
    void _start() override;
};
