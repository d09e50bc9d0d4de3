// One-pixel lines into a 32-bit picture: both ends drawn, the walk of the
// steep and the shallow case, and clipping that never writes outside.

#include <vector>

#include <gtest/gtest.h>

#include "display/raster_lines.h"

namespace {

constexpr std::uint32_t ground = 0xFFFFFFFF;
constexpr std::uint32_t ink = 0xFF0000FF;

// A 20 x 10 picture inside a larger block, so that any write outside the
// picture shows in the guard around it.
struct Picture {
    static constexpr int guard = 8;
    static constexpr int width = 20, height = 10, stride = width + 2 * guard;
    std::vector<std::uint32_t> block = std::vector<std::uint32_t>(static_cast<std::size_t>(stride * (height + 2 * guard)), ground);
    ktr::PixelBuffer buffer() { return {block.data() + guard * stride + guard, width, height, stride}; }
    std::uint32_t at(int x, int y) const { return block[static_cast<std::size_t>((y + guard) * stride + x + guard)]; }
    int inked() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += at(x, y) == ink;
        return n;
    }
    bool guard_clean() const
    {
        for (int y = -guard; y < height + guard; ++y)
            for (int x = -guard; x < width + guard; ++x)
                if ((x < 0 || y < 0 || x >= width || y >= height) && at(x, y) != ground) return false;
        return true;
    }
};

TEST(RasterLines, BothEndsAndEveryStepBetween)
{
    struct Case { ktr::PixelPos a, b; std::vector<ktr::PixelPos> pixels; };
    const Case cases[] = {
        {{2, 3}, {2, 3}, {{2, 3}}},
        {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {{4, 6}, {4, 2}, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // Nearly upright: half the run in each column.
        {{7, 2}, {8, 7}, {{7, 2}, {7, 3}, {7, 4}, {8, 5}, {8, 6}, {8, 7}}},
        {{8, 7}, {7, 2}, {{8, 7}, {8, 6}, {8, 5}, {7, 4}, {7, 3}, {7, 2}}},
        // Shallow: the walk along x.
        {{0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
    };
    for (const auto& c : cases) {
        Picture p;
        ktr::draw_line(p.buffer(), c.a, c.b, ink);
        EXPECT_EQ(p.inked(), static_cast<int>(c.pixels.size())) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        for (const auto& px : c.pixels) EXPECT_EQ(p.at(px.x, px.y), ink) << px.x << "," << px.y;
    }
}

TEST(RasterLines, ClippedToThePictureAndNeverBeyond)
{
    struct Case { ktr::PixelPos a, b; int inked; };
    const Case cases[] = {
        {{-5, 4}, {25, 4}, 20},                 // across the whole width
        {{3, -1000000}, {3, 1000000}, 10},      // far beyond both edges
        {{-10, -10}, {-1, 30}, 0},              // wholly outside
        {{25, 0}, {40, 9}, 0},
        {{0, 9}, {0, 10}, 1},                   // ends one row below the picture
        {{-1000000, -1000000}, {1000000, 1000000}, 10},
    };
    for (const auto& c : cases) {
        Picture p;
        ktr::draw_line(p.buffer(), c.a, c.b, ink);
        EXPECT_EQ(p.inked(), c.inked) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        EXPECT_TRUE(p.guard_clean());
    }
}

TEST(RasterLines, APolylineJoinsItsPoints)
{
    Picture p;
    const ktr::PixelPos points[] = {{0, 5}, {5, 0}, {10, 9}, {19, 9}};
    ktr::draw_polyline(p.buffer(), points, 4, ink);
    for (const auto& pt : points) EXPECT_EQ(p.at(pt.x, pt.y), ink);
    EXPECT_EQ(p.at(15, 9), ink);
    EXPECT_TRUE(p.guard_clean());
    Picture q;
    ktr::draw_polyline(q.buffer(), points, 1, ink);
    EXPECT_EQ(q.inked(), 0) << "one point is no segment";
}

}  // namespace
