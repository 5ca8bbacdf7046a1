// Four-channel JPEG streams for BLP fixtures, through libjpeg; C for the same reason as the
// decoder (textures/jpeg_content.h): libjpeg's errors leave by longjmp.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum JpegScans {
    kJpegBaseline = 0,           // one scan
    kJpegProgressive = 1,        // libjpeg's usual progression, a dozen scans or so
    kJpegScanPerCoefficient = 2, // a DC scan, then one scan per AC coefficient and channel: 253
};

// Encodes width * height pixels of 4 bytes, top row first, as a JPEG whose four channels are the
// bytes as they are (no colour transform; an Adobe marker saying so only when adobeMarker), full
// size each. *out is malloc'ed; the caller frees it. Answers 1, or 0 with libjpeg's message.
int EncodeFourChannelJpeg(const uint8_t* pixels, uint32_t width, uint32_t height, int quality,
                          int scans, int adobeMarker, unsigned char** out, size_t* outSize,
                          char (*message)[200]);

#ifdef __cplusplus
}
#endif
