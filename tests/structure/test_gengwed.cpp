// Tests of the enumerations, letter codes and descriptions.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "structure/gengwed.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// The entries stand in the order of their numeric values, 0 to 14, so the index k equals the
// enumerator value. FieldAndAxisLetters depends on that order, since it steps through this table
// and two letter strings with one index; the round-trip test just visits the entries.
const Fcomp ALLCOMPS[15] = {EX, EY, EZ, HX, HY, HZ, SX, SY, SZ, ER, EP, HR, HP, SR, SP};

TEST(Gengwed, EnumerationValues)
{
    // The values pinned here also explain the casts in the later tests: SP is 14, so 15 is the
    // first Fcomp out of range, and likewise 5 for FSid, 2 for Polarization and 5 for Afo.
    EXPECT_EQ(EX, 0); EXPECT_EQ(EY, 1); EXPECT_EQ(EZ, 2);
    EXPECT_EQ(HX, 3); EXPECT_EQ(HY, 4); EXPECT_EQ(HZ, 5);
    EXPECT_EQ(SX, 6); EXPECT_EQ(SY, 7); EXPECT_EQ(SZ, 8);
    EXPECT_EQ(ER, 9); EXPECT_EQ(EP, 10); EXPECT_EQ(HR, 11);
    EXPECT_EQ(HP, 12); EXPECT_EQ(SR, 13); EXPECT_EQ(SP, 14);
    EXPECT_EQ(mE, 0); EXPECT_EQ(mH, 1); EXPECT_EQ(qE, 2); EXPECT_EQ(qH, 3); EXPECT_EQ(mW, 4);
    EXPECT_EQ(TE, 0); EXPECT_EQ(TM, 1);
    EXPECT_EQ(FORW, 0); EXPECT_EQ(BACK, 1);
    EXPECT_EQ(OPEN, 0); EXPECT_EQ(LIMD, 1); EXPECT_EQ(LIMN, 2);
    EXPECT_EQ(PROPAG, 0); EXPECT_EQ(EVANESC, 1);
    EXPECT_EQ(FLD, 0); EXPECT_EQ(DER, 1);
    EXPECT_EQ(MOD, 0); EXPECT_EQ(ORG, 1); EXPECT_EQ(SQR, 2); EXPECT_EQ(REP, 3); EXPECT_EQ(IMP, 4);
    EXPECT_EQ(SBLEFT, 0); EXPECT_EQ(SBRIGHT, 1);
    EXPECT_EQ(RIGHT, 0); EXPECT_EQ(TOP, 1); EXPECT_EQ(LEFT, 2); EXPECT_EQ(BOTTOM, 3);
    EXPECT_EQ(sizeof(Fcomp), sizeof(int));
    EXPECT_EQ(sizeof(Afo), sizeof(int));
}

TEST(Gengwed, FieldAndAxisLetters)
{
    // Position k in both strings belongs to ALLCOMPS[k]: k = 13 gives 'S' and 'r', which is SR. A
    // change in the component order has to be made in the table and in both strings.
    const char* f = "EEEHHHSSSEEHHSS";
    const char* a = "xyzxyzxyzrprprp";
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(fldchr(ALLCOMPS[k]), f[k]) << k;
        EXPECT_EQ(cpchr(ALLCOMPS[k]), a[k]) << k;
    }
    EXPECT_EQ(fldchr(SR), 'S');
    EXPECT_EQ(cpchr(SR), 'r');
    EXPECT_EQ(fcomp('S', 'r'), SR);
    EXPECT_EQ(fcomp('H', 'z'), HZ);
    EXPECT_EQ(fcomp('S', 'p'), SP);
}

