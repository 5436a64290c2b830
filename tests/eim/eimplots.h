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
#include "tests/mlopflags.h"
#include "tests/octave.h"
#include "tests/octavegui.h"
#include "tests/testutil.h"

class EIModePlots : public ::testing::Test
{
protected:
    // Colour maps on, print commands off.
    MlopFlags flags{1, 0};
    ScopedTempDir tmp;
    EIMode te = fundamental(TE);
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
