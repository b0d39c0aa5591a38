#pragma once
// What the game will draw later without the player asking (a popup that opens after a while,
// the headlines a field takes in turn, a button that comes up when its time is due): the
// renderer prepares their glyphs and images ahead of need, a little a frame after the first,
// so that showing them later renders, decodes and allocates nothing in that frame. The game
// asks through the stage; the renderer takes the requests at its next frame. Glyphs are
// prepared at the style's own size: a text shrunk to fit its box still renders its smaller
// glyphs when first drawn.

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class DisplayObject;
struct ImageInfo;
struct TextStyle;

class DrawAhead {
public:
    struct Text {
        int size;
        int outline;
        std::string text;
    };

    void addText(const TextStyle& style, std::string_view text);
    // The text of every text field in the subtree, hidden ones and those parked away too.
    void addTexts(const DisplayObject& root);
    // The image (of the image library, which lives for the run).
    void addImage(const ImageInfo& image);
    // The image of every bitmap in the subtree, hidden ones too.
    void addImages(const DisplayObject& root);

    // The requests made since the last call, in order.
    std::vector<Text> takeTexts();
    std::vector<const ImageInfo*> takeImages();

private:
    std::vector<Text> texts_;
    std::vector<const ImageInfo*> images_;
};

}  // namespace rt
