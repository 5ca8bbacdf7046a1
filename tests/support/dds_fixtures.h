// DDS files of each form the DDS reader takes and of each it refuses, stated with the DDS writer:
// the texture tests' fixtures, the converter's that the independent decoder checks, and the seeds
// of the texture fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textures/texture_failure.h"
#include "tools/blp_writer/blp_writer.h"

struct DdsFixture {
    std::string name;
    std::vector<uint8_t> file;
};

// image under every form taken: BC1 to BC5 under each legacy FourCC and DXGI format that names
// them (BC1 opaque and with its one-bit alpha, from image's alpha), and the uncompressed forms, in
// each byte order, with alpha and without.
std::vector<DdsFixture> TakenDdsFixtures(const BlpPixels& image);

struct RefusedDdsFixture {
    std::string name;
    std::vector<uint8_t> file;
    tarnvel::TextureFailureKind kind;
    std::string named; // the words of the reason that name the form, or "" for none
};

// Small files of each form refused, and of each damage to the header, with the reason's kind.
std::vector<RefusedDdsFixture> RefusedDdsFixtures();
