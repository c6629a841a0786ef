// The whole content of a file, as bytes; empty when it cannot be read.
#ifndef TSUKURU_TESTS_READ_FILE_H
#define TSUKURU_TESTS_READ_FILE_H

#include <stdio.h>

#include <string>

inline std::string read_file(const std::string &path) {
    std::string bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return bytes;
    }
    char block[4096];
    size_t count;
    while ((count = fread(block, 1, sizeof block, file)) > 0) {
        bytes.append(block, count);
    }
    fclose(file);
    return bytes;
}

#endif
