#pragma once
// What the fever's result popup needs from the factory screen.
#include <string_view>

class Ad;
class SoundSystem;

class ResultPopHost {
public:
    virtual ~ResultPopHost() = default;
    virtual void closeResultPop() = 0;
    // The share pages, with the popup's message.
    virtual void _tw(std::string_view message) = 0;
    virtual void _line(std::string_view message) = 0;
    virtual void _fb(std::string_view message) = 0;
    virtual const SoundSystem& soundSystem() const = 0;
    // Main's rectangle slot, which the popup places over its marker.
    virtual Ad& rectangleAd() = 0;
};
