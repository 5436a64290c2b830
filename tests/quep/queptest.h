#ifndef TESTS_QUEP_QUEPTEST_H
#define TESTS_QUEP_QUEPTEST_H

// Structures and checks shared by the quadridirectional tests.

#include <string>

#include <gtest/gtest.h>

#include "quep/quepfld.h"
#include "structure/segwg.h"
#include "tests/quep/circuits.h"

namespace queptest {

// Regular expression that matches the error line of a unit: the quadridirectional field
// by default, or the one named (e.g. "bundle").
inline std::string msg(const std::string& m, const std::string& unit = "quepfld")
{
    std::string r = unit + ": ";
    for (char c : m) {
        if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos) r += '\\';
        r += c;
    }
    return r + "\\.";
}

}  // namespace queptest

#endif
