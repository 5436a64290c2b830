// Quadridirectional field: container, windows, consistency and the quep-field file.

#include "quep/quepfld.h"

#include <cmath>
#include <cstdio>

#include "numerics/error.h"
#include "numerics/inout.h"
#include "slab/vosko.h"

// Builds, copies, validates and stores the pair of bidirectional fields and the two windows they
// share. Construction only lays out the segments, so modes must be added before check can succeed.
// check takes its reference values from the first mode of segment 0 of h and holds the modes of
// both fields to them. Reading a file ends with check, while writing makes no test. A failed test
// goes through quepfielderror, which does not return, so callers need no error path.
void quepfielderror(const char* m)
{
    fatalexit("\nquepfld: %s.\n", m);
}

// ---------------------------------------------------------------- life cycle

QuepField::QuepField() : cwx(), cwz(), QF_pol(TE), QF_lambda(0.0), QF_vM(0), QF_ky(0.0) {}

QuepField::QuepField(SegWgStruct hst, Interval wx, Interval wz)
    : cwx(), cwz(), QF_pol(TE), QF_lambda(0.0), QF_vM(0), QF_ky(0.0)
{
    // Tested before any boundary is read. A structure with nz = 1 has boundaries hz(0) and hz(1);
    // the two window ends make that three inner segments, the fewest that quepsim accepts.
    if (hst.nz <= 0) quepfielderror("at least one inner segment (hst.nz >=1) required");
    SegWgStruct vst = hst.rotate();
    // The windows strictly enclose every layer boundary (x) and segment boundary (z).
    if (wx.x0 >= vst.hz(0)) quepfielderror("illegal computational window (1)");
    // Touching is refused as well: with layer boundaries at 0 and 0.5, wx = [0, 2] stops at (1)
    // and [-1, 0.5] at (2), while [-1, 2] passes.
    if (wx.x1 <= vst.hz(vst.nz)) quepfielderror("illegal computational window (2)");
    if (wz.x0 >= hst.hz(0)) quepfielderror("illegal computational window (3)");
    if (wz.x1 <= hst.hz(hst.nz)) quepfielderror("illegal computational window (4)");
    cwx = wx;
    cwz = wz;
    h = BepField(hst.expand(cwz));
    v = BepField(vst.expand(cwx));
}

QuepField::QuepField(Circuit rc, Interval wx, Interval wz) : QuepField()
{
    *this = QuepField(SegWgStruct(rc), wx, wz);
}

// Lists the members by hand, as the assignment does. A new member must be added to both, or copies
// lose its value.
QuepField::QuepField(const QuepField& q)
    : h(q.h), v(q.v), cwx(q.cwx), cwz(q.cwz), QF_pol(q.QF_pol), QF_lambda(q.QF_lambda),
      QF_vM(q.QF_vM), QF_ky(q.QF_ky)
{
}

QuepField& QuepField::operator=(const QuepField& q)
{
    if (this == &q) return *this;
    h = q.h;
    v = q.v;
    cwx = q.cwx;
    cwz = q.cwz;
    QF_pol = q.QF_pol;
    QF_lambda = q.QF_lambda;
    QF_vM = q.QF_vM;
    QF_ky = q.QF_ky;
    return *this;
}

QuepField::~QuepField()
{
    clear();
}

void QuepField::clear()
{
    h.clear();
    v.clear();
}

// ---------------------------------------------------------------- consistency

namespace {

// Wavelengths and wall positions of every mode of f against the window w.
void checkwalls(BepField& f, double lambda, const Interval& w)
{
    // Segments 0 and nz + 1 are the outer ones, so nz = 3 visits five mode sets, 0 to 4.
    for (int s = 0; s <= f.s.nz + 1; ++s) {
        ModeArray& ma = f(s);
        for (int i = 0; i < ma.num; ++i) {
            const Mode& m = ma(i);
            // Compared exactly, whereas the wall positions below have the tolerance SAMEPOS.
            if (m.wg.lambda != lambda) quepfielderror("check: wavelengths mixed");
            // A mode with special equal to 2 is exempt from the wall test, but not from the
            // wavelength test.
            if (m.special != 2 &&
                (std::fabs(m.bp_b - w.x0) > SAMEPOS || std::fabs(m.bp_t - w.x1) > SAMEPOS))
                quepfielderror("check: mode boundary mismatch");
        }
    }
}

void checkvectorial(BepField& f, int vM, const Complex& ky)
{
    for (int s = 0; s <= f.s.nz + 1; ++s) {
        ModeArray& ma = f(s);
        for (int i = 0; i < ma.num; ++i) {
            if (ma(i).vM != vM) quepfielderror("check: vM not unique");
            if ((ma(i).ky - ky).sqabs() > VOSKO_BQTOL) quepfielderror("check: ky not unique");
        }
    }
}

void checkpolarization(BepField& f, Polarization pol)
{
    for (int s = 0; s <= f.s.nz + 1; ++s) {
        ModeArray& ma = f(s);
        for (int i = 0; i < ma.num; ++i)
            if (ma(i).pol != pol) quepfielderror("check: polarizations mixed");
    }
}

}  // namespace

