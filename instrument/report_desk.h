// File > Report...: one page for the customer, as a PDF file: the display's
// picture, the frequency and level settings, the markers with their
// frequencies and levels, the limit verdict, the note pad's text, the file
// the display belongs to with its date, and when the page was made. It
// reads what the other parts show and writes only the file it is given.
#pragma once

#include <string>

#include "instrument/dialogs.h"
#include "instrument/display_file.h"
#include "instrument/display_view.h"
#include "instrument/limit_watch.h"
#include "output/report_page.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

inline constexpr const char* report_file_filter = "PDF FILES (*.pdf) | *.pdf";

class ReportDesk {
public:
    ReportDesk(const InstrumentState& state, const Panel& panel, Dialogs& dialogs, const DisplayView& display,
               const DisplayFile& file, const LimitWatch& limits);
    ReportDesk(const ReportDesk&) = delete;
    ReportDesk& operator=(const ReportDesk&) = delete;

    // Asks for the PDF file's name and writes the page; a failure is said.
    void write_asked();
    // Writes the page as the PDF file `path` (replaced only once written).
    bool write(const std::string& path, std::string& problem) const;
    // What the page shows, as the display stands.
    ReportContent content() const;

private:
    const InstrumentState& state_;
    const Panel& panel_;
    Dialogs& dialogs_;
    const DisplayView& display_;
    const DisplayFile& file_;
    const LimitWatch& limits_;
};

}  // namespace ktr
