// Mode files and the services around them: decay window, tolerance comparison,
// translation, the text block and the mode file.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "slab/slamarr.h"
#include "slab/slamode.h"
#include "slab/vosko.h"
#include "structure/waveguide.h"
#include "tests/slab/slabref.h"
#include "tests/slabs.h"
#include "tests/testutil.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

using testslabs::slab3;

using slabref::filmmode;

// Checks that modes survive being written and read back, copied, moved and translated, and that
// damaged text is refused. Intact modes go through a stream or a mode file and are then compared
// member by member or by their block text. Damaged blocks are made either by editing the text of a
// valid block or by altering a member before writing, and reading them must end a child process
// with code 1 and a precise message. The open slab modes come from a shared helper, while the
// wall-bounded ones take entry 11 of a computed spectrum, which must therefore hold at least
// twelve modes.
Mode walled(Boundary_type bt)
{
    ModeArray ma;
    modespectrum(slab3(1.45, 1.5, 1.0, 1.45, 1.55), TM, Interval(-2.0, 3.0), bt, 12, ma, 1);
    return ma(11);  // evanescent
}

void expectrel(double a, double b, const char* what)
{
    // The tolerance is relative to the reference b, e.g. 4e-14 for b = 4. For b = 0 the floor
    // leaves about 1e-314, so a zero has to come back as zero.
    EXPECT_NEAR(a, b, 1e-14 * std::fmax(std::fabs(b), 1e-300)) << what;
}

void expectsame(const Mode& r, const Mode& m)
{
    // r is the mode under test and m the reference. Table lengths are checked with ASSERT before
    // their entries are indexed; a failed ASSERT leaves this helper only, and the calling test
    // goes on.
    EXPECT_TRUE(r.wg.equal(m.wg));
    EXPECT_EQ(r.wg.special, m.wg.special);
    EXPECT_EQ(r.pol, m.pol);
    expectrel(r.k0, m.k0, "k0");
    expectrel(r.invommu0, m.invommu0, "invommu0");
    expectrel(r.invomep0, m.invomep0, "invomep0");
    expectrel(r.beta, m.beta, "beta");
    expectrel(r.betaq, m.betaq, "betaq");
    expectrel(r.neff, m.neff, "neff");
    expectrel(r.npcB, m.npcB, "npcB");
    EXPECT_EQ(r.ord, m.ord);
    EXPECT_EQ(r.ppt, m.ppt);
    EXPECT_EQ(r.bdt_b, m.bdt_b);
    EXPECT_EQ(r.bdt_t, m.bdt_t);
    EXPECT_EQ(r.bp_b, m.bp_b);
    EXPECT_EQ(r.bp_t, m.bp_t);
    expectrel(r.maxF, m.maxF, "maxF");
    // All eight bytes are compared, so the bytes after the terminator of the label have to be
    // restored too.
    EXPECT_EQ(std::memcmp(r.ids, m.ids, 8), 0);
    ASSERT_EQ(r.cbeta.nel, m.cbeta.nel);
    for (int i = 0; i < m.cbeta.nel; ++i) {
        expectrel(r.cbeta(i).re, m.cbeta(i).re, "cbeta");
        expectrel(r.cbeta(i).im, m.cbeta(i).im, "cbeta");
    }
    EXPECT_EQ(r.special, m.special);
    ASSERT_EQ(r.N, m.N);
    for (int l = 0; l < m.N; ++l) {
        const SmPiece& a = r.piece[l];
        const SmPiece& b = m.piece[l];
        EXPECT_EQ(a.pol, b.pol);
        EXPECT_EQ(a.bhv, b.bhv);
        expectrel(a.bif, b.bif, "bif");
        expectrel(a.tif, b.tif, "tif");
        expectrel(a.A, b.A, "A");
        expectrel(a.B, b.B, "B");
        expectrel(a.g, b.g, "g");
        expectrel(a.xa, b.xa, "xa");
        expectrel(a.xb, b.xb, "xb");
        expectrel(a.k0nq, b.k0nq, "k0nq");
        expectrel(a.inve, b.inve, "inve");
    }
    const Ivector* ri[] = {&r.zero, &r.sfd, &r.dnq, &r.img, &r.brv, &r.evi};
    const Ivector* mi[] = {&m.zero, &m.sfd, &m.dnq, &m.img, &m.brv, &m.evi};
    for (int t = 0; t < 6; ++t) {
        ASSERT_EQ(ri[t]->nel, mi[t]->nel);
        for (int i = 0; i < mi[t]->nel; ++i) EXPECT_EQ((*ri[t])(i), (*mi[t])(i));
    }
    ASSERT_EQ(r.fac.nel, m.fac.nel);
    for (int i = 0; i < m.fac.nel; ++i) expectrel(r.fac(i), m.fac(i), "fac");
    EXPECT_EQ(r.vM, m.vM);
    EXPECT_EQ(r.ky.re, m.ky.re);
    EXPECT_EQ(r.kz.im, m.kz.im);
    EXPECT_EQ(r.ckz.nel, m.ckz.nel);
    EXPECT_EQ(r.cVppt, m.cVppt);
    EXPECT_EQ(r.equal(m), 1);
    // For the modes between walls at -2 and 3, the first and last points lie outside and must give
    // zero for both modes. For open slabs they test the tails.
    for (double x : {-2.5, -0.4, 0.3, 0.9, 1.6, 3.5})
        EXPECT_NEAR(r.field(x), m.field(x), 1e-13 * m.maxF) << "x = " << x;
}

