// What the checker adds to the plug-in's verdict on a file: what an import of a file that reads
// will lose or show wrongly, and what a file without geometry holds instead. These are the
// checker's alone; the plug-in's answers, dialog, host model and message text know nothing of
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnvel {

struct ImportLosses;

// Where the import finds the model's textures, as one sentence; empty when it finds none.
std::string TexturesFound(const ImportLosses& losses);

// The textures found nowhere the import looks, named by their stored paths, as one sentence;
// empty when there are none. The check and --tga name them alike.
std::string TexturesFoundNowhere(const ImportLosses& losses);

// One sentence per kind of loss, in a fixed order; empty when the import loses nothing.
std::vector<std::string> ImportWarnings(const ImportLosses& losses);

// What a file that the read command refused with "No geometry found." holds instead (particle
// emitters, ribbons, lights, attachments, event objects, collision shapes, counted), as one
// sentence, and then, when a chunk of a tag the format does not have looks as if it was the
// geosets (a damaged "GEOS" tag), a sentence that names it; empty when there is neither. bytes
// is the whole file.
std::string ContentsWithoutGeometry(const std::vector<uint8_t>& bytes);

} // namespace tarnvel
