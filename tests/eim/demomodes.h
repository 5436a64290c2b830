#ifndef TESTS_EIM_DEMOMODES_H
#define TESTS_EIM_DEMOMODES_H

// The demo rib's channel modes, its fundamental mode and its plot window, for the
// analysis, superposition, plot and viewer tests.

#include <gtest/gtest.h>

#include "eim/eim.h"
#include "eim/zivaz.h"
#include "structure/wgcrs.h"
#include "tests/crosssections.h"

// The channel modes of the demo rib, solved once per polarisation.
inline const EIModeArray& demomodes(Polarization p)
{
    static const EIModeArray te = [] {
        EIModeArray a;
        zivaz(demorib(), TE, a, 1);
        return a;
    }();
    static const EIModeArray tm = [] {
        EIModeArray a;
        zivaz(demorib(), TM, a, 1);
        return a;
    }();
    return p == TE ? te : tm;
}

// Fundamental mode of the demo rib, from the modes solved once above.
inline EIMode fundamental(Polarization p)
{
    const EIModeArray& ma = demomodes(p);
    if (ma.num < 1) ADD_FAILURE() << "no mode";
    return ma.num > 0 ? ma(0) : EIMode();
}

// The demo program's plot window.
const Rect DISP(-1.0, -2.75, 1.5, 2.75);

#endif
