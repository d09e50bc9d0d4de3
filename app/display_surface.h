// The display: a persistent 330 x 265 image under a user scale. Drawing goes
// into the image; the widget only shows it.
#pragma once

#include <QEvent>
#include <QImage>
#include <QWidget>

#include <cstdint>

#include "display/markers.h"
#include "output/display_picture.h"
#include "display/user_scale.h"

namespace ktr {

class DisplaySurface : public QWidget {
    Q_OBJECT
public:
    explicit DisplaySurface(QWidget* parent = nullptr);

    // Width of the sunken border around the picture, in pixels.
    static constexpr int border = 2;

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // Replaces the whole picture (sized to the display) and shows it.
    void set_image(const QImage& picture);
    // Puts the background back over the whole picture (the start of every
    // redraw), without reallocating the image.
    void restore_background(const QImage& background);
    // Shows what has been drawn into the image since.
    void refresh() { update(); }

    // The colour the texts on the display are printed in (its ForeColor),
    // 0x00BBGGRR: black, but for the time an overlay is drawn.
    std::int32_t text_rgb() const { return text_rgb_; }
    void set_text_rgb(std::int32_t rgb) { text_rgb_ = rgb; }

    const UserScale& scale() const { return scale_; }
    void set_scale(const UserScale& scale) { scale_ = scale; }

    // Sends a mouse event at the point (x, y) of the current user scale, as
    // the pointer would.
    void inject_mouse(QEvent::Type type, Qt::MouseButton button, double x, double y);

signals:
    // Positions in the user scale in force when the event arrives.
    void mouse_pressed(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void mouse_moved(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, double x, double y);
    void mouse_released(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ScalePoint to_scale(const QPointF& widget_pos) const;

    QImage image_;
    UserScale scale_;
    std::int32_t text_rgb_ = display_text_rgb;
};

}  // namespace ktr
