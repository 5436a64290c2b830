#ifndef TESTS_MATLAB_OCTAVESCRIPTS_H
#define TESTS_MATLAB_OCTAVESCRIPTS_H

// The fixture of the tests that run written scripts under GNU Octave: static figures
// in octave-cli with the gnuplot toolkit, movies and frame players in the Qt toolkit on a
// virtual display. Shared by every file of the folder (a test suite has one fixture
// class). Skipped without octave-cli, xvfb-run and octave.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "tests/matlab/mltest.h"
#include "tests/octave.h"
#include "tests/octavegui.h"

class OctaveScripts : public MlTest
{
protected:
    void SetUp() override
    {
        if (!haveoctave() || !haveoctavegui()) GTEST_SKIP() << "octave-cli, xvfb-run or octave not on PATH";
        MlTest::SetUp();
    }

    // Runs the static figure script, then the checking statements; it must print the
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

    // Writes a script file: title, blocks, tail.
    void script(const char* file, const char* intro, const std::function<void(FILE*, char*)>& body)
    {
        char name[64];
        snprintf(name, sizeof name, "%s", file);
        FILE* f = fopen(name, "w+");
        ASSERT_NE(f, nullptr);
        mlout_title(f, name, intro);
        *strrchr(name, '.') = 0;
        body(f, name);
        fclose(f);
        EXPECT_TRUE(isascii7(readfile(file)));
    }
};

#endif
