#include "reference_host/cli_summary.h"

#include <fstream>

std::string DialogSummary(const DialogContents& dialog) {
    std::string text = "dialog \"" + dialog.caption + "\"\n ";
    for (size_t i = 0; i < kDialogLabelNames.size(); ++i)
        text += std::string(" ") + kDialogLabelNames[i] + ": " + dialog.labels[i];
    text += "\n";
    for (size_t i = 0; i < kDialogListNames.size(); ++i) {
        text += std::string("  ") + kDialogListNames[i] + ":";
        for (size_t k = 0; k < dialog.lists[i].size(); ++k)
            text += (k == 0 ? " " : ", ") + dialog.lists[i][k];
        text += "\n";
    }
    return text;
}

std::string ModelSummary(const ReferenceHostModel& host) {
    size_t textures = 0;
    for (const RefMaterial& material : host.materials())
        textures += material.textures.size();
    size_t faces = 0;
    for (const RefMesh& mesh : host.meshes())
        faces += mesh.faces.size();
    return "host model: " + std::to_string(host.materials().size()) + " materials (" +
           std::to_string(textures) + " textures), " + std::to_string(host.vertices().size()) +
           " vertices, " + std::to_string(host.groups().size()) + " groups, " +
           std::to_string(host.meshes().size()) + " meshes (" + std::to_string(faces) +
           " faces), " + std::to_string(host.joints().size()) + " joints\n";
}

std::string DiagnoseUnreadableFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "the file cannot be opened";
    char magic[4] = {};
    file.read(magic, sizeof magic);
    std::streamsize got = file.gcount();
    if (got == 0) return "the file is empty";
    if (got < 4) return "the file is too short to be a model";
    if (std::string(magic, 4) != "MDLX") return "the file does not start with MDLX";
    return "the file is not a readable model";
}
