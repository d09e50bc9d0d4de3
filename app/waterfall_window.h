// The waterfall's own window beside the main window: the pane the
// instrument draws (newest sweep on top), the time down its left side, the
// colour scale with its levels on its right, the two bars that bound the
// colour map, and the capture time of a sweep clicked while paused.
#pragma once

#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>

namespace ktr {

class Instrument;
class PanelBinding;

class WaterfallView : public QWidget {
    Q_OBJECT
public:
    WaterfallView(Instrument& instrument, QWidget* parent);
    // Where the pane stands in the view.
    QRect pane_rect() const;
    QSize sizeHint() const override;
    // A row was added: the pane and its times are painted again, soon.
    void rows_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void repaint_rows();
    int left_margin() const;
    int top_margin() const;
    int right_margin() const;
    Instrument& instrument_;
    QTimer repaint_;
    std::optional<int> pressed_row_;
    // What the colour scale was last painted for.
    int scale_low_ = -1;
    int scale_high_ = -1;
    std::string scale_unit_;
};

class WaterfallWindow : public QWidget {
    Q_OBJECT
public:
    // Registers its controls with `binding` (before the binding binds).
    WaterfallWindow(Instrument& instrument, PanelBinding& binding, QWidget* parent);
    WaterfallView* view() const { return view_; }

signals:
    // The window's close box.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WaterfallView* view_ = nullptr;
};

}  // namespace ktr
