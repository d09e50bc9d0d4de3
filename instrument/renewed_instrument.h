// An instrument without a window that opens file after file: started once
// as a fresh program (start-up reads no defaults file and tests no port, so
// nothing depends on the folder it runs in), kept as start-up left it, and
// put back to that before each use (Instrument::back_to_start). Its host
// shows nothing and runs put-off work when asked; its dialogs are answered
// by nobody, so any that opens is answered as cancelled. The file verbs and
// the fuzzer run on it.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "instrument/dialogs.h"
#include "instrument/host.h"
#include "instrument/instrument.h"

namespace ktr {

class RenewedInstrument {
public:
    // `date`: the one date every start-up takes, where the clock's would make
    // two instruments differ.
    explicit RenewedInstrument(std::unique_ptr<PortIo> port, std::optional<double> date = std::nullopt)
        : instrument_(options(), std::move(port), host_, dialogs_)
    {
        host_.date = date;
        instrument_.Form_Load(StartUp::fresh);
        host_.run_posted();
        instrument_.keep_start();
    }

    // A simulated adapter: the instrument never reads a port.
    static CommandLine options()
    {
        CommandLine o;
        o.access = PortAccess::simulated;
        return o;
    }

    // The instrument as start-up left it.
    Instrument& renewed()
    {
        instrument_.back_to_start();
        return instrument_;
    }
    // The instrument as the last use left it.
    Instrument& instrument() { return instrument_; }
    HeadlessHost& host() { return host_; }
    const Dialogs& dialogs() const { return dialogs_; }

private:
    HeadlessHost host_;
    Dialogs dialogs_;
    Instrument instrument_;
};

}  // namespace ktr
