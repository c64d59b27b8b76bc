// Clamping, pixel reading and the running sample statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "screen_fixture.h"
#include "tintora.h"

namespace {

// Puts known pixels on a small screen, has the program read or sample them, and checks the channel
// values and the global count, sums and averages that result. SUB_ADDSAMPLE builds on whatever
// those globals hold, so tests start from zero or seed them to reach huge counts without billions
// of calls.
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();
constexpr uint32_t count_max = std::numeric_limits<uint32_t>::max();

struct Rgb {
    int16_t r = -7, g = -7, b = -7;  // not a channel value, so a missed write shows
    bool operator==(const Rgb&) const = default;
};

Rgb read_rgb(int32_t x, int32_t y) {
    Rgb c;
    // The channels come back through the last three arguments, so they need variables to write to.
    SUB_GETPIXELRGB(x, y, c.r, c.g, c.b);
    return c;
}

void expect_statistics(uint32_t count, double sum_r, double sum_g, double sum_b,
                       double avg_r, double avg_g, double avg_b) {
    EXPECT_EQ(__ULONG_SAMPLECOUNT, count);
    // Exact equality is sound for the sums: they are whole numbers far below 2^53, which a double
    // holds without rounding.
    EXPECT_EQ(__DOUBLE_SUMR, sum_r);
    EXPECT_EQ(__DOUBLE_SUMG, sum_g);
    EXPECT_EQ(__DOUBLE_SUMB, sum_b);
    EXPECT_EQ(__DOUBLE_AVGR, avg_r);
    EXPECT_EQ(__DOUBLE_AVGG, avg_g);
    EXPECT_EQ(__DOUBLE_AVGB, avg_b);
}

class Samples : public ::testing::Test {
protected:
    void SetUp() override { clear_program_state(); }
    // Opaque black, so a pixel that a test leaves alone samples as 0, 0, 0. Clearing the program
    // state does not touch this image.
    platform::Image& screen = make_screen(4, 3, 0xFF000000);
};

}  // namespace

TEST(Clamp, LimitsToBothBoundsInclusiveAndLowerBoundWinsWhenCrossed) {
    struct Case { int32_t v, lo, hi, expected; };
    // With crossed bounds the lower one is tested first: 4 in 5..3 is below 5 and gives 5, whereas
    // 5 is not below 5 but is above 3 and gives 3.
    const Case cases[] = {
        {-1, 0, 99, 0}, {0, 0, 99, 0}, {50, 0, 99, 50}, {99, 0, 99, 99}, {100, 0, 99, 99},
        {int_min, 0, 99, 0}, {int_max, 0, 99, 99},
        {int_min, 0, 0, 0}, {-1, 0, 0, 0}, {1, 0, 0, 0}, {int_max, 0, 0, 0},
        {4, 5, 3, 5}, {5, 5, 3, 3}, {9, 5, 3, 3},
        {int_min, 0, -1, 0}, {-1, 0, -1, 0}, {0, 0, -1, -1}, {int_max, 0, -1, -1},
        {int_min, int_min, int_max, int_min}, {int_max, int_min, int_max, int_max},
    };
    for (const Case& c : cases) {
        // A variable of its own, so the check after the call can show that clamping left its
        // argument unchanged.
        int32_t v = c.v;
        EXPECT_EQ(FUNC_CLAMP(v, c.lo, c.hi), c.expected) << c.v << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(v, c.v);
    }
}

