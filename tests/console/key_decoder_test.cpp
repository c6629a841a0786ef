// The decoder from terminal bytes to key codes, as tables of what terminals
// send, then the rest of a cut sequence, a stream fed byte by byte, and the
// properties every sequence shares.
#include "case_name.h"
#include "key_codes.h"
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr bool MORE = true;   // further bytes may still arrive
constexpr bool FINAL = false; // what is there is all there is
constexpr key_charset UTF8 = key_charset::utf8;
constexpr key_charset CP932 = key_charset::cp932;

struct decoder_case {
    const char *name;
    std::string bytes;
    bool more_may_follow;
    int consumed;
    std::vector<int> codes;
    key_charset charset = UTF8;
};

std::ostream &operator<<(std::ostream &out, const decoder_case &c) {
    out << c.name << " [";
    for (unsigned char byte : c.bytes) {
        out << ' ' << static_cast<int>(byte);
    }
    return out << " ] more_may_follow=" << c.more_may_follow
               << (c.charset == CP932 ? " cp932" : " utf8");
}

key_decoding decode(const std::string &bytes, bool more_may_follow, key_charset charset = UTF8) {
    return key_decode(reinterpret_cast<const unsigned char *>(bytes.data()),
                      static_cast<int>(bytes.size()), more_may_follow, charset);
}

std::vector<int> codes_of(const key_decoding &key) {
    return std::vector<int>(key.codes, key.codes + key.count);
}

const std::vector<int> NEED_MORE = {};
const std::vector<int> UNKNOWN = {KEY_UNKNOWN};

std::vector<int> ext(int code) {
    return {KEY_EXTENDED, code};
}

