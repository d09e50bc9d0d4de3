// The window's controls and menus, placed as the window's design has them.
// Places of the top-level controls and of the trace buttons are given in
// twips (15 twips to a pixel); the inside of the other groups in pixels.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "app/box_room.h"
#include "app/controls.h"
#include "app/dialog_service.h"
#include "app/main_window.h"
#include "app/panel_binding.h"
#include "app/display_surface.h"
#include "display/markers.h"
#include "files/setup_steps.h"
#include "settings/frequency_axis.h"
#include "settings/reference_level.h"

namespace ktr {
namespace {

// Design places are in twips. twips() divides each of the four numbers by 15 with integer
// division. The values used here divide evenly: twips(120, 60, 5010, 4035) gives 8, 4, 334, 269
// pixels.
constexpr int twips_per_pixel = 15;

QRect twips(int left, int top, int width, int height)
{
    return {left / twips_per_pixel, top / twips_per_pixel, width / twips_per_pixel, height / twips_per_pixel};
}

// Registers the widget with the binding under its id, then positions it. It returns the widget
// with its own type, so the caller can go on setting it up in one expression.
template <class W>
W* place(PanelBinding& form, W* widget, ControlId id, const QRect& r)
{
    form.add(id, widget);
    widget->setGeometry(r);
    return widget;
}

// The default alignment is left and vertically centred; the callers here mostly pass AlignCenter.
QLabel* label(PanelBinding& form, QWidget* parent, ControlId id, const QString& caption, const QRect& r,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = place(form, new QLabel(caption, parent), id, r);
    l->setAlignment(align);
    return l;
}

// A bordered label with centred text: the readouts.
QLabel* readout(PanelBinding& form, QWidget* parent, ControlId id, const QRect& r)
{
    // A centred, empty label drawn as a sunken panel, with the palette's base colour filled in
    // behind its text.
    auto* l = label(form, parent, id, QString(), r, Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    l->setBackgroundRole(QPalette::Base);
    return l;
}

QLineEdit* text_box(PanelBinding& form, QWidget* parent, ControlId id, const QRect& r)
{
    // Text boxes centre their text, like the readouts.
    auto* t = place(form, new QLineEdit(parent), id, r);
    t->setAlignment(Qt::AlignCenter);
    return t;
}

QGroupBox* frame(PanelBinding& form, QWidget* parent, ControlId id, const QString& caption, const QRect& r)
{
    return place(form, new QGroupBox(caption, parent), id, r);
}

// A scroll bar with the range and steps of the control list.
QScrollBar* bar(PanelBinding& form, QWidget* parent, Qt::Orientation orientation, ControlId id, const QRect& r)
{
    // The range and the small and large steps come from the id's entry in the control list; the
    // caller gives only orientation and place.
    const ControlEntry& c = control_entry(id);
    return place(form, make_scroll_bar(parent, orientation, c.start_value, c.end_value, c.small_step, c.large_step),
                 id, r);
}

QFont small_fonts(double points, bool bold = false)
{
    QFont f;
    // The design's "Small Fonts", with a plain sans-serif where it is missing.
    f.setFamilies({QStringLiteral("Small Fonts"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    // Sized in points, unlike the heading and list fonts below, which are sized in pixels.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont heading_font()
{
    QFont f = QApplication::font();
    // A pixel size, so the headings keep a 9-pixel height whatever the screen's dots per inch.
    f.setPixelSize(9);
    return f;
}

QFont list_font()
{
    // The band and reference lists line their columns up with blanks.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    // The family is only a first choice; the Monospace hint lets Qt fall back to another
    // fixed-width font.
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(9);
    return f;
}

// A box that shows a number, the heading above it, and the widest texts it
// comes to hold.
struct NumberColumn {
    QLabel* heading;
    QWidget* box;  // a line edit or a readout
    // Every text the box may come to show; only the widest one in a given font matters.
    std::vector<std::string> texts;
};

int room_of(const QWidget* box)
{
    // Any box that is not a line edit is taken as a label, so a NumberColumn's box must be one of
    // the two.
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return text_room(edit);
    return text_room(static_cast<const QLabel*>(box));
}

// How wide a box must be to show its widest text whole in `font`.
int width_for(const QWidget* box, const std::vector<std::string>& texts, const QFont& font)
{
    // A pixel to spare for rounding: a box lays its text out in fractions
    // of a pixel.
    return widest_text_width(font, texts) + box->width() - room_of(box) + 1;
}

// Places a row of number boxes with their headings above them, from `left`,
// `gap` apart, each heading as wide as its box and the gaps beside it: every
// column as wide as its box's widest text or its heading needs, a pixel
// clear of the next heading on either side. The room left up to `right`
// goes to the narrowest columns first, so that the columns come as near
// alike as it lets them. Where the row needs more, it may reach `farthest`;
// where even that is not enough, the boxes take the first of the number
// fonts the row fits in. Returns where the row ends.
int place_number_row(const std::vector<NumberColumn>& row, int left, int gap, int right, int farthest)
{
    // The fonts to try come from number_fonts, starting from the first box's font. Each pass lays
    // the row out in one font and stops at the first font whose row ends within farthest. The last
    // font is used whatever room it needs.
    const std::vector<QFont> fonts = number_fonts(row.front().box->font());
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        std::vector<int> widths;
        // end starts one gap before left, so that adding each width and gap leaves it at the right
        // edge of the last box.
        int end = left - gap;
        for (const NumberColumn& c : row) {
            const int heading = QFontMetrics(c.heading->font()).horizontalAdvance(c.heading->text());
            // A column is as wide as its box's widest text, or as its heading plus a pixel on each
            // side less the gap the heading may reach into. A heading 60 wide with a gap of 3
            // needs a box of 59.
            widths.push_back(std::max(width_for(c.box, c.texts, fonts[f]), heading + 2 - gap));
            end += widths.back() + gap;
        }
        if (end > farthest && f + 1 < fonts.size()) continue;
        // Spare room up to right goes one pixel at a time to the narrowest column, the first one
        // on a tie. Widths 60, 62, 62 with 3 pixels to spare become 62, 62, 62 and then 63, 62,
        // 62.
        for (; end < right; ++end) ++*std::min_element(widths.begin(), widths.end());
        int x = left;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const NumberColumn& c = row[i];
            // The font is changed only when a font after the first was needed.
            if (f > 0) c.box->setFont(fonts[f]);
            // Only x and width change; each box and heading keeps its top and height. The heading
            // starts gap/2 left of its box and is a gap wider than it.
            c.box->setGeometry(x, c.box->y(), widths[i], c.box->height());
            c.heading->setGeometry(x - gap / 2, c.heading->y(), widths[i] + gap, c.heading->height());
            x += widths[i] + gap;
        }
        // The row's right edge: right itself when there was room to spread, or beyond it when the
        // row needed more.
        return end;
    }
    // Reached only when number_fonts gives no font, since the last font always returns above.
    return right;
}

// Gives a box of fixed width the first of the number fonts in which its
// widest text fits.
void fit_font(QLineEdit* box, const std::vector<std::string>& texts)
{
    const std::vector<QFont> fonts = number_fonts(box->font());
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        // Stops at the first font whose widest text fits the fixed width, or at the last font even
        // if that one does not fit.
        if (width_for(box, texts, fonts[f]) <= box->width() || f + 1 == fonts.size()) {
            if (f > 0) box->setFont(fonts[f]);
            return;
        }
    }
}

// Widens a list's box, to the right, until its text shows its widest text
// whole.
void widen_list(QComboBox* list, const std::vector<std::string>& texts)
{
    // grow is how far the widest text plus a spare pixel exceeds the room of the list's text
    // field, never less than 0. A widest text of 120 in a room of 110 widens the list by 11; a
    // list already wide enough keeps its size.
    const int grow = std::max(0, widest_text_width(list->font(), texts) + 1 - text_room(list->lineEdit()));
    list->resize(list->width() + grow, list->height());
}

// The room an option button needs across: its indicator, the gap after it
// and its caption.
int option_width(const QAbstractButton* b)
{
    const QStyle* style = b->style();
    // The indicator's width, the spacing after it and the caption's advance, plus a pixel to
    // spare.
    return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b) +
           QFontMetrics(b->font()).horizontalAdvance(b->text()) + 1;
}

}  // namespace

QWidget* MainWindow::build_client_area()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client_area"));
    // Fixed size: every control below is placed at absolute coordinates inside it, none by a
    // layout.
    client->setFixedSize(client_width, client_height);
    setCentralWidget(client);

