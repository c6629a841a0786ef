// Names each case of a table test after its `name` field, so that a failing
// case says which row broke, and prints a case as that name rather than as
// the bytes of its struct (a table file brings the printer in with
// `using case_printing::operator<<;` beside its cases).
#ifndef TSUKURU_CASE_NAME_H
#define TSUKURU_CASE_NAME_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct case_name {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return info.param.name;
    }
};

namespace case_printing {

template <typename Case>
auto operator<<(std::ostream &os, const Case &c) -> decltype(os << c.name) {
    return os << c.name;
}

} // namespace case_printing

#endif
