// Sweep recording and replay as the instrument runs them: the handlers of
// the recording menu items (the recorder is the recording desk's,
// recording_desk.h), and the replay that takes the place of the port.

#include "adapter/handshake.h"
#include "adapter/simulated_adapter.h"
#include "instrument/instrument.h"

namespace ktr {

void Instrument::replay_recording_Click()
{
    std::string path;
    bool chosen = false;
    auto recording = recording_.open_replay(path, chosen);
    if (chosen) file_.offer_current_name_next();
    if (recording) start_replay(std::move(*recording), path);
}

// The replay takes the port's place, paused, on the port selected, so that
// the adapter test finds it there and RUN plays it.
void Instrument::start_replay(Recording recording, const std::string& path)
{
    const std::int32_t length = recording.header.sweep_len;
    acquisition_.replace_port(
        std::make_unique<SimulatedAdapter>(recording_.play(std::move(recording), path), registers_of(*state_).data));
    // The first sweep meets the length it met live, and is taken or
    // refused as it was.
    if (length >= 0 && length <= VariantRow::last_index)
        expect_sweep_len(*state_, Cell::int16(static_cast<std::int16_t>(length)));
    acquisition_.test_port();
    recording_.show_status();
}

}  // namespace ktr
