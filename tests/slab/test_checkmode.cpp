// Self-checks of slab modes against Maxwell's equations: sound modes (guided, between
// walls, evanescent, vectorial) give small residuals, damaged modes large ones in the
// lines that belong to the damage.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "slab/slamode.h"
#include "tests/slab/slabref.h"

namespace {

// Residuals read back from one printed section, filled by parse(). The -1 start values mark
// residuals whose line was not read; a real residual line overwrites them, and the report of a
// vectorial mode leaves wave at -1.
struct Section
{
    double curlE[3] = {-1, -1, -1}, curlH[3] = {-1, -1, -1};
    double divE = -1, divH = -1, wave = -1;
    // Real and imaginary parts, one row per component in the order EX to HZ. nbf counts the filled
    // rows and so also names the component expected next.
    double bf[6][2] = {};
    int nbf = 0;
    // Keeps each line after the section marker, matched or not, so that tests can address lines by
    // position, with lines[0] directly below the marker.
    std::vector<std::string> lines;
};

// A captured report, whole and split up: header takes what precedes the first section marker, and
// sections counts the markers of both kinds.
struct Report
{
    std::string text;
    std::vector<std::string> header;
    Section f, b;
    int sections = 0;
};

Report parse(const std::string& text)
{
    Report r;
    r.text = text;
    std::istringstream in(text);
    std::string line;
    // Null until the first marker; afterwards it points into r, so lines go to the section opened
    // last.
    Section* cur = nullptr;
    while (std::getline(in, line)) {
        if (line == "--- F ---") {
            cur = &r.f;
            ++r.sections;
            continue;
        }
        if (line == "--- B ---") {
            cur = &r.b;
            ++r.sections;
            continue;
        }
        if (!cur) {
            r.header.push_back(line);
            continue;
        }
        cur->lines.push_back(line);
        double a, b, c;
        const char* l = line.c_str();
        // sscanf returns the number of values converted. A different line stops at the literal
        // text with fewer, and the next pattern is tried. Blanks in a pattern match any run of
        // blanks.
        if (std::sscanf(l, "curl E =  - i om mu0 H:  (%lf, %lf, %lf)", &a, &b, &c) == 3) {
            cur->curlE[0] = a, cur->curlE[1] = b, cur->curlE[2] = c;
        } else if (std::sscanf(l, "curl H = i om ep0 ep E:  (%lf, %lf, %lf)", &a, &b, &c) == 3) {
            cur->curlH[0] = a, cur->curlH[1] = b, cur->curlH[2] = c;
        } else if (std::sscanf(l, "div E = 0:               %lf", &a) == 1) {
            cur->divE = a;
        } else if (std::sscanf(l, "div H = 0:               %lf", &a) == 1) {
            cur->divH = a;
        } else if (std::sscanf(l, "wave equation:           %lf", &a) == 1) {
            cur->wave = a;
        } else if (line.rfind("bf -> ", 0) == 0 && cur->nbf < 6) {
            // The label is cut from the string two letters at a time: with nbf = 2, characters 4
            // and 5 give "EZ". A line with another label is not counted, so nbf reaches 6 only if
            // the components come in order.
            const std::string want = std::string("bf -> ") + "EXEYEZHXHYHZ"[2 * cur->nbf] +
                                     "EXEYEZHXHYHZ"[2 * cur->nbf + 1] + ": %lf + i %lf";
            if (std::sscanf(l, want.c_str(), &a, &b) == 2) {
                cur->bf[cur->nbf][0] = a;
                cur->bf[cur->nbf][1] = b;
                ++cur->nbf;
            }
        }
    }
    return r;
}

// checkmode() reports on stderr, hence the capture. GoogleTest allows one stderr capture at a
// time, so a caller must end its own before calling this.
Report check(const Mode& m)
{
    ::testing::internal::CaptureStderr();
    m.checkmode();
    return parse(::testing::internal::GetCapturedStderr());
}

// Expected text in printf format. All four doubles are always passed, and printf ignores the
// surplus ones, so f may hold up to four floating point conversions and no others.
std::string fmt(const char* f, double a, double b = 0.0, double c = 0.0, double d = 0.0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}

// Magnitudes of the terms that balance in each residual, from the mode's own field.
struct Scale
{
    double E = 0.0, H = 0.0, phi = 0.0;
};

// Takes maxima over 401 points from 2 below the lowest interface to 2 above the highest. For
// guide(), with interfaces at 0 and 1, that is -2 to 3 in steps of 0.0125.
Scale scaleof(const Mode& m)
{
    Scale s;
    for (int k = 0; k <= 400; ++k) {
        const double x = m.wg.hx(0) - 2.0 + k * (m.wg.hx(m.wg.nx) - m.wg.hx(0) + 4.0) / 400.0;
        for (int c = EX; c <= HZ; ++c) {
            const double v = m.cfield(static_cast<Fcomp>(c), FORW, x).abs();
            // A reference, so the update below writes straight into s.E or s.H.
            double& t = (c <= EZ) ? s.E : s.H;
            if (v > t) t = v;
        }
        const double p = std::fabs(m.field(m.pol == TE ? EY : HY, x));
        if (p > s.phi) s.phi = p;
    }
    return s;
}

double maxof(const double* v, int n)
{
    double r = 0.0;
    for (int i = 0; i < n; ++i) r = std::fmax(r, v[i]);
    return r;
}

// All residuals of a section within rel of the balancing terms.
void expectsound(const Mode& m, const Section& s, double rel)
{
    const Scale sc = scaleof(m);
    double nmax = 0.0;
    // Layers 0 and nx + 1 are the outer regions, so the loop runs past nx.
    for (int l = 0; l <= m.wg.nx + 1; ++l) nmax = std::fmax(nmax, m.wg.n(l));
    const double k = m.k0 * nmax;
    // Curl E balances a term in H and curl H one in E; the largest index squared bounds the
    // permittivity in the latter.
    const double wmu = 1.0 / m.invommu0, wep = nmax * nmax / m.invomep0;
    EXPECT_LE(maxof(s.curlE, 3), rel * wmu * sc.H);
    EXPECT_LE(maxof(s.curlH, 3), rel * wep * sc.E);
    // A divergence is a first derivative, hence field times wavenumber; the wave equation has
    // second derivatives, hence k * k below.
    EXPECT_LE(s.divE, rel * k * sc.E);
    EXPECT_LE(s.divH, rel * k * sc.H);
    EXPECT_GE(maxof(s.curlE, 3), 0.0);
    // Vectorial reports hold neither a wave equation line nor bf lines, so these checks would fail
    // on the start values.
    if (!m.vM) {
        EXPECT_GE(s.wave, 0.0);
        // The bound is 1000 times wider than for the first-order residuals: rel = 1e-7 allows 1e-4
        // of k * k * phi.
        EXPECT_LE(s.wave, 1e3 * rel * k * k * sc.phi);
        ASSERT_EQ(s.nbf, 6);
        for (int c = 0; c < 6; ++c)
            EXPECT_LE(std::hypot(s.bf[c][0], s.bf[c][1]), rel * ((c <= EZ) ? sc.E : sc.H)) << c;
    }
}

// Film of index 2.0 from 0 to 1 between 1.45 below and 1.0 above, at wavelength 1.3.
Waveguide guide()
{
    return slabref::slab3(1.45, 2.0, 1.0, 1.0, 1.3);
}

// ---------------------------------------------------------------- sound modes

TEST(CheckMode, GuidedModesGiveSmallResiduals)
{
    // With hx = {0, 1} sample points fall onto the interfaces: they must be skipped.
    const Waveguide wg = guide();
    for (Polarization p : {TE, TM}) {
        const std::vector<Mode> ms = slabref::guided(wg, p);
        // Two modes at least, so that a higher-order profile is covered besides the fundamental
        // one.
        ASSERT_GE(ms.size(), 2u);
        for (const Mode& m : ms) {
            const Report r = check(m);
            ASSERT_EQ(r.sections, 2);
            expectsound(m, r.f, 1e-7);
            expectsound(m, r.b, 1e-7);
            ASSERT_GE(r.header.size(), 5u);
            EXPECT_EQ(r.header[0], "Modecheck:");
            EXPECT_EQ(r.header[1], fmt("beta: %g,  neff: %g,  npcB: %g", m.beta, m.neff, m.npcB));
            EXPECT_EQ(r.header[2], std::string(p == TE ? "pol: TE,  " : "pol: TM,  ") +
                                       "ppt: PROPAG,  bdt_b: OPEN,  bp_b: -1e+20");
            EXPECT_EQ(r.header[3], "bdt_t: OPEN,  bp_t: 1e+20");
            EXPECT_EQ(r.header[4], fmt("Absolute field maximum, principal component:  %g", m.maxF));
            // Open sides: the fields 10 um outside the stack.
            EXPECT_EQ(r.f.lines[0], "Absolute fields at x = -10:");
            // Each position heading is followed by one line for E and one for H, so the headings
            // stand three lines apart.
            EXPECT_EQ(r.f.lines[3], "Absolute fields at x = 11:");
            EXPECT_EQ(r.f.lines[6], "Check of Maxwells equations:");
            EXPECT_EQ(r.text.substr(r.text.size() - 2), "\n\n");
        }
    }
}

TEST(CheckMode, ModesBetweenWallsIncludingEvanescent)
{
    const Waveguide wg = guide();
    for (Polarization p : {TE, TM}) {
        const Mode trial(wg, LIMD, -1.0, LIMN, 2.5, p);
        const double k0 = 2.0 * PI / wg.lambda;
        // The upper end is k0 squared times the film permittivity 4; the negative part of the
        // range supplies the evanescent modes. With k0 squared about 23.4 the scan runs from 93.4
        // down to -70.1 in steps of about 0.041.
        std::vector<Mode> ms = slabref::resonances(trial, -3.0 * k0 * k0, 4.0 * k0 * k0);
        int nev = 0;
        // Each comparison adds 0 or 1; both kinds of mode must occur, or the loop below would
        // leave one untested.
        for (const Mode& m : ms) nev += (m.ppt == EVANESC);
        ASSERT_GE(nev, 1);
        ASSERT_GE(ms.size() - nev, 2u);
        for (const Mode& m : ms) {
            const Report r = check(m);
            expectsound(m, r.f, 1e-7);
            expectsound(m, r.b, 1e-7);
            EXPECT_NE(r.header[2].find(m.ppt == EVANESC ? "ppt: EVANESC,  bdt_b: LIMD,  bp_b: -1"
                                                        : "ppt: PROPAG,  bdt_b: LIMD,  bp_b: -1"),
                      std::string::npos);
            EXPECT_EQ(r.header[3], "bdt_t: LIMN,  bp_t: 2.5");
            EXPECT_EQ(r.f.lines[0], "Absolute fields at lower boundary:");
            EXPECT_EQ(r.f.lines[3], "Absolute fields at upper boundary:");
            // The principal component vanishes on the LIMD wall.
            double ex, ey, ez;
            const char* le = r.f.lines[1].c_str();
            ASSERT_EQ(std::sscanf(le, "Ex = %lf,  Ey = %lf, Ez = %lf", &ex, &ey, &ez), 3);
            double hx, hy, hz;
            const char* lh = r.f.lines[2].c_str();
            ASSERT_EQ(std::sscanf(lh, "Hx = %lf,  Hy = %lf, Hz = %lf", &hx, &hy, &hz), 3);
            // The principal component is Ey for TE and Hy for TM; the bound is relative to the
            // mode's field maximum.
            EXPECT_LE((p == TE) ? ey : hy, 1e-9 * m.maxF);
        }
    }
}

TEST(CheckMode, EmptyScanPrintsZeros)
{
    // The scan for modes runs downward in betaq, so element 0 is the fundamental mode.
    Mode m = slabref::guided(guide(), TE)[0];
    // Walls in reverse order: the scan range is negative.
    m.bdt_b = LIMD;
    m.bdt_t = LIMD;
    m.bp_b = 0.5;
    m.bp_t = 0.4;
    const Report r = check(m);
    EXPECT_NE(r.text.find("curl E =  - i om mu0 H:  (0, 0, 0)\n"
                          "curl H = i om ep0 ep E:  (0, 0, 0)\n"
                          "div E = 0:               0\n"
                          "div H = 0:               0\n"
                          "wave equation:           0\n"
                          "bf -> EX: 0 + i 0\n"),
              std::string::npos);
}

// ---------------------------------------------------------------- damaged modes

TEST(CheckMode, DamagedModesShowLargeResiduals)
{
    // The undamaged mode supplies the reference residuals and field scales; each damage below is
    // applied to a fresh copy, so the effects do not add up.
    const Mode good = slabref::guided(guide(), TE)[0];
    const Report ok = check(good);
    const Scale sc = scaleof(good);

    // A propagation constant that is not the root: profile and beta disagree. The wave
    // equation line holds the largest signed residual; with a positive profile a too
    // small beta makes it positive.
    Mode wrongbeta(good);
    wrongbeta.betaq *= 0.99;
    wrongbeta.beta = std::sqrt(wrongbeta.betaq);
    // Rebuilds the field map for the changed beta, so that the disagreement left is with the
    // profile.
    wrongbeta.setfieldmap();
    const Report rb = check(wrongbeta);
    EXPECT_GT(rb.f.wave, 1e2 * ok.f.wave);
    EXPECT_GT(rb.f.curlH[1], 1e-3 * sc.E / good.invomep0);
    EXPECT_GT(rb.b.curlH[1], 1e-3 * sc.E / good.invomep0);

    // A field map that contradicts the profile: Hx of the wrong sign.
    Mode wrongmap(good);
    wrongmap.fac(HX) = -wrongmap.fac(HX);
    const Report rm = check(wrongmap);
    EXPECT_GT(rm.f.curlE[0], 1e-2 * sc.H / good.invommu0);
    EXPECT_GT(std::fabs(rm.f.bf[HX][0]), 1.0 * sc.H);
    EXPECT_LE(rm.f.wave, 10.0 * ok.f.wave);  // the profile itself is sound

    // One layer whose transverse wavenumber does not belong to beta.
    Mode wronglayer(good);
    // betaq and the field map stay as they were. The squared wavenumber of this layer drops to
    // 0.98 * 0.98 = 0.9604 of its value, which the wave equation residual must show.
    wronglayer.piece[1].g *= 0.98;
    const Report rl = check(wronglayer);
    EXPECT_GT(rl.f.wave, 1e2 * ok.f.wave);
}

// ---------------------------------------------------------------- vectorial modes

TEST(CheckMode, VectorialModeUsesVectorialCheck)
{
    for (Polarization p : {TE, TM}) {
        Mode m = slabref::guided(guide(), p)[0];
        m.vectorify(Complex(0.3 * m.beta, 0.0));
        ::testing::internal::CaptureStderr();
        m.cVcheckmode();
        const std::string direct = ::testing::internal::GetCapturedStderr();
        const Report r = check(m);
        // checkmode() must give the same text as the direct call of cVcheckmode() once the mode is
        // vectorial.
        EXPECT_EQ(r.text, direct);
        ASSERT_GE(r.header.size(), 2u);
        const std::string k =
            fmt("  ky = %g+i%g, kz = %g+i%g", m.ky.re, m.ky.im, m.kz.re, m.kz.im);
        EXPECT_EQ(r.header[0], std::string("Modecheck (vM): ") + m.ids + k);
        EXPECT_EQ(r.header[1], fmt("betaq = %g, beta: %g,  neff: %g", m.betaq, m.beta, m.neff));
        EXPECT_EQ(r.text.find("wave equation"), std::string::npos);
        EXPECT_EQ(r.text.find("bf -> "), std::string::npos);
        expectsound(m, r.f, 1e-7);
        expectsound(m, r.b, 1e-7);

        // A wrong kz breaks the z derivatives.
        Mode bad(m);
        // Both entries are scaled by the same 1 percent, since the F and the B section must each
        // show the damage.
        bad.ckz(0) = bad.ckz(0) * 1.01;
        bad.ckz(1) = bad.ckz(1) * 1.01;
        const Report rb = check(bad);
        const Scale sc = scaleof(m);
        // The error may appear in either curl equation, so the residuals of both are added and
        // compared with the sum of both balancing terms.
        const double bal = sc.H / m.invommu0 + sc.E / m.invomep0;
        EXPECT_GT(maxof(rb.f.curlE, 3) + maxof(rb.f.curlH, 3), 1e-4 * bal);
        EXPECT_GT(maxof(rb.b.curlE, 3) + maxof(rb.b.curlH, 3), 1e-4 * bal);
    }
}

}  // namespace