TEST(ModeBlock, WriteReadRoundTrip)
{
    const Mode modes[] = {filmmode(TE, 0), filmmode(TM, 1), walled(LIMD), walled(LIMN)};
    for (const Mode& m : modes) {
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        m.write(f);
        // The stream is both written and read, and C requires a repositioning call between the
        // two. It also takes the reader back to the first label.
        std::rewind(f);
        Mode r = filmmode(TE, 1);  // replaced entirely, pieces included
        r.read(f);
        std::fclose(f);
        expectsame(r, m);
    }
}

// Text of a mode's block.
std::string blocktext(const Mode& m)
{
    return written([&m](FILE* f) { m.write(f); });
}

// The block with the value line after the label line "## label ##" replaced by v.
std::string withvalue(std::string text, const std::string& label, const std::string& v)
{
    // Including the closing " ##" and the newline keeps a short label from matching a longer one:
    // "beta" does not hit "betaq". Only the first occurrence in the text is edited.
    const std::string l = "## " + label + " ##\n";
    const size_t at = text.find(l);
    // An unknown label returns the text unchanged. In a death test the intact block then reads
    // without exiting, so a misspelt label shows up as a failure.
    if (at == std::string::npos) return text;
    const size_t b = at + l.size();
    // Replaces from the start of the value line up to its newline, which is kept. With label N and
    // v = "0", "## N ##\n3\n" becomes "## N ##\n0\n".
    return text.replace(b, text.find('\n', b) - b, v);
}

Mode readback(const std::string& text)
{
    FILE* f = input(text);
    Mode r;
    r.read(f);
    std::fclose(f);
    return r;
}

// The empty mode and a vectorial mode come back as they were written.
TEST(ModeBlock, EmptyAndVectorialModesRoundTrip)
{
    ScopedTempDir tmp;
    const Mode e = readback(blocktext(Mode()));
    EXPECT_EQ(e.N, 0);
    EXPECT_EQ(e.piece, nullptr);
    Mode v = filmmode(TE, 0);
    // vectorify builds the vectorial tables and sets vM. Setting vM alone leaves a mode that the
    // reader refuses, as the death tests below show.
    v.vectorify(Complex(0.3, 0.0));
    ASSERT_EQ(v.vM, 1);
    const Mode r = readback(blocktext(v));
    EXPECT_EQ(r.vM, 1);
    EXPECT_EQ(r.equal(v), 1);
    EXPECT_EQ(r.cVfac.nel, 6);
}

