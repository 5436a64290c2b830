// Quadridirectional field: the four borders, inputs, amplitudes, powers and inspection.

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "quep/quepfld.h"
#include "tests/quep/queptest.h"

using queptest::msg;

namespace {

QuepField field3()
{
    // Three modes in every segment of both fields.
    return QuepField(queptest::straight(), TE, Interval(-2.0, 2.0), 3, Interval(-2.5, 2.5), 3, 1);
}

}  // namespace

TEST(QuepFieldBorders, PortsAndModesOfTheFourSides)
{
    const QuepField q = field3();
    // LEFT and RIGHT: the guide's slab along x; BOTTOM and TOP: homogeneous cladding
    // slices along z.
    EXPECT_DOUBLE_EQ(q.port(LEFT).n(1), 1.5);
    EXPECT_DOUBLE_EQ(q.port(RIGHT).n(1), 1.5);
    EXPECT_DOUBLE_EQ(q.port(BOTTOM).n(1), 1.0);
    EXPECT_DOUBLE_EQ(q.port(TOP).n(1), 1.0);
    EXPECT_EQ(q.modes(LEFT).num, 3);
    // The modes of the TOP border are slab modes along z between walls at cwz.
    const ModeArray mt = q.modes(TOP);
    EXPECT_NEAR(mt(0).bp_b, -2.5, 1e-12);
    EXPECT_NEAR(mt(0).bp_t, 2.5, 1e-12);
}

TEST(QuepFieldBorders, InputsGoToTheMappedPort)
{
    QuepField q = field3();
    q.input(BOTTOM, Complex(0.25, 0.5), 1);
    q.input(TOP, Complex(2.0), 0);
    q.input(LEFT, Complex(1.0), 0);
    const Cvector vb = q.v.f(0, SBRIGHT);
    EXPECT_DOUBLE_EQ(vb(1).re, 0.25);
    EXPECT_DOUBLE_EQ(vb(1).im, 0.5);
    EXPECT_DOUBLE_EQ(q.v.b(q.v.s.nz + 1, SBLEFT)(0).re, 2.0);
    EXPECT_DOUBLE_EQ(q.Pin(LEFT), 1.0);
    EXPECT_DOUBLE_EQ(q.Pin(RIGHT), 0.0);
    EXPECT_DOUBLE_EQ(q.Pin(TOP), 4.0);
    EXPECT_NEAR(q.Pin(BOTTOM), 0.3125, 1e-15);
    // Invalid borders: no change, zero amplitude and power.
    QuepField r(q);
    r.input(static_cast<CBorder>(5), Complex(1.0), 0);
    r.input(static_cast<CBorder>(-1), Complex(1.0), r.modes(LEFT)(0));
    EXPECT_DOUBLE_EQ(r.Pin(LEFT), 1.0);
    EXPECT_DOUBLE_EQ(r.Pin(BOTTOM), q.Pin(BOTTOM));
    EXPECT_EQ(r.Pout(static_cast<CBorder>(4)), 0.0);
    EXPECT_EQ(r.Pout(static_cast<CBorder>(-1)), 0.0);
    EXPECT_EQ(r.Pin(static_cast<CBorder>(9)), 0.0);
    EXPECT_EQ(r.Aout(static_cast<CBorder>(7), 0).sqabs(), 0.0);
}

TEST(QuepFieldBordersDeathTest, InvalidBordersAndOrders)
{
    QuepField q = field3();
    EXPECT_EXIT(q.port(static_cast<CBorder>(4)), ::testing::ExitedWithCode(1),
                msg("port, boundary type"));
    EXPECT_EXIT(q.modes(static_cast<CBorder>(-2)), ::testing::ExitedWithCode(1),
                msg("modes, boundary type"));
    EXPECT_EXIT(q.inspect(static_cast<CBorder>(4)), ::testing::ExitedWithCode(1),
                "^\nquepfld: modes, boundary type\\.\n$");
    // The bidirectional unit's own message, naming its port.
    EXPECT_EXIT(q.input(BOTTOM, Complex(1.0), 3), ::testing::ExitedWithCode(1),
                "bepfld: input: order, SBLEFT\\.");
}

TEST(QuepFieldBorders, InspectListsTheFourBordersInOrder)
{
    QuepField q = field3();
    q.input(LEFT, Complex(0.0, 2.0), 0);
    testing::internal::CaptureStderr();
    q.inspect();
    const std::string out = testing::internal::GetCapturedStderr();
    const ModeArray ml = q.modes(LEFT);
    char first[128];
    snprintf(first, sizeof(first), "L[0] %s bq = %g  |A_in| = %g  |A_out| = %g\n", ml(0).ids,
             ml(0).betaq, 2.0, 0.0);
    EXPECT_EQ(out.compare(0, strlen(first), first), 0) << out;
    // Four blocks of three lines, each followed by an empty line, in the order L, T, R, B.
    std::string letters;
    size_t p = 0;
    int lines = 0, empty = 0;
    while (p < out.size()) {
        const size_t e = out.find('\n', p);
        const std::string line = out.substr(p, e - p);
        if (line.empty()) {
            ++empty;
        } else {
            ++lines;
            if (letters.empty() || letters.back() != line[0]) letters += line[0];
        }
        p = e + 1;
    }
    EXPECT_EQ(letters, "LTRB");
    EXPECT_EQ(lines, 12);
    EXPECT_EQ(empty, 4);
}