TEST_F(Samples, ReadingSplitsThePixelIgnoringAlphaAndOutsideReadsWhite) {
    screen.row(0)[0] = 0xFF336699;
    screen.row(0)[1] = 0x80336699;
    screen.row(0)[2] = 0x00000000;
    screen.row(2)[3] = 0xFFFFFFFF;
    EXPECT_EQ(read_rgb(0, 0), (Rgb{51, 102, 153}));
    EXPECT_EQ(read_rgb(1, 0), (Rgb{51, 102, 153}));
    EXPECT_EQ(read_rgb(2, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(read_rgb(3, 2), (Rgb{255, 255, 255}));
    // One step beyond each of the four sides, then the extreme integers, where careless index
    // arithmetic would overflow.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {int_min, int_max}})
        EXPECT_EQ(read_rgb(x, y), (Rgb{255, 255, 255})) << x << "," << y;
}

TEST_F(Samples, FirstSampleLeavesTheHoverValuesAlone) {
    __INTEGER_HOVERR = __INTEGER_HOVERG = __INTEGER_HOVERB = 9;
    screen.row(1)[2] = 0xFF336699;
    SUB_ADDSAMPLE(2, 1);
    expect_statistics(1, 51, 102, 153, 51, 102, 153);
    EXPECT_EQ(__INTEGER_HOVERR + __INTEGER_HOVERG + __INTEGER_HOVERB, 27);
}

TEST_F(Samples, AveragesAreFreshQuotientsOfTheSums) {
    screen.row(0)[1] = 0xFFFFFFFF;
    SUB_ADDSAMPLE(0, 0);
    SUB_ADDSAMPLE(1, 0);
    expect_statistics(2, 255, 255, 255, 127.5, 127.5, 127.5);

    // Resets the statistics but not the screen, so earlier pixels stay and the next samples use
    // another row.
    clear_program_state();
    screen.row(1)[0] = 0xFF010000;
    screen.row(1)[1] = 0xFF020000;
    for (int32_t x : {0, 1, 1}) SUB_ADDSAMPLE(x, 1);
    // Red is 1 + 2 + 2 = 5 over three samples.
    expect_statistics(3, 5, 0, 0, 5.0 / 3.0, 0, 0);
    EXPECT_EQ(__DOUBLE_AVGR, 1.6666666666666667);

    clear_program_state();
    screen.row(2)[2] = 0xFF0B7DF1;
    // Adjusting a running mean 1000 times could gather rounding errors; dividing 11000 by 1000
    // gives exactly 11.
    for (int i = 0; i < 1000; ++i) SUB_ADDSAMPLE(2, 2);
    expect_statistics(1000, 11000, 125000, 241000, 11, 125, 241);
}

TEST_F(Samples, OutsideTheScreenASampleCountsAsWhite) {
    SUB_ADDSAMPLE(-1, 0);
    expect_statistics(1, 255, 255, 255, 255, 255, 255);
}

TEST_F(Samples, CountAbove31BitsDividesAsUnsigned) {
    // The next sample makes it 3,000,000,000, which as a signed 32-bit number would be negative
    // and turn the average negative too. The sum grows by 200 to 600,000,000,000, and the quotient
    // is 200.
    __ULONG_SAMPLECOUNT = 2'999'999'999u;
    __DOUBLE_SUMR = 599'999'999'800.0;
    screen.row(0)[0] = 0xFFC80000;
    SUB_ADDSAMPLE(0, 0);
    expect_statistics(3'000'000'000u, 600'000'000'000.0, 0, 0, 200, 0, 0);
}

TEST_F(Samples, LastCountTakesOneMoreSampleThenNoFurther) {
    __ULONG_SAMPLECOUNT = count_max - 1;
    // 255 times the seeded count of 4,294,967,294, as if all samples so far had been white.
    __DOUBLE_SUMR = __DOUBLE_SUMG = __DOUBLE_SUMB = 1'095'216'659'970.0;
    screen.row(0)[0] = 0xFFFFFFFF;
    SUB_ADDSAMPLE(0, 0);
    constexpr double full_sum = 1'095'216'660'225.0;
    expect_statistics(count_max, full_sum, full_sum, full_sum, 255, 255, 255);

    // The count is at its maximum and one more would wrap it to 0, the divisor of the averages.
    // The sample is dropped whole, so the sums stay in step with the count.
    SUB_ADDSAMPLE(1, 0);  // black
    expect_statistics(count_max, full_sum, full_sum, full_sum, 255, 255, 255);
}
