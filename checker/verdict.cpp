#include "checker/verdict.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "builder/folder_listings.h"
#include "checker/import_losses.h"
#include "checker/import_warnings.h"
#include "host/host_interface.h"
#include "shell/read_result.h"

namespace tarnvel {

namespace {

// The text of a fixed field up to its NUL.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The whole file; empty when it cannot be read or held (the sentence it is for is then left out).
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    const std::streamoff size = file.tellg();
    if (size <= 0 || uint64_t(size) > SIZE_MAX) return {};
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(size));
    } catch (const std::exception&) { // out of memory, or past what a vector can hold
        return {};
    }
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    return file.gcount() == std::streamsize(size) ? bytes : std::vector<uint8_t>();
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

Verdict ReadVerdict(const std::string& path, FolderListings& listings, BlpHeaders& headers) {
    if (path.size() >= sizeof(HostModel::filePath))
        return {Category::CouldNotBeRead, "The path does not fit the host model's path field."};
    ReadResult result;
    RunReadCommand(path.c_str(), result);
    const ReleasedAfterwards released{result};
    if (result.answer == 1) {
        ImportLosses losses = CountImportLosses(result.parsed, result.filePath, result.file.data,
                                                result.file.size, listings);
        headers.Check(losses.blpTextures);
        Verdict verdict = OkVerdict(TexturesFound(losses), ImportWarnings(losses));
        verdict.blpTextures = losses.blpTextures;
        verdict.texturesFoundNowhere = TexturesFoundNowhere(losses);
        return verdict;
    }
    const FailureKind kind = result.failure.kind;
    const std::string contents =
        kind == FailureKind::NoGeometry ? ContentsWithoutGeometry(FileBytes(path)) : "";
    return RefusedVerdict(kind, FieldText(result.message), contents);
}

} // namespace tarnvel
