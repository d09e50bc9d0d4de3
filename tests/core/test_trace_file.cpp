// The span control after a trace file is read, over a fake form. The bytes
// of trace files and of the defaults file and their readers run on a started
// instrument (tests/instrument).

#include <gtest/gtest.h>

#include "fake_form.h"
#include "files/trace_file.h"

namespace {

namespace ctl = ktr::ctl;

TEST(TraceFile, TheSpanControlTakesTheReadoutRoundedHalvesToEven)
{
    const struct {
        const char* span;
        bool taken;
        int value;
    } cases[] = {{"250", true, 250}, {"12.5", true, 12}, {"13.5", true, 14}, {" 500", true, 500},
                 {"500.5", true, 500}, {"501", false, 0}, {"-1", false, 0}, {"1e9", false, 0}};
    for (const auto& c : cases) {
        ktr::test::FakeForm form;
        form.at(ctl::Text7).text = c.span;
        EXPECT_EQ(ktr::set_span_control_from_readout(form), c.taken) << c.span;
        if (c.taken) {
            EXPECT_EQ(form.value(ctl::HScroll4), c.value) << c.span;
        }
    }
}

}  // namespace
