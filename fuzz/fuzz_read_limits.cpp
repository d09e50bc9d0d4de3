// The limit file's reader over any bytes, and what works over the limits it
// reads. Each input is parsed as it is and again after a unit line, so that
// the fuzzer reaches the points' lines at once. A file refused says why in
// one line; a file read holds what the reader promises (one of the two
// units, rising finite frequencies, at least one limit line), reads the
// same when written back, and gives a mask whose limits are those at each
// cell's frequency and whose verdict over bytes is that over their levels.
// Built with libFuzzer (fuzz/CMakeLists.txt) and, with replay_main.cpp, as
// the test that replays the corpus.

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "display/redraw.h"
#include "files/limit_lines.h"
#include "output/display_picture.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_read_limits: %s\n", what);
    std::abort();
}

void expect(bool holds, const char* what)
{
    if (!holds) fail(what);
}

// The limits written back as a limit file, every number to its last bit.
std::string limit_text(const ktr::LimitLines& l)
{
    std::string out = "unit," + l.unit + "\n";
    const auto put = [&](double v) {
        char buffer[32];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    };
    for (const ktr::LimitPoint& p : l.points) {
        put(p.mhz);
        out += ',';
        if (p.upper) put(*p.upper);
        out += ',';
        if (p.lower) put(*p.lower);
        out += '\n';
    }
    return out;
}

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool same(const ktr::LimitVerdict& a, const ktr::LimitVerdict& b)
{
    return a.checked == b.checked && a.pass == b.pass && same(a.worst_margin_db, b.worst_margin_db) &&
           same(a.worst_mhz, b.worst_mhz) && a.worst_is_upper == b.worst_is_upper;
}

void check_limits(const ktr::LimitLines& l, std::span<const std::uint8_t> data)
{
    expect(l.unit == "dBm" || l.unit == "dBmV", "an unknown unit was read");
    expect(!l.points.empty() && l.points.size() <= ktr::most_limit_points, "too few or too many points");
    for (std::size_t k = 0; k < l.points.size(); ++k) {
        const ktr::LimitPoint& p = l.points[k];
        expect(std::isfinite(p.mhz) && p.mhz >= 0, "a frequency out of range was read");
        expect(k == 0 || l.points[k - 1].mhz <= p.mhz, "the frequencies fall");
        for (const auto& level : {p.upper, p.lower})
            expect(!level || std::abs(*level) <= ktr::widest_limit_level, "a level out of range was read");
    }
    std::string error;
    const auto again = ktr::parse_limit_lines(limit_text(l), error);
    expect(again && *again == l, "the limits written back read otherwise");

    // Cells from below the first point to above the last, and on the first
    // points themselves.
    const double low = l.points.front().mhz;
    const double high = l.points.back().mhz;
    std::vector<double> mhz;
    for (int i = 0; i <= 100; ++i) mhz.push_back(low - 1 + (high - low + 2) * i / 100);
    for (std::size_t k = 0; k < l.points.size() && k < 50; ++k) mhz.push_back(l.points[k].mhz);

    for (const std::string_view unit : {" dBm", " dBmv"}) {
        const double offset = ktr::limit_unit_offset(l, unit);
        const ktr::LimitMask mask(l, unit, mhz);
        bool any = false;
        for (std::size_t i = 0; i < mhz.size(); ++i) {
            const ktr::LimitsAt at = ktr::limits_at(l, mhz[i]);
            expect(same(mask.upper(i), at.upper ? *at.upper + offset : NAN), "the mask's upper limit differs");
            expect(same(mask.lower(i), at.lower ? *at.lower + offset : NAN), "the mask's lower limit differs");
            any = any || at.upper || at.lower;
        }
        expect(mask.covers_any() == any, "the mask's cover differs");

        // A sweep of the input's bytes, through a table of levels.
        std::array<double, 256> table{};
        for (int b = 0; b < 256; ++b) table[b] = b == 0 ? NAN : -100 + 0.5 * b + offset;
        std::vector<std::uint8_t> bytes(mhz.size());
        for (std::size_t i = 0; i < bytes.size() && !data.empty(); ++i) bytes[i] = data[(i * 7) % data.size()];
        std::vector<double> levels;
        for (const std::uint8_t b : bytes) levels.push_back(table[b]);
        for (const std::size_t count : {bytes.size(), bytes.size() / 2}) {
            const ktr::LimitVerdict v = mask.check(std::span(bytes).first(count), table);
            expect(same(v, mask.check(std::span(levels).first(count))), "bytes and levels give other verdicts");
            expect(v.pass == !(v.worst_margin_db < 0), "pass and margin disagree");
            expect(!v.checked || !std::isnan(v.worst_mhz), "a verdict without a frequency");
            expect(v.checked || (v.pass && std::isnan(v.worst_mhz)), "an unchecked verdict with a worst cell");
            ktr::LimitVerdict folded;
            ktr::fold_verdict(folded, v);
            expect(same(folded, v), "a verdict folded into none differs");
            expect(!ktr::margin_text(v).empty(), "no text for a verdict");
        }
    }

    for (const bool upper : {true, false}) {
        std::size_t vertices = 0;
        for (const auto& line : ktr::limit_polylines(l, upper, 0)) {
            expect(line.size() >= 2, "a polyline of one vertex");
            for (std::size_t k = 1; k < line.size(); ++k)
                expect(line[k - 1].mhz <= line[k].mhz, "a polyline that goes back");
            vertices += line.size();
        }
        expect(vertices <= l.points.size(), "more vertices than points");
    }

    // Drawn on the display as the redraw draws them, at 10 and 2 dB/div, in
    // both units, over a span and with none: whatever the levels and
    // frequencies, the lines stay in the picture's memory.
    static QImage picture(330, 265, QImage::Format_RGB32);
    for (const ktr::RedrawReadings r : {ktr::RedrawReadings{250, 125, 0, 3.2}, ktr::RedrawReadings{0.001, 1e4, 52, 16},
                                        ktr::RedrawReadings{0, 0, 0, 3.2}})
        for (const std::string_view unit : {" dBm", " dBmv"}) {
            const auto lines = ktr::limit_display_lines(l, r, -7, unit, 10);
            if (!(r.span > 0)) expect(lines.empty(), "lines drawn at a span of 0");
            ktr::paint_polylines(picture, ktr::fixed_display_scale, lines, ktr::limit_line_rgb);
        }
}

void read(std::string_view text, std::span<const std::uint8_t> data)
{
    std::string error = "left over";
    const auto l = ktr::parse_limit_lines(text, error);
    if (l) {
        expect(error.empty(), "an error beside limits read");
        check_limits(*l, data);
    } else {
        expect(!error.empty() && error.find('\n') == std::string::npos, "not one line of error");
        expect(error.starts_with("line ") || error.starts_with("the file "), "an error that names no line or file");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    read(text, bytes);
    read("unit,dBm\n" + text, bytes);
    return 0;
}