// Copies and moves, by construction and by assignment into modes with no pieces, another
// piece count and the same one, reproduce every member that the block holds; a mode moved
// from keeps no pieces.
TEST(ModeBlock, CopiesAndMovesReproduceTheBlock)
{
    Mode v = filmmode(TM, 1);
    v.vectorify(Complex(0.3, 0.0));
    // Comparing block texts covers every written member at once, without a list of members that
    // would have to be kept in step with the class.
    const std::string want = blocktext(v);
    for (const Mode& t : {Mode(), slabref::walledmodes(TE)[0], filmmode(TE, 0)}) {
        Mode a = t;
        a = v;
        EXPECT_EQ(blocktext(a), want) << "copy into N = " << t.N;
        // The move takes from a fresh copy, since v must stay intact for the remaining targets.
        Mode b = t, src = v;
        b = std::move(src);
        EXPECT_EQ(blocktext(b), want) << "move into N = " << t.N;
        // A null piece pointer together with N = 0 is the state of the empty mode, so the pieces
        // now belong to the target alone.
        EXPECT_EQ(src.piece, nullptr);
        EXPECT_EQ(src.N, 0);
    }
    Mode src = v;
    const Mode c(std::move(src));
    EXPECT_EQ(blocktext(c), want);
    EXPECT_EQ(src.piece, nullptr);
}

// Damaged blocks whose counts disagree with the slab or with the fixed table lengths are
// refused before anything is allocated or read out of bounds.
TEST(ModeBlockDeathTest, CountsThatDisagreeWithTheFormat)
{
    ScopedTempDir tmp;
    const Mode m = filmmode(TE, 0);  // three layers
    const std::string text = blocktext(m);
    const auto dies = [](const std::string& t, const char* msg) {
        // msg is inserted into a regular expression, so plus signs and dots in it need escaping.
        // The surrounding newlines and the final full stop pin the message to one complete line.
        EXPECT_EXIT(readback(t), ::testing::ExitedWithCode(1),
                    std::string("\nslamode: Mode: read: ") + msg + "\\.\n");
    };
    // Three layers mean nx = 1, and the piece count has to be nx + 2. The largest int tests that
    // the count is compared before it is used as an allocation size.
    dies(withvalue(text, "N", "2147483647"), "piece count 2147483647, the slab has nx \\+ 2 = 3 layers");
    dies(withvalue(text, "N", "0"), "piece count 0, the slab has nx \\+ 2 = 3 layers");
    // The edited nx = 2 would need three boundaries and four layer values, but the block still
    // carries two and three.
    dies(withvalue(text, "nx", "2"), "slab of nx = 2 with 2 boundaries and 3 layer values");

    Mode bad = m;
    // Only fac is shortened, so the tables disagree with each other. The next case shortens all
    // seven to 4, which makes them consistent and reaches the separate check against 6.
    bad.fac = Dvector(5);
    dies(blocktext(bad), "field map tables of different lengths");
    bad = m;
    for (Ivector* t : {&bad.zero, &bad.sfd, &bad.dnq, &bad.img, &bad.brv, &bad.evi}) *t = Ivector(4);
    bad.fac = Dvector(4);
    dies(blocktext(bad), "field map of 4 entries, not 6");
    bad = m;
    bad.cbeta = Cvector(1);
    dies(blocktext(bad), "cbeta of 1 entries, not 2");
    bad = m;
    // The flag is set without calling vectorify, so the tables that a vectorial mode needs are
    // still unbuilt.
    bad.vM = 1;
    dies(blocktext(bad), "vectorial mode without its vectorial field map");
    // A mode with pieces is evaluated through its field map: tables that were never
    // built are refused (the empty mode alone may have none).
    bad = m;
    // Default-constructed tables have length 0 and agree with one another, so only the check
    // against the fixed length can refuse them.
    for (Ivector* t : {&bad.zero, &bad.sfd, &bad.dnq, &bad.img, &bad.brv, &bad.evi}) *t = Ivector();
    bad.fac = Dvector();
    dies(blocktext(bad), "field map of 0 entries, not 6");
    bad = m;
    bad.cbeta = Cvector();
    dies(blocktext(bad), "cbeta of 0 entries, not 2");
    // The slab passes the consistency test of every slab built here.
    bad = m;
    // The outer boundary is moved so far out that the stack exceeds the thickness limit, while the
    // counts and the order of the boundaries stay valid.
    bad.wg.hx(bad.wg.nx) = 2e10;
    dies(blocktext(bad), "slab: Waveguide: consistency, hx: layer stack thicker than 1e7 wavelengths");
    bad = m;
    bad.wg.n(1) = 0.5;
    dies(blocktext(bad), "slab: Waveguide: consistency, n: magnitude");
    bad = m;
    bad.wg.lambda = std::nan("");
    dies(blocktext(bad), "slab: Waveguide: consistency, lambda: not finite");
}

