#include "textures/tga_file.h"

namespace tarnvel {

TgaBytes TgaFileBytes(TextureImage& image) {
    uint8_t* header = image.pixels.get() - kTgaHeaderSize;
    for (size_t i = 0; i < kTgaHeaderSize; i++)
        header[i] = 0;
    header[2] = 2; // uncompressed true colour, no colour map
    header[12] = uint8_t(image.width);
    header[13] = uint8_t(image.width >> 8);
    header[14] = uint8_t(image.height);
    header[15] = uint8_t(image.height >> 8);
    header[16] = 32;   // bits a pixel
    header[17] = 0x08; // 8 alpha bits; origin at the bottom left
    return {header, kTgaHeaderSize + image.ByteCount()};
}

} // namespace tarnvel