    // A 1 ms precise timer, made here but not started; a form's set_enabled on its id starts and
    // stops it.
    Timer1_ = new QTimer(this);
    binding_.add(ctl::Timer1, Timer1_);
    Timer1_->setInterval(1);
    Timer1_->setTimerType(Qt::PreciseTimer);

    // Qt stacks later siblings above earlier ones, so the build order decides which overlapping
    // control lies on top. The raise below brings Frame11, List1 and Command6 up regardless.
    build_display(client);
    build_frequency_group(client);
    build_note_pad(client);
    build_trace_frames(client);
    build_status_line(client);
    build_reference_level(client);
    build_band_select(client);
    build_level_lines(client);
    build_rate_and_filter(client);
    build_run_buttons(client);
    build_adjustments(client);
    // Runs after every builder, because it measures the frames beside the frequency group and
    // moves boxes that the earlier steps built.
    fit_number_boxes(client);

    // Panels that stand over other controls.
    for (ControlId over : {ctl::Frame11, ctl::List1, ctl::Command6})
        static_cast<QWidget*>(binding_.control(over))->raise();
    return client;
}

// The display, with the information panel inside it, and the help list and
// "Test Port" that show over it when the adapter is not found.
void MainWindow::build_display(QWidget* client)
{
    // The display draws the instrument display's canvas. The information frame is its child, so it
    // lies inside the picture and moves with it.
    Picture1_ =
        place(binding_, new DisplaySurface(instrument_->display().canvas(), client), ctl::Picture1, twips(120, 60, 5010, 4035));
    // Filled, so the picture's drawing does not show through the panel while it is open.
    auto* Frame12 = frame(binding_, Picture1_, ctl::Frame12, QString(), twips(840, 840, 3135, 2595));
    Frame12->setAutoFillBackground(true);
    {
        const ControlId names[] = {ctl::Label_maker,     ctl::Label_street, ctl::Label_city,
                                   ctl::Label_telephone, ctl::Label_fax,    ctl::Label_web};
        const QString lines[] = {
            QStringLiteral("TELVO Instruments Ltd."),
            QStringLiteral("14 Kestrel Park, Unit 3"),
            QStringLiteral("Harrowby, HB4 7RT"),
            QStringLiteral("Telephone +44 1632 960 418"),
            QStringLiteral("Fax +44 1632 960 419"),
            QStringLiteral("www.telvo-instruments.example"),
        };
        for (int i = 0; i < 6; ++i)
            label(binding_, Frame12, names[i], lines[i], QRect(8, 10 + i * 20, 193, 18), Qt::AlignCenter);
        place(binding_, new QPushButton(QStringLiteral("OK"), Frame12), ctl::Command2, QRect(72, 136, 65, 25));
    }

    // The help list shows its seven lines whole, the Test Port button below.
    auto* List1 = place(binding_, new QListWidget(client), ctl::List1, twips(1200, 1440, 3015, 840));
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    constexpr int help_lines = 7;
    // Each line gets the font's line spacing plus 2 pixels, and the height adds both frame borders
    // and 2 more. A spacing of 14 with a 1-pixel frame gives 7 × 16 + 2 + 2 = 116.
    const int line_height = QFontMetrics(List1->font()).lineSpacing() + 2;
    List1->setFixedHeight(help_lines * line_height + 2 * List1->frameWidth() + 2);
    // Wide enough for its longest line, "2. Is Spectrum Analyzer turned on?".
    List1->setGeometry(List1->x() - 36, List1->y(), List1->width() + 72, List1->height());
    // Test Port keeps its design top unless the list now reaches it; then it moves to 8 pixels
    // below the list. A 116-pixel list starting at 96 ends at 211, so the button moves from 156 to
    // 219.
    QRect test_port = twips(2160, 2340, 1215, 495);
    test_port.moveTop(std::max(test_port.top(), List1->geometry().bottom() + 8));
    place(binding_, new QPushButton(QStringLiteral("Test Port"), client), ctl::Command6, test_port);
}

// Frequency markers and frequency boxes.
void MainWindow::build_frequency_group(QWidget* client)
{
    auto* Frame3 = frame(binding_, client, ctl::Frame3, QString(), twips(120, 4320, 5055, 1695));
    {
        auto* f = Frame3;
        const ControlId heading_names[] = {ctl::Label_start, ctl::Label_center, ctl::Label_stop, ctl::Label_span,
                                           ctl::Label_span_div};
        const QString headings[] = {QStringLiteral("Start MHz"), QStringLiteral("Center MHz"),
                                    QStringLiteral("Stop MHz"), QStringLiteral("Span MHz"),
                                    QStringLiteral("Span MHz/div")};
        // Five columns 66 pixels apart, each heading reaching 2 pixels past its box on either
        // side. These are only starting places: fit_number_boxes later sets each box's x and
        // width.
        const int xs[] = {5, 71, 137, 203, 269};
        const int ws[] = {62, 62, 62, 62, 63};
        const ControlId box_names[] = {ctl::Text4, ctl::Text5, ctl::Text6, ctl::Text7, ctl::Text8};
        QLineEdit* boxes[5] = {};
        for (int i = 0; i < 5; ++i) {
            label(binding_, f, heading_names[i], headings[i], QRect(xs[i] - 2, 6, ws[i] + 4, 13), Qt::AlignCenter)
                ->setFont(heading_font());
            boxes[i] = text_box(binding_, f, box_names[i], QRect(xs[i], 19, ws[i], 20));
        }
        // Start, stop and span follow from the centre and the span control.
        for (int i : {0, 2, 3}) boxes[i]->setReadOnly(true);
        // Of the five boxes, only the centre (index 1) and span/div (index 4) stay editable;
        // fit_number_boxes gives both a typing limit.
        boxes[1]->setToolTip(QStringLiteral("Enter CENTER FREQUENCY from KTR-58 Display"));

        // Marker selector: captions above the buttons, in index order.
        const ControlId option_labels[] = {ctl::Label_fm_on, ctl::Label_fm_off, ctl::Label_fm_cf, ctl::Label_fm_df};
        // marker_selector holds the four option ids in the same order as the captions; they are
        // placed 22 pixels apart.
        const auto& option_names = marker_selector;
        const QString option_captions[] = {QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("CF"),
                                           QStringLiteral("d/F")};
        for (int i = 0; i < 4; ++i) {
            label(binding_, f, option_labels[i], option_captions[i], QRect(4 + i * 22, 44, 22, 13), Qt::AlignCenter)
                ->setFont(heading_font());
            // All four share Frame3 as parent, and Qt makes radio buttons with one parent
            // exclusive by default, so one marker mode is on at a time.
            place(binding_, new QRadioButton(f), option_names[i], QRect(8 + i * 22, 57, 16, 16));
        }
        label(binding_, f, ctl::Label_fm1_bar, QStringLiteral("1"), QRect(94, 44, 10, 14), Qt::AlignCenter);
        // The two marker bars sit side by side with their "1" and "2" labels, to the right of the
        // option buttons.
        bar(binding_, f, Qt::Horizontal, ctl::HScroll5, QRect(106, 44, 94, 14));
        label(binding_, f, ctl::Label_fm2_bar, QStringLiteral("2"), QRect(94, 61, 10, 14), Qt::AlignCenter);
        bar(binding_, f, Qt::Horizontal, ctl::HScroll6, QRect(106, 61, 94, 14));

        label(binding_, f, ctl::Label_fm1, QStringLiteral("FM 1 MHz"), QRect(6, 78, 62, 13), Qt::AlignCenter);
        label(binding_, f, ctl::Label_delta_mhz, QStringLiteral("Delta MHz"), QRect(72, 78, 62, 13), Qt::AlignCenter);
        label(binding_, f, ctl::Label_fm2, QStringLiteral("FM 2 MHz"), QRect(138, 78, 62, 13), Qt::AlignCenter);
        // The three readouts start at these places; fit_number_boxes then spreads them up to the
        // span control's label.
        readout(binding_, f, ctl::Label39, QRect(6, 91, 62, 18));
        readout(binding_, f, ctl::Label40, QRect(72, 91, 62, 18));
        readout(binding_, f, ctl::Label41, QRect(138, 91, 62, 18));

        label(binding_, f, ctl::Label_span_control, QStringLiteral("Span Control"), QRect(206, 62, 126, 13),
              Qt::AlignCenter);
        const ControlId dot_names[] = {ctl::Shape3, ctl::Shape4, ctl::Shape5, ctl::Shape6};
        // Four 5-pixel dots 33 pixels apart above the span bar, each made with a fill of 0.
        for (int i = 0; i < 4; ++i)
            place(binding_, new Swatch(f, 0), dot_names[i], QRect(218 + i * 33, 78, 5, 5));
        bar(binding_, f, Qt::Horizontal, ctl::HScroll4, QRect(206, 86, 126, 15));
    }
}

void MainWindow::build_note_pad(QWidget* client)
{
    // Only the top-left of the twips rectangle is used, (360, 16); the size is given in pixels.
    auto* Label14 = label(binding_, client, ctl::Label14, QStringLiteral("Note Pad"),
                     QRect(twips(5400, 240, 0, 0).topLeft(), QSize(60, 14)));
    auto* Text1 = place(binding_, new QPlainTextEdit(client), ctl::Text1, twips(5400, 480, 3975, 555));
    Text1->setToolTip(QStringLiteral("Write yourself a note."));
    // The heading shares the pad's tip.
    Label14->setToolTip(Text1->toolTip());
    // Wide enough for "Today's Date", which start-up writes, up to the date box.
    label(binding_, client, ctl::Label20, QStringLiteral("Date Saved"),
          QRect(twips(6360, 120, 0, 0).topLeft(), QSize(79, 14)), Qt::AlignRight | Qt::AlignVCenter);
    // Read-only. Its font is fitted in fit_number_boxes to the date text the program writes.
    auto* Text3 = text_box(binding_, client, ctl::Text3, twips(7560, 60, 1815, 300));
    Text3->setReadOnly(true);
}

// Trace frames: both laid out alike.
void MainWindow::build_trace_frames(QWidget* client)
{
    // The ids and place of one frame; the two frames differ only in these.
    struct TraceFrame {
        ControlId name;
        QString caption;
        std::array<ControlId, 5> button_names;
        ControlId swatch_name;
        ControlId store_name;
        QRect place;
    };
    // Each frame lists its buttons in mode order, matching mode_captions: clear-write, blank,
    // view, max hold, min hold.
    const std::array<TraceFrame, 2> trace_frames{{
        {ctl::Frame4, QStringLiteral("TRACE A"),
         {ctl::Command22, ctl::Command30, ctl::Command18, ctl::Command29, ctl::Command5}, ctl::Shape8,
         ctl::Label_store_a, twips(5520, 1080, 3735, 735)},
        {ctl::Frame5, QStringLiteral("TRACE B"),
         {ctl::Command23, ctl::Command3, ctl::Command19, ctl::Command20, ctl::Command4}, ctl::Shape7,
         ctl::Label_store_b, twips(5520, 1920, 3735, 735)},
    }};
    const QString mode_captions[] = {QStringLiteral("CLEAR-WRITE"), QStringLiteral("BLANK"), QStringLiteral("VIEW"),
                                     QStringLiteral("MAX HOLD"), QStringLiteral("MIN HOLD")};
    // Trace A's buttons say what they do.
    const QString trace_a_tips[] = {QStringLiteral("Clears TRACE A and starts dispaying  TRACE A"),
                                    QStringLiteral("BLANKS TRACE A  trace"),
                                    QStringLiteral("freezes TRACE A  for viewing"),
                                    QStringLiteral("Peak detects TRACE A"), QStringLiteral("Peak detects TRACE A")};
    // Button lefts in twips, 720 apart (48 pixels). Each button is 630 wide (42 pixels), leaving 6
    // pixels between neighbours.
    const int mode_lefts[] = {120, 840, 1560, 2280, 3000};
    for (const auto& t : trace_frames) {
        auto* trace_frame = frame(binding_, client, t.name, t.caption, t.place);
        for (int i = 0; i < 5; ++i) {
            auto* b = place(binding_, new WrapButton(mode_captions[i], trace_frame),
                            t.button_names[static_cast<std::size_t>(i)], twips(mode_lefts[i], 300, 630, 360));
            b->setFont(small_fonts(6));
            // Only trace A's buttons get tips.
            if (t.name == ctl::Frame4) b->setToolTip(trace_a_tips[i]);
        }
        // The swatch and the STORE label both sit at twips y 0, on the frame's top edge. Form_Load
        // later sets each swatch to its trace colour.
        place(binding_, new Swatch(trace_frame, swatch_grey_rgb), t.swatch_name, twips(1080, 0, 255, 195));
        auto* store = label(binding_, trace_frame, t.store_name, QStringLiteral("STORE"), twips(2280, 0, 630, 195),
                            Qt::AlignCenter);
        store->setFont(small_fonts(6.75, true));
    }
}

void MainWindow::build_status_line(QWidget* client)
{
    // Boxed and centred. setAutoFillBackground is what makes the Window colour set below actually
    // paint.
    auto* Label15 = label(binding_, client, ctl::Label15, QStringLiteral("Non-Interactive Data Display and Recording."),
                     twips(5280, 2760, 4215, 315), Qt::AlignCenter);
    Label15->setFrameShape(QFrame::Box);
    Label15->setAutoFillBackground(true);
    {
        QPalette p = Label15->palette();
        p.setColor(QPalette::Window, colour_from_rgb(0x008080FF));
        Label15->setPalette(p);
    }
    Label15->setToolTip(
        QStringLiteral("Receives Vertical Information from KTR-58. Does not send data to KTR-58. "));
}

void MainWindow::build_reference_level(QWidget* client)
{
    auto* Frame1 =
        frame(binding_, client, ctl::Frame1, QStringLiteral("Reference Level"), twips(5280, 3180, 2295, 735));
    Frame1->setToolTip(QStringLiteral("Select Desired units of Measurement"));
    // Widened for the widest level typed, with the units after it
    // (fit_number_boxes).
    auto* Combo2 = place(binding_, new ListCombo(Frame1), ctl::Combo2, QRect(4, 17, 48, 21));
    Combo2->setFont(list_font());
    Combo2->setToolTip(QStringLiteral("Enter KTR-58EFERENCE LEVEL Setting"));
    // The units in the headings' size, so that "dBmv" keeps clear of dBm's button.
    place(binding_, new QRadioButton(QStringLiteral("dBmv"), Frame1), ctl::Option2_0, QRect(56, 14, 50, 16))
        ->setFont(heading_font());
    // dBmv and dBm share Frame1 as parent, so Qt keeps them exclusive. fit_number_boxes moves both
    // to the right of the widened reference list.
    place(binding_, new QRadioButton(QStringLiteral("dBm"), Frame1), ctl::Option2_1, QRect(108, 14, 42, 16))
        ->setFont(heading_font());
    // Check1 also moves in fit_number_boxes, to stay 2 pixels past the unit options' left edge.
    auto* Check1 =
        place(binding_, new StateCheckBox(QStringLiteral("2dB/div"), Frame1), ctl::Check1, QRect(58, 30, 90, 16));
    Check1->setToolTip(QStringLiteral("Changes Display from 10 dB/div to 2 dB/div"));
}

void MainWindow::build_band_select(QWidget* client)
{
    auto* Frame2 = frame(binding_, client, ctl::Frame2, QStringLiteral("Band Select"), twips(7680, 3180, 1815, 735));
    Frame2->setToolTip(QStringLiteral("Select the Band Setting of the KTR-58"));
    // Starts 113 pixels wide; fit_number_boxes widens it to the right for the widest band item.
    auto* Combo1 = place(binding_, new ListCombo(Frame2), ctl::Combo1, QRect(4, 17, 113, 21));
    Combo1->setFont(list_font());
    Combo1->setToolTip(QStringLiteral("Enter KTR-58 BANDWIDTH CONTROL Setting"));
}

// Display lines.
void MainWindow::build_level_lines(QWidget* client)
{
    auto* Frame9 = frame(binding_, client, ctl::Frame9, QString(), twips(5400, 4020, 3975, 1275));
    Frame9->setToolTip(QStringLiteral("Use to measure Signal Levels"));
    {
        auto* f = Frame9;
        const ControlId option_labels[] = {ctl::Label_dl_on, ctl::Label_dl_off, ctl::Label_dl_rl, ctl::Label_dl_ddb};
        // line_selector holds the four option ids in caption order; they are placed 24 pixels
        // apart.
        const auto& option_names = line_selector;
        const QString captions[] = {QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("RL"),
                                    QStringLiteral("d/Db")};
        for (int i = 0; i < 4; ++i) {
            label(binding_, f, option_labels[i], captions[i], QRect(4 + i * 24, 6, 24, 13), Qt::AlignCenter)
                ->setFont(heading_font());
            place(binding_, new QRadioButton(f), option_names[i], QRect(9 + i * 24, 20, 16, 16));
        }
        label(binding_, f, ctl::Label_dl1_bar, QStringLiteral("1"), QRect(104, 8, 10, 14), Qt::AlignCenter);
        // This bar's right edge bounds the level readouts below: 116 + 142 − 1 = 257, so
        // fit_number_boxes spreads them to end at 258.
        bar(binding_, f, Qt::Horizontal, ctl::HScroll3, QRect(116, 8, 142, 14));
        label(binding_, f, ctl::Label_dl2_bar, QStringLiteral("2"), QRect(104, 25, 10, 14), Qt::AlignCenter);
        bar(binding_, f, Qt::Horizontal, ctl::HScroll7, QRect(116, 25, 142, 14));

        label(binding_, f, ctl::Label37, QStringLiteral("DL 1 dBm"), QRect(6, 46, 80, 13), Qt::AlignCenter);
        label(binding_, f, ctl::Label_delta_db, QStringLiteral("Delta dB"), QRect(92, 46, 80, 13), Qt::AlignCenter);
        label(binding_, f, ctl::Label7, QStringLiteral("DL 2 dBm"), QRect(178, 46, 80, 13), Qt::AlignCenter);
        // Starting places only; fit_number_boxes resets their x and width.
        readout(binding_, f, ctl::Label43, QRect(6, 60, 80, 18));
        readout(binding_, f, ctl::Label38, QRect(92, 60, 80, 18));
        readout(binding_, f, ctl::Label42, QRect(178, 60, 80, 18));
    }
}

void MainWindow::build_rate_and_filter(QWidget* client)
{
    auto* Frame8 = frame(binding_, client, ctl::Frame8, QStringLiteral("Sweep Rate"), twips(5400, 5460, 1455, 555));
    Frame8->setToolTip(QStringLiteral("Set to indicate KTR-58 SWEEP RATE CONTROL position"));
    label(binding_, Frame8, ctl::Label_rate_min, QStringLiteral("MIN"), QRect(3, 17, 20, 14), Qt::AlignCenter)
        ->setFont(heading_font());
    // The sweep rate bar sits between its MIN and MAX labels; the filter frame below repeats this
    // layout.
    bar(binding_, Frame8, Qt::Horizontal, ctl::HScroll2, QRect(24, 18, 49, 13));
    label(binding_, Frame8, ctl::Label_rate_max, QStringLiteral("MAX"), QRect(74, 17, 21, 14), Qt::AlignCenter)
        ->setFont(heading_font());

    auto* Frame7 = frame(binding_, client, ctl::Frame7, QStringLiteral("Video Filter"), twips(6960, 5460, 1455, 555));
    Frame7->setToolTip(QStringLiteral("Adjust Video Filter Bandwidth"));
    label(binding_, Frame7, ctl::Label_filter_min, QStringLiteral("MIN"), QRect(3, 17, 20, 14), Qt::AlignCenter)
        ->setFont(heading_font());
    bar(binding_, Frame7, Qt::Horizontal, ctl::HScroll1, QRect(24, 18, 49, 13));
    label(binding_, Frame7, ctl::Label_filter_max, QStringLiteral("MAX"), QRect(74, 17, 21, 14), Qt::AlignCenter)
        ->setFont(heading_font());
    // A 4-pixel dot over the filter bar, at x 46 within the bar's span of 24 to 72.
    place(binding_, new Swatch(Frame7, 0), ctl::Shape_filter_dot, QRect(46, 13, 4, 4));
}

void MainWindow::build_run_buttons(QWidget* client)
{
    auto* RUN_BUTTON =
        place(binding_, new QPushButton(QStringLiteral("RUN"), client), ctl::RUN_BUTTON, twips(8520, 5400, 855, 255));
    RUN_BUTTON->setDefault(true);
    // The PAUSE button is registered under STOP_BUTTON's id.
    place(binding_, new QPushButton(QStringLiteral("PAUSE"), client), ctl::STOP_BUTTON, twips(8520, 5760, 855, 255));
}

// Adjustments: the four positioning bars and the defaults buttons.
void MainWindow::build_adjustments(QWidget* client)
{
    // Filled so that the controls beneath do not show through. build_client_area raises it above
    // its siblings.
    auto* Frame11 = frame(binding_, client, ctl::Frame11, QStringLiteral("Adjustments"), twips(5040, 600, 3855, 2595));
    Frame11->setAutoFillBackground(true);
    {
        QPalette p = Frame11->palette();
        p.setColor(QPalette::Window, colour_from_rgb(0x0080FFFF));
        Frame11->setPalette(p);
        auto* f = Frame11;
        const QString lateral = QStringLiteral("Used to position display laterally.");
        // One bar's column: its id, two heading lines, the labels for its ends, the ids of those
        // four labels, and the tips of the two heading lines.
        struct BarColumn {
            ControlId name;
            QString heading1, heading2, top_label, bottom_label;
            ControlId label_names[4];
            QString tip1, tip2;
        };
        // Columns from left to right: VScroll1, VScroll3, VScroll4, VScroll2. Their headings read
        // vertical position, vertical gain, horizontal gain and horizontal position.
        const BarColumn columns[] = {
            {ctl::VScroll1,
             QStringLiteral("Vertical"),
             QStringLiteral("Position"),
             QStringLiteral("Up"),
             QStringLiteral("Down"),
             {ctl::Label_vpos_1, ctl::Label_vpos_2, ctl::Label_vpos_up, ctl::Label_vpos_down},
             lateral,
             QStringLiteral("Used to position Display vertically. ")},
            {ctl::VScroll3,
             QStringLiteral("Vertical"),
             QStringLiteral("Gain"),
             QStringLiteral("+"),
             QStringLiteral("-"),
             {ctl::Label_vgain_1, ctl::Label_vgain_2, ctl::Label_vgain_plus, ctl::Label_vgain_minus},
             lateral,
             QString()},
            {ctl::VScroll4,
             QStringLiteral("Horizontial"),
             QStringLiteral("Gain"),
             QStringLiteral("+"),
             QStringLiteral("-"),
             {ctl::Label_hgain_1, ctl::Label_hgain_2, ctl::Label_hgain_plus, ctl::Label_hgain_minus},
             lateral,
             lateral},
            {ctl::VScroll2,
             QStringLiteral("Horizontial"),
             QStringLiteral("Position"),
             QStringLiteral("Right"),
             QStringLiteral("Left"),
             {ctl::Label_hpos_1, ctl::Label_hpos_2, ctl::Label_hpos_right, ctl::Label_hpos_left},
             lateral,
             lateral},
        };
        for (int i = 0; i < 4; ++i) {
            const auto& c = columns[i];
            // Columns are 62 wide from x 4, so the fourth starts at 190. Each bar sits 24 pixels
            // into its column and is 15 wide, near the column's middle.
            const int x = 4 + i * 62;
            label(binding_, f, c.label_names[0], c.heading1, QRect(x, 13, 62, 12), Qt::AlignCenter)->setToolTip(c.tip1);
            label(binding_, f, c.label_names[1], c.heading2, QRect(x, 24, 62, 12), Qt::AlignCenter)->setToolTip(c.tip2);
            label(binding_, f, c.label_names[2], c.top_label, QRect(x, 36, 62, 12), Qt::AlignCenter);
            // The bar runs 70 pixels from y 49 to 118, with the bottom label just below it at 120.
            bar(binding_, f, Qt::Vertical, c.name, QRect(x + 24, 49, 15, 70));
            label(binding_, f, c.label_names[3], c.bottom_label, QRect(x, 120, 62, 12), Qt::AlignCenter);
        }
        // The question label spans the four columns; the YES, NO and RESTORE buttons below it are
        // 74 pixels apart.
        label(binding_, f, ctl::Label_defaults, QStringLiteral("SAVE SETTINGS AS DEFAULTS?"), QRect(4, 134, 249, 13),
              Qt::AlignCenter);
        auto* Command9 =
            place(binding_, new QPushButton(QStringLiteral("YES"), f), ctl::Command9, QRect(22, 148, 64, 22));
        Command9->setToolTip(QStringLiteral("Saves settings to \"default.dat\" file."));
        auto* Command7 =
            place(binding_, new QPushButton(QStringLiteral("NO"), f), ctl::Command7, QRect(96, 148, 64, 22));
        Command7->setToolTip(QStringLiteral("Closes window without saving settings."));
        auto* Command8 =
            place(binding_, new QPushButton(QStringLiteral("RESTORE"), f), ctl::Command8, QRect(170, 148, 64, 22));
        Command8->setToolTip(QStringLiteral("Reads in the Saved \"default.dat\" file."));
    }
}

// Every box that shows a number, made wide enough for the widest text it
// comes to hold (the centre, span/div and reference level typed within
// their limits, any band, span and bar position), and held to what it shows
// whole while it is typed into.
void MainWindow::fit_number_boxes(QWidget* client)
{
    // Both lambdas cast whatever the binding holds. They rely on the builders having registered
    // each id used below with a widget of that kind.
    const auto widget = [this](ControlId id) { return static_cast<QWidget*>(binding_.control(id)); };
    const auto heading = [this](ControlId id) { return static_cast<QLabel*>(binding_.control(id)); };
    // The widest texts each box can come to show, as the frequency and readout settings give them.
    const FrequencyBoxTexts frequencies = widest_frequency_texts();
    const ReadoutTexts readouts = widest_readout_texts();

    // The frequency boxes: the frame grows to the right, short of the
    // frames beside it, before the boxes take a smaller font.
    QWidget* Frame3 = widget(ctl::Frame3);
    const QRect frequencies_frame = Frame3->geometry();
    // beside starts at the client's right edge. It becomes the left edge of the nearest direct
    // child that lies wholly to the right of Frame3 and overlaps it vertically. With no such
    // child, the frame may grow to the client's edge.
    int beside = client->width();
    for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = w->geometry();
        if (g.left() > frequencies_frame.right() && g.bottom() >= frequencies_frame.top() &&
            g.top() <= frequencies_frame.bottom())
            beside = std::min(beside, g.left());
    }
    constexpr int frame_gap = 6;
    constexpr int frame_margin = 5;
    // The row starts 5 pixels in, with gaps of 3. It spreads up to Frame3's current inner edge and
    // may reach 6 pixels short of beside, measured inside the frame. With Frame3 at x 8, width
    // 337, and beside 360, right is 332 and farthest is 360 − 6 − 8 − 5 = 341.
    const int row_end = place_number_row(
        {
            {heading(ctl::Label_start), widget(ctl::Text4), frequencies.start_stop},
            {heading(ctl::Label_center), widget(ctl::Text5), frequencies.centre},
            {heading(ctl::Label_stop), widget(ctl::Text6), frequencies.start_stop},
            {heading(ctl::Label_span), widget(ctl::Text7), frequencies.span},
            {heading(ctl::Label_span_div), widget(ctl::Text8), frequencies.span_per_division},
        },
        frame_margin, 3, Frame3->width() - frame_margin, beside - frame_gap - Frame3->x() - frame_margin);
    // The frame only grows: it takes the row's end plus the margin when that is wider. A row
    // ending at 336 makes it 341 wide.
    Frame3->resize(std::max(Frame3->width(), row_end + frame_margin), Frame3->height());

