// Sweep recording and replay: File > Record sweeps..., Stop recording and
// Replay recording..., and the replay that takes the place of the port. The
// file, the recorder and the replay's byte source are the adapter's
// (adapter/sweep_recording.h); the window shows the status beside the menus.

#include <chrono>

#include "adapter/handshake.h"
#include "adapter/simulated_adapter.h"
#include "instrument/instrument.h"

namespace ktr {
namespace {

constexpr const char* recording_filter = "SWEEP RECORDINGS (*.ktrec) | *.ktrec";

QString sweeps_text(std::uint64_t n)
{
    return n == 1 ? QStringLiteral("1 sweep") : QStringLiteral("%1 sweeps").arg(n);
}

}  // namespace

void Instrument::show_recording_problem(const std::string& problem, const QString& title)
{
    dialogs_.message(QString::fromStdString(problem), title, MessageButtons::ok, MessageIcon::warning);
}

// What is recorded and replayed; the window shows it in one line.
void Instrument::show_recording_status()
{
    RecordingStatus status;
    if (replay_) {
        const std::size_t done = replay_->sweeps_delivered();
        const std::size_t total = replay_->sweep_count();
        QString text;
        if (done < total) {
            text = QStringLiteral("\u25B6 Replay: %1 of %2").arg(done).arg(sweeps_text(total));
        } else if (replay_damage_.empty()) {
            text = QStringLiteral("Replay done: %1").arg(sweeps_text(total));
        } else {
            text = QStringLiteral("Replay ended (damaged): %1").arg(sweeps_text(total));
        }
        status.pieces.push_back({text, false, replay_path_});
        status.tips << QStringLiteral("The replay of %1 through the simulated adapter.")
                           .arg(QString::fromStdString(replay_path_));
        if (!replay_damage_.empty()) status.tips << QString::fromStdString(replay_damage_);
    }
    if (!recorder_.path().empty()) {
        const QString count = sweeps_text(recorder_.sweeps());
        const QString path = QString::fromStdString(recorder_.path());
        QString text;
        if (recorder_.recording()) {
            text = QStringLiteral("\u25CF Recording: %1").arg(count);
            status.tips << QStringLiteral("Recording every sweep into %1 until File > Stop recording.").arg(path);
        } else if (recording_failed_) {
            text = QStringLiteral("Recording failed: %1").arg(count);
            status.tips
                << QStringLiteral("Recording into %1 stopped: the file could not be written further.").arg(path);
        } else {
            text = QStringLiteral("Recorded: %1").arg(count);
            status.tips << QStringLiteral("%1 recorded into %2.").arg(count, path);
        }
        status.pieces.push_back({text, true, recorder_.path()});
    }
    // The panel holds the whole line; the window fits it beside the menus.
    QStringList line;
    for (const RecordingStatus::Piece& p : status.pieces)
        line << p.text + QLatin1Char(' ') + (p.into_file ? QChar(0x2192) : QChar(0x2190)) + QLatin1Char(' ') +
                    QString::fromStdString(p.path).section(QLatin1Char('/'), -1);
    panel_.set_text(ctl::record_status, line.join(QStringLiteral(" | ")).toStdString());
    panel_.set_visible(ctl::record_status, !status.pieces.empty());
    host_.show_recording_status(status);
}

void Instrument::record_sweeps_Click()
{
    const QString name =
        dialogs_.show_save(QString::fromLatin1(recording_filter), QStringLiteral("Record sweeps"));
    if (name.isEmpty()) return;
    // The next file dialog offers the current file's name, not the recording's.
    dialogs_.set_file_name(QString::fromStdString(state_->file_path.to_text()));
    dialog_name_is_trace_ = file_path_is_trace_;
    std::string problem;
    if (!recorder_.start(name.toStdString(), state_->sweep_len.to_int16(), SimClock::now(),
                         std::chrono::system_clock::now(), problem)) {
        show_recording_problem(problem, QStringLiteral("Record sweeps"));
        return;
    }
    recording_failed_ = false;
    panel_.set_enabled(ctl::record_sweeps, false);
    panel_.set_enabled(ctl::stop_recording, true);
    show_recording_status();
}

void Instrument::stop_recording_Click()
{
    recorder_.stop();
    panel_.set_enabled(ctl::record_sweeps, true);
    panel_.set_enabled(ctl::stop_recording, false);
    show_recording_status();
}

// After each sweep that reached the live rows (accepted or not: a replay
// meets every length decision as it was made live).
void Instrument::record_captured_sweep()
{
    if (recorder_.recording()) {
        std::string problem;
        if (!recorder_.append(captured_sweep_bytes(*state_), SimClock::now(), problem)) {
            recording_failed_ = true;
            panel_.set_enabled(ctl::record_sweeps, true);
            panel_.set_enabled(ctl::stop_recording, false);
            // Told once, after this pass: the capture is still on the stack here.
            host_.post([this, problem] { show_recording_problem(problem, QStringLiteral("Record sweeps")); });
        }
    }
    if (replay_ || !recorder_.path().empty()) show_recording_status();
}

void Instrument::replay_recording_Click()
{
    const QString name =
        dialogs_.show_open(QString::fromLatin1(recording_filter), 1, QStringLiteral("Replay recording"));
    if (name.isEmpty()) return;
    dialogs_.set_file_name(QString::fromStdString(state_->file_path.to_text()));
    dialog_name_is_trace_ = file_path_is_trace_;
    std::string problem;
    auto recording = read_recording(name.toStdString(), problem);
    if (!recording) {
        show_recording_problem(problem, QStringLiteral("Replay recording"));
        return;
    }
    if (!recording->damage.empty())
        show_recording_problem(recording_damage_text(name.toStdString(), *recording),
                               QStringLiteral("Replay recording"));
    start_replay(std::move(*recording), name.toStdString());
}

// The port is used only by a pass's capture and the adapter test, each of
// which runs to its end before any handler can; between passes, paused, the
// port can be replaced. The replay hangs on the port selected, so the
// adapter test finds it there and RUN plays it.
void Instrument::start_replay(Recording recording, const std::string& path)
{
    pause();
    replay_damage_ = recording.damage.empty() ? std::string() : recording_damage_text(path, recording);
    replay_path_ = path;
    auto source = std::make_unique<ReplaySource>(std::move(recording.sweeps));
    replay_ = source.get();
    port_ = std::make_unique<SimulatedAdapter>(std::move(source), registers_of(*state_).data);
    // The first sweep meets the length it met live, and is taken or
    // refused as it was.
    const std::int32_t length = recording.header.sweep_len;
    if (length >= 0 && length <= VariantRow::last_index)
        expect_sweep_len(*state_, Cell::int16(static_cast<std::int16_t>(length)));
    test_port();
    show_recording_status();
}

}  // namespace ktr
