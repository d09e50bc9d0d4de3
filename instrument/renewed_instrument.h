// An instrument without a window that opens file after file: started once
// as a fresh program (start-up reads no defaults file and tests no port, so
// nothing depends on the folder it runs in), kept as start-up left it, and
// put back to that before each use (Instrument::back_to_start). Its dialogs
// are answered by nobody, so any that opens is answered as cancelled. The
// file verbs and the fuzzer run on it.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "instrument/headless_instrument.h"

namespace ktr {

class RenewedInstrument : public HeadlessInstrument {
public:
    explicit RenewedInstrument(std::unique_ptr<PortIo> port, std::optional<double> date = std::nullopt)
        : HeadlessInstrument(std::move(port), StartUp::fresh, date)
    {
        host().run_posted();
        instrument().keep_start();
    }

    // The instrument as start-up left it.
    Instrument& renewed()
    {
        instrument().back_to_start();
        return instrument();
    }
};

}  // namespace ktr
