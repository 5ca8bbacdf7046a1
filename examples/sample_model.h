// A sample model's description (examples/sample_model.txt, examples/sample_1100_model.txt)
// turned into an MDX file. The text format is described at the top of those files: the first
// holds what every version has, the second what newer versions add.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes for a description. On a fault in the description answers false, leaves bytes
// empty and puts "line N: what" (or what is wrong as a whole) into error.
bool BuildSampleModel(const std::string& description, std::vector<uint8_t>* bytes,
                      std::string* error);
