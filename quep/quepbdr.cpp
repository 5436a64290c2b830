// Quadridirectional field: the four borders mapped onto the outer ports of h and v.

#include <cmath>
#include <cstdio>

#include "quep/quepfld.h"

// RIGHT and LEFT are the right and left ports of h, TOP and BOTTOM those of v.
const BepField* QuepField::bdrfield(CBorder bdr, SBorder& sb) const
{
    // Each path writes sb, the default too, so callers may leave it uninitialised; a null return
    // alone tells them that bdr is none of the four borders. TOP and BOTTOM lead to v because the
    // propagation axis of v is the structure's x: its right port lies at the upper end of x.
    switch (bdr) {
    case RIGHT: sb = SBRIGHT; return &h;
    case TOP: sb = SBRIGHT; return &v;
    case LEFT: sb = SBLEFT; return &h;
    case BOTTOM: sb = SBLEFT; return &v;
    default: sb = SBLEFT; return nullptr;
    }
}

// The cast to const selects the overload above; without it the call would resolve to this method
// again and never end. Casting the const away afterwards is legal because the object is not const
// here.
BepField* QuepField::bdrfield(CBorder bdr, SBorder& sb)
{
    return const_cast<BepField*>(static_cast<const QuepField*>(this)->bdrfield(bdr, sb));
}

namespace {

// Index of the outer segment of port sb of f.
int outerseg(const BepField& f, SBorder sb)
{
    // Segments count from 0 to nz + 1, the two outer ones included: with nz = 3 the left port is
    // segment 0, the right port segment 4.
    return sb == SBLEFT ? 0 : f.s.nz + 1;
}

}  // namespace

// For TOP and BOTTOM the waveguide belongs to v, so its transverse coordinate runs along the
// structure's z, not along x.
Waveguide QuepField::port(CBorder bdr) const
{
    SBorder sb;
    const BepField* f = bdrfield(bdr, sb);
    if (f == nullptr) quepfielderror("port, boundary type");
    return f->s(outerseg(*f, sb));
}

ModeArray QuepField::modes(CBorder bdr) const
{
    SBorder sb;
    const BepField* f = bdrfield(bdr, sb);
    if (f == nullptr) quepfielderror("modes, boundary type");
    return (*f)(outerseg(*f, sb));
}

// ---------------------------------------------------------------- inputs

void QuepField::input(CBorder bdr, Complex A, const Mode& m)
{
    SBorder sb;
    BepField* f = bdrfield(bdr, sb);
    // An unknown border leaves the field unchanged, whereas port() and modes() stop with an error.
    if (f != nullptr) f->input(sb, A, m);
}

// In a vectorial field the index o runs over the TE-based modes first and the TM-based ones behind
// them, so with 20 modes per segment of h the TM mode of order 0 at LEFT has o = 20.
void QuepField::input(CBorder bdr, Complex A, int o)
{
    SBorder sb;
    BepField* f = bdrfield(bdr, sb);
    if (f != nullptr) f->input(sb, A, o);
}

void QuepField::input(CBorder bdr, const Gaussianbeam& gb, Complex A)
{
    // Written as a negated comparison so that a NaN width is refused along with zero and negative
    // ones; isfinite then catches infinity.
    if (!(gb.w > 0.0) || !std::isfinite(gb.w)) quepfielderror("input: Gaussian beam width not positive");
    SBorder sb;
    BepField* f = bdrfield(bdr, sb);
    if (f != nullptr) f->input(sb, gb, A);
}

void QuepField::input(CBorder bdr, const Gaussianbeam& gb)
{
    input(bdr, gb, Complex(1.0));
}

// ---------------------------------------------------------------- amplitudes

Complex QuepField::Aout(CBorder bdr, const Mode& m) const
{
    SBorder sb;
    const BepField* f = bdrfield(bdr, sb);
    // An unknown border gives amplitude 0, so it contributes nothing to a sum over borders.
    return f == nullptr ? Complex(0.0) : f->Aout(sb, m);
}

Complex QuepField::Aout(CBorder bdr, int o) const
{
    SBorder sb;
    const BepField* f = bdrfield(bdr, sb);
    return f == nullptr ? Complex(0.0) : f->Aout(sb, o);
}

