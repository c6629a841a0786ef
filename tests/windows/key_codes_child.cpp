// Reads a given number of key codes through the console layer and writes
// them, in decimal, to a file, one after another as they come; then whether
// the console's input modes were as before. Started by key_read_test in a
// pseudo console whose input the test writes.
#include "console.h"

#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

namespace {

DWORD input_mode() {
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    CloseHandle(input);
    return mode;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fputs("usage: key_codes_child <count> <file>\n", stderr);
        return 2;
    }
    const int count = atoi(argv[1]);
    FILE *codes = fopen(argv[2], "w");
    if (codes == nullptr) {
        return 2;
    }
    const DWORD mode_before = input_mode();
    fputs("waiting:", codes);
    fflush(codes);
    for (int i = 0; i < count; ++i) {
        fprintf(codes, " %d", console_read_key());
        fflush(codes);
    }
    fputs(input_mode() == mode_before ? " modes-restored" : " modes-changed", codes);
    fclose(codes);
    console_exit(0);
}
