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
#include "tests/octavegui.h"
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
        if (!haveoctave() || !haveoctavegui()) GTEST_SKIP() << "octave-cli, xvfb-run or octave not on PATH";
        EIModePlots::SetUp();
    }

    // Runs the static figure script, then the statements of check; the run must print the
    // file figure. "" on success, else what failed and Octave's output.
    std::string run(const std::string& script, const std::string& figure, const std::string& check = "")
    {
        return runoctave(script, figure, check);
    }

    // Runs the script that grabs frames in the Qt toolkit, the same way.
    std::string runqt(const std::string& script, const std::string& figure, const std::string& check = "")
    {
        return runoctaveqt(script, figure, check);
    }
};

#endif
