// Runs a fuzz target's LLVMFuzzerTestOneInput once on each file named, as
// libFuzzer does when it is given files, but in an ordinary build with any
// compiler: the seed corpora replayed as a test. A target reports a broken
// property by aborting, so reaching the end means every input held.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool read_whole(const char *path, std::vector<uint8_t> *bytes) {
    std::FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    bytes->clear();
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes->insert(bytes->end(), buffer, buffer + got);
    }
    const bool read_all = std::ferror(file) == 0;
    return std::fclose(file) == 0 && read_all;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s INPUT...\n"
                     "Runs the fuzz target once on each input file.\n",
                     argv[0]);
        return 2;
    }
    std::vector<uint8_t> bytes;
    for (int i = 1; i < argc; i++) {
        if (!read_whole(argv[i], &bytes)) {
            std::perror(argv[i]);
            return 1;
        }
        // An empty vector's data() may be null; the target gets a valid pointer.
        const uint8_t none = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    }
    std::printf("%d inputs replayed\n", argc - 1);
    return 0;
}
