#pragma once
// Texts the game will show later (a closed popup's, the headlines a field takes in turn),
// whose glyphs the renderer prepares ahead of need, a few a frame after the first, so that
// showing one later renders no glyph (and allocates nothing) in that frame. The game asks
// through the stage; the renderer takes the requests at its next frame. Glyphs are prepared
// at the style's own size: a text shrunk to fit its box still renders its smaller glyphs
// when first drawn.

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class DisplayObject;
struct TextStyle;

class TextPrep {
public:
    struct Request {
        int size;
        int outline;
        std::string text;
    };

    void add(const TextStyle& style, std::string_view text);
    // The text of every text field in the subtree, hidden ones and those parked away too.
    void addTree(const DisplayObject& root);
    // The requests made since the last call, in order.
    std::vector<Request> take();
    bool empty() const { return requests_.empty(); }

private:
    std::vector<Request> requests_;
};

}  // namespace rt
