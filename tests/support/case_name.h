// Names each case of a table test after its `name` field, so that a failing
// case says which row broke.
#ifndef TSUKURU_CASE_NAME_H
#define TSUKURU_CASE_NAME_H

#include <gtest/gtest.h>

#include <string>

struct case_name {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return info.param.name;
    }
};

#endif
