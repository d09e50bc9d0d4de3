/*
 * Builds the one-page PDF report from what the display, panel, state, file and limit watch show at
 * the moment, and writes it to a file. write_asked asks for a name through the dialogs and reports
 * a failure in a message box. write renders content() as PDF bytes and saves them to the given
 * path. content reads the other parts only through const references and gathers everything the
 * page shows.
 */
#include "instrument/report_desk.h"

#include <QFileInfo>
#include <QString>


#include "display/markers.h"
#include "display/sample_readout.h"
#include "files/csv_export.h"
#include "files/file_io.h"
#include "settings/reference_level.h"
#include "state/number_masks.h"
#include "state/number_text.h"

namespace ktr {
namespace {

// The last component of the path, used for the page title and the limit file's name.
std::string file_name_of(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }

}  // namespace

ReportDesk::ReportDesk(const InstrumentState& state, const Panel& panel, Dialogs& dialogs, const DisplayView& display,
                       const DisplayFile& file, const LimitWatch& limits)
    : state_(state), panel_(panel), dialogs_(dialogs), display_(display), file_(file), limits_(limits)
{
}

void ReportDesk::write_asked()
{
    const QString name = dialogs_.show_save(QString::fromLatin1(report_file_filter), QStringLiteral("Report"));
    // An empty name means the save dialog was cancelled: nothing is written and no message is
    // shown.
    if (name.isEmpty()) return;
    std::string problem;
    if (!write(name.toStdString(), problem))
        dialogs_.message(QStringLiteral("The report could not be written: ") + QString::fromStdString(problem),
                         QStringLiteral("Report"), MessageButtons::ok, MessageIcon::warning);
}

bool ReportDesk::write(const std::string& path, std::string& problem) const
{
    const auto bytes = report_pdf(content(), report_on_letter(), problem);
    // With no bytes, save_file is never called, so no file is touched; `problem` keeps whatever
    // report_pdf put in it.
    if (bytes.empty()) return false;
    return save_file(path, bytes, problem);
}

ReportContent ReportDesk::content() const
{
    ReportContent c;
    const std::string path = file_.path();
    // A display with no file path is titled "Display".
    c.title = path.empty() ? std::string("Display") : file_name_of(path);
    c.display = display_.canvas().image().convertToFormat(QImage::Format_RGB32);
    c.settings = display_settings(panel_, state_);
    c.note = panel_.text(ctl::Text1);
    c.file = path;
    c.file_date = panel_.text(ctl::Text3);
    c.made = local_date_time_text(now_us()).substr(0, 19);

    // The markers shown, with the frequencies their readouts show and the
    // levels the display writes beside them.
    const auto& readings = display_.last_readings();
    const std::string unit = state_.unit_suffix.to_text();
    // Gives "no level" when no readings have been drawn or marker_level finds nothing at position
    // p; otherwise the level as formatted, the unit, and the trace it was read from.
    const auto level_text = [&](int p) -> std::string {
        if (!readings) return "no level";
        const auto m = marker_level(state_, *readings, reference_level(panel_), p);
        if (!m) return "no level";
        return format_mask(m->level, mask_level) + unit + (m->trace_b ? " (trace B)" : " (trace A)");
    };
    const bool on = panel_.checked(marker_selector[0]);
    const bool both = panel_.checked(marker_selector[3]);
    // Marker 1 is listed when selector 0 or selector 3 is checked; marker 2 and the difference are
    // listed only with selector 3.
    if (on || both)
        c.markers.push_back("Marker 1: " + panel_.text(ctl::Label39) + " MHz, " + level_text(panel_.value(ctl::HScroll5)));
    if (both) {
        c.markers.push_back("Marker 2: " + panel_.text(ctl::Label41) + " MHz, " + level_text(panel_.value(ctl::HScroll6)));
        std::string delta = "Marker 2 less marker 1: " + panel_.text(ctl::Label40) + " MHz";
        if (readings) {
            const auto m1 = marker_level(state_, *readings, reference_level(panel_), panel_.value(ctl::HScroll5));
            const auto m2 = marker_level(state_, *readings, reference_level(panel_), panel_.value(ctl::HScroll6));
            if (m1 && m2)
                delta += ", " + format_mask(read_number(format_mask(m2->level, mask_level)) -
                                                read_number(format_mask(m1->level, mask_level)),
                                            mask_level) + " dB";
        }
        c.markers.push_back(delta);
    }

    // The limit section appears only when the watch holds limit lines; failed needs a verdict that
    // was checked and did not pass.
    if (limits_.limits()) {
        c.limits = file_name_of(limits_.path()) + ", checked on trace " +
                   (panel_.checked(ctl::limit_trace_b) ? "B" : "A");
        const auto& v = limits_.last_verdict();
        c.verdict = v ? margin_text(*v) : std::string("no trace to check");
        c.failed = v && v->checked && !v->pass;
        c.verdict += limits_.counts_text();
    }
    return c;
}

}  // namespace ktr
