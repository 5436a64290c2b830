#ifndef TESTS_OCTAVEGUI_H
#define TESTS_OCTAVEGUI_H

// Runs the written scripts that grab frames (movies, frame players) or build controls
// (field viewers) in plain GNU Octave with its Qt toolkit on a virtual X display, as a
// user runs them; the tests of the viewers drive them through their controls with the
// two driver functions of tests/scripts/viewer, which the driver file defines itself
// (nothing is added to Octave's path). A run passes as in tests/octave.h: status 0, no
// "error:" line, the printed figure file.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/octave.h"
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

// Runs the Octave statements code in the working directory with the qt toolkit, after
// the viewer driver functions, with the log in gui.log; figure is the file that the
// statements print, or "" to print the current figure after them to shown.png (the
// file is removed before the run). "" on success (octaveverdict).
inline std::string runoctavegui(std::string code, std::string figure = "")
{
    if (figure.empty()) {
        figure = "shown.png";
        code += "\n" + octaveprint(figure);
    }
    std::remove(figure.c_str());
    // A script file that defines functions begins with another statement.
    writefile("drive.m", "1;\n" + readfile(viewerdriverdir() + "/vwopen.m") + "\n" +
                             readfile(viewerdriverdir() + "/vwpress.m") + "\ngraphics_toolkit('qt');\n" + code +
                             "\n");
    const std::string cmd =
        "timeout 300 xvfb-run -a octave --no-gui --norc --quiet --no-history --eval "
        "\"try, source('drive.m'); catch err, disp(['error: ' err.message]); exit(3); end; exit(0);\""
        " > gui.log 2>&1 < /dev/null";
    // xvfb-run -a may lose the race for a display number to a parallel test: retry.
    int st = 0;
    for (int k = 0; k < 3; ++k) {
        st = std::system(cmd.c_str());
        if (readfile("gui.log").find("Xvfb failed to start") == std::string::npos) break;
    }
    return octaveverdict(st, "gui.log", figure);
}

// Runs the script file (a movie or a frame player) unchanged in the qt toolkit, then the
// checking statements check.
inline std::string runoctaveqt(const std::string& script, const std::string& figure, const std::string& check = "")
{
    return runoctavegui("run('" + script + "'); " + check, figure);
}

#endif
