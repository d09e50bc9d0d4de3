// The display: shows the instrument's canvas (its 330 x 265 picture) in a
// sunken border, and reports the mouse in the canvas's user scale.
#pragma once

#include <QEvent>
#include <QImage>
#include <QWidget>

#include "instrument/display_canvas.h"

namespace ktr {

class DisplaySurface : public QWidget {
    Q_OBJECT
public:
    DisplaySurface(const DisplayCanvas& canvas, QWidget* parent = nullptr);

    // Width of the sunken border around the picture, in pixels.
    static constexpr int border = 2;

    const QImage& image() const { return canvas_.image(); }
    const UserScale& scale() const { return canvas_.scale(); }
    std::int32_t text_rgb() const { return canvas_.text_rgb(); }

    // Shows the canvas as it now stands (repainting the picture only).
    void show_canvas();
    // Where the picture stands in the surface, inside the border.
    QRect picture_rect() const;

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

    const DisplayCanvas& canvas_;
};

}  // namespace ktr
