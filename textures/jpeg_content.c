#include "textures/jpeg_content.h"

#include <limits.h>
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
// endAdded records that the marker was handed out: the stream had no end of its own.
struct TwoPartSource {
    struct jpeg_source_mgr source;
    const JOCTET* body;
    size_t bodySize;
    int bodyGiven;
    int endAdded;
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
    parts->endAdded = 1;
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

static int KindOfError(int code) {
    switch (code) {
    case JERR_OUT_OF_MEMORY:
        return kJpegOutOfMemory;
    // What libjpeg asks for when its buffers pass the memory limit.
    case JERR_NO_BACKING_STORE:
        return kJpegPastMemoryBound;
    default:
        return kJpegDamaged;
    }
}

// Never returns into libjpeg: back to DecodeRawJpeg, which destroys the decompressor.
static void Escape(j_common_ptr jpeg) {
    struct Decoder* decoder = (struct Decoder*)jpeg;
    NoteMessage(decoder, KindOfError(decoder->errors.msg_code));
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

// Whether the JPEG's header fits the request: four channels, at most maxSide a side, and at
// least half the pixels' width and height, as the first mip level of a texture of that size is.
static int CheckJpegHeader(struct Decoder* decoder, const struct JpegRequest* request) {
    const struct jpeg_decompress_struct* jpeg = &decoder->jpeg;
    if (jpeg->num_components != 4)
        return Refuse(decoder, kJpegNotFourChannels, (uint32_t)jpeg->num_components, 0);
    if (jpeg->image_width > request->maxSide || jpeg->image_height > request->maxSide)
        return Refuse(decoder, kJpegTooLarge, jpeg->image_width, jpeg->image_height);
    if ((uint64_t)jpeg->image_width * 2 < request->width ||
        (uint64_t)jpeg->image_height * 2 < request->height)
        return Refuse(decoder, kJpegNotFirstLevel, jpeg->image_width, jpeg->image_height);
    return 1;
}

// Every row of the JPEG, those the pixels keep into them, bottom up, and then the stream to its
// end marker, so that libjpeg has seen all of the data and where it ends.
static int ReadRows(struct Decoder* decoder, const struct JpegRequest* request, uint8_t* pixels) {
    struct jpeg_decompress_struct* jpeg = &decoder->jpeg;
    const uint32_t width = request->width;
    const uint32_t height = request->height;
    const uint32_t jpegWidth = jpeg->output_width;
    const uint32_t rows = jpeg->output_height < height ? jpeg->output_height : height;
    const size_t keptBytes = (size_t)(jpegWidth < width ? jpegWidth : width) * 4;
    // A row wider than the pixels, or below them, is read whole into a row of libjpeg's own.
    JSAMPROW spare = NULL;
    if (jpegWidth > width || jpeg->output_height > height)
        spare = (*jpeg->mem->alloc_small)((j_common_ptr)jpeg, JPOOL_IMAGE, (size_t)jpegWidth * 4);
    for (uint32_t y = 0; y < jpeg->output_height; y++) {
        JSAMPROW row = y < rows ? pixels + (size_t)(height - 1 - y) * width * 4 : NULL;
        JSAMPROW target = jpegWidth > width || row == NULL ? spare : row;
        if (jpeg_read_scanlines(jpeg, &target, 1) != 1) return Refuse(decoder, kJpegDamaged, 0, 0);
        if (row != NULL && target != row) memcpy(row, target, keptBytes);
    }
    if (!jpeg_finish_decompress(jpeg)) return Refuse(decoder, kJpegDamaged, 0, 0);
    return 1;
}

// Everything between setjmp and the end lives in decoder, which the escape leaves intact.
static int Decode(struct Decoder* decoder, const struct JpegRequest* request) {
    struct jpeg_decompress_struct* jpeg = &decoder->jpeg;
    jpeg_read_header(jpeg, TRUE);
    if (!CheckJpegHeader(decoder, request)) return 0;
    // The channels as stored, whatever an Adobe marker claims.
    jpeg->jpeg_color_space = JCS_CMYK;
    jpeg->out_color_space = JCS_CMYK;
    // Where its buffers pass the limit, libjpeg refuses here, before any pixel is asked for.
    jpeg_start_decompress(jpeg);
    uint8_t* pixels = request->pixelsFor(request->context);
    if (pixels == NULL) return Refuse(decoder, kJpegNoPixels, 0, 0);
    if (!ReadRows(decoder, request, pixels)) return 0;
    const struct TwoPartSource* parts = (const struct TwoPartSource*)jpeg->src;
    if (parts->endAdded) return Refuse(decoder, kJpegNoEnd, 0, 0);
    return 1;
}

int DecodeRawJpeg(const struct JpegRequest* request, struct JpegProblem* problem) {
    memset(problem, 0, sizeof *problem);
    struct Decoder decoder;
    memset(&decoder, 0, sizeof decoder);
    decoder.problem = problem;
    decoder.maxScans = request->maxScans;
    decoder.jpeg.err = jpeg_std_error(&decoder.errors);
    decoder.errors.error_exit = Escape;
    decoder.errors.emit_message = Warn;
    if (setjmp(decoder.escape)) {
        jpeg_destroy_decompress(&decoder.jpeg);
        if (problem->kind == kJpegNoProblem) problem->kind = kJpegDamaged;
        return 0;
    }
    jpeg_create_decompress(&decoder.jpeg);
    // Set after creation, so that no JPEGMEM in the environment overrides it.
    decoder.jpeg.mem->max_memory_to_use =
        request->maxMemory < (size_t)LONG_MAX ? (long)request->maxMemory : LONG_MAX;
    decoder.progress.progress_monitor = WatchScans;
    decoder.jpeg.progress = &decoder.progress;

    struct TwoPartSource* parts = (struct TwoPartSource*)(*decoder.jpeg.mem->alloc_small)(
        (j_common_ptr)&decoder.jpeg, JPOOL_PERMANENT, sizeof(struct TwoPartSource));
    parts->source.init_source = StartSource;
    parts->source.fill_input_buffer = FillSource;
    parts->source.skip_input_data = SkipSource;
    parts->source.resync_to_restart = jpeg_resync_to_restart;
    parts->source.term_source = EndSource;
    parts->source.next_input_byte = request->head;
    parts->source.bytes_in_buffer = request->headSize;
    parts->body = request->body;
    parts->bodySize = request->bodySize;
    parts->bodyGiven = 0;
    parts->endAdded = 0;
    decoder.jpeg.src = &parts->source;

    const int decoded = Decode(&decoder, request);
    jpeg_destroy_decompress(&decoder.jpeg);
    return decoded;
}
