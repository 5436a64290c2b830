#include "numerics/inout.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numerics/error.h"

// The line last read by fgetchar, fgetint and fgetdouble. One buffer per thread, so that
// readers working in different threads do not overwrite each other's lines.
thread_local char Line[256];

namespace {
// At most this many characters of a line go into Line; the rest of a longer line is
// dropped, so that the tail of an over-long line is never taken as the next value.
const int LINEMAX = 254;

// Reads the next physical line into Line (line break included when it fits), false at
// end of file. Reads character by character so that a NUL byte inside a line cannot
// hide the line break from the caller.
bool readline(FILE* dat)
{
    int n = 0;
    int ch = EOF;
    while (n < LINEMAX && (ch = std::getc(dat)) != EOF) {
        Line[n++] = static_cast<char>(ch);
        if (ch == '\n') break;
    }
    Line[n] = '\0';
    if (n == 0 && ch == EOF) return false;
    if (n == LINEMAX && ch != '\n') {
        while ((ch = std::getc(dat)) != EOF && ch != '\n') {
        }
    }
    return true;
}

// Next line that does not begin with '#', false at end of file.
bool nextvalueline(FILE* dat)
{
    while (readline(dat)) {
        if (Line[0] != '#') return true;
    }
    return false;
}

// "name" cut to 16 characters, followed by the suffix.
std::string xyname(const char* name, const char* suffix)
{
    return std::string(name, strnlen(name, 16)) + suffix;
}

std::string cannotopen(const char* fn, const char* name)
{
    return std::string(fn) + ": cannot open " + name;
}
}  // namespace

FILE* openfile(const char* name, const char* mode, const char* fn, void (*err)(const char*))
{
    FILE* dat = std::fopen(name, mode);
    if (!dat) {
        const std::string msg = cannotopen(fn, name);
        if (err) err(msg.c_str());
        fatalexit("\n%s.\n", msg.c_str());
    }
    return dat;
}

FILE* openfileorwarn(const char* name, const char* mode, const char* fn)
{
    FILE* dat = std::fopen(name, mode);
    if (!dat) std::fprintf(stderr, "warning: %s\n", cannotopen(fn, name).c_str());
    return dat;
}

void comment(const char* c, FILE* dat)
{
    std::fprintf(dat, "## %s ##\n", c);
}

void fputchar(char c, FILE* dat)
{
    std::fprintf(dat, "%c\n", c);
}

void fputint(int i, FILE* dat)
{
    std::fprintf(dat, "%d\n", i);
}

void fputdouble(double d, FILE* dat)
{
    std::fprintf(dat, "%.15g\n", d);
}

char fgetchar(FILE* dat)
{
    if (!nextvalueline(dat)) return ' ';
    return Line[0];
}

// A line without a leading number reads as 0; numbers beyond the range of int are
// clamped to INT_MIN or INT_MAX.
int fgetint(FILE* dat)
{
    if (!nextvalueline(dat)) return 0;
    const long v = std::strtol(Line, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// A line without a leading number reads as 0.
double fgetdouble(FILE* dat)
{
    if (!nextvalueline(dat)) return 0.0;
    return std::strtod(Line, nullptr);
}

bool atstreamend(FILE* dat)
{
    const int c = std::getc(dat);
    if (c == EOF) return true;
    std::ungetc(c, dat);
    return false;
}

char dig100(int i)
{
    return static_cast<char>('0' + i / 100);
}

char dig10(int i)
{
    return static_cast<char>('0' + (i % 100) / 10);
}

char dig1(int i)
{
    return static_cast<char>('0' + i % 10);
}

void apptoxf(const char* name, double x)
{
    const std::string fn = xyname(name, ".xf");
    FILE* dat = openfile(fn.c_str(), "a+", "apptoxf", inouterror);
    std::fprintf(dat, "%.15g\n", x);
    std::fclose(dat);
}

void apptoxyf(const char* name, double x, double y)
{
    const std::string fn = xyname(name, ".xyf");
    FILE* dat = openfile(fn.c_str(), "a+", "apptoxyf", inouterror);
    std::fprintf(dat, "%.15g  %.15g\n", x, y);
    std::fclose(dat);
}

void apptoxyf(const char* name, double x, double y1, double y2)
{
    const std::string fn = xyname(name, ".xyf");
    FILE* dat = openfile(fn.c_str(), "a+", "apptoxyf", inouterror);
    std::fprintf(dat, "%.15g  %.15g  %.15g\n", x, y1, y2);
    std::fclose(dat);
}

void inouterror(const char* m)
{
    fatalexit("\ninout: %s.\n", m);
}
