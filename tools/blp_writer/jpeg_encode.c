/*
 * Turns four-byte pixels into a JPEG stream in memory, with libjpeg storing the channels
 * untransformed as CMYK. One Encoder record holds the compressor, its error handler and the jump
 * target, so a libjpeg error lands back in the entry function, which then answers 0. The scan
 * layout has to be settled between the defaults and the start of compression.
 */
#include "tools/blp_writer/jpeg_encode.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

// jpeg must stay the first member: Escape casts libjpeg's pointer to it into a pointer to the
// whole record.
struct Encoder {
    struct jpeg_compress_struct jpeg;
    struct jpeg_error_mgr errors;
    jmp_buf escape;
    char (*message)[200];
    // libjpeg's output, in the record so that the escape finds it to free.
    unsigned char* buffer;
    unsigned long size;
};

static void Escape(j_common_ptr jpeg) {
    struct Encoder* encoder = (struct Encoder*)jpeg;
    char text[JMSG_LENGTH_MAX];
    encoder->errors.format_message(jpeg, text);
    snprintf(*encoder->message, sizeof *encoder->message, "%s", text);
    longjmp(encoder->escape, 1);
}

// Fills a progressive script: coefficient k of channel c lands at index 1 + 63 * c + (k - 1), so c
// = 1, k = 1 is scan 64. The zeroed first scan has Ss = Se = 0, the DC terms of the four channels
// together; a progressive AC scan may hold one channel only.
static void ScanPerCoefficient(struct Encoder* encoder) {
    const int count = 1 + 63 * 4;
    jpeg_scan_info* scans = (jpeg_scan_info*)(*encoder->jpeg.mem->alloc_small)(
        (j_common_ptr)&encoder->jpeg, JPOOL_IMAGE, sizeof(jpeg_scan_info) * (size_t)count);
    memset(scans, 0, sizeof(jpeg_scan_info) * (size_t)count);
    scans[0].comps_in_scan = 4;
    for (int c = 0; c < 4; c++)
        scans[0].component_index[c] = c;
    int next = 1;
    for (int c = 0; c < 4; c++) {
        for (int k = 1; k < 64; k++, next++) {
            scans[next].comps_in_scan = 1;
            scans[next].component_index[0] = c;
            scans[next].Ss = k;
            scans[next].Se = k;
        }
    }
    encoder->jpeg.scan_info = scans;
    encoder->jpeg.num_scans = count;
}

static void Encode(struct Encoder* encoder, const uint8_t* pixels, uint32_t width, uint32_t height,
                   int quality, int scans, int adobeMarker) {
    struct jpeg_compress_struct* jpeg = &encoder->jpeg;
    jpeg->image_width = width;
    jpeg->image_height = height;
    jpeg->input_components = 4;
    jpeg->in_color_space = JCS_CMYK;
    jpeg_set_defaults(jpeg);
    jpeg_set_colorspace(jpeg, JCS_CMYK);
    // jpeg_set_colorspace sets both marker flags itself, so these choices have to come after it.
    jpeg->write_JFIF_header = FALSE;
    jpeg->write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(jpeg, quality, TRUE);
    if (scans == kJpegProgressive) jpeg_simple_progression(jpeg);
    if (scans == kJpegScanPerCoefficient) ScanPerCoefficient(encoder);
    jpeg_start_compress(jpeg, TRUE);
    while (jpeg->next_scanline < height) {
        JSAMPROW row = (JSAMPROW)(pixels + (size_t)jpeg->next_scanline * width * 4);
        jpeg_write_scanlines(jpeg, &row, 1);
    }
    jpeg_finish_compress(jpeg);
}

int EncodeFourChannelJpeg(const uint8_t* pixels, uint32_t width, uint32_t height, int quality,
                          int scans, int adobeMarker, unsigned char** out, size_t* outSize,
                          char (*message)[200]) {
    struct Encoder encoder;
    memset(&encoder, 0, sizeof encoder);
    (*message)[0] = '\0';
    encoder.message = message;
    encoder.jpeg.err = jpeg_std_error(&encoder.errors);
    encoder.errors.error_exit = Escape;
    // Armed before the compressor is created, since creation can fail too; the zeroed record lets
    // the destroy call cope with that.
    if (setjmp(encoder.escape)) {
        jpeg_destroy_compress(&encoder.jpeg);
        free(encoder.buffer);
        return 0;
    }
    jpeg_create_compress(&encoder.jpeg);
    jpeg_mem_dest(&encoder.jpeg, &encoder.buffer, &encoder.size);
    Encode(&encoder, pixels, width, height, quality, scans, adobeMarker);
    jpeg_destroy_compress(&encoder.jpeg);
    *out = encoder.buffer;
    *outSize = encoder.size;
    return 1;
}
