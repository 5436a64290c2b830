#ifndef EIM_EIMDETAIL_H
#define EIM_EIMDETAIL_H

// Helpers of the channel mode sources (not part of the interface, eim/eim.h).

#include <cstdio>

namespace eimdetail {

// The file name opened for writing (truncated); one that cannot be opened ends the
// program with the error "fn: cannot open name".
FILE* eimodeopen(const char* fn, const char* name);

}  // namespace eimdetail

#endif
