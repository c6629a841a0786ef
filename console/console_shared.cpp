// What both platforms' consoles share; see console_shared.h.
#include "console_shared.h"

#include "console.h"
#include "failure.h"
#include "utf8.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr int MESSAGE_SIZE = 256;

struct {
    char block[OUTPUT_BLOCK];
    int used;
    char formatted[CONSOLE_TEXT_MAX + 1];
} output;

} // namespace

void key_queue_put(key_queue *queue, const int *codes, int count, int repeats) {
    queue->codes[0] = codes[0];
    queue->codes[1] = count > 1 ? codes[1] : 0;
    queue->count = count;
    queue->next = 0;
    queue->repeats = repeats;
}

bool key_queue_take(key_queue *queue, int *code) {
    if (queue->next == queue->count && queue->repeats > 0 && queue->count > 0) {
        queue->repeats--;
        queue->next = 0;
    }
    if (queue->next >= queue->count) {
        return false;
    }
    *code = queue->codes[queue->next++];
    return true;
}

const char *console_format(int *length, const char *format, va_list arguments) {
    int formatted = vsnprintf(output.formatted, sizeof output.formatted, format, arguments);
    if (formatted < 0) {
        formatted = 0;
    }
    if (formatted > CONSOLE_TEXT_MAX) {
        formatted = utf8_whole_length(output.formatted, CONSOLE_TEXT_MAX);
    }
    *length = formatted;
    return output.formatted;
}

void output_block_add(const char *bytes, int length) {
    while (length > 0) {
        const int room = OUTPUT_BLOCK - output.used;
        const int taken = length < room ? length : room;
        memcpy(output.block + output.used, bytes, static_cast<size_t>(taken));
        output.used += taken;
        bytes += taken;
        length -= taken;
        if (output.used == OUTPUT_BLOCK) {
            output_block_flush();
        }
    }
}

void output_block_flush() {
    const int used = output.used;
    output.used = 0; // emptied first: a failed write does not write it again at the exit
    console_platform_write_output(output.block, used);
}

void console_fail(const char *what, const char *cause, const char *call, const char *detail) {
    // The flush below may fail in its turn (a key read that failed with the
    // output on a full disk): the first failure's line is the one said.
    static bool failing = false;
    if (failing) {
        exit(1);
    }
    failing = true;
    const bool output_failed = strcmp(what, FAILURE_WRITE_OUTPUT) == 0;
    if (output_failed) {
        output.used = 0; // nothing more goes out, also not at the exit
    }
    console_platform_give_back();
    static char message[MESSAGE_SIZE];
    const int length = failure_message(message, sizeof message, what, cause, call, detail);
    console_platform_write_error(message, length);
    if (!output_failed) {
        output_block_flush();
    }
    exit(1);
}
