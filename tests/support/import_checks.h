// Promises of every import that the fuzz target and the hostile-file sweeps hold each input to,
// checked against the file's bytes and the host model on their own, not through the reader.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "mdx/parse_model.h"
#include "reference_host/reference_host.h"

// What in the host model is not a finite number (a vertex position, a texture coordinate, a
// joint's pivot), or empty.
inline std::string NonFiniteInHost(const ReferenceHostModel& host) {
    const auto finite = [](const float* values, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!std::isfinite(values[i])) return false;
        return true;
    };
    for (const RefVertex& vertex : host.vertices())
        if (!finite(vertex.position.data(), 3)) return "a vertex position";
    for (const RefMesh& mesh : host.meshes())
        for (const RefFace& face : mesh.faces)
            for (const auto& uv : face.uvs)
                if (!finite(uv.data(), 2)) return "a texture coordinate";
    for (const RefJoint& joint : host.joints())
        if (!finite(joint.pivot.data(), 3)) return "a joint's pivot";
    return {};
}

inline uint32_t WordAt(const uint8_t* data, uint64_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

// The materials of the file's first "MTLS" chunk that holds any, stepped over by their sizes
// alone; 0 when the file has none (or its chunk does not lie inside the file).
inline uint64_t MaterialsBySize(const uint8_t* data, size_t size) {
    uint64_t position = 4;
    while (position + 8 <= size) {
        const uint64_t end = position + 8 + WordAt(data, position + 4);
        if (end > size) return 0;
        if (WordAt(data, position) == tarnvel::MakeTag("MTLS") && end > position + 8) {
            uint64_t materials = 0;
            for (uint64_t at = position + 8; at + 4 <= end && WordAt(data, at) > 0;
                 at += WordAt(data, at))
                ++materials;
            return materials;
        }
        position = end;
    }
    return 0;
}

// Whether a reason names a top-level chunk at a byte where the file holds none of the format's
// tags, without saying that the bytes there are no chunk: a position the walk reached by a size
// it could not trust. The first chunk, at byte 4, is reached by no size.
inline bool NamesAChunkThatIsNot(const std::string& message, const uint8_t* data, size_t size) {
    if (message.find("are not the start of a chunk") != std::string::npos) return false;
    size_t at = 0;
    while ((at = message.find("hunk ", at)) != std::string::npos) {
        const bool sub = at >= 5 && message.compare(at - 5, 5, "sub-c") == 0;
        const bool named = at + 5 < message.size() &&
                           (message[at + 5] == '\'' || message.compare(at + 5, 2, "0x") == 0);
        if (!sub && named && at >= 1 && (message[at - 1] == 'c' || message[at - 1] == 'C')) break;
        at += 5;
    }
    if (at == std::string::npos) return false;
    const size_t byte = message.find(" at byte ", at);
    if (byte == std::string::npos) return false;
    uint64_t offset = 0;
    for (size_t i = byte + 9; i < message.size() && (message[i] == ',' || isdigit(message[i])); ++i)
        if (message[i] != ',') offset = offset * 10 + uint64_t(message[i] - '0');
    if (offset == 4) return false;
    return offset + 4 > size || !tarnvel::IsFormatChunkTag(WordAt(data, offset));
}
