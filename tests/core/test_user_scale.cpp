/*
 * Checks the mapping between a scale's user coordinates and picture pixels: points land on known
 * pixels, pixels map back to the points they came from, and a scale without extent collapses onto
 * one edge.
 */
#include "display/user_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The scale the traces are drawn in: 540 sample columns, +-84 level steps.
constexpr ktr::UserScale trace_scale{-20, 84, 520, -84};

// One expected landing: under this scale the point (x, y) should fall on this column and row.
struct MapCase {
    ktr::UserScale scale;
    double x, y;
    double column, row;
};

TEST(UserScale, MapsPointsToPixels)
{
    // For trace_scale, (-20, 84) lands top-left and (520, -84) on the far corner; x 250 is halfway
    // along the 540 columns, so its column 165 is half the picture width.
    const std::vector<MapCase> cases{
        {trace_scale, 250, 42, 165, 66.25},
        {trace_scale, -20, 84, 0, 0},
        {trace_scale, 520, -84, ktr::picture_width, ktr::picture_height},
        {ktr::fixed_display_scale, 500, 241, 165, 15.52734375},
        {ktr::fixed_display_scale, -40, 0, 0, ktr::picture_height},
        {ktr::startup_display_scale, 1100, 256, ktr::picture_width, 0},
        {ktr::UserScale{}, 12.5, 7, 12.5, 7},
    };
    for (const auto& c : cases) {
        const auto p = c.scale.to_pixel(c.x, c.y);
        EXPECT_DOUBLE_EQ(p.column, c.column) << "x " << c.x;
        EXPECT_DOUBLE_EQ(p.row, c.row) << "y " << c.y;
    }
}

TEST(UserScale, PixelsMapBackToTheirPoints)
{
    // Round trips both ways, fractional pixels included, must agree to within 1e-9.
    for (const auto& scale : {trace_scale, ktr::fixed_display_scale, ktr::startup_display_scale}) {
        for (double column : {0.0, 1.0, 165.0, 200.5, 329.0}) {
            for (double row : {0.0, 15.5, 132.5, 264.0}) {
                const auto point = scale.from_pixel(column, row);
                const auto back = scale.to_pixel(point.x, point.y);
                EXPECT_NEAR(back.column, column, 1e-9);
                EXPECT_NEAR(back.row, row, 1e-9);
            }
        }
        for (double x : {-20.0, 0.0, 250.0, 1040.0}) {
            const auto pixel = scale.to_pixel(x, 42.0);
            const auto point = scale.from_pixel(pixel.column, pixel.row);
            EXPECT_NEAR(point.x, x, 1e-9);
            EXPECT_NEAR(point.y, 42.0, 1e-9);
        }
    }
}

TEST(UserScale, ScaleWithoutExtentMapsToTheFirstPixel)
{
    const ktr::UserScale flat{5, 5, 5, 10};
    EXPECT_FALSE(flat.has_extent());
    EXPECT_TRUE(trace_scale.has_extent());
    const auto p = flat.to_pixel(7, 10);
    EXPECT_EQ(p.column, 0.0);
    EXPECT_DOUBLE_EQ(p.row, ktr::picture_height);
}

}  // namespace
