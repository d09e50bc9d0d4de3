// The display's picture: a persistent 330 x 265 image under a user scale,
// and the colour its texts are printed in. The redraw draws into it; the
// window only shows it.
#pragma once

#include <QImage>

#include <cstdint>

#include "display/user_scale.h"
#include "output/display_picture.h"

namespace ktr {

class DisplayCanvas {
public:
    DisplayCanvas();

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // Replaces the whole picture (drawn onto white at the display's size).
    void set_image(const QImage& picture);
    // Puts the background back over the whole picture (the start of every
    // redraw), without reallocating the image.
    void restore_background(const QImage& background) { copy_picture(background, image_); }

    // The colour the texts on the display are printed in (its ForeColor),
    // 0x00BBGGRR: black, but for the time an overlay is drawn.
    std::int32_t text_rgb() const { return text_rgb_; }
    void set_text_rgb(std::int32_t rgb) { text_rgb_ = rgb; }

    const UserScale& scale() const { return scale_; }
    void set_scale(const UserScale& scale) { scale_ = scale; }

private:
    QImage image_;
    UserScale scale_;
    std::int32_t text_rgb_ = display_text_rgb;
};

}  // namespace ktr
