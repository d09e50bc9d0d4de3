// Exit and the close box, through the unsaved-display guard.

#include "instrument/instrument.h"

namespace ktr {

void Instrument::File_exit_Click()
{
    if (files_.check_unsaved() != 0) end_program();
}

// Ends the program at once: no further handler runs.
void Instrument::end_program()
{
    program_ended_ = true;
    acquisition_.end();
    host_.end_program();
}

// The close box passes through the unsaved-display guard.
bool Instrument::close_requested()
{
    if (program_ended_) return true;
    if (files_.check_unsaved() == 0) return false;
    if (!program_ended_) end_program();
    return true;
}

}  // namespace ktr
