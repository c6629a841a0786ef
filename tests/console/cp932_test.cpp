// UTF-8 to code page 932: the bytes a code page 932 console must receive,
// the replacement of what it cannot show, and every text of the game.
#include "case_name.h"
#include "cp932.h"
#include "texts.h"

#include <gtest/gtest.h>

// The C library's own converter serves as the reference where it has one.
#if __has_include(<iconv.h>)
#include <iconv.h>
#define HAVE_ICONV 1
#else
#define HAVE_ICONV 0
#endif

#include <string>

namespace {

std::string convert(const std::string &text, int capacity = 1024) {
    std::string out(static_cast<size_t>(capacity), '\0');
    const int written =
        cp932_from_utf8(text.data(), static_cast<int>(text.size()), &out[0], capacity);
    EXPECT_GE(written, 0);
    EXPECT_LE(written, capacity);
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string hex(const std::string &bytes) {
    std::string out;
    for (unsigned char byte : bytes) {
        static const char DIGITS[] = "0123456789ABCDEF";
        out += out.empty() ? "" : " ";
        out += DIGITS[byte >> 4];
        out += DIGITS[byte & 15];
    }
    return out;
}

struct conversion_case {
    const char *name;
    std::string utf8;
    int capacity;
    std::string cp932_hex;
};

std::ostream &operator<<(std::ostream &out, const conversion_case &c) {
    return out << c.name << " (" << hex(c.utf8) << ", capacity " << c.capacity << ")";
}

const conversion_case CONVERSIONS[] = {
    {"ascii_unchanged", "roll [2d6 = 9]\n", 64, hex("roll [2d6 = 9]\n")},
    {"nul_byte_passes", std::string("a\0b", 3), 64, "61 00 62"},
    {"horizontal_bars", "――", 64, "81 5C 81 5C"},
    {"ellipsis", "……", 64, "81 63 81 63"},
    {"critical_word", TEXT_CRITICAL, 64, "20 83 4E 83 8A 83 65 83 42 83 4A 83 8B"},
    {"fumble_word", TEXT_FUMBLE, 64, "20 83 74 83 40 83 93 83 75 83 8B"},
    {"result_is", TEXT_RESULT_IS, 64, "8C 8B 89 CA 82 CD 81 5C 81 5C 0A"},
    {"success", TEXT_SUCCESS, 64, "81 96 90 AC 8C F7 81 96 0A"},
    {"nothing_made", TEXT_NOTHING_MADE, 64,
     "89 BD 82 E0 8A AE 90 AC 82 B3 82 B9 82 E7 82 EA 82 C8 82 A9 82 C1 82 BD 81 63 81 63 "
     "8E 63 94 4F 81 42 0A"},
    {"status_format", TEXT_STATUS, 64,
     "90 69 82 DD 8B EF 8D 87 3A 25 64 20 8E 63 82 E8 8E 9E 8A D4 3A 25 64 8E 9E 8A D4 20 "
     "45 58 83 70 83 8F 81 5B 3A 25 64 0A"},
    {"half_width_katakana_one_byte", "ｱｲ", 64, "B1 B2"},
    {"windows_forms_of_wave_dash_and_minus", "～〜－−", 64, "81 60 81 60 81 7C 81 7C"},
    // What code page 932 lacks, and malformed UTF-8: '?' per character or
    // per broken sequence, the bytes after it read anew.
    {"yen_sign_missing", "\u00a5", 64, "3F"},
    {"emoji_missing", "a\U0001F600b", 64, "61 3F 62"},
    {"lone_continuation_byte", "\x80z", 64, "3F 7A"},
    {"truncated_at_end", "\xe3\x81", 64, "3F"},
    {"truncated_before_ascii",
     "\xe3\x81"
     "A",
     64, "3F 41"},
    {"truncated_before_character", "\xe3\xe3\x81\x82", 64, "3F 82 A0"},
    {"overlong_slash", "\xc0\xaf", 64, "3F 3F"},
    {"overlong_three_bytes", "\xe0\x80\xaf", 64, "3F 3F 3F"},
    {"surrogate", "\xed\xa0\x80", 64, "3F 3F 3F"},
    {"above_unicode", "\xf4\x90\x80\x80", 64, "3F 3F 3F 3F"},
    {"invalid_lead_byte", "\xf5\xff", 64, "3F 3F"},
    // A character that would not fit is left out, with all after it.
    {"cut_before_double_byte", "あい", 3, "82 A0"},
    {"cut_keeps_order", "aあb", 2, "61"},
    {"exact_fit", "あい", 4, "82 A0 82 A2"},
    {"no_room", "a", 0, ""},
};

class Cp932Conversion : public ::testing::TestWithParam<conversion_case> {};

TEST_P(Cp932Conversion, WritesTheBytes) {
    const conversion_case &c = GetParam();
    EXPECT_EQ(hex(convert(c.utf8, c.capacity)), c.cp932_hex);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp932Conversion, ::testing::ValuesIn(CONVERSIONS), case_name());

// Code page 932 bytes back to UTF-8 through the C library's own converter,
// or "" when the library has none.
std::string cp932_to_utf8(const std::string &bytes) {
#if !HAVE_ICONV
    (void)bytes;
    return "";
#else
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return "";
    }
    std::string in = bytes;
    std::string out(bytes.size() * 4 + 4, '\0');
    char *in_next = &in[0];
    size_t in_left = in.size();
    char *out_next = &out[0];
    size_t out_left = out.size();
    const size_t result = iconv(converter, &in_next, &in_left, &out_next, &out_left);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1)) {
        return "(not code page 932: " + hex(bytes) + ")";
    }
    out.resize(out.size() - out_left);
    return out;
