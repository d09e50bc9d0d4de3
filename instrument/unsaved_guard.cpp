// The guard that offers to save an unsaved display, New, Exit and the close box.

#include "files/setup_steps.h"
#include "instrument/instrument.h"

namespace ktr {

// -1 to go on, 0 to stop.
int Instrument::check_unsaved()
{
    if (state_->display_changed != -1) return -1;
    switch (dialogs_.message(QStringLiteral("save file ?"), QStringLiteral("display has changed"),
                             MessageButtons::yes_no_cancel, MessageIcon::question)) {
    case MessageReply::yes:
        // A cancelled save dialog goes on; a save that failed keeps
        // everything, as Cancel does.
        return save_trace_file() ? -1 : 0;
    case MessageReply::no: return -1;
    default: return 0;
    }
}

void Instrument::file_new_Click()
{
    auto& s = *state_;
    if (check_unsaved() == 0) return;
    for (int n = 0; n <= VariantRow::last_index; ++n) {
        s.stored_a[n] = Cell::int16(0);
        s.stored_b[n] = Cell::int16(0);
    }
    s.n = static_cast<std::int16_t>(VariantRow::last_index);
    s.file_path = Variant::text("");
    file_path_is_trace_ = false;
    panel_.set_text(ctl::Label20, "Today's Date");
    panel_.set_text(ctl::Text3, general_date_text(host_.date_now()));
    panel_.set_caption(s.caption_base + " untitled");
    s.display_changed = 0;
}

void Instrument::File_exit_Click()
{
    if (check_unsaved() != 0) end_program();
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
    if (check_unsaved() == 0) return false;
    if (!program_ended_) end_program();
    return true;
}

}  // namespace ktr
