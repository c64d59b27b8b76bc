// The fast image copy and frame hand-over against the plain reference
// path: random runs of the main loop's operations must give the same screen
// after every step, the same pixel reads, and the same frames shown by the
// window (one in memory, served as the real one is), whichever path runs
// them; and on both paths the window must show just what the screen held at
// each hand-over.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "blend.h"
#include "draw.h"
#include "frames.h"
#include "image.h"
#include "memory_window.h"
#include "text.h"

namespace {

enum class Op { copy, box, filled_box, line, circle, text, read, hand_over, new_screen };

struct Step {
    Op op;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t colour = 0;
    size_t source = 0;  // copy: which of the sources
    std::string text = {};
};

struct Geometry {
    int32_t width, height;
};

// The sources every run copies, by how their alpha goes: all opaque, all
// transparent, partly transparent everywhere, and runs of the three; one of
// each at the screen's size, and a smaller and a larger mixed one for copies
// that cover part of the screen or hang over its edges.
enum class Alpha { opaque, transparent, translucent, mixed };
struct SourceKind {
    Alpha alpha;
    int32_t width_percent, height_percent;
};
constexpr SourceKind source_kinds[] = {
    {Alpha::opaque, 100, 100}, {Alpha::transparent, 100, 100}, {Alpha::translucent, 100, 100},
    {Alpha::mixed, 100, 100},  {Alpha::mixed, 60, 70},         {Alpha::translucent, 130, 150},
};

uint32_t source_pixel(Alpha kind, std::mt19937& random, uint32_t& run_alpha) {
    const uint32_t rgb = uint32_t(random() & 0xFFFFFF);
    switch (kind) {
    case Alpha::opaque: return 0xFF000000 | rgb;
    case Alpha::transparent: return rgb;
    case Alpha::translucent: return uint32_t(1 + random() % 254) << 24 | rgb;
    case Alpha::mixed:
        if (random() % 9 == 0) {
            const uint32_t pick = random() % 3;
            run_alpha = pick == 0 ? 0 : pick == 1 ? 255 : uint32_t(1 + random() % 254);
        }
        return run_alpha << 24 | rgb;
    }
    return 0;
}

int32_t make_source(const SourceKind& kind, Geometry screen, uint32_t seed) {
    const int32_t w = std::max(1, screen.width * kind.width_percent / 100);
    const int32_t h = std::max(1, screen.height * kind.height_percent / 100);
    const int32_t handle = func__newimage(w, h, 32);
    std::mt19937 random(seed);
    uint32_t run_alpha = 255;
    for (uint32_t& p : platform::image_of(handle)->pixels) p = source_pixel(kind.alpha, random, run_alpha);
    return handle;
}

// Episodes of passes as the main loop runs them: the same source copied to
// the same place pass after pass, long enough for partly transparent pixels
// to come to rest (they take up to 160 copies), with a few drawings and a
// read in each pass; between episodes, sometimes a new screen.
std::vector<Step> make_steps(Geometry g, uint32_t seed, int episodes, std::span<const int> passes) {
    std::mt19937 random(seed);
    const auto coord = [&](int32_t size) { return int32_t(random() % uint32_t(size + 40)) - 20; };
    const auto colour = [&] {
        const uint32_t alpha[] = {0, 255, 255, 150, 1, 254, 128};
        return uint32_t(alpha[random() % 7] << 24 | (random() & 0xFFFFFF));
    };
    std::vector<Step> steps;
    for (int e = 0; e < episodes; ++e) {
        Step copy{Op::copy};
        copy.source = random() % std::size(source_kinds);
        if (random() % 3 == 0) copy.x1 = coord(g.width) - g.width / 2, copy.y1 = coord(g.height) - g.height / 2;
        const int n = passes[random() % passes.size()];
        for (int pass = 0; pass < n; ++pass) {
            steps.push_back(copy);
            for (int d = int(random() % 4); d > 0; --d) {
                Step s{Op(1 + random() % 6), coord(g.width), coord(g.height), coord(g.width), coord(g.height),
                       colour()};
                if (s.op == Op::text) s.text = std::string(1 + random() % 12, char('A' + random() % 26));
                steps.push_back(s);
            }
            steps.push_back({Op::read, coord(g.width), coord(g.height)});
            if (random() % 4 != 0) steps.push_back({Op::hand_over});
        }
        if (random() % 5 == 0) steps.push_back({Op::new_screen});
    }
    return steps;
}

struct Outcome {
    std::vector<size_t> screen_hashes;  // after every step
    std::vector<double> reads;
    std::vector<size_t> frame_hashes;   // what the window shows after each hand-over
    std::vector<uint32_t> last_screen;  // as the last step run left it
};

size_t hash_of(const std::vector<uint32_t>& pixels) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(uint32_t)));
}

