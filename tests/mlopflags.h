#ifndef TESTS_MLOPFLAGS_H
#define TESTS_MLOPFLAGS_H

// The switches of the written plot scripts (colour maps, print commands, contour lines)
// for the span of a test: saved when the object is made, set to the values given (a
// negative value keeps a switch as it is), restored when it goes.

#include "matlab/matlvis.h"

class MlopFlags
{
public:
    explicit MlopFlags(int colour = -1, int print = -1, int contour = -1)
    {
        if (colour >= 0) Mlop_Colour = colour;
        if (print >= 0) Mlop_Print = print;
        if (contour >= 0) Mlop_Contour = contour;
    }
    ~MlopFlags()
    {
        Mlop_Colour = colour0;
        Mlop_Print = print0;
        Mlop_Contour = contour0;
    }
    MlopFlags(const MlopFlags&) = delete;
    MlopFlags& operator=(const MlopFlags&) = delete;

private:
    const int colour0 = Mlop_Colour, print0 = Mlop_Print, contour0 = Mlop_Contour;
};

#endif
