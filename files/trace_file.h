// Trace files and the defaults file as bytes, and the parts of their readers
// that work over the form and the state. The window runs the parts in the
// order of the commands and does what only it can between them (dialogs,
// the redraws of the reference-level change, the trace buttons, focus).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/byte_io.h"
#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

inline constexpr const char* defaults_file_name = "default.dat";
inline constexpr const char* trace_file_filter = "DATA FILES (*.trc) | *.trc";

// The bytes of a trace file of the current layout: setup, then the sample
// block for positions 0 to setup.sweep_len. Empty when the block cannot be
// written (a sweep_len above 20000).
std::vector<std::uint8_t> trace_file_bytes(const InstrumentState& s);
// The same followed by the port word: the defaults file.
std::vector<std::uint8_t> defaults_file_bytes(const InstrumentState& s);

// The current-layout attempt, steps 6 and 7 of opening: the record read into
// setup, apply_setup, the sample block. False at the first failure, with
// what was done so far kept. `whole`, when given, tells whether the file
// held the whole record and every position of the block (a file cut short
// reads to its end keeping what it does not hold).
bool read_current_layout(ByteReader& r, Form& form, InstrumentState& s, bool* whole = nullptr);

// Step 11 of opening: the span control to the span readout rounded to the
// nearest integer, halves to even. False when the control does not take it.
bool set_span_control_from_readout(Form& form);

// The older layout, in two parts around the reference-level change that the
// window runs between them. Part one (fields 1 to 12 into the state and the
// swatches, then the bars, the span control, the centre and the date box);
// part two (the counts, the sample block, the caption, set_start_stop).
// Each is false at the first failure, with what was done so far kept;
// `whole` as for the current layout, over both parts.
bool read_older_layout_fields(ByteReader& r, Form& form, InstrumentState& s);
bool read_older_layout_block(ByteReader& r, Form& form, InstrumentState& s, bool* whole = nullptr);

// The defaults file: the record read, apply_setup, the sample block and the
// port word. Empty when the file held all of them whole and every setting
// was taken; otherwise what is wrong with the file, in words for the user
// ("it is cut short"), with what was done so far kept (the caller puts it
// back: a defaults file is applied whole or not at all).
std::string read_defaults(ByteReader& r, Form& form, InstrumentState& s);

}  // namespace ktr
