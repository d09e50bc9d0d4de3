/*
 * Builds the About dialog: a bold title, a version line, a wrapped description of the program and
 * an OK button that closes the dialog, stacked top to bottom in one column. Each widget gets a
 * control name through name_control.
 */
#include "app/about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/controls.h"

namespace ktr {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    name_control(this, "frmAbout");
    setWindowTitle(QStringLiteral("About KTR-58 SPECTRUM ANALYZER"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<b>TELVO KTR-58 SPECTRUM ANALYZER</b>"), this);
    name_control(title, "lblTitle");
    // KTR58_VERSION must be a string literal, defined at build time, for QStringLiteral to take
    // it.
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(KTR58_VERSION)), this);
    name_control(version, "lblVersion");
    auto* description = new QLabel(
        QStringLiteral("Non-interactive data display and recording for the KTR-58 portable spectrum "
                       "analyzer. The LDX-40 adapter digitises the analyzer's video output on a PC "
                       "parallel port; this program shows, holds, measures, saves and prints its sweeps."),
        this);
    description->setWordWrap(true);
    name_control(description, "lblDescription");
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    name_control(ok, "cmdOK");
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(description);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // With the width fixed, the word-wrapped description sets the dialog's height.
    setFixedWidth(340);
}

}  // namespace ktr
