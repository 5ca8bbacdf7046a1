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
    kJpegNotFirstLevel,   // values: the JPEG's width and height
    kJpegNoEnd,           // the data ran out before an end-of-image marker of its own
    kJpegPastMemoryBound, // its whole-image buffers would pass maxMemory
    kJpegOutOfMemory,     // message: libjpeg's words
    kJpegNoPixels,        // pixelsFor gave none; it has said why
};

struct JpegProblem {
    int kind;
    uint32_t values[2];
    char message[200]; // libjpeg's message for kJpegDamaged and kJpegOutOfMemory, else empty
};

// One JPEG stream made of head and then body (a BLP file splits it anywhere, sharing the head
// between its mip levels), and what to decode it into.
struct JpegRequest {
    const uint8_t* head;
    size_t headSize;
    const uint8_t* body;
    size_t bodySize;
    // The pixels' size; the JPEG may be at most maxSide a side, no smaller than half of width or
    // height, and may have at most maxScans scans (each one more pass over the whole image).
    uint32_t width;
    uint32_t height;
    uint32_t maxSide;
    uint32_t maxScans;
    // libjpeg's memory limit: the bytes its whole-image buffers (a progressive or multi-scan
    // JPEG's coefficients) and what it holds before them may take. Past it libjpeg would need a
    // backing store, which this build of it does not have (it has no temporary files).
    size_t maxMemory;
    // Called once, after the JPEG's header has passed: width * height pixels of 4 bytes, zero,
    // or null when they cannot be had (the callee records why).
    uint8_t* (*pixelsFor)(void* context);
    void* context;
};

// Decodes the request's stream into the pixels pixelsFor gives, rows from the bottom up. The
// stream's four channels are taken as they are stored, without colour transform, into the
// pixel's bytes 0 to 3; a JPEG larger than width * height is cropped, a smaller one leaves the
// rest as it was. Refuses a JPEG without exactly four channels, one outside the request's sizes
// or scans, one whose buffers pass maxMemory, one whose data is damaged, and one whose data
// holds no end-of-image marker of its own (the source adds one when the data runs out, so that a
// cut stream shows as libjpeg's warning; a stream cut between scans gives none). Bytes after the
// marker are not looked at. Answers 1, or 0 with the problem filled in.
int DecodeRawJpeg(const struct JpegRequest* request, struct JpegProblem* problem);

#ifdef __cplusplus
}
#endif
