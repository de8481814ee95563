// SPDX-License-Identifier: MIT
// Names for GoogleTest's parameterised cases, shared by every table of cases. (A lambda written
// at each INSTANTIATE_TEST_SUITE_P would also shadow the macro's own parameter of the same name.)
#pragma once
#include <gtest/gtest.h>

#include <string>

// A case named by the `name` field of its parameter.
struct NamedCase {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& p) const {
        return std::string(p.param.name);
    }
};

// A case named "case" and its place in the table: "case0", "case1", ...
struct NumberedCase {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& p) const {
        return "case" + std::to_string(p.index);
    }
};