    // The marker readouts, up to the span control; the level readouts, under
    // the level lines' bars.
    place_number_row(
        {
            {heading(ctl::Label_fm1), widget(ctl::Label39), readouts.marker},
            {heading(ctl::Label_delta_mhz), widget(ctl::Label40), readouts.marker_delta},
            {heading(ctl::Label_fm2), widget(ctl::Label41), readouts.marker},
        },
        widget(ctl::Label39)->x(), 4, widget(ctl::Label_span_control)->x() - 6,
        widget(ctl::Label_span_control)->x() - 6);
    // The marker row above has right and farthest equal, 6 pixels short of the span control's
    // label, so it never reaches that label. It may take a smaller font instead. The level row
    // likewise ends exactly at the level bars' right edge.
    place_number_row(
        {
            {heading(ctl::Label37), widget(ctl::Label43), readouts.level},
            {heading(ctl::Label_delta_db), widget(ctl::Label38), readouts.level_delta},
            {heading(ctl::Label7), widget(ctl::Label42), readouts.level},
        },
        widget(ctl::Label43)->x(), 6, widget(ctl::HScroll3)->geometry().right() + 1,
        widget(ctl::HScroll3)->geometry().right() + 1);

    // The reference level, with the unit options and 2 dB/div after it.
    auto* Combo2 = static_cast<ListCombo*>(widget(ctl::Combo2));
    // The list grows to the right before the unit options are placed, because they take their
    // place from its new right edge.
    widen_list(Combo2, widest_reference_texts());
    auto* dbmv = static_cast<QAbstractButton*>(widget(ctl::Option2_0));
    auto* dbm = static_cast<QAbstractButton*>(widget(ctl::Option2_1));
    auto* Check1 = static_cast<QAbstractButton*>(widget(ctl::Check1));
    // The options start 3 pixels past the list, or at their design place if that lies further
    // right. A list ending at 60 moves dBmv from 56 to 63, and dBm then starts after dBmv's
    // measured width plus a pixel.
    const int units_left = std::max(dbmv->x(), Combo2->geometry().right() + 3);
    const int dbmv_width = option_width(dbmv);
    const int dbm_left = std::max(dbm->x(), units_left + dbmv_width + 1);
    dbmv->setGeometry(units_left, dbmv->y(), dbmv_width, dbmv->height());
    // dBm takes the rest of the frame less 2 pixels, but never less than its own measured width.
    dbm->setGeometry(dbm_left, dbm->y(), std::max(option_width(dbm), widget(ctl::Frame1)->width() - 2 - dbm_left),
                     dbm->height());
    Check1->move(std::max(Check1->x(), units_left + 2), Check1->y());
    // Typing into the reference level is held to reference_within_limits.
    Combo2->lineEdit()->setValidator(new TypingLimit(Combo2->lineEdit(), reference_within_limits));

