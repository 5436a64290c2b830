// Plot, movie and viewer scripts of a bidirectional field: the field is wrapped as the
// horizontal part of a quadridirectional field with an empty vertical part, whose writers
// draw it, so that both write the same scripts.

#include "bep/bepfld.h"
#include "quep/quepfld.h"

namespace {

QuepField wrapper(const BepField& f)
{
    QuepField q;
    q.h = f;
    q.QF_pol = f.BF_pol;
    q.QF_lambda = f.BF_lambda;
    q.QF_vM = f.BF_vM;
    q.QF_ky = f.BF_ky;
    return q;
}

}  // namespace

void BepField::plot(Fcomp cp, Afo foa, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                    char ext0, char ext1) const
{
    wrapper(*this).plot(cp, foa, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void BepField::fplot(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                     char ext1) const
{
    wrapper(*this).fplot(cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void BepField::phasemap(Fcomp cp, double xbeg, double xend, double zbeg, double zend, int npx, int npz,
                        char ext0, char ext1) const
{
    wrapper(*this).phasemap(cp, xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void BepField::plot(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                    char ext1) const
{
    wrapper(*this).plot(xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}

void BepField::movie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                     char ext1) const
{
    wrapper(*this).movie(xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void BepField::fmovie(double xbeg, double xend, double zbeg, double zend, int npx, int npz, int ntfr, char ext0,
                      char ext1) const
{
    wrapper(*this).fmovie(xbeg, xend, zbeg, zend, npx, npz, ntfr, ext0, ext1);
}

void BepField::viewer(double xbeg, double xend, double zbeg, double zend, int npx, int npz, char ext0,
                      char ext1) const
{
    wrapper(*this).viewer(xbeg, xend, zbeg, zend, npx, npz, ext0, ext1);
}
