/*
 * Builds a frameless tool window holding a single label, then fills the label with a picture and
 * shows the window maximized; the picture is kept so that picture() can return it.
 */
#include "app/preview_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace ktr {

PreviewWindow::PreviewWindow(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("Form2"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Picture1_ = new QLabel(this);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Picture1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Picture1_, 0, Qt::AlignLeft | Qt::AlignTop);
    // The stretch takes the spare width, so the label stays at its fixed size on the left.
    layout->addStretch(1);
}

void PreviewWindow::show_picture(const QImage& picture)
{
    picture_ = picture;
    Picture1_->setPixmap(QPixmap::fromImage(picture));
    // The size is in logical pixels: a 2000×1000 image with a pixel ratio of 2 gets a 1000×500
    // label.
    Picture1_->setFixedSize(picture.size() / picture.devicePixelRatio());
    showMaximized();
}

}  // namespace ktr