    // The band list.
    auto* Combo1 = static_cast<ListCombo*>(widget(ctl::Combo1));
    std::vector<std::string> band_items;
    // The band items come from the bands table, the same texts the widest-band measure needs.
    for (const Band& b : bands) band_items.emplace_back(b.item);
    widen_list(Combo1, band_items);
    // Unlike the other typing limits here, the band list's limit is given no within-limits test.
    Combo1->lineEdit()->setValidator(new TypingLimit(Combo1->lineEdit()));

    // The centre and span/div take typed values within their limits.
    auto* Text5 = static_cast<QLineEdit*>(widget(ctl::Text5));
    // The centre and span/div, the two editable frequency boxes, take typed values only within
    // their limits.
    Text5->setValidator(new TypingLimit(Text5, centre_within_limits));
    auto* Text8 = static_cast<QLineEdit*>(widget(ctl::Text8));
    Text8->setValidator(new TypingLimit(Text8, span_per_division_within_limits));

    // The date box: every date the program writes has the same digits.
    fit_font(static_cast<QLineEdit*>(widget(ctl::Text3)), {general_date_text(0)});
}

void MainWindow::build_menus()
{
    auto* bar = menuBar();
    // Adds an action to a menu and registers it under its id. It returns the action, so the caller
    // can make it checkable, disable it or give it a shortcut.
    auto item = [this](QMenu* menu, ControlId id, const QString& caption) {
        auto* a = menu->addAction(caption);
        binding_.add(id, a);
        return a;
    };
    // Creates a menu parented to what will hold it and registers the menu itself, which the form
    // reaches through its menuAction. The caller must still add it with addMenu.
    auto submenu = [this](QWidget* parent_menu, ControlId id, const QString& caption) {
        auto* m = new QMenu(caption, parent_menu);
        binding_.add(id, m);
        return m;
    };

    // File holds New, Open, Save As and Configure, then printing and report, Exit, and finally
    // recording and replay.
    auto* filename = submenu(bar, ctl::filename, QStringLiteral("&File"));
    bar->addMenu(filename);
    item(filename, ctl::file_new, QStringLiteral("&New"));
    auto* open_file = submenu(filename, ctl::open_file, QStringLiteral("&Open"));
    filename->addMenu(open_file);
    item(open_file, ctl::open_traces, QStringLiteral("&traces file (filename.trc)"));
    auto* save = submenu(filename, ctl::save, QStringLiteral("Save &As"));
    filename->addMenu(save);
    item(save, ctl::save_traces, QStringLiteral("t&races file (filename.trc)"));
    item(save, ctl::save_form_bitmap, QStringLiteral("&bitmap file (filename.bmp)"));
    item(save, ctl::save_csv, QStringLiteral("&CSV file (filename.csv)"));
    auto* configure_file = submenu(filename, ctl::configure_file, QStringLiteral("&Configure"));
    filename->addMenu(configure_file);
    item(configure_file, ctl::a_color, QStringLiteral("Trace &A Color"));
    item(configure_file, ctl::b_color, QStringLiteral("Trace &B Color"));
    item(configure_file, ctl::line_color, QStringLiteral("&Display Line Color"));
    filename->addSeparator();
    item(filename, ctl::Printer_setup, QStringLiteral("Printer &Setup"));
    item(filename, ctl::print_form, QStringLiteral("&Print"));
    item(filename, ctl::report, QStringLiteral("Re&port\u2026"));
    filename->addSeparator();
    item(filename, ctl::File_exit, QStringLiteral("E&xit"));
    // Sweep recording and replay, after the items the File menu always had.
    filename->addSeparator();
    item(filename, ctl::record_sweeps, QStringLiteral("&Record sweeps\u2026"));
    // Stop recording starts disabled; presumably it is enabled once a recording begins.
    item(filename, ctl::stop_recording, QStringLiteral("S&top recording"))->setEnabled(false);
    item(filename, ctl::replay_recording, QStringLiteral("Rep&lay recording\u2026"));
    item(filename, ctl::open_recording, QStringLiteral("Open recording in the &waterfall\u2026"));

    auto* overlays = submenu(bar, ctl::overlays, QStringLiteral("&Overlays"));
    bar->addMenu(overlays);
    item(overlays, ctl::get_overlay, QStringLiteral("&Install Overlay"));
    item(overlays, ctl::remove_overlay, QStringLiteral("&Remove Overlay"));
    item(overlays, ctl::save_overlay, QStringLiteral("&Create Overlay"));
    item(overlays, ctl::set_colors, QStringLiteral("&Overlay Color"));
    // Limit lines, checked against every sweep.
    overlays->addSeparator();
    item(overlays, ctl::limit_lines, QStringLiteral("&Limit lines\u2026"));
    // Remove limit lines starts disabled, and the two limit options after it are checkable.
    item(overlays, ctl::remove_limit_lines, QStringLiteral("&Remove limit lines"))->setEnabled(false);
    item(overlays, ctl::limit_trace_b, QStringLiteral("Limits check trace &B"))->setCheckable(true);
    item(overlays, ctl::limit_alarm, QStringLiteral("&Alarm on a limit failure"))->setCheckable(true);
    // The waterfall's window, beside this one.
    overlays->addSeparator();
    // Checkable, so the item can show whether the waterfall window is open.
    item(overlays, ctl::show_waterfall, QStringLiteral("&Waterfall"))->setCheckable(true);

    // The menu title itself is the command.
    auto* vert_offset = bar->addAction(QStringLiteral("&Positioning Controls"));
    // An action on the bar itself, not a menu, so clicking the title runs vert_offset_Click, which
    // shows the Adjustments frame.
    binding_.add(ctl::vert_offset, vert_offset);

    auto* help_me = submenu(bar, ctl::help_me, QStringLiteral("&Help"));
    bar->addMenu(help_me);
    item(help_me, ctl::Information, QStringLiteral("&TELVO"));
    auto* Check_Port_address = submenu(help_me, ctl::Check_Port_address, QStringLiteral("Parallel Port Address"));
    help_me->addMenu(Check_Port_address);
    auto* LPT1_address = item(Check_Port_address, ctl::LPT1_address, QStringLiteral("LPT1 address 378H"));
    auto* LPT2_address = item(Check_Port_address, ctl::LPT2_address, QStringLiteral("LPT2 address 278H"));
    auto* LPT3_address = item(Check_Port_address, ctl::LPT3_address, QStringLiteral("LPT3 address 3BCH"));
    auto* no_LDX = item(Check_Port_address, ctl::no_LDX, QStringLiteral("No LDX-40 Present"));
    // The four port items are made checkable here with no action group, so nothing in this
    // function makes them exclusive.
    for (auto* a : {LPT1_address, LPT2_address, LPT3_address, no_LDX}) a->setCheckable(true);
    item(help_me, ctl::Explain, QStringLiteral("About this &Program"));

    // Peak search: a menu of its own, after the design's menus.
    auto* markers_menu = submenu(bar, ctl::markers_menu, QStringLiteral("&Markers"));
    bar->addMenu(markers_menu);
    auto* marker_to_peak = item(markers_menu, ctl::marker_to_peak, QStringLiteral("Marker &1 to peak"));
    // Ctrl+1 and Ctrl+2 run the two peak searches without opening the menu.
    marker_to_peak->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    auto* marker_to_next_peak = item(markers_menu, ctl::marker_to_next_peak, QStringLiteral("Marker &2 to next peak"));
    marker_to_next_peak->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    markers_menu->addSeparator();
    item(markers_menu, ctl::marker_levels, QStringLiteral("Show marker &levels"))->setCheckable(true);
}

}  // namespace ktr
