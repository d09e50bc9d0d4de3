// The recording status beside the menus: what is recorded and replayed, in
// one line, with the file names in its tooltip.
//
// The status has a label of its own in the menu bar rather than the status
// line Label15: Label15 tells what the adapter does ("LDX-40 Detected",
// "stopped answering"), and a sweep count written over it would hide those
// messages, or be hidden by them, while a recording runs for hours.

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>

#include <algorithm>
#include <vector>

#include "app/controls.h"
#include "app/main_window.h"

namespace ktr {
namespace {

// The status's width when the menu bar cannot tell yet what its menus leave.
constexpr int fallback_status_width = 150;

QString file_name_of(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

}  // namespace

void MainWindow::build_recording_status()
{
    auto* corner = new QWidget(menuBar());
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    record_status_ = new QLabel(corner);
    binding_.add(ctl::record_status, record_status_);
    record_status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    record_status_->hide();
    row->addWidget(record_status_);
    // The limit verdict, after the recording status: its own label, shown
    // while limit lines are loaded, red from a FAIL until the next PASS.
    auto* limit_status = new ElidedLabel(corner);
    binding_.add(ctl::limit_status, limit_status);
    limit_status->setContentsMargins(4, 0, 4, 0);
    // Room for the verdict and its margin at least; the rest is in its tooltip.
    limit_status->setMinimumWidth(limit_status->fontMetrics().horizontalAdvance(QStringLiteral("FAIL, 00.0 dB over the upper")));
    limit_status->setMaximumWidth(limit_status->minimumWidth());
    limit_status->hide();
    row->addWidget(limit_status);
    // The badge the menu bar shows already stays, to the right of the status.
    if (QWidget* badge = menuBar()->cornerWidget(Qt::TopRightCorner)) row->addWidget(badge);
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
}

// Only the file names give way when the line is too long, never the counts.
void MainWindow::show_recording_status(const RecordingStatus& status)
{
    struct StatusPiece {
        QString text;
        QChar arrow;  // to the recording, or from the replayed file
        std::string path;
    };
    std::vector<StatusPiece> parts;
    for (const RecordingStatus::Piece& p : status.pieces)
        parts.push_back({p.text, p.into_file ? QChar(0x2192) : QChar(0x2190), p.path});
    const QStringList& tips = status.tips;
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

}  // namespace ktr
