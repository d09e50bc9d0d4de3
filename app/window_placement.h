// Where a window opened beside the main window goes on the screen.
#pragma once

#include <QRect>
#include <QSize>

namespace ktr {

// The frame of a window of `size` (its frame included) placed beside `main`
// (the main window's frame) on a screen whose free room is `screen` (its
// available geometry), `gap` apart: to the right of the main window where
// the screen has room for it there, else to its left; where neither side has
// room, over the main window, against the screen's edge on the roomier side.
// Its top stands level with the main window's, moved down or up as far as it
// must to stay on the screen; a window larger than the screen is shrunk to
// it. The frame always lies wholly within `screen`.
QRect place_beside(const QRect& main, QSize size, const QRect& screen, int gap);

}  // namespace ktr
