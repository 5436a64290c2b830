#ifndef NUMERICS_INOUT_H
#define NUMERICS_INOUT_H

// Line helpers of the labelled text format, digit helpers for file names and the
// appending xy data writers.
//
// A label line is "## text ##"; a value line holds one value. Readers skip every line
// that begins with '#', so label lines are comments to them.

#include <cstdio>

// Writes the label line "## c ##".
void comment(const char* c, FILE* dat);
// Writes one value line.
void fputchar(char c, FILE* dat);
void fputint(int i, FILE* dat);
void fputdouble(double d, FILE* dat);

// Read the next line that does not begin with '#'. At end of file: ' ' for a character,
// 0 for numbers; a line that does not begin with a number reads as 0.
char fgetchar(FILE* dat);
int fgetint(FILE* dat);
double fgetdouble(FILE* dat);
// True when nothing is left to read from dat; otherwise the stream is left where it was.
// Readers of counted blocks ask before each block, so that a count the stream does not
// back ends the read where the stream ends.
bool atstreamend(FILE* dat);

// Opens the file name in the stdio mode. A file that cannot be opened ends the process
// through the caller's error function err with the message "fn: cannot open name"; with
// err null (or an err that returns) the common fatal exit prints "\nfn: cannot open
// name.\n".
FILE* openfile(const char* name, const char* mode, const char* fn, void (*err)(const char*));
// The same for a file the caller can do without: one that cannot be opened gives the
// line "warning: fn: cannot open name" on stderr and null.
FILE* openfileorwarn(const char* name, const char* mode, const char* fn);

// Hundreds, tens and units digit of 0 <= i <= 999, as characters.
char dig100(int i);
char dig10(int i);
char dig1(int i);

// Append one line to the one-column file "name.xf" / the xy data file "name.xyf"
// (name cut to 16 characters). Nothing is announced.
void apptoxf(const char* name, double x);
void apptoxyf(const char* name, double x, double y);
void apptoxyf(const char* name, double x, double y1, double y2);

// Error exit of the inout unit.
[[noreturn]] void inouterror(const char* m);

#endif
