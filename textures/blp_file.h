// A BLP file decoded as the checker's --tga decodes it: its header read and checked first, then
// only the bytes the header names for the first mip level (the JPEG header or the palette, and
// the level), never the whole file, so that what a file makes the decoder read and hold is
// bounded by the picture its header declares, however large the file is.
#pragma once

#include <filesystem>

#include "textures/blp_texture.h"

// Decodes the first mip level of the BLP file at path into image. Answers 1, or 0 with image
// empty and failure saying why.
int DecodeBlpFile(const std::filesystem::path& path, TextureImage& image, TextureFailure& failure);
