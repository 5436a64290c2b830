#ifndef NUMERICS_ERROR_H
#define NUMERICS_ERROR_H

// Common fatal exit of the library's error functions.
//
// Each unit formats its own message ("\nmatrix: %s.\n", "\nstructure: %s.\n", ...) and
// ends the process here: the text goes to the standard error stream, every stdio stream
// is flushed and the process ends with status 1 without running static destructors.
// The sweep program solves on four threads; exit() from one of them would destroy
// global objects while the others still use them.

// Prints format (one "%s" conversion) with message m on stderr, flushes all streams and
// ends the process with status 1.
[[noreturn]] void fatalexit(const char* format, const char* m);

#endif
