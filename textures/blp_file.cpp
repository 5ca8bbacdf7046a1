#include "textures/blp_file.h"

#include <cstdlib>

#include "textures/texture_files.h"

namespace {

// The file open for reading, closed when the decode is done with it.
struct OpenBlp {
    int handle = -1;
    int64_t size = 0;

    ~OpenBlp() {
        if (handle >= 0) CloseFile(handle);
    }
};

int CheckedHeader(const OpenBlp& file, BlpHeader& header, TextureFailure& failure) {
    uint8_t first[kBlpDecidingBytes];
    const uint64_t size = uint64_t(file.size);
    const size_t count = size < kBlpDecidingBytes ? size_t(size) : kBlpDecidingBytes;
    return ReadFileRange(file.handle, size, 0, count, first, failure) &&
           CheckBlpHeader(first, size, header, failure);
}

} // namespace

int DecodeBlpFile(const std::filesystem::path& path, TextureImage& image, TextureFailure& failure) {
    image = TextureImage{};
    OpenBlp file;
    if (!OpenWithSize(path, file.handle, file.size, failure)) return 0;
    BlpHeader header{};
    if (!CheckedHeader(file, header, failure)) return 0;
    // Each range is at most MostBytesForPicture of a side of 8192, which the header check held
    // it to: both together fit a 32-bit size_t.
    const BlpRanges ranges = RangesOf(header);
    const size_t count = size_t(ranges.contentSize) + ranges.levelSize;
    const std::unique_ptr<uint8_t[], FreeBytes> bytes(static_cast<uint8_t*>(std::malloc(count)));
    if (bytes == nullptr) return Refuse(failure, TextureFailureKind::OutOfMemory, count);
    uint8_t* content = bytes.get();
    uint8_t* level = content + ranges.contentSize;
    const uint64_t size = uint64_t(file.size);
    if (!ReadFileRange(file.handle, size, ranges.contentOffset, ranges.contentSize, content,
                       failure) ||
        !ReadFileRange(file.handle, size, ranges.levelOffset, ranges.levelSize, level, failure))
        return 0;
    return DecodeBlpLevel(header, content, level, image, failure);
}
