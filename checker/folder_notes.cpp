/*
 * Builds finished sentences, without a line break, from folder counts and names. NoModelFilesNote
 * collects what was found and the matching advice in two lists and joins them; the other notes set
 * the name they are given into fixed text.
 */
#include "checker/folder_notes.h"

#include <vector>

#include "checker/counted_text.h"

namespace tarnvel {

std::string NoModelFilesNote(const std::string& folder, const FolderContents& contents,
                             bool recursive) {
    // Links are counted among subFolders but not followed: with 3 sub-folders that are all links,
    // 3 > 3 is false, and the note speaks of the folder alone, with "holds".
    const bool walkedSubFolders = recursive && contents.subFolders > contents.links;
    const std::string where = walkedSubFolders ? folder + " and its sub-folders" : folder;
    const char* holds = walkedSubFolders ? " hold" : " holds";
    std::vector<std::string> parts;
    if (contents.textModels > 0)
        parts.push_back(Counted(contents.textModels, "text model (.mdl)", "text models (.mdl)"));
    if (contents.otherFiles > 0)
        parts.push_back(Counted(contents.otherFiles, "other file", "other files"));
    if (!recursive && contents.subFolders > 0)
        parts.push_back(Counted(contents.subFolders, "sub-folder", "sub-folders"));
    if (recursive && contents.links > 0)
        parts.push_back(Counted(contents.links, "link to a folder", "links to folders"));
    // Reached with walked sub-folders when neither they nor the folder hold a file; plain
    // sub-folders are not listed as a part when recursive.
    if (parts.empty())
        return walkedSubFolders ? where + holds + " no files." : folder + " is empty.";

    std::vector<std::string> advice;
    if (contents.textModels > 0)
        advice.push_back("the plug-in reads binary MDX files, so convert the text models to .mdx "
                         "to check them");
    if (!recursive && contents.subFolders > 0)
        advice.push_back("-r checks the .mdx files in sub-folders too");
    std::string note = where + holds + " no .mdx files, only " + ListOf(parts);
    // The first piece of advice follows a colon, a second one a semicolon; without advice the
    // sentence ends after the list.
    for (size_t i = 0; i < advice.size(); ++i)
        note += (i == 0 ? ": " : "; ") + advice[i];
    return note + ".";
}

std::string LinkPassedOverNote(const std::string& link) {
    return "passed over " + link +
           ": it is a link to another folder, which -r does not follow; name it on the command "
           "line to check its files.";
}

std::string NothingMatchesNote(const std::string& pattern) {
    return "no file or folder matches " + pattern + ".";
}

std::string CannotListNote(const std::string& folder, const std::string& why) {
    return "Cannot list the folder " + folder + ": " + why + ".";
}

} // namespace tarnvel
