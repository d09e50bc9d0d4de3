// The picture of the analyzer's graticule, the ground of every redraw.
#pragma once

#include <cstdint>
#include <vector>

namespace ktr {

inline constexpr int graticule_width = 330;
inline constexpr int graticule_height = 265;

// Pixel colours as 0xRRGGBB.
inline constexpr std::uint32_t graticule_ground = 0xFFFFFF;
inline constexpr std::uint32_t graticule_line = 0xBFBFFF;  // RGB(191,191,255)
inline constexpr std::uint32_t graticule_edge = 0xDFDFDF;  // RGB(223,223,223)

// Rows from the top, each row of columns from the left: 330 x 265 pixels.
std::vector<std::uint32_t> make_graticule();

}  // namespace ktr
