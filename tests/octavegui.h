#ifndef TESTS_OCTAVEGUI_H
#define TESTS_OCTAVEGUI_H

// Runs Octave with its Qt toolkit on a virtual X display, for the tests that open the
// field viewers and drive them through their controls.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/testutil.h"

// True when xvfb-run and octave are there to run the viewers.
inline bool haveoctavegui()
{
    return std::system("command -v xvfb-run > /dev/null 2>&1") == 0 &&
           std::system("command -v octave > /dev/null 2>&1") == 0;
}

// The folder of the Octave functions that open a viewer and press its controls.
inline std::string viewerdriverdir()
{
    const char* src = std::getenv("WG_SOURCE_DIR");
    if (src && *src) return std::string(src) + "/tests/scripts/viewer";
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/scripts/viewer";
}

// Runs the Octave statements code in the working directory with the qt toolkit and the
// viewer drivers on the path: "" on success, else the exit status and Octave's log.
inline std::string runoctavegui(const std::string& code)
{
    writefile("drive.m", "graphics_toolkit('qt');\naddpath('" + viewerdriverdir() + "');\n" + code + "\n");
    const std::string cmd =
        "timeout 60 xvfb-run -a octave --no-gui --norc --quiet --eval "
        "\"try, source('drive.m'); catch err, disp(err.message); exit(3); end; exit(0);\""
        " > gui.log 2>&1 < /dev/null";
    // xvfb-run -a may lose the race for a display number to a parallel test: retry.
    int st = 0;
    for (int k = 0; k < 3; ++k) {
        st = std::system(cmd.c_str());
        if (readfile("gui.log").find("Xvfb failed to start") == std::string::npos) break;
    }
    if (st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0) return "";
    return "status " + std::to_string(st) + "\n" + readfile("gui.log");
}

#endif
