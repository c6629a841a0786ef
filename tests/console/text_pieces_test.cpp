// The pieces of text that both platforms share: where a UTF-8 text that is
// too long may be cut, and the one line that reports a failure.
#include "case_name.h"
#include "failure.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks two text helpers against tables. Each row of CUTS gives utf8_whole_length a text and the
// number of bytes it must keep; each row of MESSAGES gives failure_message its arguments and the
// exact line it must write. GoogleTest runs one test per row, with case_name() supplying the test
// names, and PrintTo puts the row's name into a failure report.
struct cut_case {
    const char *name;
    std::string text;
    int kept; // bytes utf8_whole_length keeps of all of text
};

void PrintTo(const cut_case &c, std::ostream *out) {
    *out << c.name;
}

// A last character that is not complete goes as a whole: "a\xe3\x81" keeps 1 byte, the 'a'.
const cut_case CUTS[] = {
    {"ascii_whole", "abc", 3},
    {"whole_character_at_the_end", "a\xe3\x81\x82", 4},
    {"one_byte_of_three", "a\xe3", 1},
    {"two_bytes_of_three", "a\xe3\x81", 1},
    {"three_bytes_of_four", "a\xf0\x9f\x98", 1},
    {"whole_four_bytes", "\xf0\x9f\x98\x80", 4},
    {"two_byte_character_cut", "ab\xc3", 2},
    {"stray_continuation_bytes_kept", "a\x81\x82", 3},
    {"empty", "", 0},
};

class Utf8Cut : public ::testing::TestWithParam<cut_case> {};

TEST_P(Utf8Cut, KeepsOnlyWholeCharacters) {
    const cut_case &c = GetParam();
    EXPECT_EQ(utf8_whole_length(c.text.data(), static_cast<int>(c.text.size())), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Cut, ::testing::ValuesIn(CUTS), case_name());

struct message_case {
    const char *name;
    const char *cause;
    const char *detail;
    // Counts the closing zero byte: 20 leaves room for 18 characters and the newline. It must not
    // exceed the 256 bytes of out.
    int capacity;
    std::string line;
};

void PrintTo(const message_case &c, std::ostream *out) {
    *out << c.name;
}

const message_case MESSAGES[] = {
    {"cause_and_detail", "no controlling terminal", "No such device or address", 256,
     "tsukuru: cannot read a key: no controlling terminal (/dev/tty: No such device or "
     "address)\n"},
    {"no_cause", nullptr, "No such device or address", 256,
     "tsukuru: cannot read a key (/dev/tty: No such device or address)\n"},
    {"no_detail", "the terminal hung up", nullptr, 256,
     "tsukuru: cannot read a key: the terminal hung up (/dev/tty)\n"},
    {"empty_detail", "the terminal hung up", "", 256,
     "tsukuru: cannot read a key: the terminal hung up (/dev/tty)\n"},
    {"cut_still_ends_the_line", "the terminal hung up", nullptr, 20, "tsukuru: cannot re\n"},
};

class FailureMessage : public ::testing::TestWithParam<message_case> {};

TEST_P(FailureMessage, IsOneLine) {
    const message_case &c = GetParam();
    char out[256];
    const int length =
        failure_message(out, c.capacity, FAILURE_READ_KEY, c.cause, "/dev/tty", c.detail);
    EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.line);
    // The returned length leaves out the terminator, which must stand right after the newline.
    EXPECT_EQ(out[length], '\0');
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureMessage, ::testing::ValuesIn(MESSAGES), case_name());

} // namespace
