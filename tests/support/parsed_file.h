// Parses a file built in a test into a fresh model, keeps the reason for a failure as the read
// command would tell it to the host, and releases the model afterwards, checking that the release
// gave back every byte the parse allocated.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/failure.h"
#include "mdx/byte_cursor.h"
#include "mdx/model_memory.h"
#include "mdx/parse_model.h"
#include "mdx/parsed_model.h"
#include "shell/import_state.h"
#include "tools/mdx_writer/mdx_writer.h"

class ParsedFile {
  public:
    explicit ParsedFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
        // Relative to what is live now, so that two parsed files may be alive at once.
        tarnvel::AllocationStats& stats = tarnvel::GetAllocationStats();
        baseline_ = stats.liveBytes;
        stats.peakBytes = stats.liveBytes;
        tarnvel::ByteCursor cursor{bytes_.empty() ? nullptr : bytes_.data(), 0,
                                   uint32_t(bytes_.size())};
        // The reasons go to the import state's note, where the plug-in records them.
        tarnvel::FailureNote& note = tarnvel::TheImportState().failure;
        tarnvel::ClearFailure(note);
        result = tarnvel::ParseModel(cursor, model);
        if (result == 0) tarnvel::FormatFailure(note, message_, sizeof message_);
        peakBytes = stats.peakBytes - baseline_;
    }
    explicit ParsedFile(const MdxWriter& writer) : ParsedFile(writer.Bytes()) {}
    ~ParsedFile() {
        tarnvel::ReleaseParsedModel(model);
        EXPECT_EQ(baseline_, tarnvel::GetAllocationStats().liveBytes)
            << "the release left memory behind";
    }
    ParsedFile(const ParsedFile&) = delete;
    ParsedFile& operator=(const ParsedFile&) = delete;

    size_t FileSize() const { return bytes_.size(); }
    std::string message() const { return message_; }

    int result = 0;
    uint64_t peakBytes = 0;
    tarnvel::ParsedModel model{};

  private:
    std::vector<uint8_t> bytes_;
    char message_[256] = {}; // as wide as the host's message text
    uint64_t baseline_ = 0;
};

// A geoset that is enough for a file to parse.
inline MdxGeoset& AddMinimalGeoset(MdxWriter& w) {
    return w.Geoset().Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Triangles({0, 1, 2});
}

inline std::string Text(const char* field) {
    return std::string(field);
}
