#pragma once
// Draws one image of the image library, looked up by asset name.

#include "DisplayObject.hpp"
#include "ImageLibrary.hpp"

namespace rt {

class Bitmap : public DisplayObject {
public:
    // An image that the library does not know draws nothing and has no area.
    Bitmap(const ImageLibrary& images, std::string_view imageName);
    explicit Bitmap(const ImageInfo* image = nullptr);

    void setImage(const ImageInfo* image) { image_ = image; }
    const ImageInfo* image() const { return image_; }
    // Bilinear filtering when drawn scaled or rotated.
    bool smoothing = true;
    // Turned only through a few tilts (a wobble): the software renderer then draws it turned
    // from smoothed copies made once a tilt (see TurnedImages.hpp), where art turning through
    // every angle (gears) is drawn from the nearest texel, as SDL draws it.
    bool smoothTurns = false;

    Rect contentRect() const override;

private:
    const ImageInfo* image_ = nullptr;
};

// A filled rectangle with optionally rounded corners: overlays, hit areas, placeholders.
class RectShape : public DisplayObject {
public:
    RectShape(double w, double h, Color fill, double radius = 0)
        : DisplayObject(Kind::Rect), width(w), height(h), fill(fill), radius(radius) {}

    double width;
    double height;
    Color fill;
    double radius;

    Rect contentRect() const override { return {0, 0, width, height}; }
};

}  // namespace rt
