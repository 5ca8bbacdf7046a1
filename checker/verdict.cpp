#include "checker/verdict.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "builder/folder_listings.h"
#include "checker/import_losses.h"
#include "checker/import_warnings.h"
#include "host/host_interface.h"
#include "program_io/files.h"
#include "program_io/plugin_path.h"
#include "shell/read_result.h"

namespace tarnvel {

namespace {

// The text of a fixed field up to its NUL.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// What a file without geometry holds instead, from its bytes read again; empty when they cannot
// be read or held (the sentence is then left out).
std::string ContentsOf(const std::string& path) {
    FileHandle file;
    uint64_t size = 0;
    if (OpenToRead(FilePathOf(SystemPathOf(path)), file, size) || size == 0 || size > SIZE_MAX)
        return "";
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(size));
    } catch (const std::exception&) { // out of memory, or past what a vector can hold
        return "";
    }
    size_t got = 0;
    if (ReadAt(file, 0, bytes.data(), bytes.size(), got) || got != bytes.size()) return "";
    return ContentsWithoutGeometry(bytes);
}

// What the read command handed over is released when the verdict is made, even when it is not.
struct ReleasedAfterwards {
    ReadResult& result;
    ~ReleasedAfterwards() { ReleaseReadResult(result); }
};

} // namespace

Verdict OkVerdict(const std::string& texturesFound, const std::vector<std::string>& warnings) {
    Verdict verdict{warnings.empty() ? Category::Ok : Category::OkWithWarnings, "ok"};
    std::vector<std::string> clauses;
    if (!texturesFound.empty()) clauses.push_back(texturesFound);
    clauses.insert(clauses.end(), warnings.begin(), warnings.end());
    // One line: the clauses, the sentence ending only after the last.
    for (size_t i = 0; i < clauses.size(); ++i) {
        std::string clause = clauses[i];
        if (i + 1 < clauses.size() && !clause.empty() && clause.back() == '.') clause.pop_back();
        verdict.text += "; " + clause;
    }
    return verdict;
}

Verdict RefusedVerdict(FailureKind kind, const std::string& reason, const std::string& contents) {
    Verdict verdict{CategoryOfFailure(kind), reason, kind};
    if (kind == FailureKind::NoGeometry && !contents.empty()) verdict.text += " " + contents;
    return verdict;
}

Verdict ReadVerdict(const std::string& path, FolderListings& listings, TextureHeaders& headers) {
    if (path.size() >= sizeof(HostModel::filePath))
        return {Category::CouldNotBeRead, "The path does not fit the host model's path field."};
    ReadResult result;
    RunReadCommand(path.c_str(), result);
    const ReleasedAfterwards released{result};
    if (result.answer == 1) {
        ImportLosses losses = CountImportLosses(result.parsed, result.filePath, result.file.data,
                                                result.file.size, listings);
        headers.Check(losses.convertibleTextures);
        Verdict verdict = OkVerdict(TexturesFound(losses), ImportWarnings(losses));
        verdict.convertibleTextures = losses.convertibleTextures;
        verdict.texturesFoundNowhere = TexturesFoundNowhere(losses);
        return verdict;
    }
    const FailureKind kind = result.failure.kind;
    const std::string contents = kind == FailureKind::NoGeometry ? ContentsOf(path) : "";
    return RefusedVerdict(kind, FieldText(result.message), contents);
}

} // namespace tarnvel
