/*
 * Places a window of a given size beside the main window, always within the screen.
 */
#include "app/window_placement.h"

#include <algorithm>

namespace ktr {

QRect place_beside(const QRect& main, QSize size, const QRect& screen, int gap)
{
    size = size.boundedTo(screen.size());
    // QRect's right() is the last pixel column: with screen right 1919, main right 999 and gap 10,
    // 910 columns are free, so a 900-wide window starts at 1010.
    const int room_right = screen.right() - main.right() - gap;
    const int room_left = main.left() - gap - screen.left();
    int left = 0;
    if (room_right >= size.width()) left = main.right() + 1 + gap;
    else if (room_left >= size.width()) left = main.left() - gap - size.width();
    else if (room_right >= room_left) left = screen.right() + 1 - size.width();
    else left = screen.left();
    // Shrinking the size first keeps the upper bound at or above screen.top(), as std::clamp
    // requires.
    const int top = std::clamp(main.top(), screen.top(), screen.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

}  // namespace ktr
