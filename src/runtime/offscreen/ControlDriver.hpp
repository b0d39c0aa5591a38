#pragma once
// The automation driver: one JSON command a line in, exactly one JSON answer a line out,
// played on the offscreen runtime or any other ControlHost. docs/automation.md lists the
// commands.
//
// The driver knows nothing of the program it drives; the program tells it, through
// ControlTarget, where paths start and which objects list their fields.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Container.hpp"
#include "runtime/FieldSink.hpp"

namespace rt {

class ControlHost;
class OffscreenRuntime;

class ControlTarget {
public:
    virtual ~ControlTarget() = default;
    // Where "/" paths start; null: the stage.
    virtual const Container* root() const = 0;
    // Where other paths start; null when there is none.
    virtual const Container* screen() const = 0;
    virtual std::string screenName() const = 0;
    // The fields of the program object and of the current screen; either may be null.
    virtual const Inspectable* mainFields() const = 0;
    virtual const Inspectable* screenFields() const = 0;
    // The store record that the "record" command shows.
    virtual std::string recordName() const = 0;
};

class ControlDriver {
public:
    ControlDriver(ControlHost& host, const ControlTarget& target);
    // Plays on the offscreen runtime (defined with it, in rt_offscreen).
    ControlDriver(OffscreenRuntime& runtime, const ControlTarget& target);
    ~ControlDriver();

    // One command in, one answer out (no newline). Never throws.
    std::string handleLine(std::string_view line);
    // True once "exit" was answered or the program asked to end.
    bool finished() const;
    // Why run() ends, for the log.
    std::string endReason() const;
    // Answers every line of `in` on `out` until the end of input or "exit"; returns the exit
    // code.
    int run(std::istream& in, std::ostream& out);

private:
    struct Impl;
    std::unique_ptr<ControlHost> ownHost_;
    ControlHost& runtime_;
    const ControlTarget& target_;
    bool exitAnswered_ = false;
};

}  // namespace rt
