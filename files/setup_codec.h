// The encodings that trace files and the defaults file share: tagged
// values, the setup record and the sample block.
//
// Reading never fails at the end of a file: a value the file does not hold
// leaves its member as it was. A tag other than 0, 2, 3, 4, 5 and 7 fails
// the read, as does a sample block past the rows' last cell.
#pragma once

#include <string>
#include <string_view>

#include "state/byte_io.h"
#include "state/instrument_state.h"
#include "state/setup_record.h"

namespace ktr {

// The note is held as UTF-8 and stored in Windows-1252: a character outside
// it is stored as "?", and a note is cut to the 65535 bytes a length holds.
std::string note_to_file(std::string_view utf8);
std::string note_from_file(std::string_view cp1252);

// Record: 84 bytes and the note's.
void write_record(ByteWriter& w, const SetupRecord& r);
void read_record(ByteReader& r, SetupRecord& record);

// Tagged values: an int16 tag, then the value in the tag's form.
void write_tagged(ByteWriter& w, const Cell& c);
// False for a tag that is no value's; at the end of the file the cell stays.
bool read_tagged(ByteReader& r, Cell& c);

// The highest sweep_len a sample block can have.
inline constexpr int longest_block = VariantRow::last_index;

// Sample block for positions 0 to sweep_len: the trace A memory cell, then
// the trace B memory cell, each a tagged value. A negative sweep_len is an
// empty block; above 20000 the block is refused (false) and nothing written
// or read.
bool write_sample_block(ByteWriter& w, const InstrumentState& s, double sweep_len);
// `whole`, when given, tells whether every position was there: a block cut
// short keeps the cells it does not hold, and reads as not whole.
bool read_sample_block(ByteReader& r, InstrumentState& s, double sweep_len, bool* whole = nullptr);

}  // namespace ktr
