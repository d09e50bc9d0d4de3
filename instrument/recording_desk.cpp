// The recording desk: File > Record sweeps..., Stop recording, the dialog
// of Replay recording... and the status of both beside the menus. The file,
// the recorder and the replay's byte source are the adapter's
// (adapter/sweep_recording.h).

#include "instrument/recording_desk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "adapter/simulated_adapter.h"
#include "files/csv_export.h"
#include "files/recording_settings.h"
#include "files/setup_steps.h"

namespace ktr {
namespace {

constexpr const char* recording_filter = "SWEEP RECORDINGS (*.ktrec) | *.ktrec";

QString sweeps_text(std::uint64_t n)
{
    return n == 1 ? QStringLiteral("1 sweep") : QStringLiteral("%1 sweeps").arg(n);
}

}  // namespace

RecordingDesk::RecordingDesk(const InstrumentState& state, Panel& panel, Dialogs& dialogs, Host& host)
    : state_(state), panel_(panel), dialogs_(dialogs), host_(host)
{
}

void RecordingDesk::show_problem(const std::string& problem, const QString& title)
{
    dialogs_.message(QString::fromStdString(problem), title, MessageButtons::ok, MessageIcon::warning);
}

// What is recorded and replayed; the window shows it in one line.
void RecordingDesk::show_status()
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
        } else if (failed_) {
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

bool RecordingDesk::start_asked()
{
    const QString name =
        dialogs_.show_save(QString::fromLatin1(recording_filter), QStringLiteral("Record sweeps"));
    if (name.isEmpty()) return false;
    std::string problem;
    if (!recorder_.start(name.toStdString(), state_.sweep_len.to_int16(), SimClock::now(),
                         std::chrono::system_clock::now(), problem)) {
        show_problem(problem, QStringLiteral("Record sweeps"));
        return true;
    }
    failed_ = false;
    settings_written_.reset();
    close_verdict_log();
    verdict_log_.clear();
    verdicts_failed_ = false;
    panel_.set_enabled(ctl::record_sweeps, false);
    panel_.set_enabled(ctl::stop_recording, true);
    show_status();
    return true;
}

void RecordingDesk::stop()
{
    recorder_.stop();
    close_verdict_log();
    panel_.set_enabled(ctl::record_sweeps, true);
    panel_.set_enabled(ctl::stop_recording, false);
    show_status();
}

void RecordingDesk::close_verdict_log()
{
    if (verdicts_) std::fclose(verdicts_);
    verdicts_ = nullptr;
}

// The first line of every log of verdicts: a file that begins with it may
// be written over by the next recording of the same name, any other never.
constexpr const char* verdict_log_head = "# TELVO KTR-58 limit verdicts";

bool free_for_log(const QString& path)
{
    if (!QFileInfo::exists(path)) return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(static_cast<qint64>(std::strlen(verdict_log_head))) == verdict_log_head;
}

// A line a sweep recorded: when, which sweep, PASS or FAIL (or "-" when no
// limit lay over it), the worst margin and its frequency, as the limit
// status showed them for the trace checked. A log that cannot be written
// is said once; the recording goes on.
void RecordingDesk::log_verdict(const std::optional<LimitVerdict>& verdict, const std::string& limits)
{
    if (limits.empty() || verdicts_failed_) return;
    const auto fail = [&](const std::string& why) {
        verdicts_failed_ = true;
        close_verdict_log();
        const std::string problem = verdict_log_ + ": " + why;
        host_.post([this, problem] {
            show_problem("the limit verdicts cannot be logged beside the recording: " + problem,
                         QStringLiteral("Record sweeps"));
        });
    };
    if (!verdicts_) {
        // REC.limits.csv beside REC.ktrec, or REC.limits-2.csv and on where
        // a file of that name is no log (the limit file itself, say).
        const QFileInfo rec(QString::fromStdString(recorder_.path()));
        QString name = rec.dir().filePath(rec.completeBaseName() + QStringLiteral(".limits.csv"));
        for (int k = 2; !free_for_log(name) && k < 100; ++k)
            name = rec.dir().filePath(rec.completeBaseName() + QStringLiteral(".limits-%1.csv").arg(k));
        verdict_log_ = name.toStdString();
        if (!free_for_log(name)) return fail("every name beside the recording is taken");
        verdicts_ = std::fopen(verdict_log_.c_str(), "wb");
        if (!verdicts_) return fail(std::strerror(errno));
        std::fprintf(verdicts_, "%s of %s against %s, trace %s as shown after each sweep\r\n"
                                "time,sweep,verdict,worst_margin_dB,worst_MHz\r\n",
                     verdict_log_head, rec.fileName().toUtf8().constData(),
                     QFileInfo(QString::fromStdString(limits)).fileName().toUtf8().constData(),
                     panel_.checked(ctl::limit_trace_b) ? "B" : "A");
    }
    const std::int64_t us = now_us();
    const bool checked = verdict && verdict->checked;
    bool written = std::fprintf(verdicts_, "%s,%llu,%s,", local_date_time_text(us).c_str(),
                                static_cast<unsigned long long>(recorder_.sweeps()),
                                !checked ? "-" : verdict->pass ? "PASS" : "FAIL") > 0;
    if (checked) written = written && std::fprintf(verdicts_, "%.2f,%.6f", verdict->worst_margin_db, verdict->worst_mhz) > 0;
    else written = written && std::fputc(',', verdicts_) != EOF;
    written = written && std::fputs("\r\n", verdicts_) != EOF && std::fflush(verdicts_) == 0;
    if (!written) fail(std::strerror(errno));
}

void RecordingDesk::sweep_captured(SimClock::time_point read_at, const std::optional<LimitVerdict>& verdict,
                                   const std::string& limits)
{
    if (recorder_.recording()) {
        std::string problem;
        // The settings go before the first sweep, and again before the
        // first sweep they have changed for.
        SetupRecord now = setup_of(panel_, state_, 0);
        bool written = true;
        if (!settings_written_ || !same_sweep_meaning(*settings_written_, now)) {
            written = recorder_.append_settings(recording_settings_bytes(now), read_at, problem);
            settings_written_ = std::move(now);
        }
        if (!written || !recorder_.append(captured_sweep_bytes(state_), read_at, problem)) {
            failed_ = true;
            panel_.set_enabled(ctl::record_sweeps, true);
            panel_.set_enabled(ctl::stop_recording, false);
            // Told once, after this pass: the capture is still on the stack here.
            host_.post([this, problem] { show_problem(problem, QStringLiteral("Record sweeps")); });
        } else {
            log_verdict(verdict, limits);
        }
    }
    if (replay_ || !recorder_.path().empty()) show_status();
}

std::optional<Recording> RecordingDesk::open_replay(std::string& path, bool& chosen)
{
    const QString name =
        dialogs_.show_open(QString::fromLatin1(recording_filter), 1, QStringLiteral("Replay recording"));
    chosen = !name.isEmpty();
    if (!chosen) return std::nullopt;
    path = name.toStdString();
    std::string problem;
    auto recording = read_recording(path, problem);
    if (!recording) {
        show_problem(problem, QStringLiteral("Replay recording"));
        return std::nullopt;
    }
    if (!recording->damage.empty())
        show_problem(recording_damage_text(path, *recording), QStringLiteral("Replay recording"));
    return recording;
}

std::unique_ptr<ReplaySource> RecordingDesk::play(Recording recording, const std::string& path)
{
    replay_damage_ = recording.damage.empty() ? std::string() : recording_damage_text(path, recording);
    replay_path_ = path;
    auto source = std::make_unique<ReplaySource>(std::move(recording.sweeps));
    replay_ = source.get();
    return source;
}

}  // namespace ktr
