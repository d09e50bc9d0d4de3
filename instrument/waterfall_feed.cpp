// The waterfall's feed: every sweep captured while it is shown becomes its
// top row; a click on a row while paused shows that sweep on the display.

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <atomic>
#include <filesystem>
#include <thread>

#include "adapter/simulated_adapter.h"
#include "files/csv_export.h"
#include "files/recording_settings.h"
#include "display/sample_readout.h"
#include "instrument/waterfall_feed.h"
#include "output/display_picture.h"
#include "settings/reference_level.h"

namespace ktr {
namespace {

// The size the pane has until its window says otherwise.
constexpr int first_pane_width = 500;
constexpr int first_pane_height = 256;
// The most sweeps kept for the waterfall (80 MB of the longest sweeps); a
// taller pane leaves its lowest rows empty.
constexpr int most_waterfall_rows = 4096;
// The sweeps kept from RUN on whether the window is open or not, so that
// opening it in the middle of a hunt shows what came before: the last 1200
// (a minute at 20 sweeps a second; 600 KB of 500-sample sweeps, 24 MB of
// the longest).
constexpr int history_from_run_rows = 1200;
// Room for each sweep kept, until a longer one comes.
constexpr int first_sweep_room = 512;
// The sweep picked in the waterfall, on the display.
constexpr std::int32_t picked_rgb = 0x00008000;  // green

// Seconds on the clock of the capture times: the monotonic clock, so that
// ages never go backwards with the wall clock.
double steady_seconds()
{
    return std::chrono::duration<double>(SimClock::now().time_since_epoch()).count();
}

// The local time of day, as "14:03:27.25" (or "14:03:27" without
// `hundredths`), of a capture time `age_s` seconds ago.
std::string time_of_day_ago(double age_s, bool hundredths = true)
{
    const auto when = std::chrono::system_clock::now() -
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(age_s));
    const std::time_t whole = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&whole, &local);
    const auto fraction = when - std::chrono::system_clock::from_time_t(whole);
    long long centis = std::chrono::duration_cast<std::chrono::milliseconds>(fraction).count() / 10;
    centis = std::clamp(centis, 0LL, 99LL);
    char text[32];
    if (hundredths)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02lld", local.tm_hour, local.tm_min, local.tm_sec, centis);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

// The reading of a recording opened in the window: on a thread of its own,
// which hands the recording over whole when it ends; meanwhile the window's
// thread reads only the count of bytes read and the flag that ends it.
struct WaterfallFeed::Loader {
    std::string path;
    std::uint64_t size = 0;
    std::atomic<std::uint64_t> read_bytes{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    // Written by the thread before `done`, read after it.
    std::optional<Recording> recording;
    std::string error;
    std::thread thread;

    ~Loader()
    {
        stop.store(true);
        if (thread.joinable()) thread.join();
    }
};

WaterfallFeed::WaterfallFeed(const InstrumentState& state, Panel& panel, Host& host, Dialogs& dialogs)
    : state_(state), panel_(panel), host_(host), dialogs_(dialogs)
{
    panel_.set_visible(ctl::recording_scrub, false);
    panel_.set_visible(ctl::recording_progress, false);
}

WaterfallFeed::~WaterfallFeed() = default;

double WaterfallFeed::now() { return steady_seconds(); }

void WaterfallFeed::toggle_window()
{
    const bool shown = !panel_.checked(ctl::show_waterfall);
    panel_.set_checked(ctl::show_waterfall, shown);
    if (shown && pane_.width() <= 0) {
        pane_.resize(first_pane_width, first_pane_height);
        n_ = -1;
        // The sweeps kept since RUN, at once, in the colours they ask for.
        if (!follow_levels(true)) redraw();
    }
    host_.show_waterfall(shown);
}

void WaterfallFeed::resize(int width, int height)
{
    width = std::max(16, width);
    height = std::max(16, height);
    if (width == pane_.width() && height == pane_.height()) return;
    // A taller pane keeps every sweep it had and has room for more: room
    // grows by half at least (a window dragged taller asks a pixel at a
    // time), up to the most rows kept.
    if (height > history_.capacity() && history_.capacity() < most_waterfall_rows) {
        SweepHistory grown;
        grown.reset(std::min(most_waterfall_rows, std::max(height, history_.capacity() * 3 / 2)),
                    std::max(history_.longest(), first_sweep_room));
        for (int k = history_.size() - 1; k >= 0; --k)
            grown.add(history_.sweep(k), history_.time(k));
        history_ = std::move(grown);
    }
    pane_.resize(width, height);
    n_ = -1;
    redraw();
}

// The cells of the columns follow the traces' geometry and the sweep
// length; true when they had to be worked out again (every row then is).
bool WaterfallFeed::columns_follow()
{
    const TraceGeometry g = trace_geometry(state_);
    // The count the live traces are drawn with.
    const long long n = std::max<long long>(0, plotted_count(state_.sweep_len.number()));
    if (n == n_ && g.h_gain == geometry_.h_gain && g.h_offset == geometry_.h_offset &&
        static_cast<int>(cells_.size()) == pane_.width())
        return false;
    geometry_ = g;
    n_ = n;
    waterfall_columns(pane_.width(), n, g, cells_);
    return true;
}

// Every row again, from the sweeps kept: a new size, new bounds, a new
// geometry.
void WaterfallFeed::redraw()
{
    if (pane_.width() <= 0) return;
    if (recording_) {
        redraw_recording();
        return;
    }
    columns_follow();
    pane_.clear();
    const int low = panel_.value(ctl::waterfall_low);
    const int high = panel_.value(ctl::waterfall_high);
    const int rows = std::min(history_.size(), pane_.height());
    for (int k = rows - 1; k >= 0; --k)
        waterfall_row(history_.sweep(k), cells_, low, high, pane_.push_row());
    host_.waterfall_changed();
}

// The sweep just captured, on top: one row is drawn.
// A sweep into the history, which is made at the first and grows its room
// for each sweep when a longer one comes.
void WaterfallFeed::keep(std::span<const std::uint8_t> sweep, double time_s)
{
    const int length = static_cast<int>(sweep.size());
    if (history_.capacity() == 0) {
        history_.reset(std::max(history_from_run_rows, pane_.height()), std::max(length, first_sweep_room));
    } else if (length > history_.longest()) {
        SweepHistory wider;
        wider.reset(history_.capacity(), std::min<int>(VariantRow::size, std::max(length, history_.longest() * 2)));
        for (int k = history_.size() - 1; k >= 0; --k) wider.add(history_.sweep(k), history_.time(k));
        history_ = std::move(wider);
    }
    history_.add(sweep, time_s);
}

void WaterfallFeed::add_captured_sweep(std::chrono::steady_clock::time_point read_at)
{
    const auto& s = state_;
    const int n = std::clamp<int>(s.n, 0, VariantRow::size);
    scratch_.resize(VariantRow::size);
    for (int i = 0; i < n; ++i)
        scratch_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(s.sweep_raw[i].number());
    keep(std::span<const std::uint8_t>(scratch_.data(), static_cast<std::size_t>(n)),
         std::chrono::duration<double>(read_at.time_since_epoch()).count());
    if (!panel_.checked(ctl::show_waterfall) || pane_.width() <= 0 || recording_) return;
    if (follow_levels(false)) return;
    if (columns_follow()) {
        redraw();
        return;
    }
    waterfall_row(history_.sweep(0), cells_, panel_.value(ctl::waterfall_low),
                  panel_.value(ctl::waterfall_high), pane_.push_row());
    host_.waterfall_changed();
}

bool WaterfallFeed::follow_levels(bool now)
{
    if (recording_ && panel_.value(ctl::waterfall_auto) != 0) {
        // A recording's colours run over all of it.
        std::array<std::uint64_t, 256> counts{};
        int strongest = 1;
        for (std::size_t k = 0; k < recording_->sweeps.size(); ++k)
            for (const std::uint8_t b : recording_->sweeps.bytes(k))
                if (b != 0) {
                    ++counts[b];
                    strongest = std::max<int>(strongest, b);
                }
        const ColourRange range = automatic_colour_range(counts, strongest).value_or(ColourRange{});
        following_levels_ = true;
        panel_.set_value(ctl::waterfall_low, range.low);
        panel_.set_value(ctl::waterfall_high, range.high);
        following_levels_ = false;
        redraw();
        return true;
    }
    if (panel_.value(ctl::waterfall_auto) == 0 || history_.size() == 0) return false;
    const double t = steady_seconds();
    if (!now && t - levels_followed_at_ < 1.0) return false;
    levels_followed_at_ = t;
    // The closing 0 of each sweep is no level.
    std::array<std::uint64_t, 256> counts{};
    int strongest = 1;
    constexpr int floor_sweeps = 100;
    for (int k = 0; k < history_.size(); ++k) {
        for (const std::uint8_t b : history_.sweep(k)) {
            if (b == 0) continue;
            strongest = std::max<int>(strongest, b);
            if (k < floor_sweeps) ++counts[b];
        }
    }
    const auto range = automatic_colour_range(counts, strongest);
    if (!range) return false;
    const int low = range->low;
    const int high = range->high;
    if (std::abs(low - panel_.value(ctl::waterfall_low)) < 3 && std::abs(high - panel_.value(ctl::waterfall_high)) < 3)
        return false;
    following_levels_ = true;
    panel_.set_value(ctl::waterfall_low, low);
    panel_.set_value(ctl::waterfall_high, high);
    following_levels_ = false;
    redraw();
    return true;
}

void WaterfallFeed::bound_moved()
{
    if (following_levels_) return;
    if (panel_.value(ctl::waterfall_auto) != 0) panel_.set_value(ctl::waterfall_auto, 0);
    redraw();
}

// The columns follow the traces' mapping, paused or not: every row again
// when it changed.
void WaterfallFeed::follow_traces()
{
    if (panel_.checked(ctl::show_waterfall) && pane_.width() > 0 && columns_follow()) redraw();
}

// While paused, a row shows its sweep on the display, green over the traces,
// and its capture time, until RUN or another click.
bool WaterfallFeed::pick(int row)
{
    if (recording_) {
        if (row < 0 || row >= folded_.rows) return false;
        scrubbing_ = true;
        return pick_recorded(first_sweep_of_row(row));
    }
    if (state_.running.number() != 0) return false;
    if (row < 0 || row >= std::min(history_.size(), pane_.height())) return false;
    picked_ = row;
    const auto sweep = history_.sweep(row);
    if (!picked_row_) picked_row_ = std::make_unique<IntRow>();
    std::fill(picked_row_->cells.begin(), picked_row_->cells.end(), std::int16_t{0});
    for (std::size_t i = 0; i < sweep.size(); ++i) (*picked_row_)[static_cast<int>(i)] = sweep[i];
    const double age = std::max(0.0, history_.time(0) - history_.time(row));
    char before[48];
    std::snprintf(before, sizeof before, "%.2f s before the newest", age);
    panel_.set_text(ctl::waterfall_time, "Sweep of " + time_of_day_ago(steady_seconds() - history_.time(row)) +
                                             ", " + before + " (green on the display)");
    return true;
}

void WaterfallFeed::drop_pick()
{
    if (!picked_) return;
    picked_.reset();
    panel_.set_text(ctl::waterfall_time, "");
}

// After the traces: the picked sweep with the traces' geometry.
void WaterfallFeed::draw_pick(QImage& picture, PointF* polyline) const
{
    if (!picked_ || !picked_row_) return;
    if (!recording_ && history_.sweep(*picked_).empty()) return;
    const TraceGeometry g = trace_geometry(state_);
    TracePainter painter(pixel_buffer(picture), polyline);
    painter.draw(*picked_row_, plotted_count(state_.sweep_len.number()), g, picked_rgb);
}

// With the readings of the last redraw, so that painting the window's scale
// writes nothing into the state.
std::optional<double> WaterfallFeed::frequency(int column, const std::optional<RedrawReadings>& readings) const
{
    if (!readings || column < 0 || column >= static_cast<int>(cells_.size())) return std::nullopt;
    const ColumnCells& c = cells_[static_cast<std::size_t>(column)];
    if (c.last < c.first) return std::nullopt;
    const TraceGeometry g = trace_geometry(state_);
    const long long n = std::max<long long>(1, plotted_count(state_.sweep_len.number()));
    const double cell = (c.first + c.last) / 2.0;
    return read_point(sample_point(n, g, cell, 0), *readings, reference_level(panel_), g.h_offset).frequency;
}

std::string WaterfallFeed::time_of_day(int row) const
{
    if (recording_) {
        if (row < 0 || row >= folded_.rows) return {};
        const std::string text = local_date_time_text(recorded_moment_us(first_sweep_of_row(row)));
        return text.size() >= 19 ? text.substr(11, 8) : text;
    }
    if (row < 0 || row >= history_.size()) return {};
    return time_of_day_ago(std::max(0.0, steady_seconds() - history_.time(row)), false);
}

double WaterfallFeed::level(int byte_value, const std::optional<RedrawReadings>& readings) const
{
    if (!readings) return std::nan("");
    const TraceGeometry g = trace_geometry(state_);
    const long long n = std::max<long long>(1, plotted_count(state_.sweep_len.number()));
    return read_point(sample_point(n, g, 0, byte_value), *readings, reference_level(panel_), g.h_offset).level;
}

// A recording in the window ------------------------------------------------

void WaterfallFeed::open_recording()
{
    const QString name = dialogs_.show_open(QStringLiteral("SWEEP RECORDINGS (*.ktrec) | *.ktrec"), 1,
                                            QStringLiteral("Open recording"));
    if (name.isEmpty()) return;
    loader_.reset();  // a reading under way ends first
    auto loader = std::make_unique<Loader>();
    loader->path = name.toStdString();
    std::error_code ignored;
    loader->size = std::filesystem::file_size(loader->path, ignored);
    if (ignored) loader->size = 0;
    Loader* l = loader.get();
    loader->thread = std::thread([l] {
        Recording read;
        RecordingKeeper keeper(read, &l->read_bytes, &l->stop);
        std::string error;
        if (auto scan = scan_recording(l->path, keeper, error, "open")) {
            read.header = scan->header;
            read.damage = scan->damage;
            read.damage_at = scan->damage_at;
            l->recording = std::move(read);
        } else {
            l->error = error;
        }
        l->done.store(true, std::memory_order_release);
    });
    loader_ = std::move(loader);
    panel_.set_value(ctl::recording_progress, 0);
    panel_.set_visible(ctl::recording_progress, true);
    panel_.set_text(ctl::waterfall_time, "Reading " + QString(name).section(QLatin1Char('/'), -1).toStdString() + "\u2026");
    if (!panel_.checked(ctl::show_waterfall)) toggle_window();
    host_.start_recording_poll();
}

bool WaterfallFeed::poll_recording()
{
    if (!loader_) return false;
    if (!loader_->done.load(std::memory_order_acquire)) {
        const std::uint64_t size = std::max<std::uint64_t>(loader_->size, 1);
        panel_.set_value(ctl::recording_progress,
                         static_cast<int>(std::min<std::uint64_t>(100, loader_->read_bytes.load() * 100 / size)));
        return false;
    }
    std::unique_ptr<Loader> loader = std::move(loader_);
    if (loader->thread.joinable()) loader->thread.join();
    host_.stop_recording_poll();
    panel_.set_visible(ctl::recording_progress, false);
    if (!loader->recording) {
        panel_.set_text(ctl::waterfall_time, "");
        dialogs_.message(QString::fromStdString(loader->error), QStringLiteral("Open recording"), MessageButtons::ok,
                         MessageIcon::warning);
        return false;
    }
    // The new recording, folded and drawn before anything else can paint
    // the window (a message below lets it).
    recording_ = std::move(loader->recording);
    recording_name_ = QString::fromStdString(loader->path).section(QLatin1Char('/'), -1).toStdString();
    folded_ = {};
    drop_pick();
    scrub_sweep_ = 0;
    if (!follow_levels(true)) redraw();
    scrub_following_ = true;
    panel_.set_value(ctl::recording_scrub, 0);
    scrub_following_ = false;
    panel_.set_visible(ctl::recording_scrub, true);
    panel_.set_text(ctl::waterfall_time, recording_name_ + ": " + std::to_string(recording_->sweeps.size()) +
                                             " sweeps. Click a row or move the slider to see a sweep; drag over "
                                             "rows for their MAX HOLD in A and MIN HOLD in B.");
    if (!recording_->damage.empty())
        dialogs_.message(QString::fromStdString(recording_damage_text(loader->path, *recording_, "shown")),
                         QStringLiteral("Open recording"), MessageButtons::ok, MessageIcon::warning);
    return true;
}

void WaterfallFeed::wait_for_reading()
{
    if (loader_ && loader_->thread.joinable()) loader_->thread.join();
}

std::optional<SetupRecord> WaterfallFeed::recorded_settings() const
{
    if (!recording_ || recording_->settings.empty()) return std::nullopt;
    return recording_settings(recording_->settings.front().bytes);
}

int WaterfallFeed::rows_shown() const
{
    return std::min(recording_ ? folded_.rows : history_.size(), std::min(pane_.rows_filled(), pane_.height()));
}

void WaterfallFeed::leave_recording()
{
    loader_.reset();
    host_.stop_recording_poll();
    panel_.set_visible(ctl::recording_progress, false);
    if (!recording_) return;
    recording_.reset();
    folded_ = {};
    panel_.set_visible(ctl::recording_scrub, false);
    drop_pick();
    n_ = -1;
    if (!follow_levels(true)) redraw();
}

std::int64_t WaterfallFeed::recorded_moment_us(std::size_t k) const
{
    return ktr::recorded_moment_us(recording_->header.start_time_us, recording_->sweeps.offset_us(k));
}

// Row 0 on top is the newest part of the recording, as live.
std::size_t WaterfallFeed::first_sweep_of_row(int row) const
{
    const int rows = folded_.rows;
    if (rows <= 0) return 0;
    const int r = std::clamp(rows - 1 - row, 0, rows - 1);
    return static_cast<std::size_t>(folded_.first_sweep[static_cast<std::size_t>(r)]);
}

int WaterfallFeed::row_of_sweep(std::size_t k) const
{
    const auto& first = folded_.first_sweep;
    const auto after = std::upper_bound(first.begin(), first.end(), static_cast<int>(k));
    const int r = static_cast<int>(after - first.begin()) - 1;
    return folded_.rows - 1 - std::max(0, r);
}

// The whole recording folded to the pane's rows, each the highest of the
// sweeps it covers, in the columns of the traces' mapping.
void WaterfallFeed::redraw_recording()
{
    columns_follow();
    const RecordedSweeps& sweeps = recording_->sweeps;
    folded_ = fold_sweeps(sweeps, pane_.height());
    pane_.clear();
    const int low = panel_.value(ctl::waterfall_low);
    const int high = panel_.value(ctl::waterfall_high);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(folded_.width));
    for (int r = 0; r < folded_.rows; ++r) {
        const std::int16_t* levels = folded_.levels.data() + static_cast<std::size_t>(r) * row.size();
        std::size_t n = 0;
        for (std::size_t i = 0; i < row.size(); ++i)
            if (levels[i] >= 0) {
                row[i] = static_cast<std::uint8_t>(levels[i]);
                n = i + 1;
            }
        waterfall_row(std::span<const std::uint8_t>(row.data(), n), cells_, low, high, pane_.push_row());
    }
    // A thin white line over the row from which other settings held, as
    // the waterfall verb draws it.
    for (const RecordedSettings& r : recording_->settings) {
        if (r.from_sweep == 0 || r.from_sweep >= sweeps.size()) continue;
        std::uint32_t* line = pane_.row(row_of_sweep(r.from_sweep));
        std::fill(line, line + pane_.width(), 0x00FFFFFFu);
    }
    host_.waterfall_changed();
}

bool WaterfallFeed::pick_recorded(std::size_t k)
{
    if (!recording_ || recording_->sweeps.empty()) return false;
    k = std::min(k, recording_->sweeps.size() - 1);
    scrub_sweep_ = k;
    picked_ = row_of_sweep(k);
    const auto sweep = recording_->sweeps.bytes(k);
    if (!picked_row_) picked_row_ = std::make_unique<IntRow>();
    std::fill(picked_row_->cells.begin(), picked_row_->cells.end(), std::int16_t{0});
    for (std::size_t i = 0; i < sweep.size(); ++i) (*picked_row_)[static_cast<int>(i)] = sweep[i];
    panel_.set_text(ctl::waterfall_time, "Sweep " + std::to_string(k + 1) + " of " +
                                             std::to_string(recording_->sweeps.size()) + ", read " +
                                             local_date_time_text(recorded_moment_us(k), true) +
                                             " (green on the display)");
    // The slider follows a click, without picking again.
    const std::size_t last = recording_->sweeps.size() - 1;
    const int at = last == 0 ? 0 : static_cast<int>((k * 32767 + last / 2) / last);
    if (!scrubbing_) return true;
    scrubbing_ = false;
    if (panel_.value(ctl::recording_scrub) != at) {
        scrub_following_ = true;
        panel_.set_value(ctl::recording_scrub, at);
        scrub_following_ = false;
    }
    return true;
}

bool WaterfallFeed::scrub_to_slider()
{
    if (!recording_ || scrub_following_) return false;
    const std::size_t last = recording_->sweeps.empty() ? 0 : recording_->sweeps.size() - 1;
    const auto v = static_cast<std::size_t>(std::clamp(panel_.value(ctl::recording_scrub), 0, 32767));
    return pick_recorded((v * last + 16383) / 32767);
}

std::optional<RecordingHolds> WaterfallFeed::release(int row, int to)
{
    if (!recording_ || row == to || row < 0 || row >= folded_.rows) return std::nullopt;
    // Rows run newest on top: the range's first sweep is the lower row's.
    const int top = std::clamp(std::min(row, to), 0, folded_.rows - 1);
    const int bottom = std::clamp(std::max(row, to), 0, folded_.rows - 1);
    const std::size_t from = first_sweep_of_row(bottom);
    std::size_t until = top == 0 ? recording_->sweeps.size() : first_sweep_of_row(top - 1);
    // Sweeps of other settings mean other frequencies and levels: the holds
    // end where the settings of the range's first sweep do.
    bool cut = false;
    for (const RecordedSettings& r : recording_->settings)
        if (r.from_sweep > from && r.from_sweep < until) {
            until = r.from_sweep;
            cut = true;
            break;
        }
    RecordingHolds holds;
    const RecordedSweeps& sweeps = recording_->sweeps;
    for (std::size_t k = from; k < until; ++k) {
        auto b = sweeps.bytes(k);
        // The closing 0 is no level.
        if (!b.empty() && b.back() == 0) b = b.first(b.size() - 1);
        if (b.size() > holds.max.size()) {
            holds.max.resize(b.size(), 0);
            holds.min.resize(b.size(), 255);
        }
        for (std::size_t i = 0; i < b.size(); ++i) {
            holds.max[i] = std::max(holds.max[i], b[i]);
            holds.min[i] = std::min(holds.min[i], b[i]);
        }
    }
    if (until == 0 || holds.max.empty()) return std::nullopt;
    const auto time = [&](std::size_t k) { return local_date_time_text(recorded_moment_us(k), true); };
    drop_pick();
    panel_.set_text(ctl::waterfall_time, "MAX HOLD in A, MIN HOLD in B (VIEW) of " + std::to_string(until - from) +
                                             " sweeps, " + time(from) + " to " + time(until - 1) +
                                             (cut ? " (the settings changed after them)" : ""));
    return holds;
}

}  // namespace ktr
