// Sweep recording and replay: File > Record sweeps..., Stop recording and
// Replay recording..., the replay that takes the place of the port, and the
// small status beside the menus. The file, the recorder and the replay's
// byte source are the adapter's (adapter/sweep_recording.h).
//
// The status has a label of its own in the menu bar rather than the status
// line Label15: Label15 tells what the adapter does ("LDX-40 Detected",
// "stopped answering"), and a sweep count written over it would hide those
// messages, or be hidden by them, while a recording runs for hours.

#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

#include "adapter/handshake.h"
#include "app/dialog_service.h"
#include "app/main_window.h"

namespace ktr {
namespace {

constexpr const char* recording_filter = "SWEEP RECORDINGS (*.ktrec) | *.ktrec";
// The status's width when the menu bar cannot tell yet what its menus leave.
constexpr int fallback_status_width = 150;

QString file_name_of(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

QString sweeps_text(std::uint64_t n)
{
    return n == 1 ? QStringLiteral("1 sweep") : QStringLiteral("%1 sweeps").arg(n);
}

}  // namespace

void MainWindow::build_recording_status()
{
    auto* corner = new QWidget(menuBar());
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    record_status_ = new QLabel(corner);
    form_.add(ctl::record_status, record_status_);
    record_status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    record_status_->hide();
    row->addWidget(record_status_);
    // The badge the menu bar shows already stays, to the right of the status.
    if (QWidget* badge = menuBar()->cornerWidget(Qt::TopRightCorner)) row->addWidget(badge);
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
}

void MainWindow::show_recording_problem(const std::string& problem, const QString& title)
{
    CommonDialog1_->message(QString::fromStdString(problem), title, MessageButtons::ok, MessageIcon::warning);
}

// What is recorded and replayed, in one line; the tooltip names the files.
// Only the file names give way when the line is too long, never the counts.
void MainWindow::show_recording_status()
{
    struct StatusPiece {
        QString text;
        QChar arrow;  // to the recording, or from the replayed file
        std::string path;
    };
    std::vector<StatusPiece> parts;
    QStringList tips;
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
        parts.push_back({text, QChar(0x2190), replay_path_});
        tips << QStringLiteral("The replay of %1 through the simulated adapter.").arg(QString::fromStdString(replay_path_));
        if (!replay_damage_.empty()) tips << QString::fromStdString(replay_damage_);
    }
    if (!recorder_.path().empty()) {
        const QString count = sweeps_text(recorder_.sweeps());
        const QString path = QString::fromStdString(recorder_.path());
        QString text;
        if (recorder_.recording()) {
            text = QStringLiteral("\u25CF Recording: %1").arg(count);
            tips << QStringLiteral("Recording every sweep into %1 until File > Stop recording.").arg(path);
        } else if (recording_failed_) {
            text = QStringLiteral("Recording failed: %1").arg(count);
            tips << QStringLiteral("Recording into %1 stopped: the file could not be written further.").arg(path);
        } else {
            text = QStringLiteral("Recorded: %1").arg(count);
            tips << QStringLiteral("%1 recorded into %2.").arg(count, path);
        }
        parts.push_back({text, QChar(0x2192), recorder_.path()});
    }