// Runs the first `count` steps on fresh images, on the reference path or the
// fast one. The reference path also blends with the scalar kernel, the
// plainest there is.
Outcome run(const std::vector<Step>& steps, size_t count, Geometry g, bool reference) {
    platform::use_reference_paths(reference);
    const std::string fastest = platform::blend_kernels().back().name;
    platform::use_blend_kernel(reference ? "scalar" : fastest);

    std::vector<int32_t> sources;
    for (size_t i = 0; i < std::size(source_kinds); ++i) sources.push_back(make_source(source_kinds[i], g, uint32_t(i)));
    std::vector<int32_t> screens{func__newimage(g.width, g.height, 32)};
    sub_screen(screens.back());
    platform::FrameExchange exchange;
    MemoryWindow window(exchange);

    Outcome out;
    for (size_t i = 0; i < count; ++i) {
        const Step& s = steps[i];
        switch (s.op) {
        case Op::copy: sub__putimage(float(s.x1), float(s.y1), sources[s.source]); break;
        case Op::box: sub_line(float(s.x1), float(s.y1), float(s.x2), float(s.y2), s.colour, platform::BOX); break;
        case Op::filled_box:
            sub_line(float(s.x1), float(s.y1), float(s.x2), float(s.y2), s.colour, platform::BOX_FILLED);
            break;
        case Op::line: sub_line(float(s.x1), float(s.y1), float(s.x2), float(s.y2), s.colour, platform::LINE); break;
        case Op::circle: sub_circle(s.x1, s.y1, double(s.x2 & 31), s.colour); break;
        case Op::text:
            platform::set_text_colours(screens.back(), s.colour, s.colour ^ 0x00FFFFFF);
            sub__printstring(float(s.x1), float(s.y1), s.text);
            break;
        case Op::read: out.reads.push_back(func_point(float(s.x1), float(s.y1))); break;
        case Op::hand_over:
            platform::hand_over_screen(exchange);
            window.serve();
            EXPECT_EQ(window.shown(), platform::screen_image()->pixels) << "step " << i;
            out.frame_hashes.push_back(hash_of(window.shown()));
            break;
        case Op::new_screen:
            screens.push_back(func__newimage(g.width, g.height, 32));
            sub_screen(screens.back());
            break;
        }
        out.screen_hashes.push_back(hash_of(platform::screen_image()->pixels));
    }
    out.last_screen = platform::screen_image()->pixels;
    for (int32_t h : sources) sub__freeimage(h);
    for (int32_t h : screens) sub__freeimage(h);
    platform::use_reference_paths(false);
    platform::use_blend_kernel(fastest);
    return out;
}

// The first step after which the two paths' screens differ, if any.
std::optional<size_t> first_divergence(const Outcome& fast, const Outcome& reference) {
    for (size_t i = 0; i < fast.screen_hashes.size(); ++i)
        if (fast.screen_hashes[i] != reference.screen_hashes[i]) return i;
    return std::nullopt;
}

// Episodes as long as the main loop's passes take to let every partly
// transparent pixel come to rest, and shorter.
constexpr int resting_passes[] = {1, 2, 3, 12, 40, 170, 200};

void expect_same_on_both_paths(Geometry g, uint32_t seed, int episodes,
                               std::span<const int> passes = resting_passes) {
    const std::vector<Step> steps = make_steps(g, seed, episodes, passes);
    const Outcome reference = run(steps, steps.size(), g, true);
    const Outcome fast = run(steps, steps.size(), g, false);
    if (const std::optional<size_t> step = first_divergence(fast, reference)) {
        // Run both again up to that step to say where the screens part.
        const Outcome f = run(steps, *step + 1, g, false), r = run(steps, *step + 1, g, true);
        for (size_t p = 0; p < f.last_screen.size(); ++p)
            if (f.last_screen[p] != r.last_screen[p]) {
                FAIL() << "seed " << seed << ": after step " << *step << " (op " << int(steps[*step].op)
                       << ") pixel " << p % size_t(g.width) << "," << p / size_t(g.width) << " is " << std::hex
                       << f.last_screen[p] << " instead of " << r.last_screen[p];
            }
        FAIL() << "seed " << seed << ": hashes part after step " << *step;
    }
    EXPECT_EQ(fast.reads, reference.reads) << "seed " << seed;
    EXPECT_EQ(fast.frame_hashes, reference.frame_hashes) << "seed " << seed;
}

}  // namespace

TEST(FastPaths, RandomPassesGiveTheReferenceScreens) {
    // Sizes that are not whole tiles, so that edge tiles are cut, and one
    // smaller than a single tile.
    for (uint32_t seed : {1u, 2u, 3u}) expect_same_on_both_paths({75, 45}, seed, 40);
    expect_same_on_both_paths({3, 2}, 6, 20);
}

TEST(FastPaths, RandomPassesOnAScreenOfManyTilesAcross) {
    // More than 64 tiles a row: the tile bits span several words.
    expect_same_on_both_paths({2100, 19}, 4, 12);
}

TEST(FastPaths, RandomPassesOnAScreenLargeEnoughToShareOut) {
    // Copies of this many pixels are blended by several threads at once.
    const int short_episodes[] = {1, 2, 3};
    expect_same_on_both_paths({1100, 520}, 5, 4, short_episodes);
}

TEST(FastPaths, ARestingImageSettlesAndItsCopyThenChangesNothing) {
    platform::use_reference_paths(false);
    const Geometry g{70, 40};
    const int32_t screen = func__newimage(g.width, g.height, 32);
    sub_screen(screen);
    const int32_t image = make_source({Alpha::translucent, 100, 100}, g, 9);
    for (int i = 0; i < 161; ++i) sub__putimage(0, 0, image);
    const std::vector<uint32_t> rested = platform::image_of(screen)->pixels;

    platform::screen_damage().clear();
    sub__putimage(0, 0, image);
    EXPECT_EQ(platform::image_of(screen)->pixels, rested);
    EXPECT_TRUE(platform::screen_damage().empty()) << "nothing blended, nothing to hand over";

    // A drawing unsettles what it touches, and only that is blended again.
    sub_line(3, 3, 5, 5, 0xFFFFFFFF, platform::BOX_FILLED);
    platform::screen_damage().clear();
    sub__putimage(0, 0, image);
    ASSERT_EQ(platform::screen_damage().rects().size(), 1u);
    EXPECT_TRUE(platform::screen_damage().rects()[0].contains({3, 3, 6, 6}));
    EXPECT_LE(platform::screen_damage().rects()[0].area(), 32 * 8);
    sub__freeimage(image);
    sub__freeimage(screen);
}