// Polarisation and order together pick the mode, so the caller needs no index offset;
// Bundle::solve uses this form and squares the result for the power at its ports.
Complex QuepField::Aout(CBorder bdr, Polarization pol, int o) const
{
    SBorder sb;
    const BepField* f = bdrfield(bdr, sb);
    return f == nullptr ? Complex(0.0) : f->Aout(sb, pol, o);
}

Complex QuepField::Aout(CBorder bdr, Polarization pol, int o, double p) const
{
    SBorder sb;
    const BepField* f = bdrfield(bdr, sb);
    return f == nullptr ? Complex(0.0) : f->Aout(sb, pol, o, p);
}

Complex QuepField::Ain(CBorder bdr, Polarization pol, int o, double p) const
{
    SBorder sb;
    const BepField* f = bdrfield(bdr, sb);
    return f == nullptr ? Complex(0.0) : f->Ain(sb, pol, o, p);
}

// ---------------------------------------------------------------- powers

double QuepField::Pin(CBorder bdr) const
{
    // portvalue takes care of the border mapping and the lambda only names the BepField quantity;
    // the power methods below all follow this pattern.
    return portvalue(bdr, [](const BepField& f, SBorder sb) { return f.Pin(sb); });
}

double QuepField::Pout(CBorder bdr) const
{
    return portvalue(bdr, [](const BepField& f, SBorder sb) { return f.Pout(sb); });
}

double QuepField::Pout(CBorder bdr, Polarization pol) const
{
    return portvalue(bdr, [pol](const BepField& f, SBorder sb) { return f.Pout(sb, pol); });
}

double QuepField::Pgout(CBorder bdr) const
{
    return portvalue(bdr, [](const BepField& f, SBorder sb) { return f.Pgout(sb); });
}

double QuepField::Pgout(CBorder bdr, Polarization pol) const
{
    return portvalue(bdr, [pol](const BepField& f, SBorder sb) { return f.Pgout(sb, pol); });
}

double QuepField::Pout(CBorder bdr, const Mode& m) const
{
    return portvalue(bdr, [&m](const BepField& f, SBorder sb) { return f.Pout(sb, m); });
}

double QuepField::Pout(CBorder bdr, int o) const
{
    return portvalue(bdr, [o](const BepField& f, SBorder sb) { return f.Pout(sb, o); });
}

double QuepField::Pout(CBorder bdr, Polarization pol, int o) const
{
    return portvalue(bdr, [pol, o](const BepField& f, SBorder sb) { return f.Pout(sb, pol, o); });
}

// ---------------------------------------------------------------- inspection

void QuepField::inspect(CBorder bdr) const
{
    // Comes first because modes() stops on an unknown border: below this line f is not null and
    // the default letter 'B' can only mean BOTTOM.
    ModeArray ma = modes(bdr);
    SBorder sb;
    const BepField* f = bdrfield(bdr, sb);
    char letter;
    Cvector ain, aout;
    switch (bdr) {
    case RIGHT: letter = 'R'; break;
    case TOP: letter = 'T'; break;
    case LEFT: letter = 'L'; break;
    default: letter = 'B'; break;
    }
    // Incoming and outgoing vectors of the outer segment at its window-side end.
    if (sb == SBRIGHT) {
        // In the right outer segment the backward wave b travels towards the window and the
        // forward wave f leaves it; at the left port the roles are exchanged.
        ain = f->b(f->s.nz + 1, SBLEFT);
        aout = f->f(f->s.nz + 1, SBLEFT);
    } else {
        ain = f->f(0, SBRIGHT);
        aout = f->b(0, SBRIGHT);
    }
    for (int j = 0; j < ma.num; ++j) {
        // An amplitude vector may be shorter than the mode list; modes without an entry are listed
        // with amplitude 0.
        const Complex a = j < ain.nel ? ain(j) : Complex(0.0);
        const Complex b = j < aout.nel ? aout(j) : Complex(0.0);
        fprintf(stderr, "%c[%d] %s bq = %g  |A_in| = %g  |A_out| = %g\n", letter, j, ma(j).ids,
                ma(j).betaq, a.abs(), b.abs());
    }
}

void QuepField::inspect() const
{
    // The borders follow clockwise around the window, with x pointing up and z to the right.
    inspect(LEFT);
    fprintf(stderr, "\n");
    inspect(TOP);
    fprintf(stderr, "\n");
    inspect(RIGHT);
    fprintf(stderr, "\n");
    inspect(BOTTOM);
    fprintf(stderr, "\n");
}
