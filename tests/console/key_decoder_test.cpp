// The decoder from terminal bytes to key codes, as a table of what terminals
// send, then the properties every sequence shares.
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr bool MORE = true;   // further bytes may still arrive
constexpr bool FINAL = false; // what is there is all there is

struct decoder_case {
    const char *name;
    std::string bytes;
    bool more_may_follow;
    int consumed;
    std::vector<int> codes;
};

std::ostream &operator<<(std::ostream &out, const decoder_case &c) {
    out << c.name << " [";
    for (unsigned char byte : c.bytes) {
        out << ' ' << static_cast<int>(byte);
    }
    return out << " ] more_may_follow=" << c.more_may_follow;
}

key_decoding decode(const std::string &bytes, bool more_may_follow) {
    return key_decode(reinterpret_cast<const unsigned char *>(bytes.data()),
                      static_cast<int>(bytes.size()), more_may_follow);
}

std::vector<int> codes_of(const key_decoding &key) {
    return std::vector<int>(key.codes, key.codes + key.count);
}

const std::vector<int> NEED_MORE = {};
const std::vector<int> ESCAPE = {27};

std::vector<int> ext(int code) {
    return {0, code};
}

// Cases whose bytes are one whole key, so that their prefixes are tested too.
const decoder_case WHOLE_KEYS[] = {
    // Cursor keys, both forms.
    {"up_csi", "\x1b[A", MORE, 3, ext(72)},
    {"down_csi", "\x1b[B", MORE, 3, ext(80)},
    {"right_csi", "\x1b[C", MORE, 3, ext(77)},
    {"left_csi", "\x1b[D", MORE, 3, ext(75)},
    {"up_ss3", "\x1bOA", MORE, 3, ext(72)},
    {"down_ss3", "\x1bOB", MORE, 3, ext(80)},
    {"right_ss3", "\x1bOC", MORE, 3, ext(77)},
    {"left_ss3", "\x1bOD", MORE, 3, ext(75)},
    // Home and End, in every terminal's way.
    {"home_csi", "\x1b[H", MORE, 3, ext(71)},
    {"end_csi", "\x1b[F", MORE, 3, ext(79)},
    {"home_ss3", "\x1bOH", MORE, 3, ext(71)},
    {"end_ss3", "\x1bOF", MORE, 3, ext(79)},
    {"home_vt220", "\x1b[1~", MORE, 4, ext(71)},
    {"end_vt220", "\x1b[4~", MORE, 4, ext(79)},
    {"home_rxvt", "\x1b[7~", MORE, 4, ext(71)},
    {"end_rxvt", "\x1b[8~", MORE, 4, ext(79)},
    // Editing keys.
    {"insert", "\x1b[2~", MORE, 4, ext(82)},
    {"delete", "\x1b[3~", MORE, 4, ext(83)},
    {"page_up", "\x1b[5~", MORE, 4, ext(73)},
    {"page_down", "\x1b[6~", MORE, 4, ext(81)},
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
    {"f11", "\x1b[23~", MORE, 5, ext(133)},
    {"f12", "\x1b[24~", MORE, 5, ext(134)},
    {"f1_linux_console", "\x1b[[A", MORE, 4, ext(59)},
    {"f2_linux_console", "\x1b[[B", MORE, 4, ext(60)},
    {"f3_linux_console", "\x1b[[C", MORE, 4, ext(61)},
    {"f4_linux_console", "\x1b[[D", MORE, 4, ext(62)},
    {"f5_linux_console", "\x1b[[E", MORE, 4, ext(63)},
    {"shift_tab", "\x1b[Z", MORE, 3, ext(15)},
    // Modified keys give the code of the plain key.
    {"ctrl_up_xterm", "\x1b[1;5A", MORE, 6, ext(72)},
    {"shift_down_xterm", "\x1b[1;2B", MORE, 6, ext(80)},
    {"alt_home_xterm", "\x1b[1;3H", MORE, 6, ext(71)},
    {"shift_page_up_xterm", "\x1b[5;2~", MORE, 6, ext(73)},
    {"ctrl_page_down_xterm", "\x1b[6;5~", MORE, 6, ext(81)},
    {"alt_delete_xterm", "\x1b[3;3~", MORE, 6, ext(83)},
    {"shift_f1_xterm", "\x1b[1;2P", MORE, 6, ext(59)},
    {"shift_f1_old_xterm", "\x1bO2P", MORE, 4, ext(59)},
    {"ctrl_f5_xterm", "\x1b[15;5~", MORE, 7, ext(63)},
    {"ctrl_shift_f12_xterm", "\x1b[24;6~", MORE, 7, ext(134)},
    {"shift_page_up_rxvt", "\x1b[5$", MORE, 4, ext(73)},
    {"ctrl_page_up_rxvt", "\x1b[5^", MORE, 4, ext(73)},
    {"ctrl_shift_page_down_rxvt", "\x1b[6@", MORE, 4, ext(81)},
    {"ctrl_f1_rxvt", "\x1b[11^", MORE, 5, ext(59)},
    {"shift_f3_rxvt", "\x1b[25~", MORE, 5, ext(61)},
    {"shift_f10_rxvt", "\x1b[34~", MORE, 5, ext(68)},
    {"shift_up_rxvt", "\x1b[a", MORE, 3, ext(72)},
    {"shift_down_rxvt", "\x1b[b", MORE, 3, ext(80)},
    {"shift_right_rxvt", "\x1b[c", MORE, 3, ext(77)},
    {"shift_left_rxvt", "\x1b[d", MORE, 3, ext(75)},
    {"ctrl_up_rxvt", "\x1bOa", MORE, 3, ext(72)},
    {"ctrl_left_rxvt", "\x1bOd", MORE, 3, ext(75)},
    // A keypad in application mode sends its characters.
    {"keypad_enter", "\x1bOM", MORE, 3, {13}},
    {"keypad_0", "\x1bOp", MORE, 3, {'0'}},
    {"keypad_9", "\x1bOy", MORE, 3, {'9'}},
    {"keypad_star", "\x1bOj", MORE, 3, {'*'}},
    // Unknown sequences are one key press of code 27, whatever their final.
    {"unknown_csi_final_z", "\x1b[z", MORE, 3, ESCAPE},
    {"unknown_csi_final_x", "\x1b[x", MORE, 3, ESCAPE},
    {"unknown_csi_keypad_begin", "\x1b[E", MORE, 3, ESCAPE},
    {"unknown_ss3_final_z", "\x1bOz", MORE, 3, ESCAPE},
    {"unknown_vt220_number_99", "\x1b[99~", MORE, 5, ESCAPE},
    {"unknown_vt220_number_81", "\x1b[81~", MORE, 5, ESCAPE},
    {"modify_other_keys_ctrl_c", "\x1b[27;5;99~", MORE, 10, ESCAPE},
    {"bracketed_paste_start", "\x1b[200~", MORE, 6, ESCAPE},
    {"private_parameter", "\x1b[?1;2c", MORE, 7, ESCAPE},
    {"sub_parameter", "\x1b[1:5A", MORE, 6, ESCAPE},
    {"linux_console_unknown_letter", "\x1b[[Z", MORE, 4, ESCAPE},
    {"sixteen_bytes_still_a_key", "\x1b[1;1;1;1;1;1;1~", MORE, 16, ext(71)},
    {"too_long_consumed_whole", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1~", MORE, 26, ESCAPE},
};

// Cases that are not one whole key: plain bytes, Esc, cut and mixed input.
const decoder_case OTHER_INPUT[] = {
    {"letter_z", "z", MORE, 1, {'z'}},
    {"capital_q", "Q", MORE, 1, {'Q'}},
    {"digit", "7", FINAL, 1, {'7'}},
    {"enter_13", "\r", MORE, 1, {13}},
    {"line_feed_10", "\n", MORE, 1, {10}},
    {"backspace_127_gives_8", "\x7f", MORE, 1, {8}},
    {"backspace_8_gives_8", "\x08", MORE, 1, {8}},
    {"ctrl_c_3", "\x03", MORE, 1, {3}},
    {"ctrl_s_19", "\x13", MORE, 1, {19}},
    {"ctrl_q_17", "\x11", MORE, 1, {17}},
    {"ctrl_z_26", "\x1a", MORE, 1, {26}},
    {"nul_byte_0", std::string(1, '\0'), MORE, 1, {0}},
    {"utf8_one_code_per_byte", "\xe3\x81\x82", MORE, 1, {0xe3}},
    {"utf8_continuation_byte", "\x82", MORE, 1, {0x82}},
    {"byte_255", "\xff", FINAL, 1, {255}},
    {"only_the_first_key_of_several", "zxc", MORE, 1, {'z'}},
    {"lone_esc_when_nothing_follows", "\x1b", FINAL, 1, ESCAPE},
    {"esc_waits_while_bytes_may_follow", "\x1b", MORE, 0, NEED_MORE},
    {"esc_esc_first_is_lone", "\x1b\x1b", MORE, 1, ESCAPE},
    {"esc_esc_sequence_first_is_lone", "\x1b\x1b[A", MORE, 1, ESCAPE},
    {"alt_q_not_81", "\x1bQ", MORE, 2, ESCAPE},
    {"alt_c_not_99",
     "\x1b"
     "c",
     MORE, 2, ESCAPE},
    {"alt_x_not_120", "\x1bx", MORE, 2, ESCAPE},
    {"alt_z_not_122", "\x1bz", FINAL, 2, ESCAPE},
    {"alt_utf8_lead_byte", "\x1b\xe3\x81\x82", MORE, 2, ESCAPE},
    {"alt_bracket_cut_by_timeout", "\x1b[", FINAL, 2, ESCAPE},
    {"alt_o_cut_by_timeout", "\x1bO", FINAL, 2, ESCAPE},
    {"parameters_cut_by_timeout", "\x1b[1;5", FINAL, 5, ESCAPE},
    {"linux_console_cut_by_timeout", "\x1b[[", FINAL, 3, ESCAPE},
    {"sequence_broken_by_control_byte", "\x1b[1\x03", MORE, 3, ESCAPE},
    {"too_long_does_not_wait", "\x1b[1;1;1;1;1;1;1;", MORE, 16, ESCAPE},
    {"fifteen_bytes_still_wait", "\x1b[1;1;1;1;1;1;1", MORE, 0, NEED_MORE},
    {"key_then_more_keys", "\x1b[6~Q", MORE, 4, ext(81)},
    {"sequence_then_esc", "\x1b[A\x1b", MORE, 3, ext(72)},
};

class KeyDecoder : public ::testing::TestWithParam<decoder_case> {};

TEST_P(KeyDecoder, DecodesTheFrontKey) {
    const decoder_case &c = GetParam();
    const key_decoding key = decode(c.bytes, c.more_may_follow);
    EXPECT_EQ(key.consumed, c.consumed);
    EXPECT_EQ(codes_of(key), c.codes);
}

std::string case_name(const ::testing::TestParamInfo<decoder_case> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(WholeKeys, KeyDecoder, ::testing::ValuesIn(WHOLE_KEYS), case_name);
INSTANTIATE_TEST_SUITE_P(OtherInput, KeyDecoder, ::testing::ValuesIn(OTHER_INPUT), case_name);

// A key split across reads: every prefix waits while more may come, and is
// one key press of code 27, taken whole, once nothing more comes.
TEST(KeyDecoderSplit, EveryPrefixWaitsThenDecodesAsItStands) {
    for (const decoder_case &c : WHOLE_KEYS) {
        if (c.bytes.size() > static_cast<size_t>(KEY_SEQUENCE_MAX)) {
            continue;
        }
        for (size_t length = 1; length < c.bytes.size(); length++) {
            const std::string prefix = c.bytes.substr(0, length);
            SCOPED_TRACE(::testing::Message() << c << " prefix of " << length);
            EXPECT_EQ(decode(prefix, MORE).consumed, 0);
            const key_decoding cut = decode(prefix, FINAL);
            EXPECT_EQ(cut.consumed, static_cast<int>(length));
            EXPECT_EQ(codes_of(cut), ESCAPE);
        }
    }
}

// Fed byte by byte as they would arrive, a stream of keys gives its codes in
// order; a key that waits is not taken apart.
TEST(KeyDecoderSplit, StreamFedByteByByte) {
    const std::string stream = "a\x1b[1;5A\x7f\x1b\x1bOz\x1b[6~\rQ\x1b";
    const std::vector<int> expected = {'a', 0, 72, 8, 27, 27, 0, 81, 13, 'Q', 27};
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
        codes.insert(codes.end(), key.codes, key.codes + key.count);
        pending.erase(0, static_cast<size_t>(key.consumed));
    }
    EXPECT_EQ(codes, expected);
}

// No input that starts with Esc can pass as a command of the game (Q, c, x,
// z) or as a plain character, except a keypad's; every two- and three-byte
// input is tried.
TEST(KeyDecoderProperties, EscapeInputNeverGivesAPlainCharacter) {
    for (int second = 0; second < 256; second++) {
        for (int third = -1; third < 256; third++) {
            std::string bytes = {'\x1b', static_cast<char>(second)};
            if (third >= 0) {
                bytes += static_cast<char>(third);
            }
            for (bool more : {MORE, FINAL}) {
                const key_decoding key = decode(bytes, more);
                ASSERT_GE(key.consumed, more ? 0 : 1);
                ASSERT_LE(key.consumed, static_cast<int>(bytes.size()));
                if (key.consumed == 0) {
                    continue;
                }
                if (key.count == 2) {
                    ASSERT_EQ(key.codes[0], 0);
                    continue;
                }
                ASSERT_EQ(key.count, 1);
                if (key.codes[0] != 27) {
                    ASSERT_EQ(second, 'O') << "third byte " << third;
                    ASSERT_TRUE(key.codes[0] == 13 || key.codes[0] == '=' ||
                                (key.codes[0] >= '*' && key.codes[0] <= '9'));
                }
            }
        }
    }
}

} // namespace
