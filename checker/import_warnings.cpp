#include "checker/import_warnings.h"

std::vector<std::string> ImportWarnings(const ImportState&) {
    return {};
}

std::string ContentsWithoutGeometry(const std::vector<uint8_t>&) {
    return {};
}
