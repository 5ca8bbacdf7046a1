// The JPEG content of a BLP texture, decoded with libjpeg. C, so that the longjmp out of libjpeg's
// error handler never crosses a C++ frame: the caller hands in plain buffers and gets 1 or 0.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum JpegProblemKind {
    kJpegNoProblem = 0,
    kJpegDamaged,         // message: libjpeg's words
    kJpegNotFourChannels, // values: the channel count
    kJpegTooLarge,        // values: the JPEG's width and height
    kJpegTooManyScans,    // values: the scan limit
    kJpegOutOfMemory,     // message: libjpeg's words
};

struct JpegProblem {
    int kind;
    uint32_t values[2];
    char message[200]; // libjpeg's message for the first two kinds, else empty
};

// Decodes the JPEG stream made of head and then body (a BLP file splits it anywhere, sharing the
// head between its mip levels) into pixels: width * height pixels of 4 bytes, zero on entry, rows
// from the bottom up. The stream's four channels are taken as they are stored, without colour
// transform, into the pixel's bytes 0 to 3; a JPEG larger than width * height is cropped, a smaller
// one leaves the rest as it was. Refuses a JPEG without exactly four channels, with a side over
// maxSide, with more than maxScans scans (each one more pass over the whole image), and one whose
// data is damaged where it covers the pixels. Answers 1, or 0 with the problem filled in.
int DecodeRawJpeg(const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize,
                  uint32_t width, uint32_t height, uint32_t maxSide, uint32_t maxScans,
                  uint8_t* pixels, struct JpegProblem* problem);

#ifdef __cplusplus
}
#endif
