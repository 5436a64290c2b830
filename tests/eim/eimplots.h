#ifndef TESTS_EIM_EIMPLOTS_H
#define TESTS_EIM_EIMPLOTS_H

// Fixtures of the script tests of the folder, shared by its files (a test suite has one
// fixture class): a temporary directory with the initial script options and the demo
// rib's fundamental TE mode, and the runs under GNU Octave.

#include <string>

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "matlab/matlvis.h"
#include "tests/eim/demomodes.h"
#include "tests/octave.h"
#include "tests/testutil.h"

class EIModePlots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        colour = Mlop_Colour;
        print = Mlop_Print;
        Mlop_Colour = 1;
        Mlop_Print = 0;
    }
    void TearDown() override
    {
        Mlop_Colour = colour;
        Mlop_Print = print;
    }
    ScopedTempDir tmp;
    EIMode te = fundamental(TE);

private:
    int colour = 1, print = 0;
};

class OctaveScripts : public EIModePlots
{
protected:
    void SetUp() override
    {
        if (!haveoctave()) GTEST_SKIP() << "octave-cli not on PATH";
        EIModePlots::SetUp();
    }

    // Runs the script, then the statements of check; "" on success, else the status and
    // Octave's output.
    std::string run(const std::string& script, const std::string& check = "")
    {
        return runoctaveeval("graphics_toolkit('gnuplot'); addpath('" + octavecompatdir() +
                             "'); run('" + script + "'); " + check);
    }
};

#endif
