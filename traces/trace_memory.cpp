#include "traces/trace_memory.h"

#include <algorithm>
#include <cmath>

#include "adapter/capture.h"

namespace ktr {
namespace {

// The last index a loop bound reaches, kept inside the rows: a bound read
// from a file can be anything, the rows end at cell 20000.
int last_index(double bound)
{
    if (!(bound >= 0)) return -1;
    return static_cast<int>(std::min<double>(std::floor(bound), VariantRow::last_index));
}

Cell int16_cell(double v) { return Cell::int16(to_int16(v)); }

void hold(VariantRow& memory, const VariantRow& sweep, int last, TraceMode mode)
{
    for (int i = 0; i <= last; ++i) {
        const Cell& sample = sweep[i];
        // An unset memory cell counts as 0.
        if (mode == mode_min_hold ? sample <= memory[i] : sample >= memory[i]) memory[i] = sample;
    }
}

}  // namespace

TraceMode trace_mode(const Variant& code)
{
    const double v = code.number();
    if (v == 1 || v == 2 || v == 3 || v == 4) return static_cast<TraceMode>(static_cast<int>(v));
    return mode_blank;
}

const char* trace_mode_name(TraceMode mode)
{
    switch (mode) {
    case mode_clear_write: return "CLEAR-WRITE";
    case mode_min_hold: return "MIN HOLD";
    case mode_max_hold: return "MAX HOLD";
    case mode_view: return "VIEW";
    case mode_blank: break;
    }
    return "BLANK";
}

void Store_traces(InstrumentState& s)
{
    const double sweep_len = s.sweep_len.number();
    const int last = last_index(sweep_len);

    switch (trace_mode(s.display_a)) {
    case mode_clear_write:
        for (int i = 0; i <= last; ++i) s.stored_a[i] = s.trace_a[i];
        s.stored_a_n.assign(int16_cell(sweep_len + 1));
        break;
    case mode_min_hold:
    case mode_max_hold:
        hold(s.stored_a, s.sweep_raw, last, trace_mode(s.display_a));
        break;
    case mode_view:
        for (int i = 0; i <= last; ++i) s.trace_a[i] = s.stored_a[i];
        break;
    case mode_blank:
        break;
    }

    switch (trace_mode(s.display_b)) {
    case mode_clear_write:
        for (int i = 0; i <= last; ++i) s.stored_b[i] = Cell::int16(s.trace_b[i]);
        s.stored_b_n = to_int16(sweep_len + 1);
        break;
    case mode_min_hold:
    case mode_max_hold:
        hold(s.stored_b, s.sweep_raw, last, trace_mode(s.display_b));
        break;
    case mode_view: {
        // Trace B's memory sets the length the next sweep is compared with.
        const int view_last = last_index(s.stored_b_n);
        for (int i = 0; i <= view_last; ++i) s.trace_b[i] = to_int16(s.stored_b[i].number());
        // The expected length never passes the rows' last cell.
        expect_sweep_len(s, Cell::int16(std::min<std::int16_t>(s.stored_b_n, VariantRow::last_index)));
        break;
    }
    case mode_blank:
        break;
    }
}

}  // namespace ktr