void QuepField::check()
{
    // The derived fields come from the first mode of segment 0 of h; a field without it
    // (an empty or cleared field, a file with an empty mode set) has nothing to derive.
    if (h.s.nz < 0 || h(0).num <= 0) quepfielderror("check: no modes in segment 0 of h");
    // Each constituent field on its own: structure, mode sets and modes.
    h.consistency();
    v.consistency();
    // NaN ends would pass every distance test below.
    for (const Interval* w : {&cwx, &cwz}) {
        if (!std::isfinite(w->x0) || !std::isfinite(w->x1) || !(w->x0 < w->x1))
            quepfielderror("check: computational window");
    }
    const Mode& m0 = h(0)(0);
    QF_vM = m0.vM;
    QF_ky = m0.ky;
    QF_pol = m0.pol;
    QF_lambda = m0.wg.lambda;

    // The windows look swapped but are not: the modes of h extend along x and those of v along z.
    // The segment boundaries tested next pair the other way round, h with cwz and v with cwx.
    checkwalls(h, QF_lambda, cwx);
    checkwalls(v, QF_lambda, cwz);

    // The test of v.s.nz stands before the reads of v.s.hz, so that short-circuiting keeps them
    // from running on a field without segments.
    if (std::fabs(h.s.hz(0) - cwz.x0) > SAMEPOS || std::fabs(h.s.hz(h.s.nz) - cwz.x1) > SAMEPOS ||
        v.s.nz < 0 || std::fabs(v.s.hz(0) - cwx.x0) > SAMEPOS ||
        std::fabs(v.s.hz(v.s.nz) - cwx.x1) > SAMEPOS)
        quepfielderror("check: segment-cw-boundary mismatch");

    // A vectorial set mixes TE-based and TM-based modes, so polarisations are compared only for
    // scalar fields. QF_pol is then just that of the first mode.
    if (QF_vM != 0) {
        checkvectorial(h, QF_vM, QF_ky);
        checkvectorial(v, QF_vM, QF_ky);
    } else {
        checkpolarization(h, QF_pol);
        checkpolarization(v, QF_pol);
    }
}

// ---------------------------------------------------------------- quep-field file

void QuepField::write(FILE* dat)
{
    // The order h, v, cwx, cwz must match read. The derived QF_ members are not stored, because
    // check recovers them from the modes.
    comment("QuepField", dat);
    comment("BepField, horizontal", dat);
    h.write(dat);
    comment("BepField, vertical", dat);
    v.write(dat);
    comment("CW, vertical", dat);
    cwx.write(dat);
    comment("CW, horizontal", dat);
    cwz.write(dat);
}

void QuepField::read(FILE* dat)
{
    if (dat == stderr || dat == stdout) quepfielderror("QuepField: read");
    h.read(dat);
    v.read(dat);
    cwx.read(dat);
    cwz.read(dat);
    check();
}

namespace {

// "sla", ext0, ext1, ".qep".
void qepname(char ext0, char ext1, char* name)
{
    // The name takes nine characters and the terminating zero, for example "slaa1.qep" for 'a' and
    // '1'. The limit 16 must stay equal to the buffer size in both callers.
    snprintf(name, 16, "sla%c%c.qep", ext0, ext1);
}

}  // namespace

void QuepField::write(char ext0, char ext1)
{
    char name[16];
    qepname(ext0, ext1, name);
    fprintf(stderr, ">> %s\n", name);
    // Mode "w+" empties an existing file of the same name.
    FILE* dat = openfile(name, "w+", "write", quepfielderror);
    write(dat);
    fclose(dat);
}

void QuepField::read(char ext0, char ext1)
{
    char name[16];
    qepname(ext0, ext1, name);
    fprintf(stderr, "<< %s\n", name);
    FILE* dat = openfile(name, "r", "read", quepfielderror);
    read(dat);
    fclose(dat);
}