// Codes outside their enumerations (a damaged polarisation, boundary or field behaviour)
// are refused with the name of the code.
TEST(ModeBlockDeathTest, CodesOutsideTheirEnumerations)
{
    ScopedTempDir tmp;
    const Mode m = filmmode(TE, 0);
    const std::string text = blocktext(m);
    const auto dies = [](const std::string& t, const char* msg) {
        EXPECT_EXIT(readback(t), ::testing::ExitedWithCode(1),
                    std::string("\nslamode: Mode: read: ") + msg + "\\.\n");
    };
    // Each edit puts one code outside its range while the rest of the block stays valid, so the
    // message must name exactly that code.
    dies(withvalue(text, "pol", "2"), "polarisation 2, not 0 \\.\\. 1");
    dies(withvalue(text, "ppt", "-1"), "propagation type -1, not 0 \\.\\. 1");
    dies(withvalue(text, "bdt_b", "3"), "lower boundary type 3, not 0 \\.\\. 2");
    dies(withvalue(text, "bdt_t", "7"), "upper boundary type 7, not 0 \\.\\. 2");
    dies(withvalue(text, "cVppt", "9"), "vectorial propagation type 9, not 0 \\.\\. 1");
    Mode bad = m;
    // withvalue edits the first matching label only, so the codes of a single piece are altered in
    // the member before writing. The message has to give the index of that piece.
    bad.piece[1].bhv = static_cast<FldBhv>(2);
    dies(blocktext(bad), "piece 1: behaviour 2, not 0 \\.\\. 1");
    bad = m;
    bad.piece[2].pol = static_cast<Polarization>(5);
    dies(blocktext(bad), "piece 2: polarisation 5, not 0 \\.\\. 1");
    // The largest legal codes (walls of the derivative kind, an evanescent mode) read back.
    const Mode w = walled(LIMN);
    // Ensures that the propagation type is the upper legal code as well. Otherwise this round trip
    // would not test an evanescent mode.
    ASSERT_EQ(w.ppt, EVANESC);
    const Mode r = readback(blocktext(w));
    EXPECT_EQ(r.bdt_b, LIMN);
    EXPECT_EQ(r.bdt_t, LIMN);
    EXPECT_EQ(r.equal(w), 1);
}

// A label whose eight characters are all set is cut to seven and terminated.
TEST(ModeBlock, FullLabelIsTerminated)
{
    ScopedTempDir tmp;
    std::string text = blocktext(filmmode(TE, 0));
    // The zero byte is appended as a counted string, because a zero inside a literal would end the
    // conversion to std::string there.
    const std::string ids = std::string("## ids ##\nT\nE\n0\n") + std::string(1, '\0') + "\n";
    const size_t at = text.find(ids);
    ASSERT_NE(at, std::string::npos);
    // The old label spans several lines, one per character, which withvalue cannot replace.
    // Everything up to the next label is exchanged instead.
    const size_t end = text.find("## zero ##", at);
    text.replace(at, end - at, "## ids ##\nA\nB\nC\nD\nE\nF\nG\nH\n");
    const Mode r = readback(text);
    // Eight characters leave no room for a terminator, so the last one, H, gives way to it.
    EXPECT_EQ(std::string(r.ids), "ABCDEFG");
}

