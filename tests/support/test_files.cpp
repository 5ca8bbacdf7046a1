/*
 * Reads a file through a stream in binary mode, so that line ends arrive unchanged on Windows too,
 * and cuts text at newlines.
 */
#include "tests/support/test_files.h"

#include <fstream>
#include <iterator>
#include <sstream>

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line; a carriage return before a newline stays.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