#endif
}

bool library_has_cp932() {
#if !HAVE_ICONV
    return false;
#else
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    iconv_close(converter);
    return true;
#endif
}

struct game_text {
    const char *name;
    const char *text;
};

void PrintTo(const game_text &t, std::ostream *os) {
    *os << t.name;
}

const game_text GAME_TEXTS[] = {
    {"STATUS", TEXT_STATUS},
    {"NEXT_ROLL", TEXT_NEXT_ROLL},
    {"MENU", TEXT_MENU},
    {"COFFEE", TEXT_COFFEE},
    {"SUCCESS", TEXT_SUCCESS},
    {"POINTS", TEXT_POINTS},
    {"CRITICAL_BONUS", TEXT_CRITICAL_BONUS},
    {"FAILURE", TEXT_FAILURE},
    {"HOUR_LOST", TEXT_HOUR_LOST},
    {"FINAL_PROGRESS", TEXT_FINAL_PROGRESS},
    {"RESULT_IS", TEXT_RESULT_IS},
    {"NOTHING_MADE", TEXT_NOTHING_MADE},
    {"SOMETHING_MADE", TEXT_SOMETHING_MADE},
    {"CONGRATULATIONS", TEXT_CONGRATULATIONS},
    {"TREMENDOUS_MADE", TEXT_TREMENDOUS_MADE},
    {"GREAT_CONGRATULATIONS", TEXT_GREAT_CONGRATULATIONS},
    {"EXIT_PROMPT", TEXT_EXIT_PROMPT},
    {"ROLL", TEXT_ROLL},
    {"CRITICAL", TEXT_CRITICAL},
    {"FUMBLE", TEXT_FUMBLE},
};

class Cp932GameTexts : public ::testing::TestWithParam<game_text> {};

// Every text converts without a '?', and the bytes read back as code page
// 932 give the text again.
TEST_P(Cp932GameTexts, RoundTrips) {
    const char *text = GetParam().text;
    const std::string converted = convert(text);
    EXPECT_EQ(converted.find('?'), std::string::npos);
    if (library_has_cp932()) {
        EXPECT_EQ(cp932_to_utf8(converted), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Cp932GameTexts, ::testing::ValuesIn(GAME_TEXTS), case_name());

std::string utf8_of(unsigned long code_point) {
    std::string out;
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

// Characters that Windows writes as the bytes of a look-alike, read back as
// that look-alike, and the single bytes the C library does not read.
struct alternate_form {
    unsigned long code_point;
    const char *reads_back_as; // UTF-8, or nullptr for bytes the library lacks
};

const alternate_form ALTERNATE_FORMS[] = {
    {0x00A2, "\uffe0"}, {0x00A3, "\uffe1"}, {0x00AC, "\uffe2"}, {0x2016, "\u2225"},
    {0x2212, "\uff0d"}, {0x301C, "\uff5e"}, {0x0080, nullptr},  {0xF8F0, nullptr},
    {0xF8F1, nullptr},  {0xF8F2, nullptr},  {0xF8F3, nullptr},
};

const alternate_form *alternate_of(unsigned long code_point) {
    for (const alternate_form &form : ALTERNATE_FORMS) {
        if (form.code_point == code_point) {
            return &form;
        }
    }
    return nullptr;
}

// Whatever character the table converts, the C library reads the bytes back
// as that same character (or its look-alike): no entry is wrong or misplaced.
TEST(Cp932Table, EveryConvertedCharacterReadsBack) {
    if (!library_has_cp932()) {
        GTEST_SKIP() << "the C library has no CP932 converter";
    }
    int converted_characters = 0;
    for (unsigned long code_point = 0x80; code_point <= 0xFFFF; code_point++) {
        if (code_point >= 0xD800 && code_point <= 0xDFFF) {
            continue;
        }
        const std::string character = utf8_of(code_point);
        const std::string bytes = convert(character);
        if (bytes == "?") {
            continue;
        }
        converted_characters++;
        const std::string back = cp932_to_utf8(bytes);
        const alternate_form *alternate = alternate_of(code_point);
        if (alternate != nullptr && alternate->reads_back_as == nullptr) {
            EXPECT_EQ(bytes.size(), 1u) << "U+" << std::hex << code_point;
            continue;
        }
        const std::string expected =
            alternate != nullptr ? std::string(alternate->reads_back_as) : character;
        if (back != expected) {
            ADD_FAILURE() << "U+" << std::hex << code_point << " -> " << hex(bytes) << " -> "
                          << hex(back);
        }
    }
    // The JIS X 0208 characters alone are close to seven thousand.
    EXPECT_GT(converted_characters, 7000);
}

} // namespace