TEST(ModeBlock, LabelsInOrderAndConsoleForm)
{
    const Mode m = filmmode(TE, 0);
    FILE* f = std::tmpfile();
    m.write(f);
    std::rewind(f);
    std::string text;
    // The block contains zero bytes, so it is read in counted chunks; string-based reading would
    // lose the text behind them.
    char buf[512];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
    const char* labels[] = {"Mode",   "Waveguide", "pol",    "k0",     "1/(om mu0)", "1/(om ep0)",
                            "beta",   "betaq",     "cbeta",  "neff",   "npcB",       "ord",
                            "ppt",    "bdt_b",     "bdt_t",  "bp_b",   "bp_t",       "maxF",
                            "N",      "ids",       "zero",   "fac",    "sfd",        "dnq",
                            "img",    "brv",       "evi",    "special", "vM",        "ky",
                            "kz",     "ckz",       "cVzero", "cVsfd",  "cVdnq",      "cVfac",
                            "cVbrv",  "cVppt"};
    std::size_t pos = 0;
    for (const char* l : labels) {
        const std::size_t at = text.find(std::string("## ") + l + " ##\n", pos);
        ASSERT_NE(at, std::string::npos) << l;
        // The next search starts at this hit, so a label that is written too early is not found.
        // Neighbouring labels differ, so the same spot cannot match twice.
        pos = at;
    }
    // The label as eight one-character lines, zero bytes included.
    const std::string ids = std::string("## ids ##\nT\nE\n0\n") + std::string(1, '\0') + "\n";
    EXPECT_NE(text.find(ids), std::string::npos);

    CaptureStderr();
    m.write(stderr);
    const std::string con = GetCapturedStderr();
    // On the console the label appears as one readable string instead of one character per line.
    EXPECT_NE(con.find("## ids ##\nTE0\n## zero ##\n"), std::string::npos);
}

TEST(ModeFile, NamesAnnouncementsAndRoundTrip)
{
    ScopedTempDir dir;
    const Mode te = filmmode(TE, 0);
    const Mode tm = filmmode(TM, 1);
    char line[300];
    CaptureStderr();
    // The two characters are appended to the polarisation prefix: TE with '0' and '1' gives
    // te01.smo.
    te.write('0', '1');
    std::string err = GetCapturedStderr();
    std::snprintf(line, sizeof line, "beta: %.10g,  neff: %.10g,  npcB: %.10g  >> te01.smo\n", te.beta,
                  te.neff, te.npcB);
    EXPECT_EQ(err, line);
    CaptureStderr();
    tm.write('a', '9');
    // Ends the capture and discards the text. Only one capture of stderr may be active at a time,
    // so each must be closed before the next starts.
    GetCapturedStderr();
    EXPECT_NE(readfile("te01.smo").find("## Mode ##\n## Waveguide ##\n"), std::string::npos);
    EXPECT_FALSE(readfile("tma9.smo").empty());

    Mode r;
    CaptureStderr();
    r.read(TE, '0', '1');
    err = GetCapturedStderr();
    std::snprintf(line, sizeof line, "<< te01.smo : beta: %.10g,  neff: %.10g,  npcB: %.10g\n", te.beta,
                  te.neff, te.npcB);
    EXPECT_EQ(err, line);
    expectsame(r, te);
    CaptureStderr();
    r.read(TM, 'a', '9');
    GetCapturedStderr();
    // r still holds the TE mode here, so this also shows that reading replaces earlier contents.
    expectsame(r, tm);
}

