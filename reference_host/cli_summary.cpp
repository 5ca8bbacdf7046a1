/*
 * Turns the results of an import into readable lines, and finds a reason for a failed read in the
 * file's first bytes. The two summaries only format what they are given; the diagnosis opens the
 * file itself.
 */
#include "reference_host/cli_summary.h"

#include <cstring>

#include "common/sentence_parts.h"
#include "program_io/files.h"
#include "program_io/plugin_path.h"

namespace {

// "1 mesh", "2 meshes".
std::string Counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + tarnvel::NounFor(count, one, many);
}

} // namespace

std::string DialogSummary(const DialogContents& dialog) {
    // The lone space after the newline and the one before each label together indent the label
    // line by two.
    std::string text = "dialog \"" + dialog.caption + "\"\n ";
    for (size_t i = 0; i < kDialogLabelNames.size(); ++i)
        text += std::string(" ") + kDialogLabelNames[i] + ": " + dialog.labels[i];
    text += "\n";
    for (size_t i = 0; i < kDialogListNames.size(); ++i) {
        text += std::string("  ") + kDialogListNames[i] + ":";
        // Entries a and b come out as "textures: a, b"; an empty list leaves just its name and
        // colon.
        for (size_t k = 0; k < dialog.lists[i].size(); ++k)
            text += (k == 0 ? " " : ", ") + dialog.lists[i][k];
        text += "\n";
    }
    return text;
}

std::string ModelSummary(const ReferenceHostModel& host) {
    const ReferenceHostModel::Counts n = host.counts();
    return "host model: " + Counted(n.materials, "material", "materials") + " (" +
           Counted(n.textures, "texture", "textures") + "), " +
           Counted(n.vertices, "vertex", "vertices") + ", " + Counted(n.groups, "group", "groups") +
           ", " + Counted(n.meshes, "mesh", "meshes") + " (" + Counted(n.faces, "face", "faces") +
           "), " + Counted(n.joints, "joint", "joints") + "\n";
}

std::string DiagnoseUnreadableFile(const std::string& path) {
    tarnvel::FileBytes magic;
    uint64_t size = 0;
    if (tarnvel::ReadFileStart(tarnvel::FilePathOf(tarnvel::SystemPathOf(path)), 4, magic, size))
        return "the file cannot be opened";
    // No bytes means empty, 1 to 3 bytes too short; both must be ruled out before the comparison
    // below reads 4 bytes.
    if (magic.size == 0) return "the file is empty";
    if (magic.size < 4) return "the file is too short to be a model";
    if (std::memcmp(magic.bytes.get(), "MDLX", 4) != 0) return "the file does not start with MDLX";
    return "the file is not a readable model";
}
