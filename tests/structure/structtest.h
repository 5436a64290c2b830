#ifndef TESTS_STRUCTURE_STRUCTTEST_H
#define TESTS_STRUCTURE_STRUCTTEST_H

// Checks shared by the structure tests: element-wise vector comparison and the error
// line of the structure unit.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/matrix.h"

namespace structtest {

inline void expectvec(const Dvector& v, const std::vector<double>& e)
{
    ASSERT_EQ(v.nel, static_cast<int>(e.size()));
    for (int i = 0; i < v.nel; ++i) EXPECT_DOUBLE_EQ(v(i), e[i]) << "element " << i;
}

// Regular expression that matches the structure error line of message m literally.
inline std::string msg(const std::string& m)
{
    std::string r = "structure: ";
    for (char c : m) {
        if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos) r += '\\';
        r += c;
    }
    return r + "\\.";
}

}  // namespace structtest

#endif
