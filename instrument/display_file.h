// The file the display belongs to: its name (the state's file_path, which
// the caption shows) and whether it names a trace file (a save without a
// dialog writes only into one); and the name it had before a command that
// asks for a new one (last_path), which a cancel or a failed write gives
// back. Trace files, pictures and recordings all name files through it.
#pragma once

#include <QString>

#include <string>

#include "instrument/dialogs.h"
#include "state/instrument_state.h"
#include "state/panel.h"

namespace ktr {

class DisplayFile {
public:
    // The kinds of the current and the last name.
    struct Kinds {
        bool current_is_trace = false;
        bool last_is_trace = false;
    };
    // A name and its kind, kept to be given back.
    struct Kept {
        Variant path;
        bool is_trace = false;
    };

    DisplayFile(InstrumentState& state, Panel& panel, Dialogs& dialogs)
        : state_(state), panel_(panel), dialogs_(dialogs)
    {
    }
    DisplayFile(const DisplayFile&) = delete;
    DisplayFile& operator=(const DisplayFile&) = delete;

    std::string path() const { return state_.file_path.to_text(); }
    bool is_trace() const { return kinds_.current_is_trace; }
    const Kinds& kinds() const { return kinds_; }
    void restore(const Kinds& kinds) { kinds_ = kinds; }

    // The display now belongs to `path` (a trace file or not); the caption
    // is the caller's to set.
    void name(const std::string& path, bool is_trace)
    {
        state_.file_path = Variant::text(path);
        kinds_.current_is_trace = is_trace;
    }
    // The same, with the caption naming it.
    void name_in_caption(const std::string& path, bool is_trace)
    {
        name(path, is_trace);
        panel_.set_caption(state_.caption_base + " " + path);
    }
    Kept keep() const { return {state_.file_path, kinds_.current_is_trace}; }
    void give_back(const Kept& kept)
    {
        state_.file_path = kept.path;
        kinds_.current_is_trace = kept.is_trace;
    }

    // Every command that saves to a newly chosen name begins by keeping the
    // current name as the last one and emptying it.
    void begin_new_name()
    {
        state_.last_path = state_.file_path;
        kinds_.last_is_trace = kinds_.current_is_trace;
        state_.file_path = Variant::text("");
    }
    // The name before the command comes back (a cancel, a failed write).
    void keep_last_name()
    {
        state_.file_path = state_.last_path;
        kinds_.current_is_trace = kinds_.last_is_trace;
    }
    // The save dialog of a command that writes to a newly chosen name (after
    // begin_new_name): the files of `filter`'s kind are offered; a cancelled
    // dialog puts the name before the command back and gives an empty name.
    QString ask_for_new_name(const char* filter)
    {
        state_.file_filter = Variant::text(filter);
        const QString name = dialogs_.show_save(QString::fromLatin1(filter));
        if (name.isEmpty()) keep_last_name();
        return name;
    }
    // The next file dialog offers the current file's name, not the name of
    // a file read or written on the side (an overlay, a recording).
    void offer_current_name_next() { dialogs_.set_file_name(QString::fromStdString(path())); }

private:
    InstrumentState& state_;
    Panel& panel_;
    Dialogs& dialogs_;
    Kinds kinds_;
};

}  // namespace ktr