TEST(Gengwed, FcompInvertsLettersForAllComponents)
{
    CaptureStderr();
    // Going to the letter pair and back works because the 15 pairs are distinct. The check for
    // empty stderr afterwards matters for EY, which is also what fcomp returns on failure, so the
    // value alone would not show that the pair was recognised.
    for (Fcomp c : ALLCOMPS) EXPECT_EQ(fcomp(fldchr(c), cpchr(c)), c) << static_cast<int>(c);
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(Gengwed, FcompFallbacks)
{
    CaptureStderr();
    // Matching is case sensitive in both letters. EY is returned here as the fallback, not as a
    // match for "ey", and the message is what tells the two apart.
    EXPECT_EQ(fcomp('e', 'y'), EY);
    EXPECT_EQ(GetCapturedStderr(), "ERR: fcomp \n");
    // Reading the captured text ends the capture, so a new one has to start before the next call
    // whose message is checked.
    CaptureStderr();
    EXPECT_EQ(fcomp('E', 'Y'), EY);
    EXPECT_EQ(GetCapturedStderr(), "ERR: fcomp \n");
    CaptureStderr();
    EXPECT_EQ(fcomp('Q', 'q'), EY);
    EXPECT_EQ(GetCapturedStderr(), "ERR: fcomp \n");
}

TEST(Gengwed, LetterFallbacksWithMessages)
{
    CaptureStderr();
    // The fallback letters 'E' here and 'y' from cpchr together name Ey, the same component that
    // fcomp falls back to.
    EXPECT_EQ(fldchr(static_cast<Fcomp>(15)), 'E');
    EXPECT_EQ(GetCapturedStderr(), "ERR: fldchr \n");
    CaptureStderr();
    EXPECT_EQ(fldchr(static_cast<Fcomp>(-1)), 'E');
    EXPECT_EQ(GetCapturedStderr(), "ERR: fldchr \n");
    CaptureStderr();
    EXPECT_EQ(cpchr(static_cast<Fcomp>(15)), 'y');
    EXPECT_EQ(GetCapturedStderr(), "ERR: cpchr \n");
    CaptureStderr();
    // 'W' and, below, 'm' are also the regular letters of mW, so the message is again the sign
    // that the value 5 was not recognised.
    EXPECT_EQ(idchr(static_cast<FSid>(5)), 'W');
    EXPECT_EQ(GetCapturedStderr(), "ERR: idchr \n");
    CaptureStderr();
    EXPECT_EQ(mqchr(static_cast<FSid>(5)), 'm');
    EXPECT_EQ(GetCapturedStderr(), "ERR: mqchr \n");
}

TEST(Gengwed, SumQuantityLetters)
{
    // One capture spans the ten calls. Its empty result shows that the 'W' and 'm' for mW come
    // from a real case and not from the fallback with its message.
    CaptureStderr();
    EXPECT_EQ(idchr(mE), 'E');
    EXPECT_EQ(idchr(qE), 'E');
    EXPECT_EQ(idchr(mH), 'H');
    EXPECT_EQ(idchr(qH), 'H');
    EXPECT_EQ(idchr(mW), 'W');
    EXPECT_EQ(mqchr(mE), 'm');
    EXPECT_EQ(mqchr(mH), 'm');
    EXPECT_EQ(mqchr(mW), 'm');
    EXPECT_EQ(mqchr(qE), 'q');
    EXPECT_EQ(mqchr(qH), 'q');
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(Gengwed, PolarizationAndAfoLetters)
{
    CaptureStderr();
    EXPECT_EQ(polchr(TE), 'e');
    EXPECT_EQ(polchr(TM), 'm');
    EXPECT_EQ(polCHR(TE), 'E');
    EXPECT_EQ(polCHR(TM), 'M');
    // Unlike fldchr and cpchr, these functions fall back silently: the value 2 is treated like TE,
    // and the capture opened at the top must still be empty at the end.
    EXPECT_EQ(polchr(static_cast<Polarization>(2)), 'e');
    EXPECT_EQ(polCHR(static_cast<Polarization>(2)), 'E');
    EXPECT_EQ(principalcomp(TE), EY);
    EXPECT_EQ(principalcomp(TM), HY);
    EXPECT_EQ(principalcomp(static_cast<Polarization>(2)), EY);
    EXPECT_EQ(afochr(MOD), 'm');
    EXPECT_EQ(afochr(ORG), 'f');
    EXPECT_EQ(afochr(SQR), 'q');
    EXPECT_EQ(afochr(REP), 'r');
    EXPECT_EQ(afochr(IMP), 'i');
    // '*' is not the letter of a valid Afo, so this fallback can be recognised from the result,
    // without a message.
    EXPECT_EQ(afochr(static_cast<Afo>(5)), '*');
    EXPECT_EQ(afochr(static_cast<Afo>(-1)), '*');
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(Gengwed, RealizeComplex)
{
    // With 3 + 4i the modulus 5, its square 25, the real part 3 and the imaginary part 4 all
    // differ, so a mixed-up selector shows. ORG and REP share the real part.
    const Complex z(3.0, 4.0);
    EXPECT_EQ(realize(z, MOD), 5.0);
    EXPECT_EQ(realize(z, SQR), 25.0);
    EXPECT_EQ(realize(z, IMP), 4.0);
    EXPECT_EQ(realize(z, REP), 3.0);
    EXPECT_EQ(realize(z, ORG), 3.0);
    // For a single number an unknown selector gives 1.0, whatever the value; the vector and matrix
    // forms behave differently, as the next test shows.
    EXPECT_EQ(realize(z, static_cast<Afo>(7)), 1.0);
}

TEST(Gengwed, RealizeVectorAndMatrix)
{
    Cvector v(2);
    v(0) = Complex(3.0, 4.0);
    v(1) = Complex(-1.0, 0.5);
    const Afo foas[6] = {MOD, ORG, SQR, REP, IMP, static_cast<Afo>(7)};
    for (Afo a : foas) {
        const Dvector r = realize(v, a);
        ASSERT_EQ(r.nel, 2);
        for (int i = 0; i < 2; ++i) {
            // The elementwise forms must equal the scalar form exactly, except for the unknown
            // selector 7, where they give the modulus and the scalar form gives 1.0.
            const double expect = (a == static_cast<Afo>(7)) ? v(i).abs() : realize(v(i), a);
            EXPECT_EQ(r(i), expect) << static_cast<int>(a) << " " << i;
        }
    }
    // Pins that difference with a number: |3 + 4i| is 5, not 1.
    EXPECT_EQ(realize(v, static_cast<Afo>(7))(0), 5.0);

    // Two rows and three columns make a swap of the dimensions visible. The entries run from 1 - i
    // at (0, 0) to 2 + i at (1, 2).
    Cmatrix m(2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) m(i, j) = Complex(i + 1.0, j - 1.0);
    for (Afo a : foas) {
        const Dmatrix r = realize(m, a);
        ASSERT_EQ(r.r, 2);
        ASSERT_EQ(r.c, 3);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                const double expect = (a == static_cast<Afo>(7)) ? m(i, j).abs() : realize(m(i, j), a);
                EXPECT_EQ(r(i, j), expect);
            }
    }
}

TEST(Gengwed, ComponentDescriptions)
{
    char desc[16];
    // The return value is the text length without the terminating null: "|Ey|" has 4 characters.
    EXPECT_EQ(afocpdesc(MOD, EY, desc), 4);
    EXPECT_STREQ(desc, "|Ey|");
    EXPECT_EQ(afocpdesc(SQR, EY, desc), 6);
    EXPECT_STREQ(desc, "|Ey|^2");
    EXPECT_EQ(afocpdesc(REP, EY, desc), 5);
    EXPECT_STREQ(desc, "Re Ey");
    EXPECT_EQ(afocpdesc(IMP, EY, desc), 5);
    EXPECT_STREQ(desc, "Im Ey");
    EXPECT_EQ(afocpdesc(ORG, EY, desc), 2);
    EXPECT_STREQ(desc, "Ey");
    EXPECT_EQ(afocpdesc(SQR, HX, desc), 6);
    EXPECT_STREQ(desc, "|Hx|^2");
    EXPECT_EQ(afocpdesc(ORG, SZ, desc), 2);
    EXPECT_STREQ(desc, "Sz");
    // An unknown selector writes the bare component name, the same form as ORG.
    EXPECT_EQ(afocpdesc(static_cast<Afo>(9), HP, desc), 2);
    EXPECT_STREQ(desc, "Hp");

    // Exactly 7 bytes suffice for the longest text.
    char small[7];
    EXPECT_EQ(afocpdesc(SQR, SP, small), 6);
    EXPECT_EQ(std::string(small), "|Sp|^2");

    CaptureStderr();
    // The field letter is looked up before the axis letter, which fixes the order of the two
    // messages. Their fallbacks 'E' and 'y' then make up "|Ey|".
    EXPECT_EQ(afocpdesc(MOD, static_cast<Fcomp>(15), desc), 4);
    EXPECT_EQ(GetCapturedStderr(), "ERR: fldchr \nERR: cpchr \n");
    EXPECT_STREQ(desc, "|Ey|");
}

TEST(Gengwed, SumQuantityDescriptions)
{
    char desc[16];
    EXPECT_EQ(iddesc(mE, desc), 3);
    EXPECT_STREQ(desc, "|E|");
    EXPECT_EQ(iddesc(mH, desc), 3);
    EXPECT_STREQ(desc, "|H|");
    EXPECT_EQ(iddesc(qE, desc), 5);
    EXPECT_STREQ(desc, "|E|^2");
    EXPECT_EQ(iddesc(qH, desc), 5);
    EXPECT_STREQ(desc, "|H|^2");
    EXPECT_EQ(iddesc(mW, desc), 1);
    EXPECT_STREQ(desc, "W");
    // The buffer is filled first, so that the empty string below proves iddesc wrote a terminator
    // for the unknown value instead of leaving the old text.
    std::strcpy(desc, "xyz");
    CaptureStderr();
    EXPECT_EQ(iddesc(static_cast<FSid>(9), desc), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_STREQ(desc, "");
}

TEST(Gengwed, ResonanceCharacteristics)
{
    const Complex w(1.2, 0.001);
    // The quality factor is Re w / (2 Im w) = 1.2 / 0.002 = 600.
    EXPECT_DOUBLE_EQ(theQ(w), 600.0);
    // The factor 0.002 is 2 Im w and 1.44 is the square of Re w = 1.2.
    EXPECT_DOUBLE_EQ(FWHM_lambda(w), 0.002 * 1.883651567 / 1.44);
    // The lifetime is 1 / (2 * 0.25) = 2, and the width below is 2 * 0.25 = 0.5.
    EXPECT_EQ(tauC(0.25), 2.0);
    EXPECT_EQ(FWHM_omega(0.25), 0.5);
    // A vanishing imaginary part means division by zero, which must come through as infinity; at w
    // = 0 the last check meets 0 / 0 and expects NaN.
    EXPECT_TRUE(std::isinf(theQ(Complex(1.0, 0.0))));
    EXPECT_TRUE(std::isinf(tauC(0.0)));
    EXPECT_TRUE(std::isnan(FWHM_lambda(Complex(0.0, 0.0))));
}

TEST(Gengwed, SignedSquareRoot)
{
    // The root is taken of the magnitude and the sign is put back, so -4 gives -2 where a plain
    // square root would give NaN.
    EXPECT_EQ(sgn_sqrt(-4.0), -2.0);
    EXPECT_EQ(sgn_sqrt(0.0), 0.0);
    EXPECT_EQ(sgn_sqrt(2.25), 1.5);
}

}  // namespace
