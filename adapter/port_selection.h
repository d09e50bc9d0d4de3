// The choice of parallel port and what the adapter test shows: the status
// line, the help list, Test Port and RUN.
#pragma once

#include <cstdint>

#include "adapter/handshake.h"
#include "state/form.h"
#include "state/instrument_state.h"

namespace ktr {

// The four items of the port menu, in their order.
inline constexpr std::array<ControlId, 4> port_items{ctl::LPT1_address, ctl::LPT2_address, ctl::LPT3_address,
                                                     ctl::no_LDX};

// Puts the check mark on `item` alone among the port items.
void check_port_item(Form& form, ControlId item);

// The data and status register addresses of the port at `base`.
void select_port(InstrumentState& s, std::int16_t base);

// Shows the adapter test's verdict.
void show_adapter_verdict(Form& form, AdapterVerdict verdict);

}  // namespace ktr
