#ifndef TESTS_OCTAVE_H
#define TESTS_OCTAVE_H

// Runs the written scripts in plain GNU Octave, unchanged and with nothing added to
// Octave's path, as a user runs them: static figures in the command-line interpreter
// with the gnuplot toolkit (figures invisible, so that no plot is drawn on the
// terminal). A run passes when Octave exits with status 0, writes no "error:" line (an
// error inside a callback or a drawing command does not always end the process) and
// leaves the printed figure file that the caller names. Frame grabbers and viewers run
// in the Qt toolkit: tests/octavegui.h.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/testutil.h"

// True when octave-cli is on the PATH.
inline bool haveoctave()
{
    return std::system("command -v octave-cli > /dev/null 2>&1") == 0;
}

// The statement that prints the current figure to the PNG file name at a low resolution,
// for scripts without a print tail of their own.
inline std::string octaveprint(const std::string& name)
{
    return "print('-dpng', '-r40', '" + name + "');";
}

// Verdict on a finished Octave run with exit status st (from std::system) and the log
// file: "" when the run exited with 0, no line of the log begins with "error:" and the
// file figure is there and not empty; else what failed, followed by the log.
inline std::string octaveverdict(int st, const std::string& log, const std::string& figure)
{
    const std::string out = readfile(log);
    std::string fault;
    if (st == -1 || !WIFEXITED(st) || WEXITSTATUS(st) != 0) fault += "status " + std::to_string(st) + "\n";
    if (out.compare(0, 6, "error:") == 0 || out.find("\nerror:") != std::string::npos) fault += "error line\n";
    if (!nonemptyfile(figure)) fault += "no figure " + figure + "\n";
    return fault.empty() ? "" : fault + out;
}

// Runs the Octave statements code in octave-cli with the gnuplot toolkit and invisible
// figures, in the working directory, with its output in octave.log; figure is the file
// that the run must print (removed before the run). "" on success (octaveverdict).
inline std::string runoctaveeval(const std::string& code, const std::string& figure)
{
    std::remove(figure.c_str());
    // --no-history: the interpreter's own history file is not the script's business (its
    // saving fails with an error line where the user data folder is missing).
    const std::string cmd = "timeout 300 octave-cli --no-window-system --norc --quiet --no-history --eval \""
                            "graphics_toolkit('gnuplot'); set(0, 'defaultfigurevisible', 'off'); " +
                            code + "\" > octave.log 2>&1 < /dev/null";
    return octaveverdict(std::system(cmd.c_str()), "octave.log", figure);
}

// Runs the script file (a static figure) unchanged, then the checking statements check.
inline std::string runoctave(const std::string& script, const std::string& figure, const std::string& check = "")
{
    return runoctaveeval("run('" + script + "'); " + check, figure);
}

#endif