// Cases whose bytes are one whole key, so that their prefixes are tested too.
const decoder_case WHOLE_KEYS[] = {
    // Cursor keys, both forms.
    {"up_csi", "\x1b[A", MORE, 3, ext(PC_UP)},
    {"down_csi", "\x1b[B", MORE, 3, ext(PC_DOWN)},
    {"right_csi", "\x1b[C", MORE, 3, ext(PC_RIGHT)},
    {"left_csi", "\x1b[D", MORE, 3, ext(PC_LEFT)},
    {"up_ss3", "\x1bOA", MORE, 3, ext(PC_UP)},
    {"down_ss3", "\x1bOB", MORE, 3, ext(PC_DOWN)},
    {"right_ss3", "\x1bOC", MORE, 3, ext(PC_RIGHT)},
    {"left_ss3", "\x1bOD", MORE, 3, ext(PC_LEFT)},
    // Home and End, in every terminal's way.
    {"home_csi", "\x1b[H", MORE, 3, ext(PC_HOME)},
    {"end_csi", "\x1b[F", MORE, 3, ext(PC_END)},
    {"home_ss3", "\x1bOH", MORE, 3, ext(PC_HOME)},
    {"end_ss3", "\x1bOF", MORE, 3, ext(PC_END)},
    {"home_vt220", "\x1b[1~", MORE, 4, ext(PC_HOME)},
    {"end_vt220", "\x1b[4~", MORE, 4, ext(PC_END)},
    {"home_rxvt", "\x1b[7~", MORE, 4, ext(PC_HOME)},
    {"end_rxvt", "\x1b[8~", MORE, 4, ext(PC_END)},
    // Editing keys.
    {"insert", "\x1b[2~", MORE, 4, ext(PC_INSERT)},
    {"delete", "\x1b[3~", MORE, 4, ext(PC_DELETE)},
    {"page_up", "\x1b[5~", MORE, 4, ext(PC_PAGE_UP)},
    {"page_down", "\x1b[6~", MORE, 4, ext(PC_PAGE_DOWN)},
    // Function keys.
    {"f1_ss3", "\x1bOP", MORE, 3, ext(59)},
    {"f2_ss3", "\x1bOQ", MORE, 3, ext(60)},
    {"f3_ss3", "\x1bOR", MORE, 3, ext(61)},
    {"f4_ss3", "\x1bOS", MORE, 3, ext(62)},
    {"f1_vt220", "\x1b[11~", MORE, 5, ext(59)},
    {"f2_vt220", "\x1b[12~", MORE, 5, ext(60)},
    {"f3_vt220", "\x1b[13~", MORE, 5, ext(61)},
    {"f4_vt220", "\x1b[14~", MORE, 5, ext(62)},
    {"f5", "\x1b[15~", MORE, 5, ext(63)},
    {"f6", "\x1b[17~", MORE, 5, ext(64)},
    {"f7", "\x1b[18~", MORE, 5, ext(65)},
    {"f8", "\x1b[19~", MORE, 5, ext(66)},
    {"f9", "\x1b[20~", MORE, 5, ext(67)},
    {"f10", "\x1b[21~", MORE, 5, ext(68)},
    {"f11", "\x1b[23~", MORE, 5, ext(PC_F11)},
    {"f12", "\x1b[24~", MORE, 5, ext(PC_F12)},
    {"f1_linux_console", "\x1b[[A", MORE, 4, ext(59)},
    {"f2_linux_console", "\x1b[[B", MORE, 4, ext(60)},
    {"f3_linux_console", "\x1b[[C", MORE, 4, ext(61)},
    {"f4_linux_console", "\x1b[[D", MORE, 4, ext(62)},
    {"f5_linux_console", "\x1b[[E", MORE, 4, ext(63)},
    {"shift_tab", "\x1b[Z", MORE, 3, ext(PC_SHIFT_TAB)},
    // Modified keys give the code of the plain key.
    {"ctrl_up_xterm", "\x1b[1;5A", MORE, 6, ext(PC_UP)},
    {"shift_down_xterm", "\x1b[1;2B", MORE, 6, ext(PC_DOWN)},
    {"alt_home_xterm", "\x1b[1;3H", MORE, 6, ext(PC_HOME)},
    {"shift_page_up_xterm", "\x1b[5;2~", MORE, 6, ext(PC_PAGE_UP)},
    {"ctrl_page_down_xterm", "\x1b[6;5~", MORE, 6, ext(PC_PAGE_DOWN)},
    {"alt_delete_xterm", "\x1b[3;3~", MORE, 6, ext(PC_DELETE)},
    {"shift_f1_xterm", "\x1b[1;2P", MORE, 6, ext(59)},
    {"shift_f1_old_xterm", "\x1bO2P", MORE, 4, ext(59)},
    {"ctrl_f5_xterm", "\x1b[15;5~", MORE, 7, ext(63)},
    {"ctrl_shift_f12_xterm", "\x1b[24;6~", MORE, 7, ext(PC_F12)},
    {"shift_page_up_rxvt", "\x1b[5$", MORE, 4, ext(PC_PAGE_UP)},
    {"ctrl_page_up_rxvt", "\x1b[5^", MORE, 4, ext(PC_PAGE_UP)},
    {"ctrl_shift_page_down_rxvt", "\x1b[6@", MORE, 4, ext(PC_PAGE_DOWN)},
    {"ctrl_f1_rxvt", "\x1b[11^", MORE, 5, ext(59)},
    {"shift_f3_rxvt", "\x1b[25~", MORE, 5, ext(61)},
    {"shift_f10_rxvt", "\x1b[34~", MORE, 5, ext(68)},
    {"shift_up_rxvt", "\x1b[a", MORE, 3, ext(PC_UP)},
    {"shift_down_rxvt", "\x1b[b", MORE, 3, ext(PC_DOWN)},
    {"shift_right_rxvt", "\x1b[c", MORE, 3, ext(PC_RIGHT)},
    {"shift_left_rxvt", "\x1b[d", MORE, 3, ext(PC_LEFT)},
    {"ctrl_up_rxvt", "\x1bOa", MORE, 3, ext(PC_UP)},
    {"ctrl_left_rxvt", "\x1bOd", MORE, 3, ext(PC_LEFT)},
    {"many_parameters_still_a_key", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1~", MORE, 26, ext(PC_HOME)},
    // A keypad in application mode sends its characters.
    {"keypad_enter", "\x1bOM", MORE, 3, {KEY_ENTER}},
    {"keypad_0", "\x1bOp", MORE, 3, {'0'}},
    {"keypad_9", "\x1bOy", MORE, 3, {'9'}},
    {"keypad_star", "\x1bOj", MORE, 3, {'*'}},
    {"keypad_equals", "\x1bOX", MORE, 3, {'='}},
    // Unknown sequences are one key press of no meaning, whatever their final.
    {"unknown_csi_final_z", "\x1b[z", MORE, 3, UNKNOWN},
    {"unknown_csi_final_x", "\x1b[x", MORE, 3, UNKNOWN},
    {"unknown_csi_keypad_begin", "\x1b[E", MORE, 3, UNKNOWN},
    {"unknown_ss3_final_z", "\x1bOz", MORE, 3, UNKNOWN},
    {"keypad_character_with_a_parameter", "\x1bO2p", MORE, 4, UNKNOWN},
    {"unknown_vt220_number_99", "\x1b[99~", MORE, 5, UNKNOWN},
    {"unknown_vt220_number_81", "\x1b[81~", MORE, 5, UNKNOWN},
    {"vt220_number_beyond_an_int_is_not_6", "\x1b[4294967302~", MORE, 13, UNKNOWN},
    {"vt220_without_a_number", "\x1b[~", MORE, 3, UNKNOWN},
    {"modify_other_keys_ctrl_c", "\x1b[27;5;99~", MORE, 10, UNKNOWN},
    {"bracketed_paste_start", "\x1b[200~", MORE, 6, UNKNOWN},
    {"private_parameter", "\x1b[?1;2c", MORE, 7, UNKNOWN},
    {"sub_parameter", "\x1b[1:5A", MORE, 6, UNKNOWN},
    {"intermediate_byte", "\x1b[1 A", MORE, 5, UNKNOWN},
    {"linux_console_unknown_letter", "\x1b[[Z", MORE, 4, UNKNOWN},
    // Terminal reports are read whole, never as the letters inside them.
    {"x10_mouse_report", "\x1b[M Qz", MORE, 6, UNKNOWN},
    {"x10_mouse_report_high_bytes", "\x1b[M\xff\xe3\x81", MORE, 6, UNKNOWN},
    {"sgr_mouse_press", "\x1b[<0;81;26M", MORE, 11, UNKNOWN},
    {"sgr_mouse_release", "\x1b[<64;120;40m", MORE, 13, UNKNOWN},
    {"osc_ended_by_bel", "\x1b]11;rgb:0000/0000/0000\x07", MORE, 24, UNKNOWN},
    {"osc_ended_by_st", "\x1b]0;Qzxc\x1b\\", MORE, 10, UNKNOWN},
    {"osc_with_utf8_text", "\x1b]2;\xe3\x81\x82\x07", MORE, 8, UNKNOWN},
    {"dcs_reply", "\x1bP1$r0m\x1b\\", MORE, 9, UNKNOWN},
    {"sos_string", "\x1bXQzxc\x1b\\", MORE, 8, UNKNOWN},
    {"pm_string", "\x1b^zxcQ\x1b\\", MORE, 8, UNKNOWN},
    {"apc_reply", "\x1b_Gi=1;OK\x1b\\", MORE, 11, UNKNOWN},
    {"apc_ended_by_bel", "\x1b_Qz\x07", MORE, 5, UNKNOWN},
    // Mode 1005: values of 128 or more as two-byte UTF-8 characters.
    {"utf8_mouse_report", "\x1b[M \xd0\x90\xc2\x80", MORE, 8, UNKNOWN},
    // Alt with a character takes the whole character.
    {"alt_hiragana", "\x1b\xe3\x81\x82", MORE, 4, UNKNOWN},
};

// Characters of several bytes: one key press of the first byte's code.
const decoder_case CHARACTERS[] = {
    {"utf8_hiragana_a", "\xe3\x81\x82", MORE, 3, {0xE3}},
    {"utf8_full_width_q", "\xef\xbd\x91", MORE, 3, {0xEF}},
    {"utf8_e_acute", "\xc3\xa9", MORE, 2, {0xC3}},
    {"utf8_emoji", "\xf0\x9f\x98\x80", MORE, 4, {0xF0}},
    {"cp932_ge_whose_trail_is_q", "\x83Q", MORE, 2, {0x83}, CP932},
    {"cp932_full_width_q", "\x82\x91", MORE, 2, {0x82}, CP932},
    {"cp932_kanji_high_lead", "\xe9\x80", MORE, 2, {0xE9}, CP932},
};

// Cases that are not one whole key: plain bytes, Esc, cut and mixed input.
const decoder_case OTHER_INPUT[] = {
    {"letter_z", "z", MORE, 1, {'z'}},
    {"capital_q", "Q", MORE, 1, {'Q'}},
    {"digit", "7", FINAL, 1, {'7'}},
    {"enter_13", "\r", MORE, 1, {KEY_ENTER}},
    {"line_feed_10", "\n", MORE, 1, {10}},
    {"backspace_127_gives_8", "\x7f", MORE, 1, {KEY_BACKSPACE}},
    {"backspace_8_gives_8", "\x08", MORE, 1, {KEY_BACKSPACE}},
    {"ctrl_c_3", "\x03", MORE, 1, {KEY_CTRL_C}},
    {"ctrl_s_19", "\x13", MORE, 1, {19}},
    {"ctrl_q_17", "\x11", MORE, 1, {17}},
    {"ctrl_z_26", "\x1a", MORE, 1, {26}},
    {"nul_byte_0", std::string(1, '\0'), MORE, 1, {0}},
    {"only_the_first_key_of_several", "zxc", MORE, 1, {'z'}},
    {"lone_esc_when_nothing_follows", "\x1b", FINAL, 1, {KEY_ESCAPE}},
    {"esc_waits_while_bytes_may_follow", "\x1b", MORE, 0, NEED_MORE},
    {"esc_esc_first_is_lone", "\x1b\x1b", MORE, 1, {KEY_ESCAPE}},
    {"esc_esc_sequence_first_is_lone", "\x1b\x1b[A", MORE, 1, {KEY_ESCAPE}},
    {"alt_q_not_81", "\x1bQ", MORE, 2, UNKNOWN},
    {"alt_c_not_99",
     "\x1b"
     "c",
     MORE, 2, UNKNOWN},
    {"alt_x_not_120", "\x1bx", MORE, 2, UNKNOWN},
    {"alt_z_not_122", "\x1bz", FINAL, 2, UNKNOWN},
    {"alt_ctrl_c", "\x1b\x03", MORE, 2, UNKNOWN},
    {"alt_bracket_cut_by_timeout", "\x1b[", FINAL, 2, UNKNOWN},
    {"alt_o_cut_by_timeout", "\x1bO", FINAL, 2, UNKNOWN},
    {"parameters_cut_by_timeout", "\x1b[1;5", FINAL, 5, UNKNOWN},
    {"linux_console_cut_by_timeout", "\x1b[[", FINAL, 3, UNKNOWN},
    {"linux_console_broken_by_del", "\x1b[[\x7f", MORE, 3, UNKNOWN},
    {"mouse_report_cut_by_timeout", "\x1b[M Q", FINAL, 5, UNKNOWN},
    {"osc_cut_by_timeout", "\x1b]0;Q", FINAL, 5, UNKNOWN},
    {"osc_waits_after_its_esc", "\x1b]0;Q\x1b", MORE, 0, NEED_MORE},
    {"sequence_broken_by_control_byte", "\x1b[1\x03", MORE, 3, UNKNOWN},
    {"mouse_report_broken_by_control_byte", "\x1b[M \rQ", MORE, 4, UNKNOWN},
    // A byte C2..DF not followed by a continuation byte is a value of its own.
    {"x10_mouse_report_byte_c5",
     "\x1b[M \xc5"
     "5Q",
     MORE, 6, UNKNOWN},
    {"x10_mouse_report_byte_c0", "\x1b[M\xc0\x80!!", MORE, 6, UNKNOWN},
    {"mouse_report_waits_after_a_lead_byte", "\x1b[M  \xc5", MORE, 0, NEED_MORE},
    {"mouse_report_lead_byte_cut_by_timeout", "\x1b[M  \xc5", FINAL, 6, UNKNOWN},
    {"apc_broken_by_enter", "\x1b_ab\rQ", MORE, 4, UNKNOWN},
    {"osc_broken_by_enter", "\x1b]0;ab\rQ", MORE, 6, UNKNOWN},
    {"osc_broken_by_another_sequence", "\x1b]0;a\x1b[A", MORE, 5, UNKNOWN},
    {"sixty_three_bytes_still_wait", "\x1b[" + std::string(61, '1'), MORE, 0, NEED_MORE},
    {"key_then_more_keys", "\x1b[6~Q", MORE, 4, ext(PC_PAGE_DOWN)},
    {"sequence_then_esc", "\x1b[A\x1b", MORE, 3, ext(PC_UP)},
    // Characters cut short or malformed: one key press as far as they went.
    {"utf8_waits_for_the_rest", "\xe3\x81", MORE, 0, NEED_MORE},
    {"utf8_cut_by_timeout", "\xe3\x81", FINAL, 2, {0xE3}},
    {"utf8_broken_by_a_letter", "\xe3Q", MORE, 1, {0xE3}},
    {"utf8_continuation_byte_alone", "\x82Q", MORE, 1, {0x82}},
    {"utf8_byte_255", "\xff", FINAL, 1, {255}},
    {"utf8_overlong", "\xc0\xaf", MORE, 1, {0xC0}},
    {"utf8_overlong_four_bytes", "\xf0\x82\x82\xac", MORE, 1, {0xF0}},
    {"utf8_beyond_u10ffff", "\xf5\x80\x80\x80", MORE, 1, {0xF5}},
    {"alt_utf8_waits_for_the_rest", "\x1b\xe3\x81", MORE, 0, NEED_MORE},
    {"cp932_lead_waits_for_its_trail", "\x83", MORE, 0, NEED_MORE, CP932},
    {"cp932_lead_cut_by_timeout", "\x83", FINAL, 1, {0x83}, CP932},
    {"cp932_lead_broken_by_enter", "\x83\r", MORE, 1, {0x83}, CP932},
    {"cp932_lead_broken_by_del", "\x81\x7f", MORE, 1, {0x81}, CP932},
    {"cp932_half_width_katakana", "\xb1Q", MORE, 1, {0xB1}, CP932},
    {"cp932_same_bytes_in_utf8", "\x83Q", MORE, 1, {0x83}},
    {"alt_cp932_character", "\x1b\x83Q", MORE, 3, UNKNOWN, CP932},
};

class KeyDecoder : public ::testing::TestWithParam<decoder_case> {};

TEST_P(KeyDecoder, DecodesTheFrontKey) {
    const decoder_case &c = GetParam();
    const key_decoding key = decode(c.bytes, c.more_may_follow, c.charset);
    EXPECT_EQ(key.consumed, c.consumed);
    EXPECT_EQ(codes_of(key), c.codes);
    EXPECT_EQ(key.rest, key_rest::none);
}

INSTANTIATE_TEST_SUITE_P(WholeKeys, KeyDecoder, ::testing::ValuesIn(WHOLE_KEYS), case_name());
INSTANTIATE_TEST_SUITE_P(Characters, KeyDecoder, ::testing::ValuesIn(CHARACTERS), case_name());
INSTANTIATE_TEST_SUITE_P(OtherInput, KeyDecoder, ::testing::ValuesIn(OTHER_INPUT), case_name());

// A key split across reads: every prefix waits while more may come, and is
// one key press taken whole once nothing more comes: of no meaning for a
// sequence, of its first byte for a character.
TEST(KeyDecoderSplit, EveryPrefixWaitsThenDecodesAsItStands) {
    for (const auto &table :
         {std::vector<decoder_case>(std::begin(WHOLE_KEYS), std::end(WHOLE_KEYS)),
          std::vector<decoder_case>(std::begin(CHARACTERS), std::end(CHARACTERS))}) {
        for (const decoder_case &c : table) {
            for (size_t length = 1; length < c.bytes.size(); length++) {
                const std::string prefix = c.bytes.substr(0, length);
                SCOPED_TRACE(::testing::Message() << c << " prefix of " << length);
                EXPECT_EQ(decode(prefix, MORE, c.charset).consumed, 0);
                const key_decoding cut = decode(prefix, FINAL, c.charset);
                EXPECT_EQ(cut.consumed, static_cast<int>(length));
                const std::vector<int> as_it_stands =
                    c.bytes[0] == '\x1b' ? UNKNOWN : std::vector<int>{c.codes[0]};
                EXPECT_EQ(codes_of(cut), as_it_stands);
            }
        }
    }
}

struct long_case {
    const char *name;
    std::string bytes; // a sequence longer than KEY_SEQUENCE_MAX
    key_rest rest;
    std::string ends_it = ""; // a key of its own that ends the sequence
};

void PrintTo(const long_case &c, std::ostream *out) {
    *out << c.name;
}

const long_case LONG_SEQUENCES[] = {
    {"control_sequence", "\x1b[" + std::string(100, '1') + ";5Q", key_rest::control_sequence},
    {"control_sequence_broken_by_esc", "\x1b[" + std::string(100, '1'), key_rest::control_sequence,
     "\x1b"},
    {"osc_ended_by_bel", "\x1b]0;" + std::string(200, 'Q') + "\x07", key_rest::string},
    {"osc_ended_by_st", "\x1b]0;" + std::string(200, 'z') + "\x1b\\", key_rest::string},
    // Cut where its Esc starts: the Esc and backslash still end it.
    {"osc_cut_at_its_esc", "\x1b]0;" + std::string(KEY_SEQUENCE_MAX - 5, 'x') + "\x1b\\",
     key_rest::string},
    {"apc_ended_by_st", "\x1b_" + std::string(200, 'Q') + "\x1b\\", key_rest::string},
};

class KeyDecoderLong : public ::testing::TestWithParam<long_case> {};

// Too long a sequence is cut at KEY_SEQUENCE_MAX as one key press of no
// meaning; its rest, however it arrives, is taken up to its end, and the
// keys after it decode as themselves.
TEST_P(KeyDecoderLong, IsOneKeyPressWithItsRestSkipped) {
    const long_case &c = GetParam();
    const std::string stream = c.bytes + c.ends_it + "Q";
    const key_decoding first = decode(stream, MORE);
    ASSERT_GE(first.consumed, KEY_SEQUENCE_MAX - 1);
    ASSERT_LE(first.consumed, KEY_SEQUENCE_MAX);
    EXPECT_EQ(codes_of(first), UNKNOWN);
    ASSERT_EQ(first.rest, c.rest);
    for (size_t piece : {1, 7, 1000}) {
        SCOPED_TRACE(::testing::Message() << "rest in pieces of " << piece);
        key_rest rest = first.rest;
        size_t at = static_cast<size_t>(first.consumed);
        std::string pending;
        while (rest != key_rest::none) {
            ASSERT_LT(at, stream.size()) << "the rest never ended";
            pending += stream.substr(at, piece);
            at += std::min(piece, stream.size() - at);
            const int taken =
                key_skip_rest(&rest, reinterpret_cast<const unsigned char *>(pending.data()),
                              static_cast<int>(pending.size()));
            pending.erase(0, static_cast<size_t>(taken));
        }
        EXPECT_EQ(pending + stream.substr(at), c.ends_it + "Q");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyDecoderLong, ::testing::ValuesIn(LONG_SEQUENCES), case_name());

// Fed byte by byte as they would arrive, a stream of keys gives its codes in
// order; a key that waits is not taken apart.
TEST(KeyDecoderSplit, StreamFedByteByByte) {
    const std::string stream =
        "a\x1b[1;5A\x7f\x1b\x1bOz\x1b[6~\rQ\xe3\x81\x82\x1b[M Qz\x1b]0;Q\x07x\x1b";
    const std::vector<int> expected = {'a', 0,   PC_UP, 8,  27,          27,  0, 81,
                                       13,  'Q', 0xE3,  27, KEY_UNKNOWN, 'x', 27};
    std::vector<int> codes;
    std::string pending;
    size_t next = 0;
    for (;;) {
        if (pending.empty()) {
            if (next == stream.size()) {
                break;
            }
            pending += stream[next++];
            continue;
        }
        const key_decoding key = decode(pending, next < stream.size());
        if (key.consumed == 0) {
            pending += stream[next++];
            continue;
        }
        ASSERT_LE(key.consumed, static_cast<int>(pending.size()));
        ASSERT_EQ(key.rest, key_rest::none);
        codes.insert(codes.end(), key.codes, key.codes + key.count);
        pending.erase(0, static_cast<size_t>(key.consumed));
    }
    EXPECT_EQ(codes, expected);
}

// Which unfinished input waits for its rest without a time limit: only what
// can be no key by itself, a code page 932 lead byte (alone, or after an
// Esc as Alt with it). An Esc, a sequence or a UTF-8 lead byte may stop
// coming, and is then one key as far as it came.
TEST(KeyDecoderWait, OnlyACodePage932LeadByteWaitsWithoutALimit) {
    const struct {
        std::string bytes;
        key_charset charset;
        bool without_time_limit;
    } cases[] = {
        {"\x83", CP932, true},     {"\x1b\x83", CP932, true}, {"\xfc", CP932, true},
        {"\x1b", CP932, false},    {"\x1b[1;", CP932, false}, {"\x1b]0;Q", CP932, false},
        {"\xe3\x81", UTF8, false}, {"\x1b\xe3", UTF8, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const key_decoding key = decode(c.bytes, MORE, c.charset);
        ASSERT_EQ(key.consumed, 0);
        EXPECT_EQ(key.without_time_limit, c.without_time_limit);
    }
}

bool is_command(int code) {
    return code == 'Q' || code == 'c' || code == 'x' || code == 'z';
}

// No input of more than one byte can pass as a command of the game (Q, c,
// x, z), in either character set; and no input that starts with Esc as a
// plain character, except a keypad's. Every two- and three-byte input after
// an Esc or a lead byte is tried.
TEST(KeyDecoderProperties, NoInputOfSeveralBytesGivesACommand) {
    const struct {
        int first;
        key_charset charset;
    } starts[] = {{0x1b, UTF8}, {0x1b, CP932}, {0xe3, UTF8}, {0x83, CP932}};
    for (const auto &start : starts) {
        for (int second = 0; second < 256; second++) {
            for (int third = -1; third < 256; third++) {
                std::string bytes = {static_cast<char>(start.first), static_cast<char>(second)};
                if (third >= 0) {
                    bytes += static_cast<char>(third);
                }
                for (bool more : {MORE, FINAL}) {
                    const key_decoding key = decode(bytes, more, start.charset);
                    ASSERT_GE(key.consumed, more ? 0 : 1);
                    ASSERT_LE(key.consumed, static_cast<int>(bytes.size()));
                    if (key.consumed == 0) {
                        continue;
                    }
                    if (key.count == 2) {
                        ASSERT_EQ(key.codes[0], KEY_EXTENDED);
                        continue;
                    }
                    ASSERT_EQ(key.count, 1);
                    if (key.consumed > 1) {
                        ASSERT_FALSE(is_command(key.codes[0])) << start.first << ' ' << second;
                    }
                    if (start.first == 0x1b && key.codes[0] != KEY_UNKNOWN) {
                        ASSERT_EQ(second, 'O') << "third byte " << third;
                        ASSERT_TRUE(key.codes[0] == KEY_ENTER || key.codes[0] == '=' ||
                                    (key.codes[0] >= '*' && key.codes[0] <= '9'));
                    }
                }
            }
        }
    }
}

} // namespace
