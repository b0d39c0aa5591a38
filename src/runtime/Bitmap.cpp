/*
 * Keeps a plain pointer to an image's record and reports its size as the area, so the record must
 * outlive the bitmap.
 */
#include "runtime/Bitmap.hpp"

namespace rt {

Bitmap::Bitmap(const ImageLibrary& images, std::string_view imageName)
    : DisplayObject(Kind::Bitmap), image_(images.find(imageName)) {}

Bitmap::Bitmap(const ImageInfo* image) : DisplayObject(Kind::Bitmap), image_(image) {}

Rect Bitmap::contentRect() const {
    if (!image_) return {};
    return {0, 0, static_cast<double>(image_->width), static_cast<double>(image_->height)};
}

}  // namespace rt
