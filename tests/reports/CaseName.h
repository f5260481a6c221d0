#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kestros::test {

// Names a parameterised case after its `name` member.
struct CaseName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& p) const {
        return std::string(p.param.name);
    }
};

} // namespace kestros::test
