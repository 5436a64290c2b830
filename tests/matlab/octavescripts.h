#ifndef TESTS_MATLAB_OCTAVESCRIPTS_H
#define TESTS_MATLAB_OCTAVESCRIPTS_H

// The fixture of the tests that run written scripts under GNU Octave (gnuplot toolkit),
// shared by every file of the folder (a test suite has one fixture class). Skipped
// without octave-cli.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "tests/matlab/mltest.h"
#include "tests/octave.h"

class OctaveScripts : public MlTest
{
protected:
    void SetUp() override
    {
        if (!haveoctave()) GTEST_SKIP() << "octave-cli not on PATH";
        MlTest::SetUp();
    }

    // Runs the script file, then the checking statements after it; "" on success, else
    // the exit status and Octave's output.
    std::string run(const std::string& script, const std::string& check = "")
    {
        return runoctaveeval("graphics_toolkit('gnuplot'); set(0, 'defaultfigurevisible', 'off'); "
                             "addpath('" + octavecompatdir() + "'); warning('off', 'all'); run('" +
                             script + "'); " + check);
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
