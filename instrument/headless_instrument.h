// An instrument without a window: a host that shows nothing and runs ticks
// and put-off work when told to, dialogs answered from a queue (and as
// cancelled when nothing is queued), and the port it is given. It starts as
// a file verb's fresh instrument (no defaults file read, no port tested) or
// as the program starts. Tests, benchmarks, the fuzzer and the file verbs
// run on it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "instrument/dialogs.h"
#include "instrument/host.h"
#include "instrument/instrument.h"

namespace ktr {

class HeadlessInstrument {
public:
    // A simulated adapter: the instrument never reads a port.
    static CommandLine simulated()
    {
        CommandLine o;
        o.access = PortAccess::simulated;
        return o;
    }

    // `date`: the one date start-up takes (and the clock's date from then
    // on), where the clock's would make two runs differ.
    explicit HeadlessInstrument(std::unique_ptr<PortIo> port, StartUp how = StartUp::fresh,
                                std::optional<double> date = std::nullopt, const CommandLine& options = simulated())
        : instrument_(options, std::move(port), host_, dialogs_)
    {
        host_.date = date;
        instrument_.Form_Load(how);
    }
    HeadlessInstrument(const HeadlessInstrument&) = delete;
    HeadlessInstrument& operator=(const HeadlessInstrument&) = delete;

    Instrument& instrument() { return instrument_; }
    const Instrument& instrument() const { return instrument_; }
    Instrument* operator->() { return &instrument_; }
    HeadlessHost& host() { return host_; }
    Dialogs& dialogs() { return dialogs_; }
    const Dialogs& dialogs() const { return dialogs_; }

    // Timer1's tick as the window's clock gives it, time passing: while
    // acquiring, the reader's next sweep is waited for (at most a second,
    // and not at all once the reader has ended), then the tick runs.
    void tick()
    {
        instrument_.wait_for_sweep(std::chrono::seconds(1));
        instrument_.Timer1_Timer();
    }

private:
    HeadlessHost host_;
    Dialogs dialogs_;
    Instrument instrument_;
};

}  // namespace ktr
