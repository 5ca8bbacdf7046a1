// tarnvel-make-sample DESCRIPTION OUT.mdx: writes the model file that a sample description
// states (examples/sample_model.txt gives examples/sample.mdx, examples/sample_1100_model.txt
// gives examples/sample_1100.mdx).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "examples/sample_model.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarnvel-make-sample DESCRIPTION OUT.mdx\n");
        return 1;
    }
    // Binary mode keeps carriage returns in the text, which the word splitter passes over as white
    // space.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tarnvel-make-sample: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<uint8_t> bytes;
    std::string error;
    if (!BuildSampleModel(text.str(), &bytes, &error)) {
        std::fprintf(stderr, "tarnvel-make-sample: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The output is opened only once the model has been built, so a faulty description leaves an
    // existing file as it was.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // One test covers three failures: if the open or the write failed the stream is already in a
    // failed state, and the flush brings out errors held back by buffering.
    if (!out.flush()) {
        std::fprintf(stderr, "tarnvel-make-sample: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[2], bytes.size());
    return 0;
}