    const int width_before = record_status_->maximumWidth();
    if (record_status_room_ < 0 && !parts.empty()) {
        // Measured once the menu bar has its width, before the status ever
        // was wider than the fallback: the status then takes what the menus
        // and the badge leave.
        int menus_end = 0;
        for (QAction* a : menuBar()->actions())
            if (a->isVisible()) menus_end = std::max(menus_end, menuBar()->actionGeometry(a).right());
        const QWidget* corner = menuBar()->cornerWidget(Qt::TopRightCorner);
        int badge = corner ? corner->sizeHint().width() : 0;
        if (!record_status_->isHidden()) badge -= record_status_->width() + 4;
        const int room = menuBar()->width() - menus_end - badge - 16;
        const bool measured = menuBar()->isVisible() && menus_end > 0 && room > 40;
        if (measured) record_status_room_ = room;
        record_status_->setFixedWidth(measured ? room : fallback_status_width);
    }
    const int status_width = record_status_->maximumWidth();
    const QFontMetrics metrics(record_status_->font());
    const QString joint = QStringLiteral(" | ");
    QStringList shown;
    for (const StatusPiece& p : parts) shown << p.text + QLatin1Char(' ') + p.arrow + QLatin1Char(' ');
    const int room = (status_width - metrics.horizontalAdvance(shown.join(joint))) /
                     std::max<int>(1, static_cast<int>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QString name = metrics.elidedText(file_name_of(parts[i].path), Qt::ElideMiddle, std::max(room, 0));
        // No room even for a short name: the arrow goes with it.
        shown[static_cast<int>(i)] = name.isEmpty() ? parts[i].text : shown[static_cast<int>(i)] + name;
    }
    const QString text = shown.join(joint);
    record_status_->setText(text);
    record_status_->setToolTip(tips.join(QLatin1Char('\n')));
    const bool shown_before = !record_status_->isHidden();
    record_status_->setVisible(!text.isEmpty());
    if (shown_before != !text.isEmpty() || (shown_before && width_before != status_width)) {
        // The menu bar places its corner anew only as the corner is shown.
        if (QWidget* corner = menuBar()->cornerWidget(Qt::TopRightCorner)) {
            corner->adjustSize();
            corner->hide();
            corner->show();
        }
    }
}

void MainWindow::record_sweeps_Click()
{
    const QString name =
        CommonDialog1_->show_save(QString::fromLatin1(recording_filter), QStringLiteral("Record sweeps"));
    if (name.isEmpty()) return;
    // The next file dialog offers the current file's name, not the recording's.
    CommonDialog1_->set_file_name(QString::fromStdString(state_->file_path.to_text()));
    dialog_name_is_trace_ = file_path_is_trace_;
    std::string problem;
    if (!recorder_.start(name.toStdString(), state_->sweep_len.to_int16(), SimClock::now(),
                         std::chrono::system_clock::now(), problem)) {
        show_recording_problem(problem, QStringLiteral("Record sweeps"));
        return;
    }
    recording_failed_ = false;
    form_.set_enabled(ctl::record_sweeps, false);
    form_.set_enabled(ctl::stop_recording, true);
    show_recording_status();
}

void MainWindow::stop_recording_Click()
{
    recorder_.stop();
    form_.set_enabled(ctl::record_sweeps, true);
    form_.set_enabled(ctl::stop_recording, false);
    show_recording_status();
}

// After each sweep that reached the live rows (accepted or not: a replay
// meets every length decision as it was made live).
void MainWindow::record_captured_sweep()
{
    if (recorder_.recording()) {
        std::string problem;
        if (!recorder_.append(captured_sweep_bytes(*state_), SimClock::now(), problem)) {
            recording_failed_ = true;
            form_.set_enabled(ctl::record_sweeps, true);
            form_.set_enabled(ctl::stop_recording, false);
            // Told once, after this pass: the capture is still on the stack here.
            QTimer::singleShot(0, this, [this, problem] {
                show_recording_problem(problem, QStringLiteral("Record sweeps"));
            });
        }
    }
    if (replay_ || !recorder_.path().empty()) show_recording_status();
}

void MainWindow::replay_recording_Click()
{
    const QString name =
        CommonDialog1_->show_open(QString::fromLatin1(recording_filter), 1, QStringLiteral("Replay recording"));
    if (name.isEmpty()) return;
    CommonDialog1_->set_file_name(QString::fromStdString(state_->file_path.to_text()));
    dialog_name_is_trace_ = file_path_is_trace_;
    std::string problem;
    auto recording = read_recording(name.toStdString(), problem);
    if (!recording) {
        show_recording_problem(problem, QStringLiteral("Replay recording"));
        return;
    }
    if (!recording->damage.empty())
        show_recording_problem(recording_damage_text(name.toStdString(), *recording), QStringLiteral("Replay recording"));
    start_replay(std::move(*recording), name.toStdString());
}

// The port is used only by a pass's capture and the adapter test, each of
// which runs to its end before any handler can; between passes, paused, the
// port can be replaced. The replay hangs on the port selected, so the
// adapter test finds it there and RUN plays it.
void MainWindow::start_replay(Recording recording, const std::string& path)
{
    STOP_BUTTON_Click();
    replay_damage_ = recording.damage.empty() ? std::string() : recording_damage_text(path, recording);
    replay_path_ = path;
    auto source = std::make_unique<ReplaySource>(std::move(recording.sweeps));
    replay_ = source.get();
    port_ = std::make_unique<SimulatedAdapter>(std::move(source), registers_of(*state_).data);
    // The first sweep meets the length it met live, and is taken or
    // refused as it was.
    const std::int32_t length = recording.header.sweep_len;
    if (length >= 0 && length <= VariantRow::last_index)
        state_->sweep_len = Variant::int16(static_cast<std::int16_t>(length));
    test_port();
    show_recording_status();
}

}  // namespace ktr
