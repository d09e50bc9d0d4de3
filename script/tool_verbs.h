// The program's verbs over saved files, run without a window and without a
// display server: `info`, `csv` and `png` over trace and defaults files, and
// `waterfall` over sweep recordings. Each trace file is opened by a fresh
// instrument of its own exactly as Open opens it, so what they print and
// write is what the window shows after Open; the working folder's defaults
// file is not read and no port is tested. A file given to the verbs of the
// other kind is named as what it is, with the verbs that read it.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ktr {

// These verbs; `ktr58 --help` names each.
inline constexpr std::array<std::string_view, 6> file_verbs{"info", "csv", "png", "waterfall", "check", "report"};

// Whether `verb` (the first argument) is one of these verbs.
bool is_file_verb(const std::string& verb);

// Runs the verb over its arguments (everything after the verb). Every file
// that cannot be read or written gives one line on `errors` naming it and
// the reason; the others go on. 0 when all succeeded, 1 when one failed, 2
// when the arguments were wrong. `check` prints a verdict line for each
// file and returns 0 when all passed, 1 when one failed (or had no limit
// over its frequencies), 2 when the arguments were wrong or a file (the
// limit file too) could not be read.
int run_file_verb(const std::string& verb, const std::vector<std::string>& args, int argc, char* argv[],
                  std::FILE* out = stdout, std::FILE* errors = stderr);

// The same with the Qt application already running (tests).
int run_file_verb_in_app(const std::string& verb, const std::vector<std::string>& args, std::FILE* out,
                         std::FILE* errors);

}  // namespace ktr
