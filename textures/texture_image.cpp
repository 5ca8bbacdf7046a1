#include "textures/texture_image.h"

int AllocatePixels(uint32_t width, uint32_t height, TextureImage& image, TextureFailure& failure) {
    // At most 8192 * 8192 * 4 bytes: the product fits a 32-bit size_t.
    const size_t count = size_t(width) * height * 4;
    // calloc: zero is transparent black, what a smaller JPEG leaves around itself.
    image.pixels.reset(static_cast<uint8_t*>(std::calloc(count, 1)));
    if (image.pixels == nullptr) return Refuse(failure, TextureFailureKind::OutOfMemory, count);
    image.width = width;
    image.height = height;
    return 1;
}