TEST(ModeEqual, Tolerances)
{
    const Mode m = filmmode(TE, 0);
    Mode o = m;
    EXPECT_EQ(m.equal(m), 1);
    EXPECT_EQ(m.equal(o), 1);
    const Mode w = walled(LIMD);
    Mode v = w;
    // The two shifts bracket the tolerance on a wall position: 2e-7 counts as a difference, 5e-8
    // does not.
    v.bp_t = w.bp_t + 2e-7;
    EXPECT_EQ(w.equal(v), 0);
    v.bp_t = w.bp_t + 5e-8;
    EXPECT_EQ(w.equal(v), 1);
    // v is reset from w before each group of changes, so that every verdict depends on one altered
    // member.
    v = w;
    v.betaq += 2e-7;
    EXPECT_EQ(w.equal(v), 0);
    v = w;
    v.pol = TE;
    EXPECT_EQ(w.equal(v), 0);
    v = w;
    v.ky = Complex(0.0, 4e-4);  // squared modulus 1.6e-7
    EXPECT_EQ(w.equal(v), 0);
    // The squared modulus is 4e-8, below the limit that 1.6e-7 exceeds. The limit thus applies to
    // the square, not to the difference itself.
    v.ky = Complex(2e-4, 0.0);
    EXPECT_EQ(w.equal(v), 1);
    v = w;
    v.wg.n(1) += 1e-6;
    EXPECT_EQ(w.equal(v), 0);
    // Fields, labels and orders are not compared.
    v = w;
    v.ord = 40;
    v.piece[1].A *= 2.0;
    EXPECT_EQ(w.equal(v), 1);
}

TEST(ModeExtent, WallsOrDecayWindow)
{
    const Mode w = walled(LIMN);
    // Between walls the extent is the wall interval whatever the factor, even for 10, which is
    // above any relative field level.
    for (double fac : {1e-3, 0.5, 10.0}) {
        const Interval e = w.extent(fac);
        EXPECT_EQ(e.x0, -2.0);
        EXPECT_EQ(e.x1, 3.0);
    }
    for (Polarization p : {TE, TM}) {
        const Mode m = filmmode(p, 0);
        const Interval e = m.extent(1e-3);
        EXPECT_LT(e.x0, 0.0);
        EXPECT_GT(e.x1, 1.2);
        // In the open slab the window ends where the tail has fallen to the given fraction of the
        // maximum, here 0.001 maxF on either side.
        EXPECT_NEAR(std::fabs(m.field(e.x0)), 1e-3 * m.maxF, 1e-10 * m.maxF);
        EXPECT_NEAR(std::fabs(m.field(e.x1)), 1e-3 * m.maxF, 1e-10 * m.maxF);
        // The sign of the factor is ignored: -1e-3 must give exactly the same window as 1e-3.
        const Interval e2 = m.extent(-1e-3);
        EXPECT_EQ(e2.x0, e.x0);
        EXPECT_EQ(e2.x1, e.x1);
    }
}

TEST(ModeTranslate, ShiftsSlabFieldAndWalls)
{
    const double dx = 2.75;
    for (const Mode& m : {filmmode(TM, 1), walled(LIMD)}) {
        Mode t = m;
        t.translate(dx);
        // Exact equality holds because the expected value is formed by the same single addition.
        // The field further down is compared with a tolerance, since its argument is rounded.
        EXPECT_EQ(t.wg.hx(0), m.wg.hx(0) + dx);
        EXPECT_EQ(t.wg.hx(1), m.wg.hx(1) + dx);
        EXPECT_EQ(t.bp_b, m.bp_b + dx);
        EXPECT_EQ(t.bp_t, m.bp_t + dx);
        EXPECT_EQ(t.betaq, m.betaq);
        for (double x : {-1.5, 0.1, 0.8, 2.5})
            EXPECT_NEAR(t.field(x + dx), m.field(x), 1e-12 * m.maxF) << x;
    }
}

}  // namespace
