#pragma once
// The screen design as data: text styles and symbols (named children, images, texts,
// rectangles, nested symbols, frame counts, labels and keyframes), read from the JSON files
// of a folder once at start-up and validated against the image library.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Clip.hpp"
#include "TextStyle.hpp"

namespace rt {

class ImageLibrary;
class Log;

class DesignLibrary {
public:
    DesignLibrary();
    ~DesignLibrary();
    DesignLibrary(DesignLibrary&&) noexcept;
    DesignLibrary& operator=(DesignLibrary&&) noexcept;

    // Reads every *.json file of the folder (in name order). Returns false when any file is
    // malformed or refers to a missing image, symbol, style or frame; each fault is logged
    // and listed in errors().
    bool load(const std::string& folder, const ImageLibrary& images, Log& log);
    // Reads one JSON text; the same checks. For tests.
    bool loadText(std::string_view json, const ImageLibrary& images, Log& log);
    const std::vector<std::string>& errors() const;

    // A new instance of the symbol, on its frame 1; null (with a log line) if unknown.
    std::shared_ptr<Clip> build(std::string_view symbol) const;
    // Builds the symbol and moves its children into target, so that paths inside target read
    // as inside the symbol; throws std::runtime_error when the symbol is unknown.
    void buildInto(Clip& target, std::string_view symbol) const;
    const TextStyle* style(std::string_view name) const;
    std::vector<std::string> symbolNames() const;
    bool hasSymbol(std::string_view name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Finds a child by dotted path or throws std::runtime_error naming the path and the parent,
// for children the code cannot work without.
DisplayObject& requireChildObject(const Container& parent, std::string_view path);
[[noreturn]] void throwWrongChildType(const Container& parent, std::string_view path);

template <class T>
T& requireChild(const Container& parent, std::string_view path) {
    DisplayObject& obj = requireChildObject(parent, path);
    T* typed = dynamic_cast<T*>(&obj);
    if (!typed) throwWrongChildType(parent, path);
    return *typed;
}

}  // namespace rt
