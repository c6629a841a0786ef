// The assertion stop on Windows: WriteFile on the standard error handle,
// below the C runtime, so the report's CR LF pairs go out as they are (a
// text-mode stream would turn each LF into a second CR LF) and nothing
// buffered is flushed.
#include "sfmt_stop.h"

#include <stdlib.h>
#include <windows.h>

void sfmt_stop_write(const char *bytes, size_t length) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == INVALID_HANDLE_VALUE || error == nullptr) {
        return; // nowhere to report to: stop anyway
    }
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(error, bytes, static_cast<DWORD>(length), &written, nullptr) ||
            written == 0) {
            return;
        }
        bytes += written;
        length -= written;
    }
}

void sfmt_stop_end(int status) {
    // TerminateProcess, not _exit alone: ending the process normally lets the
    // C runtime's DLL flush its streams as it detaches (Wine's does).
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    _exit(status);
}
