// The recording verbs' reading of a sweep recording (csv, waterfall, info):
// a first reading finds its sweeps' times and sizes and its settings, a
// second reads only the part asked for into a table or a picture, so that
// what is held is the index (10 bytes a sweep) and what is drawn, never the
// file. A recording's settings are opened on the instrument given as a
// trace file saved with them opens, and its sweeps then read as the display
// reads a trace with those settings: frequencies in MHz, levels in its unit.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "adapter/sweep_recording.h"
#include "files/csv_export.h"
#include "files/limit_lines.h"

namespace ktr {

class Instrument;

// Sweeps `from` to `to` - 1 of a recording.
struct RecordingSpan {
    std::size_t from = 0;
    std::size_t to = 0;
};

class RecordingReading {
public:
    // The instrument that takes the recording's settings in turn (a renewed
    // one), asked for once and only when settings are to be read: a
    // picture without axes or a recording without settings reads without
    // one. Nothing, and `problem` set, when there is none.
    using InstrumentSource = std::function<Instrument*(std::string& problem)>;
    explicit RecordingReading(InstrumentSource instrument) : instrument_source_(std::move(instrument)) {}

    // The first reading; false with `problem` set when the file is no
    // recording (`use`: "cannot draw PATH: ...").
    bool open(const std::string& path, std::string_view use, std::string& problem);
    const RecordingIndex& index() const { return index_; }
    const std::string& path() const { return path_; }

    // The sweeps read from `from_s` to `to_s` seconds after its start;
    // nothing, and `problem` naming the times the recording runs, when none.
    std::optional<RecordingSpan> part(double from_s, double to_s, std::string& problem) const;
    // The local time of a sweep's capture, microseconds since 1970 UTC.
    std::int64_t moment_us(std::size_t k) const;

    // What the sweeps under settings record `settings` read as, `cells`
    // frequencies of them: none for a recording without settings, or with
    // settings the instrument refuses (`why` then says which).
    const SweepUnits* units(std::optional<std::size_t> settings, std::size_t cells, std::string* why = nullptr);

    // The part as a table (RecordingTable), a part of it for each settings
    // the sweeps were read under; false once `put` is, or the file no longer
    // reads as it did (`problem`).
    bool table(RecordingSpan span, RecordingHold hold, const std::string& name,
               const std::function<bool(std::string_view)>& put, std::string& problem);

    // The part as the waterfall verb draws it: one column per cell of its
    // longest sweep, one row a sweep (or `rows` rows, each the highest of
    // the sweeps it covers), the oldest on top, with its axes when
    // `annotate`. `range` gives the colour map's bounds in the recording's
    // unit (or in sample values when it holds no settings); by default the
    // automatic range of the part's sweeps (automatic_colour_range). The
    // axes read in the settings of the part's first sweep, with a line
    // where they change. Nothing, and `problem` set, when there are more
    // rows than a picture holds.
    std::optional<QImage> picture(RecordingSpan span, int rows, bool annotate,
                                  std::optional<std::pair<double, double>> range, std::string& problem);

    // Each sweep of the part checked against limit lines, under the
    // settings it was recorded with: the worst of them, how many failed and
    // the first that did. False, and `problem` set, when a part of the
    // recording has no settings (or settings the instrument refuses), or
    // the file no longer reads as it did.
    struct LimitCheck {
        LimitVerdict worst;
        std::size_t checked = 0;  // sweeps with a cell under a limit
        std::size_t failed = 0;
        std::optional<std::size_t> first_failure;
    };
    bool check(RecordingSpan span, const LimitLines& limits, LimitCheck& out, std::string& problem);

private:
    // Whether sweep k of the second reading is the one the index holds (a
    // file replaced meanwhile is not read as the one indexed).
    bool as_indexed(std::size_t k, std::uint64_t offset_us, std::span<const std::uint8_t> bytes);
    std::string changed_text() const;

    InstrumentSource instrument_source_;
    bool changed_ = false;
    Instrument* instrument_ = nullptr;
    std::string path_;
    RecordingIndex index_;
    // Settings are opened on the instrument once for each distinct record
    // (a recording that goes back and forth between two bands holds many
    // records of two kinds), for the longest sweep under any record of
    // that kind; each record and cell count then takes as many of its
    // frequencies as it asks for. Only a count wider still (a picture of
    // a part whose longest sweep lies under other settings) opens them
    // again.
    struct Opened {
        std::size_t widest = 0;  // the longest sweep under any record of the kind, in bytes
        std::size_t cells = 0;   // the cells opened for
        std::optional<SweepUnits> units;
        std::string refused;
    };
    // By the record's bytes.
    std::map<std::string, Opened> opened_;
    // The units handed out, by settings record and cell count.
    std::map<std::pair<std::size_t, std::size_t>, std::optional<SweepUnits>> units_;
    std::map<std::size_t, std::string> refused_;
};

}  // namespace ktr
