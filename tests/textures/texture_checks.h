// Decoding a texture in a test, and reading the decoded texture as the fixtures state pixels: x
// from the left, y from the top.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "textures/texture_failure.h"
#include "textures/texture_image.h"
#include "tools/blp_writer/blp_writer.h"

// A decoder's whole answer: 1 or 0, the image and the failure.
struct Decoded {
    int answer = 0;
    tarnvel::TextureImage image;
    tarnvel::TextureFailure failure;
};

using TextureDecoder = int (*)(const uint8_t*, size_t, tarnvel::TextureImage&,
                               tarnvel::TextureFailure&);

inline Decoded DecodeWith(TextureDecoder decode, const std::vector<uint8_t>& file) {
    Decoded out;
    out.answer = decode(file.data(), file.size(), out.image, out.failure);
    return out;
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// The same with the address space held to what the process uses and 64 MiB more. The sanitizers
// reserve their shadow memory up front, so it is tried without them.
inline Decoded DecodeInLittleMemory(TextureDecoder decode, const std::vector<uint8_t>& file) {
    rlimit before;
    EXPECT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit small = before;
    small.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (64u << 20);
    EXPECT_EQ(setrlimit(RLIMIT_AS, &small), 0);
    Decoded decoded = DecodeWith(decode, file);
    setrlimit(RLIMIT_AS, &before);
    return decoded;
}
#endif

// A reason as a model maker reads it: one sentence of plain ASCII, ending in a full stop.
inline void ExpectReadable(const std::string& text) {
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '.') << text;
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        << text;
}

// The little-endian word of file at at; 0 past its end.
inline uint32_t U32At(const std::vector<uint8_t>& file, size_t at) {
    uint32_t value = 0;
    if (file.size() >= at + 4) std::memcpy(&value, file.data() + at, 4);
    return value;
}

inline const uint8_t* PixelAt(const tarnvel::TextureImage& image, uint32_t x, uint32_t y) {
    return image.pixels.get() + (size_t(image.height - 1 - y) * image.width + x) * 4;
}

// The largest difference of any channel of any pixel of the region both cover, from the top left.
inline int LargestDifference(const tarnvel::TextureImage& image, const BlpPixels& expected,
                             uint32_t width, uint32_t height) {
    int largest = 0;
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++)
            for (int c = 0; c < 4; c++) {
                const int d = std::abs(int(PixelAt(image, x, y)[c]) - int(expected.At(x, y)[c]));
                if (d > largest) largest = d;
            }
    return largest;
}
