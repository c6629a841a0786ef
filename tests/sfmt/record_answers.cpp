// Writes the distributions' known answers (answer_cases.h) to standard
// output, the text of data/distribution-answers.txt. Run once, when the
// file was made; the values are promised never to change within the
// library's major version, so the file is never written again then.
#include "answer_cases.h"

#include <cstdio>

int main() {
    std::printf("# The values of sfmt's distributions, recorded once by record_answers.\n");
    std::printf("# A line 'CASE | seed S skip K' names the function and its arguments and the\n");
    std::printf("# generator (seeded with S, then moved on by K 32-bit outputs); the values\n");
    std::printf("# follow in order, eight a line, the reals as hexadecimal floats.\n");
    for (std::size_t c = 0; c < answer_case_count; c++) {
        for (std::size_t s = 0; s < answer_start_count; s++) {
            const answer_start &start = answer_starts[s];
            std::printf("%s | seed %lu skip %lu\n", answer_cases[c].name,
                        static_cast<unsigned long>(start.seed),
                        static_cast<unsigned long>(start.skip));
            std::vector<std::string> values;
            answer_cases[c].values(start.seed, start.skip, ANSWER_VALUES, values);
            for (std::size_t n = 0; n < values.size(); n++) {
                std::printf("%s%c", values[n].c_str(),
                            n % 8 == 7 || n + 1 == values.size() ? '\n' : ' ');
            }
        }
    }
    return 0;
}
