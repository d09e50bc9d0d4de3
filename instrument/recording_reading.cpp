/*
 * RecordingReading indexes a recording file once in open(), then re-reads chosen spans of its
 * sweeps to write a table, check limit lines or draw a waterfall picture. Every pass goes through
 * read_recorded_sweeps and compares each sweep's offset and size with the index in as_indexed; a
 * mismatch stops the pass, and the pass then reports that the file changed. Frequencies and levels
 * come from units(), which opens a settings record in an instrument fetched on first need from
 * instrument_source_. It caches the result by record and cell count, and shares it between records
 * with identical bytes. part() turns seconds into the span the other passes take.
 */
#include "instrument/recording_reading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "display/waterfall.h"
#include "files/recording_settings.h"
#include "instrument/instrument.h"
#include "output/waterfall_picture.h"

namespace ktr {
namespace {

// The byte value whose level is nearest `level`.
int byte_of_level(const std::array<double, 256>& levels, double level)
{
    // best starts at 0 and is replaced only by a strictly nearer level, so a tie goes to the lower
    // byte value.
    int best = 0;
    for (int v = 1; v < 256; ++v)
        if (std::abs(levels[static_cast<std::size_t>(v)] - level) <
            std::abs(levels[static_cast<std::size_t>(best)] - level))
            best = v;
    return best;
}

// The record's bytes as a string key, so that records with the same bytes share one entry of
// opened_.
std::string settings_key(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

}  // namespace

bool RecordingReading::as_indexed(std::size_t k, std::uint64_t offset_us, std::span<const std::uint8_t> bytes)
{
    // changed_ only ever goes from false to true here, and only open() clears it. Once one sweep
    // mismatches, every later sweep is refused too.
    changed_ = changed_ || index_.offsets_us[k] != offset_us || index_.sizes[k] != bytes.size();
    return !changed_;
}

std::string RecordingReading::changed_text() const
{
    return "cannot read " + path_ + ": it changed while it was read.";
}

bool RecordingReading::open(const std::string& path, std::string_view use, std::string& problem)
{
    // A failed index_recording returns before path_ and index_ are replaced, so the previous
    // file's index stays in use.
    changed_ = false;
    auto index = index_recording(path, problem, use);
    if (!index) return false;
    path_ = path;
    index_ = std::move(*index);
    units_.clear();
    refused_.clear();
    opened_.clear();
    // The longest sweep under each settings record, then under each kind,
    // in bytes (the closing 0 included): a picture asks for a cell for
    // every byte.
    std::vector<std::size_t> widest(index_.settings.size(), 0);
    // Sweeps with no settings record before them are skipped. For example, sweeps of 100 and 120
    // bytes under record 0 give widest[0] = 120.
    for (std::size_t k = 0; k < index_.sizes.size(); ++k)
        if (const auto r = index_.settings_of(k)) widest[*r] = std::max<std::size_t>(widest[*r], index_.sizes[k]);
    for (std::size_t r = 0; r < widest.size(); ++r) {
        // Records whose bytes are equal share one kind, which keeps the largest of their widths.
        Opened& kind = opened_[settings_key(index_.settings[r].bytes)];
        kind.widest = std::max(kind.widest, widest[r]);
    }
    return true;
}

std::int64_t RecordingReading::moment_us(std::size_t k) const
{
    return recorded_moment_us(index_.scan.header.start_time_us, index_.offsets_us[k]);
}

std::optional<RecordingSpan> RecordingReading::part(double from_s, double to_s, std::string& problem) const
{
    const auto& t = index_.offsets_us;
    const auto seconds = [&](std::size_t k) { return static_cast<double>(t[k]) / 1e6; };
    // The span starts out empty (from = size, to = 0). For example, offsets of 0, 0.5 and 1.0 s
    // with a window of 0.4–1.2 s give from 1 and to 3.
    RecordingSpan span{t.size(), 0};
    for (std::size_t k = 0; k < t.size(); ++k)
        if (seconds(k) >= from_s && seconds(k) <= to_s) {
            span.from = std::min(span.from, k);
            span.to = k + 1;
        }
    if (span.from < span.to) return span;
    char text[160];
    std::snprintf(text, sizeof text, "no sweep between %.2f s and %.2f s from its start (its sweeps run from %.2f s to "
                                     "%.2f s)",
                  from_s, to_s, seconds(0), seconds(t.size() - 1));
    problem = text;
    return std::nullopt;
}

const SweepUnits* RecordingReading::units(std::optional<std::size_t> settings, std::size_t cells, std::string* why)
{
    if (!settings || *settings >= index_.settings.size()) {
        if (why) *why = "not in the file";
        return nullptr;
    }
    // operator[] creates an empty cache slot. refused_ keeps a record that failed from being
    // opened again on a later call.
    auto& kept = units_[{*settings, cells}];
    if (!kept && !refused_.contains(*settings)) {
        const std::vector<std::uint8_t>& bytes = index_.settings[*settings].bytes;
        Opened& opened = opened_[settings_key(bytes)];
        // Settings are opened only if they were never refused and have no units yet, or have units
        // for fewer cells. want is at least widest, so with widest 120 a first ask for 80 opens
        // 120 cells, and a later ask for 100 reuses them.
        if (opened.refused.empty() && (!opened.units || opened.cells < cells)) {
            const std::size_t want = std::max(cells, opened.widest);
            std::string problem;
            // instrument_ stays null while the source fails, so the next call asks the source
            // again.
            if (!instrument_) instrument_ = instrument_source_(problem);
            const SetupRecord record = recording_settings(bytes);
            if (instrument_ && instrument_->files().open_settings(record, problem)) {
                opened.units = sweep_units(instrument_->panel(), instrument_->state(), want);
                opened.cells = want;
            } else {
                opened.units.reset();
                opened.refused = problem.empty() ? std::string("they do not open") : problem;
            }
        }
        if (opened.units) {
            // The cached copy keeps only the requested number of frequency columns.
            kept = *opened.units;
            kept->mhz.resize(cells);
        } else {
            refused_[*settings] = opened.refused;
        }
    }
    if (kept) return &*kept;
    // The reason stored when these settings were refused.
    if (why) *why = "none this program can read (" + refused_[*settings] + ")";
    return nullptr;
}

bool RecordingReading::table(RecordingSpan span, RecordingHold hold, const std::string& name,
                             const std::function<bool(std::string_view)>& put, std::string& problem)
{
    RecordingTable table(name, index_.scan.header.start_time_us, span.to - span.from, hold, put);
    // The parts: from the span's first sweep, and from each sweep a
    // settings record comes before.
    std::vector<std::size_t> starts{span.from};
    for (const RecordedSettings& r : index_.settings)
        if (r.from_sweep > span.from && r.from_sweep < span.to && r.from_sweep != starts.back())
            starts.push_back(r.from_sweep);
    starts.push_back(span.to);
    std::size_t part = 0;
    bool put_failed = false;
    const bool read = read_recorded_sweeps(
        path_, span.from, span.to,
        [&](std::size_t k, std::uint64_t offset_us, std::span<const std::uint8_t> bytes) {
            if (!as_indexed(k, offset_us, bytes)) return false;
            if (k == starts[part]) {
                std::size_t width = 0;
                // The part's widest sample count comes from the index, before any of the part's
                // sweeps is read.
                for (std::size_t j = k; j < starts[part + 1]; ++j) width = std::max(width, index_.samples(j));
                std::string why;
                const SweepUnits* u = units(index_.settings_of(k), width, &why);
                // The part is begun even without units; why tells the table the reason.
                if (!table.begin_part(u, width, offset_us, why)) put_failed = true;
                ++part;
            }
            if (!put_failed && !table.add(offset_us, bytes)) put_failed = true;
            return !put_failed;
        },
        problem);
    // A read failure is reported first, then a changed file, then a failed write.
    if (!read) return false;
    if (changed_) {
        problem = changed_text();
        return false;
    }
    if (put_failed || !table.finish()) {
        if (problem.empty()) problem = "the table could not be written";
        return false;
    }
    return true;
}

bool RecordingReading::check(RecordingSpan span, const LimitLines& limits, LimitCheck& out, std::string& problem)
{
    // The mask of each settings record, made at its first sweep in the part
    // for the longest sweep under it.
    std::map<std::optional<std::size_t>, LimitMask> masks;
    std::optional<std::size_t> settings_now;
    const LimitMask* mask = nullptr;
    const SweepUnits* u = nullptr;
    std::string refusal;
    const bool read = read_recorded_sweeps(
        path_, span.from, span.to,
        [&](std::size_t k, std::uint64_t offset_us, std::span<const std::uint8_t> bytes) {
            if (!as_indexed(k, offset_us, bytes)) return false;
            const auto settings = index_.settings_of(k);
            // The mask is remade only where the settings change. The lookahead finds the longest
            // sweep that these settings cover within the span.
            if (!mask || settings != settings_now) {
                settings_now = settings;
                std::size_t width = 0;
                for (std::size_t j = k; j < span.to && index_.settings_of(j) == settings; ++j)
                    width = std::max(width, index_.samples(j));
                std::string why;
                // At least one cell is asked for, even if every sweep under these settings is
                // empty.
                u = units(settings, std::max<std::size_t>(width, 1), &why);
                if (!u) {
                    refusal = "its sweeps have no frequencies or levels to check: their settings are " + why;
                    return false;
                }
                // A record met again after another record has its mask rebuilt for the new run's
                // width.
                auto [at, made] = masks.try_emplace(settings, limits, u->unit, u->mhz);
                if (!made) at->second = LimitMask(limits, u->unit, u->mhz);
                mask = &at->second;
            }
            // The samples, without the closing 0.
            const std::size_t samples = !bytes.empty() && bytes.back() == 0 ? bytes.size() - 1 : bytes.size();
            // The closing 0 is left out of the check.
            const LimitVerdict v = mask->check(bytes.first(samples), u->level);
            if (v.checked) {
                ++out.checked;
                if (!v.pass) {
                    ++out.failed;
                    // k counts from the recording's start, not from the span's.
                    if (!out.first_failure) out.first_failure = k;
                }
                fold_verdict(out.worst, v);
            }
            return true;
        },
        problem);
    // A refusal replaces whatever problem the stopped read reports.
    if (!refusal.empty()) {
        problem = refusal;
        return false;
    }
    if (!read) return false;
    if (changed_) {
        problem = changed_text();
        return false;
    }
    return true;
}

std::optional<QImage> RecordingReading::picture(RecordingSpan span, int rows, bool annotate,
                                                std::optional<std::pair<double, double>> range, std::string& problem)
{
    const std::size_t count = span.to - span.from;
    std::size_t width = 1;
    // The width counts bytes, closing 0 included, and is at least 1.
    for (std::size_t k = span.from; k < span.to; ++k) width = std::max<std::size_t>(width, index_.sizes[k]);
    // A positive rows caps the rows at the sweep count; otherwise there is one row per sweep. For
    // example, 1000 sweeps with rows 200 give 200 rows.
    const std::size_t picture_rows = rows > 0 ? std::min<std::size_t>(static_cast<std::size_t>(rows), count) : count;
    if (!waterfall_fits(picture_rows, width, problem)) return std::nullopt;

    SweepFolder folder(count, static_cast<int>(width), rows);
    // Every sample of the part: its noise floor and its strongest.
    std::array<std::uint64_t, 256> counts{};
    int strongest = 1;
    if (!read_recorded_sweeps(
            path_, span.from, span.to,
            [&](std::size_t k, std::uint64_t offset_us, std::span<const std::uint8_t> bytes) {
                if (!as_indexed(k, offset_us, bytes)) return false;
                folder.add(k - span.from, bytes);
                // Zero bytes stay out of the histogram, and strongest never drops below 1.
                for (const std::uint8_t b : bytes)
                    if (b != 0) {
                        ++counts[b];
                        strongest = std::max<int>(strongest, b);
                    }
                return true;
            },
            problem))
        return std::nullopt;
    if (changed_) {
        problem = changed_text();
        return std::nullopt;
    }
    const FoldedSweeps folded = folder.take();

    // The settings are read only for what they are needed for: the axes,
    // or bounds given in the unit.
    const SweepUnits* u = annotate || range ? units(index_.settings_of(span.from), width) : nullptr;
    ColourRange bounds;
    if (range && u) {
        // A range given in the unit is mapped to bytes. If both ends map to 40, the bounds become
        // 40–41, with high capped at 255.
        bounds = {byte_of_level(u->level, range->first), byte_of_level(u->level, range->second)};
        if (bounds.high <= bounds.low) bounds.high = std::min(255, bounds.low + 1);
    } else if (range) {
        // Without units, the range ends are taken as byte values, cut to integers.
        bounds = {static_cast<int>(range->first), static_cast<int>(range->second)};
    } else {
        // The range comes from the histogram, or is a default ColourRange when none can be found.
        bounds = automatic_colour_range(counts, strongest).value_or(ColourRange{});
    }
    if (!annotate) return waterfall_picture(folded, bounds);

    // Seconds from the recording's start, against its clock.
    std::vector<double> times;
    times.reserve(folded.first_sweep.size());
    // Each row's time is the offset of the first sweep folded into it.
    for (const int k : folded.first_sweep)
        times.push_back(static_cast<double>(index_.offsets_us[span.from + static_cast<std::size_t>(k)]) / 1e6);
    WaterfallUnits axes;
    if (u) {
        axes.column_mhz = u->mhz;
        axes.level = u->level;
        axes.unit = u->unit;
        for (const RecordedSettings& r : index_.settings) {
            if (r.from_sweep <= span.from || r.from_sweep >= span.to) continue;
            const auto j = static_cast<int>(r.from_sweep - span.from);
            // A change is marked on the row holding sweep j, which is the last row whose first
            // sweep is at most j. For first_sweep {0, 5, 10} and j = 7, that is row 1.
            const auto row = std::upper_bound(folded.first_sweep.begin(), folded.first_sweep.end(), j);
            axes.change_rows.push_back(static_cast<int>(row - folded.first_sweep.begin()) - 1);
        }
    }
    // Axes are passed only when units were found; otherwise the picture is drawn without them.
    return annotated_waterfall(folded, bounds, times, index_.scan.header.start_time_us, u ? &axes : nullptr);
}

}  // namespace ktr
