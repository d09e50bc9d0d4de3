// The whole read path of trace files and of the defaults file over any
// bytes: what opening a file does, short of the window's dialogs and
// redraws. Built with libFuzzer (fuzz/CMakeLists.txt) and, with
// replay_main.cpp, as the test that replays the corpus.

#include <cstddef>
#include <cstdint>

#include "files/trace_file.h"
#include "state/byte_io.h"
#include "wired_form.h"

namespace {

// A WiredForm as its constructor leaves it, for every input: the form and
// the state are copied back from one that is never used, and the form keeps
// its own wiring. Constructing a new one per input would map and clear the
// state's megabytes of rows each time, which under the sanitizers holds the
// fuzzer to about 300 inputs a second; the copy makes the same form and
// state, member for member.
class RenewedForm {
public:
    ktr::test::WiredForm& renew()
    {
        const auto wiring = used_.form.changed;
        used_.form = blank_.form;
        used_.form.changed = wiring;
        *used_.s = *blank_.s;
        used_.redraws = blank_.redraws;
        return used_;
    }

private:
    ktr::test::WiredForm blank_;
    ktr::test::WiredForm used_;
};

// A form and a state as the window has them after start-up, before any file
// is opened. The form's change rules act on its own state.
ktr::test::WiredForm& started(RenewedForm& f)
{
    ktr::test::WiredForm& w = f.renew();
    w.start();
    w.s->caption_base = "TELVO  KTR-58 SPECTRUM ANALYZER ";
    w.s->file_path = ktr::Variant::text("/home/user/traces/fuzz.trc");
    return w;
}

// Opening a trace file: the current layout first; when it fails, the older
// layout from the file's start, over what the first attempt left.
void open_trace_file(ktr::test::WiredForm& w, const std::uint8_t* data, std::size_t size)
{
    ktr::ByteReader current(data, size);
    if (ktr::read_current_layout(current, w.form, *w.s)) {
        ktr::set_span_control_from_readout(w.form);
        return;
    }
    ktr::ByteReader older(data, size);
    if (ktr::read_older_layout_fields(older, w.form, *w.s)) ktr::read_older_layout_block(older, w.form, *w.s);
}

// Reading the defaults file at start-up.
void read_defaults_file(ktr::test::WiredForm& w, const std::uint8_t* data, std::size_t size)
{
    ktr::ByteReader r(data, size);
    ktr::read_defaults(r, w.form, *w.s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RenewedForm trace_form;
    static RenewedForm defaults_form;
    open_trace_file(started(trace_form), data, size);
    read_defaults_file(started(defaults_form), data, size);
    return 0;
}
