#include "textures/jpeg_content.h"

#include <setjmp.h>
#include <stdio.h> // jpeglib.h needs FILE
#include <string.h>

#include <jpeglib.h>
// After jpeglib.h: which messages there are depends on its configuration.
#include <jerror.h>

// libjpeg's error manager and progress monitor, with what the handlers need. libjpeg hands its
// callbacks the decompressor only; the decompressor is this record's first member.
struct Decoder {
    struct jpeg_decompress_struct jpeg;
    struct jpeg_error_mgr errors;
    struct jpeg_progress_mgr progress;
    jmp_buf escape;
    struct JpegProblem* problem;
    uint32_t maxScans;
};

// The two parts of the stream, one after the other, then an end-of-image marker for as long as
// libjpeg asks: a stream cut short shows as its own warning (premature end of a data segment).
struct TwoPartSource {
    struct jpeg_source_mgr source;
    const JOCTET* body;
    size_t bodySize;
    int bodyGiven;
};

static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

static void StartSource(j_decompress_ptr jpeg) {
    (void)jpeg;
}

static boolean FillSource(j_decompress_ptr jpeg) {
    struct TwoPartSource* parts = (struct TwoPartSource*)jpeg->src;
    if (!parts->bodyGiven && parts->bodySize > 0) {
        parts->bodyGiven = 1;
        parts->source.next_input_byte = parts->body;
        parts->source.bytes_in_buffer = parts->bodySize;
        return TRUE;
    }
    parts->bodyGiven = 1;
    parts->source.next_input_byte = kEndOfImage;
    parts->source.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

static void SkipSource(j_decompress_ptr jpeg, long count) {
    struct jpeg_source_mgr* source = jpeg->src;
    if (count <= 0) return;
    size_t left = (size_t)count;
    while (left > source->bytes_in_buffer) {
        left -= source->bytes_in_buffer;
        // Past the end the buffer is the end marker, which a skip does not consume.
        if (source->next_input_byte == kEndOfImage) {
            source->bytes_in_buffer = sizeof kEndOfImage;
            return;
        }
        FillSource(jpeg);
    }
    source->next_input_byte += left;
    source->bytes_in_buffer -= left;
}

static void EndSource(j_decompress_ptr jpeg) {
    (void)jpeg;
}

static void NoteMessage(struct Decoder* decoder, int kind) {
    struct JpegProblem* problem = decoder->problem;
    if (problem->kind != kJpegNoProblem) return;
    problem->kind = kind;
    char text[JMSG_LENGTH_MAX];
    decoder->errors.format_message((j_common_ptr)&decoder->jpeg, text);
    snprintf(problem->message, sizeof problem->message, "%s", text);
}

// Never returns into libjpeg: back to DecodeRawJpeg, which destroys the decompressor.
static void Escape(j_common_ptr jpeg) {
    struct Decoder* decoder = (struct Decoder*)jpeg;
    NoteMessage(decoder,
                decoder->errors.msg_code == JERR_OUT_OF_MEMORY ? kJpegOutOfMemory : kJpegDamaged);
    longjmp(decoder->escape, 1);
}

// Warnings that mean pixels were lost or made up refuse the file; the others (an unknown Adobe
// transform, a JFIF revision, bytes before a marker) leave the image whole. Trace messages are
// dropped.
static void Warn(j_common_ptr jpeg, int level) {
    if (level >= 0) return;
    struct Decoder* decoder = (struct Decoder*)jpeg;
    switch (decoder->errors.msg_code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        Escape(jpeg);
        break;
    default:
        break;
    }
}

static void WatchScans(j_common_ptr jpeg) {
    struct Decoder* decoder = (struct Decoder*)jpeg;
    if (decoder->jpeg.input_scan_number <= 0 ||
        (uint32_t)decoder->jpeg.input_scan_number <= decoder->maxScans)
        return;
    struct JpegProblem* problem = decoder->problem;
    problem->kind = kJpegTooManyScans;
    problem->values[0] = decoder->maxScans;
    longjmp(decoder->escape, 1);
}

static int Refuse(struct Decoder* decoder, int kind, uint32_t a, uint32_t b) {
    struct JpegProblem* problem = decoder->problem;
    problem->kind = kind;
    problem->values[0] = a;
    problem->values[1] = b;
    return 0;
}

// Everything between setjmp and the end lives in decoder, which the escape leaves intact.
static int Decode(struct Decoder* decoder, uint32_t width, uint32_t height, uint32_t maxSide,
                  uint8_t* pixels) {
    struct jpeg_decompress_struct* jpeg = &decoder->jpeg;
    jpeg_read_header(jpeg, TRUE);
    if (jpeg->num_components != 4)
        return Refuse(decoder, kJpegNotFourChannels, (uint32_t)jpeg->num_components, 0);
    if (jpeg->image_width > maxSide || jpeg->image_height > maxSide)
        return Refuse(decoder, kJpegTooLarge, jpeg->image_width, jpeg->image_height);
    // The channels as stored, whatever an Adobe marker claims.
    jpeg->jpeg_color_space = JCS_CMYK;
    jpeg->out_color_space = JCS_CMYK;
    jpeg_start_decompress(jpeg);

    const uint32_t jpegWidth = jpeg->output_width;
    const uint32_t rows = jpeg->output_height < height ? jpeg->output_height : height;
    const size_t keptBytes = (size_t)(jpegWidth < width ? jpegWidth : width) * 4;
    // A row wider than the pixels is read whole into a row of libjpeg's own, then cut.
    JSAMPROW wide = NULL;
    if (jpegWidth > width)
        wide = (*jpeg->mem->alloc_small)((j_common_ptr)jpeg, JPOOL_IMAGE, (size_t)jpegWidth * 4);
    for (uint32_t y = 0; y < rows; y++) {
        JSAMPROW row = pixels + (size_t)(height - 1 - y) * width * 4;
        JSAMPROW target = wide != NULL ? wide : row;
        if (jpeg_read_scanlines(jpeg, &target, 1) != 1) return Refuse(decoder, kJpegDamaged, 0, 0);
        if (wide != NULL) memcpy(row, wide, keptBytes);
    }
    return 1;
}

int DecodeRawJpeg(const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize,
                  uint32_t width, uint32_t height, uint32_t maxSide, uint32_t maxScans,
                  uint8_t* pixels, struct JpegProblem* problem) {
    memset(problem, 0, sizeof *problem);
    struct Decoder decoder;
    memset(&decoder, 0, sizeof decoder);
    decoder.problem = problem;
    decoder.maxScans = maxScans;
    decoder.jpeg.err = jpeg_std_error(&decoder.errors);
    decoder.errors.error_exit = Escape;
    decoder.errors.emit_message = Warn;
    if (setjmp(decoder.escape)) {
        jpeg_destroy_decompress(&decoder.jpeg);
        if (problem->kind == kJpegNoProblem) problem->kind = kJpegDamaged;
        return 0;
    }
    jpeg_create_decompress(&decoder.jpeg);
    decoder.progress.progress_monitor = WatchScans;
    decoder.jpeg.progress = &decoder.progress;

    struct TwoPartSource* parts = (struct TwoPartSource*)(*decoder.jpeg.mem->alloc_small)(
        (j_common_ptr)&decoder.jpeg, JPOOL_PERMANENT, sizeof(struct TwoPartSource));
    parts->source.init_source = StartSource;
    parts->source.fill_input_buffer = FillSource;
    parts->source.skip_input_data = SkipSource;
    parts->source.resync_to_restart = jpeg_resync_to_restart;
    parts->source.term_source = EndSource;
    parts->source.next_input_byte = head;
    parts->source.bytes_in_buffer = headSize;
    parts->body = body;
    parts->bodySize = bodySize;
    parts->bodyGiven = 0;
    decoder.jpeg.src = &parts->source;

    const int decoded = Decode(&decoder, width, height, maxSide, pixels);
    // Rows past the pixels and whatever follows the image are of no interest: no finish.
    jpeg_destroy_decompress(&decoder.jpeg);
    return decoded;
}
