#ifndef TESTS_OCTAVE_H
#define TESTS_OCTAVE_H

// Runs the written scripts in Octave's command-line interpreter, for the tests that check
// that the scripts execute and print their figures.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/testutil.h"

// True when octave-cli is on the PATH.
inline bool haveoctave()
{
    return std::system("command -v octave-cli > /dev/null 2>&1") == 0;
}

// The folder of the stand-ins for MATLAB-only calls.
inline std::string octavecompatdir()
{
    const char* src = std::getenv("WG_SOURCE_DIR");
    if (src && *src) return std::string(src) + "/tests/scripts/octavecompat";
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/scripts/octavecompat";
}

// Runs the Octave statements code in the working directory with its output in octave.log:
// "" on success, else the exit status and Octave's output.
inline std::string runoctaveeval(const std::string& code)
{
    const std::string cmd = "octave-cli --no-window-system --norc --quiet --eval \"" + code +
                            "\" > octave.log 2>&1 < /dev/null";
    const int st = std::system(cmd.c_str());
    if (st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0) return "";
    return "status " + std::to_string(st) + "\n" + readfile("octave.log");
}

#endif
