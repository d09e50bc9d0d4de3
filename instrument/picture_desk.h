// Pictures: overlays (read behind the display, or the display written as
// one), the window as a bitmap file, printing and the printer set-up. The
// picture files and the page are output/'s; this part asks for names,
// keeps the colours and the display's file name right on every path, shows
// the window's picture in a preview while a command runs, and says what
// could not be done. Taking the window's picture stops the run loop's timer
// (the loop then waits until RUN, as the hint says).
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <string>

#include "instrument/dialogs.h"
#include "instrument/display_file.h"
#include "instrument/display_view.h"
#include "instrument/host.h"
#include "instrument/run_timer.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

class PictureDesk {
public:
    PictureDesk(InstrumentState& state, Panel& panel, Dialogs& dialogs, Host& host, DisplayFile& file,
                DisplayView& display, RunTimer& timer);
    PictureDesk(const PictureDesk&) = delete;
    PictureDesk& operator=(const PictureDesk&) = delete;

    // The picture a picture command shows in its preview, while it runs.
    const std::optional<QImage>& preview() const { return preview_; }

    // Overlays > Get overlay: a picture read behind every redraw.
    void get_overlay();
    // Overlays > Save as overlay: the display drawn in the overlay colour
    // and written as a bitmap.
    void create_overlay();
    // Overlays > Set colours: the overlay colour (a cancel keeps it).
    void choose_overlay_colour();
    // File > Save window as bitmap.
    void save_bitmap();
    // File > Print: the window's picture on a page.
    void Print_screen();
    // File > Printer setup.
    void choose_printer();

private:
    void capture_window();
    void close_preview();
    bool print_page(const QImage& picture);
    void show_picture_problem(const std::string& problem);
    void show_hint();
    void take_picture_name(const QString& name);
    void give_back_name(const std::string& caption);

    InstrumentState& state_;
    Panel& panel_;
    Dialogs& dialogs_;
    Host& host_;
    DisplayFile& file_;
    DisplayView& display_;
    RunTimer& timer_;
    // The window picture a picture command shows (Form2) while it runs.
    std::optional<QImage> preview_;
};

}  // namespace ktr
