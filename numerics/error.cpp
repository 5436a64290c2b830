/*
 * Flushes explicitly before ending, because _exit leaves stdio buffers unwritten.
 */
#include "numerics/error.h"

#include <cstdio>
#include <unistd.h>

void fatalexit(const char* format, const char* m)
{
    std::fprintf(stderr, format, m);
    std::fflush(nullptr);
    _exit(1);
}
