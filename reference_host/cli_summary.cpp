/*
 * Puts the import dialog's contents and the host model's counts into lines of text, and finds a
 * likely reason why a model file could not be read. The two summaries end in a newline; the
 * diagnosis is a bare phrase without one.
 */
#include "reference_host/cli_summary.h"

#include <fstream>

#include "common/sentence_parts.h"

namespace {

// "1 mesh", "2 meshes".
std::string Counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + tarnvel::NounFor(count, one, many);
}

} // namespace

std::string DialogSummary(const DialogContents& dialog) {
    // The space after the newline and the one before each label together indent the labels by two,
    // like the lists below.
    std::string text = "dialog \"" + dialog.caption + "\"\n ";
    for (size_t i = 0; i < kDialogLabelNames.size(); ++i)
        text += std::string(" ") + kDialogLabelNames[i] + ": " + dialog.labels[i];
    text += "\n";
    // Names and lists are paired by index, so dialog.lists needs an entry for each name. An empty
    // list still gets its line, with nothing after the colon.
    for (size_t i = 0; i < kDialogListNames.size(); ++i) {
        text += std::string("  ") + kDialogListNames[i] + ":";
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
    std::ifstream file(path, std::ios::binary);
    if (!file) return "the file cannot be opened";
    char magic[4] = {};
    file.read(magic, sizeof magic);
    // A read cut short puts the stream in a failed state, so the count is what tells an empty file
    // (0) from a short one (1 to 3).
    std::streamsize got = file.gcount();
    if (got == 0) return "the file is empty";
    if (got < 4) return "the file is too short to be a model";
    if (std::string(magic, 4) != "MDLX") return "the file does not start with MDLX";
    return "the file is not a readable model";
}
