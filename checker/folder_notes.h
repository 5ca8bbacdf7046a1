// What the checker says of the folders it walks, besides the files in them: a folder without
// model files (what it holds instead and what to do), a link it did not follow, a wildcard that
// matched nothing, a folder it could not list.
#pragma once

#include <cstdint>
#include <string>

namespace tarnvel {

// What a folder given held, with its sub-folders when they were walked.
struct FolderContents {
    uint64_t modelFiles = 0; // .mdx, in any case
    uint64_t textModels = 0; // .mdl
    uint64_t otherFiles = 0;
    uint64_t subFolders = 0;
    uint64_t links = 0; // links to folders among the sub-folders
};

// "models holds no .mdx files, only 18 text models (.mdl): ...", for a folder whose contents
// hold no model file; recursive when its sub-folders were walked.
std::string NoModelFilesNote(const std::string& folder, const FolderContents& contents,
                             bool recursive);

std::string LinkPassedOverNote(const std::string& link);
std::string NothingMatchesNote(const std::string& pattern);
std::string CannotListNote(const std::string& folder, const std::string& why);

} // namespace tarnvel
