/*
 * Paints the canvas image inside a sunken frame and converts positions between widget pixels and
 * the canvas's user scale, in both directions. Real mouse events and injected ones take the same
 * path through the event handlers to the signals.
 */
#include "app/display_surface.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFrame>

namespace ktr {

DisplaySurface::DisplaySurface(const DisplayCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas)
{
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    // The paint event covers every pixel itself, so Qt need not clear the background first; mouse
    // tracking lets moves with no button held be reported too.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect DisplaySurface::picture_rect() const
{
    // deviceIndependentSize divides the image's pixels by its device pixel ratio, so the rect is
    // in widget coordinates.
    return QRect(QPoint(border, border), canvas_.image().deviceIndependentSize().toSize());
}

void DisplaySurface::show_canvas() { update(picture_rect()); }

void DisplaySurface::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect picture = picture_rect();
    // A new picture repaints only itself; the border, and whatever the
    // picture leaves bare, only when they are uncovered.
    if (!picture.contains(event->rect())) {
        for (const QRect& bare : QRegion(rect()).subtracted(picture)) p.fillRect(bare, palette().window());
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.frameShape = QFrame::Panel;
        frame.state |= QStyle::State_Sunken;
        frame.lineWidth = border;
        frame.midLineWidth = 0;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
    }
    p.drawImage(border, border, canvas_.image());
}

ScalePoint DisplaySurface::to_scale(const QPointF& widget_pos) const
{
    // Subtracting the border makes the picture's top-left pixel column 0, row 0 of the scale.
    return canvas_.scale().from_pixel(widget_pos.x() - border, widget_pos.y() - border);
}

void DisplaySurface::mousePressEvent(QMouseEvent* event)
{
    const auto p = to_scale(event->position());
    emit mouse_pressed(event->button(), event->modifiers(), p.x, p.y);
}

void DisplaySurface::mouseMoveEvent(QMouseEvent* event)
{
    const auto p = to_scale(event->position());
    emit mouse_moved(event->buttons(), event->modifiers(), p.x, p.y);
}

void DisplaySurface::mouseReleaseEvent(QMouseEvent* event)
{
    const auto p = to_scale(event->position());
    emit mouse_released(event->button(), event->modifiers(), p.x, p.y);
}

void DisplaySurface::inject_mouse(QEvent::Type type, Qt::MouseButton button, double x, double y)
{
    const auto px = canvas_.scale().to_pixel(x, y);
    const QPointF local(px.column + border, px.row + border);
    const QPointF global = mapToGlobal(local);
    // As in Qt's own events, a move carries no button of its own, and after a release the button
    // is no longer held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(this, &event);
}

}  // namespace ktr
