/*
 * Checks that DecodeBlp turns BLP textures into the right pixels at the size their header
 * declares, and refuses damaged ones with a fitting reason and no pixels. Most tests build a file
 * in memory with the BLP writer, often damaging a good one through small helpers that work on
 * copies, then pass it to Decode and compare the pixels with the source or the failure with the
 * expected kind or text. Refused files also go to CheckBlpHeader, which must agree wherever the
 * cause lies outside the JPEG data. The last test reads texture files from a corpus folder and is
 * skipped when it finds none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/blp_in_memory.h"
#include "tests/support/test_files.h"
#include "tests/textures/texture_checks.h"
#include "textures/blp_texture.h"
#include "tools/blp_writer/blp_writer.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

// Runs the decoder on the whole file and hands back its answer (1 decoded, 0 refused), image and
// failure together, so that a test can look at all three after one call.
Decoded Decode(const std::vector<uint8_t>& file) {
    return DecodeWith(DecodeBlp, file);
}

// Odd sizes, so that rows of bits do not start on a byte and JPEG blocks are cut at the edges.
constexpr uint32_t kWidth = 37;
// 37 x 21 is 777 pixels: at 1 alpha bit that is 97 bytes and one bit over, at 4 bits 388 bytes and
// a half, so the last alpha byte is partly used too.
constexpr uint32_t kHeight = 21;

TEST(BlpPalette, EachAlphaDepthGivesThePaletteColoursAndTheStoredAlpha) {
    const PaletteImage source = PaletteImage::Of(BlpPixels::Pattern(kWidth, kHeight));
    // 7 is no depth the format has: read as none, like 0.
    for (uint32_t bits : {0u, 1u, 4u, 8u, 7u}) {
        SCOPED_TRACE("alpha bits " + std::to_string(bits));
        // The file for 7 is written as one without alpha, and then just the header's word is
        // changed to 7. The decoder therefore finds no alpha data behind the depth it is told of,
        // and has to give the same pixels as for 0.
        std::vector<uint8_t> file = PaletteBlp(source, {.alphaBits = bits == 7 ? 0 : bits});
        PutU32(file, kBlpAlphaBitsAt, bits);
        const Decoded decoded = Decode(file);
        ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
        ASSERT_EQ(decoded.image.width, kWidth);
        ASSERT_EQ(decoded.image.height, kHeight);
        const BlpPixels expected = ExpectedPalettePixels(source, bits == 7 ? 0 : bits);
        // Palette content is stored without loss, so not even a difference of 1 is allowed, unlike
        // in the JPEG tests.
        EXPECT_EQ(LargestDifference(decoded.image, expected, kWidth, kHeight), 0);
    }
}

TEST(BlpJpeg, TheFourStoredChannelsAreBlueGreenRedAndAlpha) {
    const BlpPixels source = BlpPixels::Pattern(kWidth, kHeight);
    struct Case {
        const char* name;
        JpegBlpOptions options;
    };
    // Each case stores the same picture another way, so one expectation serves them all. The
    // options change how the stream is coded or divided between shared header and mip level, or
    // what the header says of alpha, but not the pixels.
    const Case cases[] = {
        {"baseline", {}},
        {"header alpha bits 0: the fourth channel is the alpha all the same", {.alphaBits = 0}},
        {"progressive", {.scans = kJpegProgressive}},
        {"an Adobe marker", {.adobeMarker = true}},
        {"the stream split in a marker, as some game files have it", {.headerBytes = 10}},
        {"nothing in the shared header", {.headerBytes = 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = Decode(JpegBlp(source, c.options));
        ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
        ASSERT_EQ(decoded.image.width, kWidth);
        ASSERT_EQ(decoded.image.height, kHeight);
        // Quality 100 with full-size channels: only the transform's rounding is lost.
        EXPECT_LE(LargestDifference(decoded.image, source, kWidth, kHeight), 3);
    }
}

// The header's size wins over the JPEG's: the picture stays at the top left, what reaches past the
// header's size is dropped, and what the JPEG does not cover is zero in all four channels.
TEST(BlpJpeg, AJpegOfAnotherSizeIsCroppedOrPaddedWithTransparentBlack) {
    struct Case {
        uint32_t jpegWidth, jpegHeight, width, height;
    };
    // Half the header's width and height is the smallest JPEG taken.
    for (const Case c : {Case{40, 24, 32, 32}, Case{24, 40, 32, 32}, Case{48, 48, 16, 8},
                         Case{16, 16, 32, 32}, Case{8, 300, 15, 1}}) {
        // Names the sizes in a failure's output, as the cases have no names of their own. The last
        // one, 8 x 300 in 15 x 1, tests the half rule on an odd width: 8 is enough for 15, since
        // twice 8 is 16.
        SCOPED_TRACE(std::to_string(c.jpegWidth) + "x" + std::to_string(c.jpegHeight) + " in " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        const BlpPixels source = BlpPixels::Pattern(c.jpegWidth, c.jpegHeight);
        const Decoded decoded = Decode(JpegBlp(source, {.width = c.width, .height = c.height}));
        ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
        ASSERT_EQ(decoded.image.width, c.width);
        ASSERT_EQ(decoded.image.height, c.height);
        // The part both pictures have. For a JPEG of 40 x 24 in a header of 32 x 32 it is 32 x 24:
        // eight columns are cropped, and eight rows below are padding.
        const uint32_t shared_width = std::min(c.width, c.jpegWidth);
        const uint32_t shared_height = std::min(c.height, c.jpegHeight);
        EXPECT_LE(LargestDifference(decoded.image, source, shared_width, shared_height), 3);
        for (uint32_t y = 0; y < c.height; y++) {
            for (uint32_t x = 0; x < c.width; x++) {
                // The shared part has been compared with the source above; what remains is
                // padding, where alpha must be zero as well as the colours.
                if (x < shared_width && y < shared_height) continue;
                ASSERT_EQ(std::memcmp(PixelAt(decoded.image, x, y), "\0\0\0\0", 4), 0)
                    << x << "," << y;
            }
        }
    }
}

// Where a JPEG stream's scans end: the offset of the marker after each scan's entropy-coded data.
std::vector<size_t> ScanEnds(const std::vector<uint8_t>& jpeg) {
    // Walks the stream marker by marker. It expects a well-formed stream from the writer, and
    // gives one offset per scan, in file order: one for a baseline JPEG with a single scan,
    // several for a progressive one.
    std::vector<size_t> ends;
    size_t at = 2; // after the start-of-image marker
    // Four bytes are needed for a marker and its length. The end marker has no length, so the walk
    // must stop there, and does so even when nothing follows it.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
        const bool scan = jpeg[at + 1] == 0xDA;
        // The length is big-endian and counts its own two bytes but not the marker's, hence the 2.
        // Bytes FF C4 00 1F move the walk on by 2 + 31 = 33. For a scan this skips just the scan's
        // header, and its data follows.
        at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        if (!scan) continue;
        // Entropy-coded data: a 0xFF in it is followed by 0 or a restart marker.
        while (at + 1 < jpeg.size() &&
               !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] & 0xF8) != 0xD0))
            at++;
        // The offset is that of the 0xFF of the next marker, so cutting the stream to this size
        // keeps the scan's data whole and drops the marker.
        ends.push_back(at);
    }
    return ends;
}

// A BLP file around the stream cut after its first scans: its data ends at a scan's end,
// without the end marker.
std::vector<uint8_t> CutAfterScans(std::vector<uint8_t> jpeg, size_t scans) {
    // The scans are counted from 1. Asking for more than the stream has makes at() throw, which
    // fails the test instead of cutting in a wrong place.
    const std::vector<size_t> ends = ScanEnds(jpeg);
    jpeg.resize(ends.at(scans - 1));
    // The header is always made for 16 x 16 pixels, so the stream passed in has to be of a picture
    // that size.
    return JpegBlpAround(jpeg, 16, 16, 8);
}

TEST(BlpJpeg, BytesAfterTheEndMarkerAreNotLookedAt) {
    const BlpPixels source = BlpPixels::Pattern(16, 16);
    std::vector<uint8_t> jpeg = FourChannelJpeg(source);
    // The last scan must end exactly at the two bytes of the end marker. This also shows that the
    // stream stops there, so that the bytes added next really lie after the marker.
    ASSERT_EQ(ScanEnds(jpeg).back(), jpeg.size() - 2);
    // Another JPEG's start, and bytes that are none.
    jpeg.insert(jpeg.end(), {0xFF, 0xD8, 0xFF, 0xDA, 0x5A, 0x5A, 0x00});
    const Decoded decoded = Decode(JpegBlpAround(jpeg, 16, 16, 8));
    ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
    EXPECT_LE(LargestDifference(decoded.image, source, 16, 16), 3);
}

// Each refusal: what is done to a good file, and the reason's kind.
struct Refusal {
    // Shown by SCOPED_TRACE, to tell which row of the table failed.
    const char* name;
    // A function rather than the bytes, so that each file is built when its row is run and not all
    // at once with the table.
    std::function<std::vector<uint8_t>()> file;
    // The exact kind expected. A refusal for another reason fails the test, so each file needs to
    // pass every check that comes before the one it is meant for.
    TextureFailureKind kind;
};

// The good JPEG file that most damage starts from: 16 x 16 pixels, which take 1,024 bytes decoded.
std::vector<uint8_t> SmallJpegBlp() {
    return JpegBlp(BlpPixels::Pattern(16, 16));
}
// The good palette file: 256 bytes of colour indices and, at the default 8 alpha bits, 256 bytes
// of alpha, so 512 in its mip level.
std::vector<uint8_t> SmallPaletteBlp() {
    return PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(16, 16)));
}
// Overwrites the four bytes at the offset and changes nothing else. The file is taken by value, so
// the caller's copy stays as it was.
std::vector<uint8_t> With(std::vector<uint8_t> file, size_t at, uint32_t value) {
    PutU32(file, at, value);
    return file;
}
// The file padded to size bytes, the word at `at` (a size) declaring up to its end from `from`.
std::vector<uint8_t> PaddedDeclaring(std::vector<uint8_t> file, size_t size, size_t at,
                                     size_t from) {
    // The size must not be below the file's own, or this would cut the file instead of padding it.
    // Since the padding is really there, the declared size ends exactly at the file's end, and the
    // refusal is for being too big, not for running past the end.
    file.resize(size, 0x5A);
    PutU32(file, at, uint32_t(size - from));
    return file;
}
// Meant for shortening: a size above the file's own would add zero bytes.
std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size) {
    file.resize(size);
    return file;
}
// Where the first mip level starts. It depends on how many bytes the writer put before it, so the
// tests read it from the file instead of assuming a number. The file must hold its whole header.
uint32_t MipOffset(const std::vector<uint8_t>& file) {
    uint32_t value;
    std::memcpy(&value, file.data() + kBlpMipOffsetAt, 4);
    return value;
}

TEST(BlpRefusals, EachDamageIsRefusedWithItsReasonAndNoPixels) {
    using K = TextureFailureKind;
    const Refusal refusals[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }, K::Empty},
        {"a PNG", [] { return std::vector<uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10}; },
         K::NotBlp},
        {"BLP0",
         [] {
             // The fourth byte is the version digit of the magic. All the rest remains a good
             // file, so the digit alone decides the refusal.
             auto f = SmallJpegBlp();
             f[3] = '0';
             return f;
         },
         K::Blp0},
        {"BLP2",
         [] {
             auto f = SmallJpegBlp();
             f[3] = '2';
             return f;
         },
         K::Blp2},
        {"cut in the header", [] { return Cut(SmallJpegBlp(), 100); }, K::HeaderCut},
        {"cut before the JPEG header's size", [] { return Cut(SmallJpegBlp(), 158); },
         K::HeaderCut},
        {"cut in the palette", [] { return Cut(SmallPaletteBlp(), 1000); }, K::HeaderCut},
        {"content type 2", [] { return With(SmallJpegBlp(), kBlpContentAt, 2); },
         K::UnknownContent},
        {"no width", [] { return With(SmallJpegBlp(), kBlpWidthAt, 0); }, K::NoPixels},
        {"8193 wide", [] { return With(SmallJpegBlp(), kBlpWidthAt, 8193); }, K::TooLarge},
        {"4 billion high", [] { return With(SmallPaletteBlp(), kBlpHeightAt, 0xFFFFFFFF); },
         K::TooLarge},
        {"a JPEG header past the end",
         [] { return With(SmallJpegBlp(), kBlpJpegHeaderSizeAt, 1u << 20); }, K::JpegHeaderPastEnd},
        // 16 x 16 pixels take 1,024 bytes; with 64 KiB, 66,560 is the most either may declare.
        {"a JPEG header larger than its picture can need",
         [] { return PaddedDeclaring(SmallJpegBlp(), 160 + 66561, kBlpJpegHeaderSizeAt, 160); },
         K::JpegHeaderTooBig},
        {"an empty mip level", [] { return With(SmallJpegBlp(), kBlpMipSizeAt, 0); }, K::MipEmpty},
        {"a mip level inside the palette",
         [] { return With(SmallPaletteBlp(), kBlpMipOffsetAt, 200); }, K::MipInHeader},
        {"a mip level past the end",
         [] { return With(SmallJpegBlp(), kBlpMipOffsetAt, 0xFFFFFF00); }, K::MipPastEnd},
        {"a mip level larger than its picture can need",
         [] {
             // Declares 66,561 bytes, one more than the most allowed: 16 x 16 x 4 = 1,024, plus
             // 65,536, is 66,560.
             const auto f = SmallJpegBlp();
             return PaddedDeclaring(f, MipOffset(f) + 66561, kBlpMipSizeAt, MipOffset(f));
         },
         K::MipTooBig},
        {"cut in the mip level",
         [] {
             // One byte less is enough: the mip level still declares its full size, which now ends
             // one byte past the file.
             auto f = SmallJpegBlp();
             return Cut(f, f.size() - 1);
         },
         K::MipPastEnd},
        {"a mip level too small for the pixels",
         [] { return With(SmallPaletteBlp(), kBlpMipSizeAt, 16 * 16 + 16 * 16 - 1); },
         K::MipTooSmall},
        {"a header wider than the mip level holds",
         [] { return With(SmallPaletteBlp(), kBlpWidthAt, 64); }, K::MipTooSmall},
        {"JPEG data cut short inside the mip level",
         [] {
             // Drops the last 40 bytes and makes the mip level's size agree with what is left, so
             // that the header check passes and the JPEG decoder has to find the damage. Cut works
             // on a copy, so f.size() is the uncut size in both places.
             auto f = SmallJpegBlp();
             return With(Cut(f, f.size() - 40), kBlpMipSizeAt,
                         uint32_t(f.size() - 40 - MipOffset(f)));
         },
         K::JpegDamaged},
        {"JPEG data that is no JPEG",
         [] {
             // Overwrites everything from byte 160 on, where the shared JPEG header starts, and
             // leaves the fields before it good: the header check has nothing to refuse.
             auto f = SmallJpegBlp();
             std::fill(f.begin() + 160, f.end(), uint8_t(0x5A));
             return f;
         },
         K::JpegDamaged},
        {"a JPEG 8193 pixels wide in a header of 8",
         [] {
             // The header's 8 x 8 is acceptable, so the refusal has to come from the JPEG's own
             // width, one above the limit of 8,192.
             return JpegBlp(BlpPixels::Filled(8193, 8, {1, 2, 3, 4}), {.width = 8, .height = 8});
         },
         K::JpegTooLarge},
        {"a JPEG of 253 scans",
         [] { return JpegBlp(BlpPixels::Pattern(8, 8), {.scans = kJpegScanPerCoefficient}); },
         K::JpegTooManyScans},
        // libjpeg sees a whole image in what it has, and warns of nothing.
        {"a progressive JPEG cut at the end of a scan",
         [] {
             // Six scans make a picture that decodes but is not finished; the missing end marker
             // is the one sign of it.
             return CutAfterScans(
                 FourChannelJpeg(BlpPixels::Pattern(16, 16), 100, kJpegProgressive), 6);
         },
         K::JpegNoEnd},
        {"a baseline JPEG without its end marker",
         [] { return CutAfterScans(FourChannelJpeg(BlpPixels::Pattern(16, 16)), 1); },
         K::JpegNoEnd},
        {"a JPEG less than half the header's width",
         [] { return JpegBlp(BlpPixels::Pattern(8, 8), {.width = 17, .height = 8}); },
         K::JpegNotFirstLevel},
        {"a JPEG less than half the header's height",
         [] { return JpegBlp(BlpPixels::Pattern(8, 8), {.width = 8, .height = 17}); },
         K::JpegNotFirstLevel},
        // Its coefficients alone take 512 KiB; every JPEG of 1 x 1 pixels needs a few KB.
        {"a progressive JPEG of 256 x 256 under a header of 1 x 1",
         [] {
             // The 512 KiB are 256 x 256 coefficients for each of 4 channels, at 2 bytes each. A
             // progressive JPEG needs them all in memory at once, as its scans refine them one
             // after another.
             return JpegBlp(BlpPixels::Pattern(256, 256),
                            {.scans = kJpegProgressive, .width = 1, .height = 1});
         },
         K::JpegPastMemoryBound},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const std::vector<uint8_t> file = r.file();
        const Decoded decoded = Decode(file);
        // The header check, given only the deciding bytes and the size, refuses alike: all but
        // what lies in the JPEG data.
        const std::vector<uint8_t> first(
            file.begin(), file.begin() + std::ptrdiff_t(std::min(file.size(), kBlpDecidingBytes)));
        BlpHeader header;
        TextureFailure headerFailure;
        // Relies on the order of the enumerators: the kinds found while decoding the JPEG must lie
        // together between these two. The kinds about the JPEG header's size are found by the
        // header check and must stay outside. A new kind has to be placed accordingly.
        const bool inJpeg = r.kind >= K::JpegDamaged && r.kind <= K::JpegOutOfMemory;
        // The size passed is the whole file's, while the buffer holds at most the deciding bytes:
        // the check has to judge offsets and sizes by the number alone, without reading there.
        EXPECT_EQ(inJpeg ? 1 : 0, CheckBlpHeader(first.data(), file.size(), header, headerFailure));
        if (!inJpeg) {
            // Comparing the texts covers the numbers in them as well as the kind, so both ways of
            // asking tell the user the same.
            EXPECT_EQ(TextureFailureText(decoded.failure), TextureFailureText(headerFailure));
        }
        EXPECT_EQ(decoded.answer, 0);
        EXPECT_EQ(decoded.failure.kind, r.kind) << TextureFailureText(decoded.failure);
        // A refusal must leave the image as empty as it was, so that a caller cannot take up a
        // half-decoded picture.
        EXPECT_EQ(decoded.image.pixels, nullptr);
        EXPECT_EQ(decoded.image.width, 0u);
        ExpectReadable(TextureFailureText(decoded.failure));
    }
}

// Holds the wording to the letter, with thousands separated by commas. A change to a message has
// to be made here too.
TEST(BlpRefusals, ReasonsNameTheNumbersInvolved) {
    EXPECT_EQ(TextureFailureText(Decode(With(SmallJpegBlp(), kBlpWidthAt, 10000)).failure),
              "The texture declares 10,000 x 16 pixels, more than 8,192 a side.");
    // 300 bytes would do for the 256 indices but not for the 256 alpha bytes after them: 512 are
    // needed.
    EXPECT_EQ(TextureFailureText(Decode(With(SmallPaletteBlp(), kBlpMipSizeAt, 300)).failure),
              "The texture is damaged: its first mip level holds 300 bytes, too few for 16 x 16 "
              "pixels with 8 alpha bits, which take 512.");
    const Decoded cut = Decode(Cut(SmallJpegBlp(), 600));
    // rfind from position 0 can match nowhere but at the start, so this is a test of the prefix.
    // The numbers after it depend on how the JPEG was compressed.
    EXPECT_EQ(TextureFailureText(cut.failure)
                  .rfind("The texture is cut or damaged: its first mip "
                         "level at byte ",
                         0),
              0u)
        << TextureFailureText(cut.failure);
    const std::vector<uint8_t> noEnd =
        CutAfterScans(FourChannelJpeg(BlpPixels::Pattern(16, 16)), 1);
    // The size of the compressed data is the encoder's affair, so the expected number is read from
    // the file's own mip size.
    uint32_t noEndSize;
    std::memcpy(&noEndSize, noEnd.data() + kBlpMipSizeAt, 4);
    EXPECT_EQ(TextureFailureText(Decode(noEnd).failure),
              "The texture is cut or damaged: its JPEG data has no end marker within the " +
                  std::to_string(noEndSize) +
                  " bytes of its first mip level, so part of its picture may be missing.");
    EXPECT_EQ(
        TextureFailureText(
            Decode(JpegBlp(BlpPixels::Pattern(8, 8), {.width = 8192, .height = 8192})).failure),
        "The texture's JPEG is 8 x 8 pixels, less than half of the 8,192 x 8,192 its "
        "header declares: it is not this texture's first mip level.");
    EXPECT_EQ(
        TextureFailureText(Decode(JpegBlp(BlpPixels::Pattern(256, 256),
                                          {.scans = kJpegProgressive, .width = 1, .height = 1}))
                               .failure),
        "The texture's JPEG needs more memory to decode than any JPEG of 1 x 1 pixels does "
        "(73,984 bytes): it is not decoded.");
    const auto f = SmallJpegBlp();
    EXPECT_EQ(
        TextureFailureText(
            Decode(PaddedDeclaring(f, MipOffset(f) + 70000, kBlpMipSizeAt, MipOffset(f))).failure),
        "The texture is damaged: its first mip level declares 70,000 bytes, more than its "
        "16 x 16 pixels can need (66,560).");
}

// Fills in the failure directly, without a file, to test the text for one channel and for several.
TEST(BlpRefusals, ChannelCountsAreSaidInWords) {
    const std::pair<uint64_t, const char*> counts[] = {{1, "one channel"}, {3, "3 channels"}};
    for (const auto& [count, words] : counts) {
        TextureFailure failure;
        Refuse(failure, TextureFailureKind::JpegNotFourChannels, count);
        EXPECT_EQ(std::string("The texture's JPEG has ") + words +
                      "; a BLP texture's has 4 (blue, green, red and alpha).",
                  TextureFailureText(failure));
    }
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// 4096 is exactly half of 8192, so the JPEG passes the size rule and the lack of memory is what
// stops the decode. The full picture takes 8,192 x 8,192 x 4 = 268,435,456 bytes, the number the
// message must give.
TEST(BlpRefusals, MemoryRefusedIsSaidSo) {
    // A header of 8192 x 8192 pixels around a JPEG of half its sides: 256 MiB of pixels, padded.
    const std::vector<uint8_t> file =
        JpegBlp(BlpPixels::Filled(4096, 4096, {1, 2, 3, 4}), {.width = 8192, .height = 8192});
    const Decoded decoded = DecodeInLittleMemory(DecodeBlp, file);
    EXPECT_EQ(decoded.answer, 0);
    EXPECT_EQ(TextureFailureText(decoded.failure),
              "Not enough memory: the texture needs 268,435,456 bytes.");
}
#endif

// The real files: every BLP1 file decodes at its header's size; the BLP2 file is refused as such.
// Their pixels are held to an independent decoder by tests/textures/blp_oracle.py.
TEST(BlpCorpus, RealTexturesDecodeAtTheirHeadersSize) {
    const fs::path folder = fs::path(TARNVEL_CORPUS_DIR) / "textures";
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // test is then skipped below.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".blp") files.push_back(entry.path());
    if (files.empty()) GTEST_SKIP() << "no textures at " << folder.string();
    // The order of a directory's entries is unspecified; sorting makes every run go through the
    // files alike.
    std::sort(files.begin(), files.end());
    size_t decoded_count = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<uint8_t> file = ReadFileBytes(path);
        // Twenty bytes take in the magic and the width and height read below. A file that cannot
        // be read comes back empty and fails here.
        ASSERT_GE(file.size(), 20u);
        const Decoded decoded = Decode(file);
        if (std::memcmp(file.data(), "BLP2", 4) == 0) {
            EXPECT_EQ(decoded.failure.kind, TextureFailureKind::Blp2);
            continue;
        }
        ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
        // Read straight from the file and not through the reader's own header check, so that the
        // expected size does not depend on the code under test.
        uint32_t width, height;
        std::memcpy(&width, file.data() + kBlpWidthAt, 4);
        std::memcpy(&height, file.data() + kBlpHeightAt, 4);
        EXPECT_EQ(decoded.image.width, width);
        EXPECT_EQ(decoded.image.height, height);
        decoded_count++;
    }
    // Files refused as BLP2 are not counted. A folder with some textures but fewer than nine that
    // decode fails the test, whereas one with none skips it.
    EXPECT_GE(decoded_count, 9u);
}

} // namespace
