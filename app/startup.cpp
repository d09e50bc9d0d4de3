// The load handler: brings the instrument state and the controls to their
// first values. Setting a control from code runs its own handler, so the
// order of the steps matters.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "app/controls.h"
#include "app/main_window.h"
#include "app/display_surface.h"
#include "display/adjustments.h"
#include "files/setup_steps.h"

namespace ktr {

void MainWindow::Form_Load()
{
    auto& s = *state_;

    // 1. The help list.
    List1_->addItems({QStringLiteral("1. Check the cables"), QStringLiteral("2. Is Spectrum Analyzer turned on?"),
                      QStringLiteral("3. Check parallel port address"), QStringLiteral("( Select 'HELP' in menu bar.)"),
                      QStringLiteral("( Present Port address 378H )"), QStringLiteral("4. Press CLEAR/WRITE TRACE A"),
                      QStringLiteral("Then Press RUN button.")});
    // 2.
    s.running = Variant::int16(0);
    // 3. The background store and the clean graticule store take the display's picture.
    Picture2_ = Picture1_->image().copy();
    Picture3_ = Picture1_->image().copy();
    // 4.
    s.sweep_len = Variant::int16(500);
    // 5. Display lines and frequency markers OFF.
    Option1_[1]->setChecked(true);
    Option3_[1]->setChecked(true);
    // 6.
    Frame12_->hide();
    // 7. Show the window, centred on the screen.
    if (const QScreen* screen = this->screen()) {
        const QSize size = sizeHint();
        move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
    show();
    // 8.
    s.caption_base = "TELVO  KTR-58 SPECTRUM ANALYZER ";
    setWindowTitle(QString::fromStdString(s.caption_base));
    // 9.
    Timer1_->stop();
    // 10.
    Label20_->setText(QStringLiteral("Today's Date"));
    form_.set_text(ctl::Text3, general_date_text(date_now()));
    // 11.
    Picture1_->set_scale(startup_display_scale);
    // 12. Band list; selecting entry 0 runs the band selection, which then runs once more.
    Combo1_->add_items({QStringLiteral("   0 -  500 MHz"), QStringLiteral(" 500 - 1000 MHz"),
                       QStringLiteral(" 950 - 1450 MHz"), QStringLiteral("1250 - 1750 MHz"),
                       QStringLiteral("3700 - 4200 MHz")});
    Combo1_->set_text(QStringLiteral("    0 -  500 MHz"));
    Combo1_->set_list_index(0);
    Combo1_Click();
    // 13.
    Combo2_->add_items({QStringLiteral(" 49")});
    Combo2_->set_list_index(0);
    // 14. dBm, which runs the unit switch.
    Option2_[1]->setChecked(true);
    // 15.
    Text4_->setText(QString());
    Text5_->setText(QStringLiteral("250"));
    Text6_->setText(QString());
    // 16.
    s.setup.trace_a_rgb = default_trace_a_rgb;
    Shape8_->set_fill_rgb(s.setup.trace_a_rgb);
    s.setup.trace_b_rgb = default_trace_b_rgb;
    Shape7_->set_fill_rgb(s.setup.trace_b_rgb);
    // 17. The LPT1 addresses.
    s.Dataport = Variant::int16(lpt1_base);
    s.Systemport = Variant::int16(lpt1_base + 1);
    // 18.
    s.filter = Variant::int16(1);
    // 19. The bars.
    VScroll1_->setValue(-12);
    VScroll2_->setValue(50);
    horizontal_position_changed(form_, s);
    VScroll3_->setValue(100);
    HScroll1_->setValue(27);
    HScroll2_->setValue(27);
    HScroll3_->setValue(241);
    HScroll4_->setValue(250);
    // 20. The defaults file, which may select the adapter's port.
    restore_defaults();
    // 21.
    test_port();
    // 22. Trace B BLANK, whatever the defaults file recorded.
    Command3_Click();
}

}  // namespace ktr
