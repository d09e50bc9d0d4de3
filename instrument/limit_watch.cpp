/*
 * Loads a limit file, judges the trace checked against it, and keeps the limit status and the
 * count of failing sweeps since RUN. Setting or removing lines resets the counts and the cached
 * mask, hands the lines to the display and re-judges what is shown. sweep_captured judges and
 * counts each captured sweep, while redrawn judges, uncounted, only when running reads zero. judge
 * caches a LimitMask built from the drawn cells' frequencies under a MaskKey, so it is rebuilt
 * only when the count, geometry, span, start, reference or unit change.
 */
#include "instrument/limit_watch.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <cmath>

#include "display/redraw.h"
#include "display/sample_readout.h"
#include "files/csv_export.h"
#include "settings/reference_level.h"

namespace ktr {
namespace {

constexpr const char* limit_file_filter = "LIMIT LINES (*.csv) | *.csv";

std::string trimmed_unit(const Variant& suffix)
{
    // Only spaces at either end are trimmed; the result goes into the mask key, so padding alone
    // never forces a rebuild.
    std::string u = suffix.to_text();
    while (!u.empty() && u.front() == ' ') u.erase(u.begin());
    while (!u.empty() && u.back() == ' ') u.pop_back();
    return u;
}

// The time of day now, as the status shows it.
std::string time_of_day_now()
{
    const std::string t = local_date_time_text(now_us());
    // A text of at least 19 characters is cut to the eight from position 11, the clock part; a
    // shorter one is shown whole.
    return t.size() >= 19 ? t.substr(11, 8) : t;
}

}  // namespace

LimitWatch::LimitWatch(const InstrumentState& state, Panel& panel, Dialogs& dialogs, Host& host, DisplayView& display)
    : state_(state), panel_(panel), dialogs_(dialogs), host_(host), display_(display)
{
}

void LimitWatch::load_asked()
{
    const QString name = dialogs_.show_open(QString::fromLatin1(limit_file_filter), 1, QStringLiteral("Limit lines"));
    // An empty name, as from a cancelled dialog, loads nothing.
    if (!name.isEmpty()) load(name.toStdString());
}

bool LimitWatch::load(const std::string& path)
{
    std::string error;
    auto lines = read_limit_file(path, error);
    // On a failed read the lines, counts and mask in force stay as they were; the message names
    // only the file, not its folder.
    if (!lines) {
        const QString file = QFileInfo(QString::fromStdString(path)).fileName();
        dialogs_.message(file + QStringLiteral(": ") + QString::fromStdString(error), QStringLiteral("Limit lines"),
                         MessageButtons::ok, MessageIcon::warning);
        return false;
    }
    set(std::move(*lines), path);
    return true;
}

void LimitWatch::set(LimitLines lines, const std::string& path)
{
    limits_ = std::move(lines);
    path_ = path;
    forget_counts();
    // The mask was built from the old lines, so key and mask both go and the next judge builds
    // them anew.
    mask_key_.reset();
    mask_.reset();
    panel_.set_text(ctl::remove_limit_lines,
                    "&Remove limit lines (" + QFileInfo(QString::fromStdString(path)).fileName().toStdString() + ")");
    panel_.set_enabled(ctl::remove_limit_lines, true);
    // The display gets a pointer into limits_, which stays set until the next set or remove.
    display_.show_limits(&*limits_);
    display_.redraw_if_paused();
    judge_shown();
}

void LimitWatch::remove()
{
    limits_.reset();
    path_.clear();
    // With no lines the status is hidden, so the old verdict is dropped as well.
    last_.reset();
    forget_counts();
    mask_key_.reset();
    mask_.reset();
    panel_.set_text(ctl::remove_limit_lines, "&Remove limit lines");
    panel_.set_enabled(ctl::remove_limit_lines, false);
    display_.show_limits(nullptr);
    display_.redraw_if_paused();
    show_status();
}

void LimitWatch::toggle_trace_b()
{
    panel_.set_checked(ctl::limit_trace_b, !panel_.checked(ctl::limit_trace_b));
    judge_shown();
}

void LimitWatch::toggle_alarm()
{
    panel_.set_checked(ctl::limit_alarm, !panel_.checked(ctl::limit_alarm));
}

void LimitWatch::forget_counts()
{
    failing_ = 0;
    checked_ = 0;
    first_failure_.clear();
    failed_before_ = false;
}

void LimitWatch::run_started()
{
    forget_counts();
    show_status();
}

void LimitWatch::sweep_captured(std::span<const std::uint8_t> taken)
{
    if (!limits_) return;
    last_ = judge(taken);
    // A sweep with no verdict, or one not checked, updates the status but is not counted.
    if (!last_ || !last_->checked) {
        show_status();
        return;
    }
    ++checked_;
    if (!last_->pass) {
        ++failing_;
        if (first_failure_.empty()) first_failure_ = time_of_day_now();
        // The alarm sounds only when the previous counted sweep passed, so a run of failures rings
        // once.
        if (!failed_before_ && panel_.checked(ctl::limit_alarm)) host_.alarm();
    }
    // The status at once when the verdict turns, otherwise once a second: a
    // line rewritten for every sweep is more than anyone reads, and each
    // rewrite lays out the menu bar's corner again.
    const bool turned = failed_before_ != !last_->pass;
    failed_before_ = !last_->pass;
    const auto now = std::chrono::steady_clock::now();
    // The first counted sweep after a reset is shown at once.
    if (turned || checked_ == 1 || now - status_shown_ >= std::chrono::seconds(1)) show_status();
}

void LimitWatch::redrawn()
{
    // While running, each captured sweep is judged in sweep_captured already.
    if (limits_ && state_.running.number() == 0) judge_shown();
}

void LimitWatch::judge_shown()
{
    last_ = judge();
    show_status();
}

std::optional<LimitVerdict> LimitWatch::judge(std::span<const std::uint8_t> taken)
{
    const auto& readings = display_.last_readings();
    if (!limits_ || !readings) return std::nullopt;
    const bool trace_b = panel_.checked(ctl::limit_trace_b);
    const auto n = drawn_count(state_, trace_b);
    // No count, or a negative one, means no trace is drawn to judge.
    if (!n || *n < 0) return std::nullopt;
    const TraceGeometry g = trace_geometry(state_);
    const double reference = reference_level(panel_);
    // The cells stop at VariantRow::last_index, whatever the drawn count.
    const long long last = std::min<long long>(*n, VariantRow::last_index);
    MaskKey key{*n, g, readings->span, readings->start, reference, trimmed_unit(state_.unit_suffix)};
    // The frequencies and levels as the display's CSV reads them: the cells
    // stand where they are drawn, and a level is a straight function of the
    // sample's value.
    if (!mask_key_ || !(*mask_key_ == key) || !mask_) {
        std::vector<double> mhz(static_cast<std::size_t>(last + 1));
        for (long long i = 0; i <= last; ++i)
            mhz[static_cast<std::size_t>(i)] =
                read_point(sample_point(*n, g, static_cast<double>(i), 0), *readings, reference, g.h_offset).frequency;
        mask_.emplace(*limits_, key.unit, mhz);
        mask_key_ = key;
    }
    // Two points fix the straight line from sample value to level: level0 at value 0, per_unit the
    // step to value 1; with -80 and 0.5, value 40 reads -60.
    const double level0 = read_point(sample_point(*n, g, 0, 0), *readings, reference, g.h_offset).level;
    const double per_unit = read_point(sample_point(*n, g, 0, 1), *readings, reference, g.h_offset).level - level0;
    const auto cells = static_cast<std::size_t>(last + 1);
    return with_drawn_levels(state_, trace_b, level0, per_unit,
                             [&](auto level_of) { return mask_->check_each(cells, level_of); }, taken);
}

std::string LimitWatch::counts_text() const
{
    // Empty until a sweep has been counted since the last reset.
    if (checked_ == 0) return {};
    std::string text = "; " + std::to_string(failing_) + " of " + std::to_string(checked_) + " sweeps failed since RUN";
    if (!first_failure_.empty()) text += ", the first at " + first_failure_;
    return text;
}

void LimitWatch::show_status()
{
    if (!limits_) {
        panel_.set_text(ctl::limit_status, "");
        panel_.set_fill_colour(ctl::limit_status, limit_no_fill);
        panel_.set_visible(ctl::limit_status, false);
        return;
    }
    std::string text = last_ ? margin_text(*last_) : std::string("Limits: no trace to check");
    text += panel_.checked(ctl::limit_trace_b) ? " (trace B)" : " (trace A)";
    text += counts_text();
    panel_.set_text(ctl::limit_status, text);
    status_shown_ = std::chrono::steady_clock::now();
    // Red from a FAIL until the next PASS.
    if (last_ && last_->checked) panel_.set_fill_colour(ctl::limit_status, last_->pass ? limit_no_fill : limit_fail_rgb);
    panel_.set_visible(ctl::limit_status, true);
}

}  // namespace ktr
