// General definitions: letter codes, label texts, plot values, resonance
// characteristics and the signed square root.

#include "structure/gengwed.h"

#include <cmath>
#include <cstdio>

namespace {
// The message line of a value out of range: "ERR: <name> \n".
void rangemsg(const char* name)
{
    std::fprintf(stderr, "ERR: %s \n", name);
}

// Copies the zero-terminated text s into desc and returns its length.
int puttext(const char* s, char* desc)
{
    // The length of desc is not checked, so the caller must provide room for the text and its
    // terminator.
    int k = 0;
    while (s[k] != '\0') {
        desc[k] = s[k];
        ++k;
    }
    desc[k] = '\0';
    return k;
}
}  // namespace

char fldchr(Fcomp cp)
{
    // No default label: an Fcomp may hold any int, and a value outside 0 to 14 leaves the switch
    // and reaches the message and fallback below it. The other letter functions that switch on
    // their argument work the same way.
    switch (cp) {
        case EX: case EY: case EZ: case ER: case EP: return 'E';
        case HX: case HY: case HZ: case HR: case HP: return 'H';
        case SX: case SY: case SZ: case SR: case SP: return 'S';
    }
    rangemsg("fldchr");
    return 'E';
}

char cpchr(Fcomp cp)
{
    switch (cp) {
        case EX: case HX: case SX: return 'x';
        case EY: case HY: case SY: return 'y';
        case EZ: case HZ: case SZ: return 'z';
        case ER: case HR: case SR: return 'r';
        case EP: case HP: case SP: return 'p';
    }
    rangemsg("cpchr");
    return 'y';
}

char idchr(FSid id)
{
    switch (id) {
        case mE: case qE: return 'E';
        case mH: case qH: return 'H';
        case mW: return 'W';
    }
    rangemsg("idchr");
    return 'W';
}

char mqchr(FSid id)
{
    switch (id) {
        case mE: case mH: case mW: return 'm';
        case qE: case qH: return 'q';
    }
    rangemsg("mqchr");
    return 'm';
}

char polchr(Polarization p)
{
    return (p == TM) ? 'm' : 'e';
}

char polCHR(Polarization p)
{
    return (p == TM) ? 'M' : 'E';
}

char afochr(Afo foa)
{
    static const char letters[] = "mfqri";
    // The range test must come before the lookup, since v indexes letters directly and the order
    // of the letters follows the values of Afo.
    const int v = static_cast<int>(foa);
    if (v < 0 || v > 4) return '*';
    return letters[v];
}

Fcomp fcomp(char eh, char cp)
{
    int f;
    switch (eh) {
        case 'E': f = 0; break;
        case 'H': f = 1; break;
        case 'S': f = 2; break;
        default: rangemsg("fcomp"); return EY;
    }
    // Components x, y, z of field f are 3f, 3f+1, 3f+2; r and p are 9+2f, 10+2f.
    int v;
    // For example, 'H' and 'z' give f = 1 and v = 5, which is HZ; 'S' and 'r' give f = 2 and v =
    // 13, which is SR. Renumbering Fcomp would break this arithmetic.
    switch (cp) {
        case 'x': v = 3 * f; break;
        case 'y': v = 3 * f + 1; break;
        case 'z': v = 3 * f + 2; break;
        case 'r': v = 9 + 2 * f; break;
        case 'p': v = 10 + 2 * f; break;
        default: rangemsg("fcomp"); return EY;
    }
    return static_cast<Fcomp>(v);
}

Fcomp principalcomp(Polarization p)
{
    return (p == TM) ? HY : EY;
}

double realize(Complex f, Afo foa)
{
    // ORG can only show a real number here, so it gives the real part, as REP does. A value
    // outside the enumeration yields 1.0 without a message.
    switch (foa) {
        case MOD: return std::sqrt(f.re * f.re + f.im * f.im);
        case ORG: case REP: return f.re;
        case SQR: return f.re * f.re + f.im * f.im;
        case IMP: return f.im;
    }
    return 1.0;
}

namespace {
// Entrywise realization of a complex vector or matrix f into the real kind R.
template <class R, class C>
R realizeentries(const C& f, Afo foa)
{
    // MOD takes the default branch, and so does a value out of range, which therefore gives the
    // modulus here and not the 1.0 of the scalar form.
    switch (foa) {
        case ORG: case REP: return f.re();
        case SQR: return f.sqabs();
        case IMP: return f.im();
        default: break;
    }
    return f.abs();
}
}  // namespace

Dvector realize(Cvector f, Afo foa)
{
    return realizeentries<Dvector>(f, foa);
}

Dmatrix realize(Cmatrix f, Afo foa)
{
    return realizeentries<Dmatrix>(f, foa);
}

int afocpdesc(Afo foa, Fcomp cp, char* desc)
{
    const char F = fldchr(cp);
    const char c = cpchr(cp);
    // The longest text is that of SQR, such as "|Hy|^2": 6 characters and the terminator, 7 bytes
    // in all.
    char t[8];
    switch (foa) {
        case MOD:
            t[0] = '|'; t[1] = F; t[2] = c; t[3] = '|'; t[4] = '\0';
            break;
        case SQR:
            t[0] = '|'; t[1] = F; t[2] = c; t[3] = '|'; t[4] = '^'; t[5] = '2'; t[6] = '\0';
            break;
        case REP:
            t[0] = 'R'; t[1] = 'e'; t[2] = ' '; t[3] = F; t[4] = c; t[5] = '\0';
            break;
        case IMP:
            t[0] = 'I'; t[1] = 'm'; t[2] = ' '; t[3] = F; t[4] = c; t[5] = '\0';
            break;
        default:
            // ORG, like a value out of range, gives the bare component, for example "Ey".
            t[0] = F; t[1] = c; t[2] = '\0';
            break;
    }
    return puttext(t, desc);
}

int iddesc(FSid id, char* desc)
{
    switch (id) {
        case mE: return puttext("|E|", desc);
        case mH: return puttext("|H|", desc);
        case qE: return puttext("|E|^2", desc);
        case qH: return puttext("|H|^2", desc);
        case mW: return puttext("W", desc);
    }
    // An id out of range leaves an empty text and returns 0, without a message.
    return puttext("", desc);
}

double theQ(Complex omega)
{
    // Equals omega.re / FWHM_omega(omega.im): omega = 2 + 0.001 i gives 1000. The result is not
    // finite when the imaginary part is zero.
    return 0.5 * omega.re / omega.im;
}

double tauC(double alpha)
{
    // The reciprocal of FWHM_omega(alpha): alpha = 0.01 per fs gives 50 fs.
    return 0.5 / alpha;
}

double FWHM_omega(double alpha)
{
    return 2.0 * alpha;
}

double FWHM_lambda(Complex omega)
{
    // FWHM_omega(omega.im) converted to a wavelength width by a constant over omega.re squared, so
    // omega.re must not be zero.
    return 2.0 * omega.im * 1.883651567 / (omega.re * omega.re);
}

double sgn_sqrt(double x)
{
    if (x >= 0.0) return std::sqrt(x);
    // The sign is removed before the root, which keeps the argument of std::sqrt positive: x = -9
    // gives -3.
    return -std::sqrt(-x);
}
