#include "textures/texture_image.h"

namespace tarnvel {

int AllocatePixels(uint32_t width, uint32_t height, TextureImage& image, TextureFailure& failure) {
    // At most 8192 * 8192 * 4 bytes and the room: the sum fits a 32-bit size_t.
    const size_t count = size_t(width) * height * 4;
    // calloc: zero is transparent black, what a smaller JPEG leaves around itself.
    auto* block = static_cast<uint8_t*>(std::calloc(kImageHeaderRoom + count, 1));
    if (block == nullptr) return Refuse(failure, TextureFailureKind::OutOfMemory, count);
    image.pixels.reset(block + kImageHeaderRoom);
    image.width = width;
    image.height = height;
    return 1;
}

} // namespace tarnvel
