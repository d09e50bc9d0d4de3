// Pictures through the window: overlays created, installed and removed as
// pixels and files; the window written as a bitmap file and kept on the
// clipboard; the page printed into a PDF file; and what each cancelled
// dialog, unreadable picture and unwritable name leaves.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "app/preview_window.h"
#include "output/picture_files.h"
#include "window_fixture.h"

namespace {

using ktr::DialogKind;

const QColor blue(12, 12, 255);  // trace A
const QColor red(255, 0, 0);     // trace B
const QColor black(0, 0, 0);     // the raw sweep, level lines and texts
const QColor green(0, 255, 0);   // the overlay colour of these tests
constexpr const char* green_answer = "0x0000FF00";

// Fixture for these tests: each test drives the window with clicks, queues dialog answers ahead of
// them, and reads back pixels, files and the dialog history.
class Pictures : public AnsweredWindow {
protected:
    // The live display image, read by reference; tests that must compare it after a later click
    // copy it into a QImage first.
    const QImage& display() { return window().display().image(); }
    // The kinds and titles of the dialogs shown since `from`.
    QStringList dialogs_since(std::size_t from)
    {
        // Each entry reads "kind:title", so a file dialog without a title shows as "file:" and a
        // message box titled Picture as "message:Picture".
        QStringList shown;
        const auto& h = window().common_dialog().history();
        for (std::size_t i = from; i < h.size(); ++i)
            shown << QString::fromLatin1(ktr::dialog_kind_name(h[i].kind)) + QLatin1Char(':') + h[i].title;
        return shown;
    }
    // Taking this count before a click and passing it to dialogs_since limits the check to the
    // dialogs that click caused.
    std::size_t dialogs() { return window().common_dialog().history().size(); }
    // Trace A holds minima at sample 60, trace B maxima at 150, the raw sweep
    // stands at 100 (row 136), both markers and both level lines on.
    void min_max_pair_with_marks()
    {
        qobject_cast<QScrollBar*>(control("VScroll4"))->setValue(20);
        // The sweep is 500 samples long, but the loop below fills indices 0 to 500 inclusive,
        // which is 501 cells in each trace.
        s().sweep_len = ktr::Variant::int16(500);
        for (int i = 0; i <= 500; ++i) {
            s().stored_a[i] = ktr::Cell::int16(60);
            s().stored_b[i] = ktr::Cell::int16(150);
            s().sweep_raw[i] = ktr::Cell::int16(100);
        }
        // Both stored traces are marked as holding 500 samples, so the hold modes clicked below
        // have data to draw.
        s().stored_a_n = ktr::Variant::int16(500);
        s().stored_b_n = 500;
        qobject_cast<QScrollBar*>(control("HScroll5"))->setValue(200);
        qobject_cast<QScrollBar*>(control("HScroll6"))->setValue(300);
        qobject_cast<QScrollBar*>(control("HScroll7"))->setValue(49);
        // The two holds and the two option clicks below produce every kind of pixel the overlay
        // tests look for: blue A, red B and black marks.
        click("Command5");   // A MIN HOLD
        click("Command20");  // B MAX HOLD
        click("Option3(3)");
        click("Option1(3)");
    }
    // Pixels of the picture that are `colour` where the clean graticule is not.
    static std::vector<QPoint> drawn(const QImage& picture, const QImage& graticule, const QColor& colour)
    {
        // Row-major scan: the first point found is the topmost, leftmost pixel, which the stamp
        // test relies on. Both images are read at the same coordinates, so the graticule must be
        // at least as large as the picture.
        std::vector<QPoint> at;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) == colour && graticule.pixelColor(x, y) != colour) at.emplace_back(x, y);
        return at;
    }
    static int count(const QImage& picture, const QColor& colour)
    {
        // The comparison gives a bool, which adds 1 for each pixel exactly equal to `colour`; near
        // colours are not counted.
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y) == colour;
        return n;
    }
    // The overlay file as written, given the name `name`.
    QImage create_overlay(const char* name)
    {
        // The answer is queued before the click, so the save dialog takes it without anyone
        // present.
        answer(DialogKind::file, path(name));
        click("save_overlay");
        // The file is loaded back by its name; a null QImage here means nothing readable was
        // written.
        return QImage(path(name));
    }
};

TEST_F(Pictures, AnOverlayIsTheDisplayInTheOverlayColourWithTheRawSweepBlackAndTheStamp)
{
    min_max_pair_with_marks();
    // A copy of the ordinary display, taken before the overlay colour is chosen, so it can be
    // compared after the colours are restored.
    const QImage normal = display();
    const QImage& graticule = window().graticule_store();
    ASSERT_GT(count(normal, blue), 0);
    ASSERT_GT(count(normal, red), 0);
    // Level lines and texts are black on the ordinary display, beside the raw sweep.
    ASSERT_GT(drawn(normal, graticule, black).size(), 600u);

    // With green chosen as the overlay colour, every trace, marker, line and text pixel in the
    // saved overlay should become green.
    answer(DialogKind::color, QString::fromLatin1(green_answer));
    click("set_colors");
    const QImage overlay = create_overlay("ref.JPG");
    ASSERT_FALSE(overlay.isNull());
    // 330 x 265 is the display's size; the file holds only the display, not the whole window.
    EXPECT_EQ(overlay.size(), QSize(330, 265));
    // The saved file is converted to RGB32 before comparing, because the display image is RGB32
    // while the loaded file may use another format.
    EXPECT_EQ(overlay.convertToFormat(QImage::Format_RGB32), display()) << "the display keeps the overlay";
    EXPECT_EQ(count(overlay, blue), 0);
    EXPECT_EQ(count(overlay, red), 0);
    // Every trace, marker, level line and text pixel is green but the raw sweep's.
    for (const QPoint& p : drawn(normal, graticule, blue)) {
        const QColor c = overlay.pixelColor(p);
        // A blue pixel of trace A may turn black instead of green only in rows 133 to 136, where
        // the raw sweep is drawn over it.
        EXPECT_TRUE(c == green || (c == black && p.y() >= 133 && p.y() <= 136)) << p.x() << "," << p.y();
    }
    const auto black_now = drawn(overlay, graticule, black);
    ASSERT_FALSE(black_now.empty());
    // Only the raw sweep stays black: row 136, after its first step up from mid-height (row 133).
    for (const QPoint& p : black_now)
        EXPECT_TRUE(p.y() == 136 || (p.x() <= 13 && p.y() >= 133)) << p.x() << "," << p.y();
    EXPECT_EQ(overlay.pixelColor(200, 136), black);
    EXPECT_EQ(overlay.pixelColor(200, 199), green) << "A's minima";
    EXPECT_EQ(overlay.pixelColor(200, 57), green) << "B's maxima";
    EXPECT_EQ(overlay.pixelColor(0, 214), green) << "level line 2";

    // The stamp: "OVERLAY" from (460, 253), in the display font and the overlay colour.
    QImage stamp(330, 265, QImage::Format_RGB32);
    stamp.fill(Qt::white);
    // The stamp is drawn alone on a white picture, so the green pixels it leaves are exactly the
    // stamp's, to be looked up in the overlay.
    ktr::stamp_overlay(stamp, 0x0000FF00);
    const auto stamp_pixels = drawn(stamp, QImage(330, 265, QImage::Format_RGB32), green);
    ASSERT_GT(stamp_pixels.size(), 30u);
    for (const QPoint& p : stamp_pixels) EXPECT_EQ(overlay.pixelColor(p), green) << p.x() << "," << p.y();
    // The first stamp pixel in scan order sits at x 150 or more, within the top seven rows: the
    // stamp is in the upper right of the display.
    EXPECT_GE(stamp_pixels.front().x(), 150);
    EXPECT_LE(stamp_pixels.front().y(), 6);

    // The colours are back: the next redraw shows A blue, B red, texts black.
    EXPECT_EQ(s().setup.trace_a_rgb, 0x00FF0C0C);
    EXPECT_EQ(s().setup.trace_b_rgb, 0x000000FF);
    EXPECT_EQ(s().setup.line_rgb, 0);
    EXPECT_EQ(window().display().text_rgb(), 0);
    // Clicking Check1 twice returns it to its setting and forces two redraws, so the display can
    // be compared with the copy taken before.
    click("Check1");
    click("Check1");
    EXPECT_EQ(display(), normal);
}

TEST_F(Pictures, TheOverlayFileIsAnUncompressedBmpWhateverItsNameAndSetsTheCaption)
{
    min_max_pair_with_marks();
    create_overlay("ref.JPG");
    // BMP header bytes read from the standard layout: offset 28 is the bit count and offset 30 the
    // compression code.
    const auto file = bytes_of(path("ref.JPG"));
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[28], 24) << "24 bits a pixel";
    EXPECT_EQ(file[30], 0) << "BI_RGB: not compressed";
    // BMP rows are padded to a multiple of 4 bytes: 330 x 3 = 990, (990 + 3) / 4 x 4 = 992, and 54
    // + 265 x 992 = 262934 bytes.
    EXPECT_EQ(file.size(), 54u + 265u * ((330u * 3u + 3u) / 4u * 4u));
    // After an overlay is saved, the caption and the current file path both take the picture's
    // name.
    EXPECT_EQ(window().windowTitle(), QStringLiteral("TELVO  KTR-58 SPECTRUM ANALYZER  ") + path("ref.JPG"));
    EXPECT_EQ(s().file_path.to_text(), path("ref.JPG").toStdString());
    EXPECT_EQ(dialogs_since(0).filter(QStringLiteral("file:")).size(), 1);
    // The filter offers *.JPG even though the file written is a BMP, which the header checks above
    // show.
    EXPECT_EQ(window().common_dialog().history().back().filter, QStringLiteral("BITMAP FILES (*.JPG) | *.JPG"));
}

TEST_F(Pictures, BeforeAnyColourWasChosenTheOverlayIsBlack)
{
    min_max_pair_with_marks();
    // No set_colors click here, so the overlay colour is still its starting value and trace A's
    // pixel at (200, 199) comes out black.
    const QImage overlay = create_overlay("black.JPG");
    EXPECT_EQ(count(overlay, blue), 0);
    EXPECT_EQ(count(overlay, red), 0);
    EXPECT_EQ(overlay.pixelColor(200, 199), black);
}

TEST_F(Pictures, AnInstalledOverlayShowsAloneWhilePausedAndUnderTheTracesFromTheNextRedraw)
{
    min_max_pair_with_marks();
    answer(DialogKind::color, QString::fromLatin1(green_answer));
    click("set_colors");
    const QImage overlay = create_overlay("ref.JPG").convertToFormat(QImage::Format_RGB32);
    // Something else on display, under another name.
    for (int i = 0; i <= 500; ++i) s().stored_a[i] = ktr::Cell::int16(80);
    click("Check1");
    const QString caption = window().windowTitle();
    const std::string file_path = s().file_path.to_text();

    answer(DialogKind::file, path("ref.JPG"));
    click("get_overlay");
    // The installed picture becomes the background the display is drawn on, in place of the clean
    // graticule.
    EXPECT_EQ(window().background_store(), overlay);
    EXPECT_EQ(display(), overlay) << "the picture alone, without the traces";
    EXPECT_EQ(window().windowTitle(), caption);
    EXPECT_EQ(s().file_path.to_text(), file_path);
    // Installing a picture leaves the caption, the file path and the name the next dialog offers
    // as they were.
    EXPECT_EQ(window().common_dialog().file_name().toStdString(), file_path)
        << "the next dialog offers the current name, not the overlay's";

    // One click on Check1 is enough to redraw: the traces are drawn over the installed background.
    click("Check1");  // a redraw draws the traces over it
    EXPECT_EQ(display().pixelColor(200, 199), green) << "the overlay's A stays in view";
    EXPECT_EQ(display().pixelColor(200, 167), blue) << "the live A at sample 80";
    EXPECT_EQ(display().pixelColor(200, 57), red);

    // Removing the overlay puts the clean graticule back as the background and redraws, so no
    // green pixel remains.
    click("remove_overlay");  // redraws at once on the clean graticule
    EXPECT_EQ(window().background_store(), window().graticule_store());
    EXPECT_EQ(count(display(), green), 0);
    EXPECT_EQ(display().pixelColor(200, 167), blue);
    // A second remove, with nothing installed, leaves the same display.
    click("remove_overlay");  // and again, with the clean graticule in place
    EXPECT_EQ(count(display(), green), 0);
    EXPECT_EQ(display().pixelColor(200, 167), blue);
}

TEST_F(Pictures, AnOverlayWhileAcquiringIsDrawnUnderTheNextSweeps)
{
    // This queued answer is taken by save_overlay below, not by RUN: the existence check on the
    // file shows that it was used for the save.
    answer(DialogKind::file, path("live.JPG"));
    click("RUN_BUTTON");
    ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= 2; }));
    click("save_overlay");
    ASSERT_TRUE(QFile::exists(path("live.JPG")));
    answer(DialogKind::file, path("live.JPG"));
    click("get_overlay");
    click("RUN_BUTTON");
    const auto before = window().sweeps_captured();
    // Waits up to 5000 ms for two more sweeps, so the installed picture has to survive live
    // redraws, not just one.
    ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= before + 2; }));
    click("STOP_BUTTON");
    EXPECT_EQ(window().background_store(), QImage(path("live.JPG")).convertToFormat(QImage::Format_RGB32));
}

TEST_F(Pictures, JpegAndOtherSizesInstallScaledToTheDisplay)
{
    // Twice the display's size in each direction, so installing must scale it down to 330 x 265.
    QImage big(660, 530, QImage::Format_RGB32);
    big.fill(QColor(0, 128, 0));
    // The format is given explicitly, so the file holds JPEG data under a .bmp name; installing
    // must go by the content, not the extension.
    ASSERT_TRUE(big.save(path("photo.bmp"), "JPEG"));  // JPEG content under another name
    answer(DialogKind::file, path("photo.bmp"));
    click("get_overlay");
    ASSERT_EQ(window().background_store().size(), QSize(330, 265));
    const QColor c = window().background_store().pixelColor(160, 130);
    // A tolerance of 4 allows for JPEG's lossy colour at the sampled middle pixel.
    EXPECT_NEAR(c.green(), 128, 4);
    EXPECT_LE(c.red(), 4);
    EXPECT_EQ(display(), window().background_store());
}

TEST_F(Pictures, CancelledDialogsChangeNothingTheyShouldNot)
{
    min_max_pair_with_marks();
    // Saving traces first gives the window a caption and a file path, so the test can check that a
    // cancel leaves them alone.
    answer(DialogKind::file, path("t.trc"));
    click("save_traces");
    const QString caption = window().windowTitle();
    const std::string file_path = s().file_path.to_text();
    const QImage shown = display();

    // The answer "cancel" makes the queued file dialog report a cancel.
    answer(DialogKind::file, QStringLiteral("cancel"));
    click("get_overlay");
    EXPECT_EQ(window().windowTitle(), caption);
    EXPECT_EQ(s().file_path.to_text(), file_path);
    EXPECT_EQ(window().background_store(), window().graticule_store());
    EXPECT_EQ(display(), shown);

    answer(DialogKind::color, QString::fromLatin1(green_answer));
    click("set_colors");
    answer(DialogKind::color, QStringLiteral("cancel"));
    click("set_colors");
    EXPECT_EQ(s().overlay_rgb.number(), 0x0000FF00) << "a cancel keeps the colour";
    answer(DialogKind::color, QStringLiteral("0x000000FF"));
    // Choosing a trace colour in between checks that a cancelled overlay colour chooser does not
    // pick up the most recent colour chosen.
    click("a_color");  // a trace colour chosen since
    answer(DialogKind::color, QStringLiteral("cancel"));
    click("set_colors");
    EXPECT_EQ(s().overlay_rgb.number(), 0x0000FF00);
    // Puts trace A back to blue (0x00FF0C0C), so the comparisons against the display taken earlier
    // still hold.
    answer(DialogKind::color, QString::fromLatin1("0x00FF0C0C"));
    click("a_color");

    answer(DialogKind::file, QStringLiteral("cancel"));
    click("save_overlay");
    EXPECT_EQ(window().windowTitle(), caption);
    EXPECT_EQ(s().file_path.to_text(), file_path);
    EXPECT_EQ(s().setup.trace_a_rgb, 0x00FF0C0C);
    EXPECT_EQ(s().setup.trace_b_rgb, 0x000000FF);
    EXPECT_EQ(window().display().text_rgb(), 0);
    // A cancelled save still recolours the display, but the stored colours are already back, so
    // the next redraw undoes it.
    EXPECT_EQ(display().pixelColor(200, 199), green) << "the overlay-coloured display lasts until the next redraw";
    click("Check1");
    click("Check1");
    EXPECT_EQ(display(), shown);
    // Only the trace file is in the current directory: no cancelled command wrote a picture.
    EXPECT_EQ(QDir::current().entryList(QDir::Files), QStringList{QStringLiteral("t.trc")});
}

TEST_F(Pictures, APictureThatCannotBeReadOrWrittenIsSaidAndChangesNothingElse)
{
    {
        // A text file under a .JPG name, so the load fails on the content rather than on a missing
        // file.
        QFile f(path("notes.JPG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    const auto from = dialogs();
    // Two kinds of failure, unreadable content and a missing file; each leaves the graticule in
    // place and shows a Picture message that names the path.
    for (const char* name : {"notes.JPG", "missing.JPG"}) {
        answer(DialogKind::file, path(name));
        answer(DialogKind::message, QStringLiteral("ok"));
        click("get_overlay");
        EXPECT_EQ(window().background_store(), window().graticule_store()) << name;
        EXPECT_TRUE(window().common_dialog().history().back().text.contains(path(name))) << name;
    }
    EXPECT_EQ(dialogs_since(from), (QStringList{QStringLiteral("file:"), QStringLiteral("message:Picture"),
                                                QStringLiteral("file:"), QStringLiteral("message:Picture")}));

    answer(DialogKind::file, path("t.trc"));
    click("save_traces");
    const QString caption = window().windowTitle();
    // The folder does not exist, so writing the overlay fails; the caption, file path and colours
    // must stay as they were after the traces were saved.
    answer(DialogKind::file, path("no/such/folder/o.JPG"));
    answer(DialogKind::message, QStringLiteral("ok"));
    click("save_overlay");
    EXPECT_EQ(window().common_dialog().history().back().title, QStringLiteral("Picture"));
    EXPECT_EQ(window().windowTitle(), caption);
    EXPECT_EQ(s().file_path.to_text(), path("t.trc").toStdString());
    EXPECT_EQ(s().setup.trace_a_rgb, 0x00FF0C0C);

    answer(DialogKind::file, path("no/such/folder/w.bmp"));
    answer(DialogKind::message, QStringLiteral("ok"));
    const auto before_export = dialogs();
    // A failed window export shows the Picture message and no hint, and no preview window is left
    // open.
    click("save_form_bitmap");
    EXPECT_EQ(dialogs_since(before_export), (QStringList{QStringLiteral("file:"), QStringLiteral("message:Picture")}))
        << "no hint after a failed write";
    EXPECT_EQ(window().windowTitle(), caption);
    EXPECT_EQ(s().file_path.to_text(), path("t.trc").toStdString());
    EXPECT_EQ(window().preview(), nullptr);
}

TEST_F(Pictures, AfterAPictureCommandTheGuardAsksForATraceFileName)
{
    for (const char* command : {"save_overlay", "save_form_bitmap"}) {
        // Picks the name to match the command: a .JPG for the overlay and a .bmp for the window
        // export.
        const QString picture = path(command == std::string("save_overlay") ? "o.JPG" : "w.bmp");
        answer(DialogKind::file, picture);
        // Only the window export shows a message after it writes (its hint), so only that command
        // needs a second answer.
        if (command == std::string("save_form_bitmap")) answer(DialogKind::message, QStringLiteral("ok"));
        click(command);
        ASSERT_EQ(s().file_path.to_text(), picture.toStdString());
        const auto written = bytes_of(picture);
        // A run and stop changes the display, so file_new has something to ask about; the answers
        // queued below say yes to saving and give a trace name.
        click("RUN_BUTTON");
        click("STOP_BUTTON");
        answer(DialogKind::message, QStringLiteral("yes"));
        answer(DialogKind::file, path("asked.trc"));
        click("file_new");
        // The picture file is unchanged, so the save went to the newly asked name (created here
        // and removed) and not to the picture the path pointed at.
        EXPECT_EQ(bytes_of(picture), written) << command;
        EXPECT_TRUE(QFile::remove(path("asked.trc"))) << command;
    }
}

TEST_F(Pictures, BitmapExportWritesTheWholeWindowKeepsItOnTheClipboardAndHints)
{
    // The window is shown and the test waits until it is visible before capturing sweeps and
    // exporting.
    window().show();
    ASSERT_TRUE(process_until(2000, [&] { return window().isVisible(); }));
    click("RUN_BUTTON");
    ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= 1; }));
    answer(DialogKind::file, path("window.bmp"));
    answer(DialogKind::message, QStringLiteral("ok"));
    const auto from = dialogs();
    click("save_form_bitmap");

    const auto file = bytes_of(path("window.bmp"));
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[30], 0) << "not compressed";
    const QImage written(path("window.bmp"));
    // The exported bitmap covers at least the client area plus the menu bar height, not just the
    // display.
    const int menu = window().menuBar()->height();
    EXPECT_GE(written.width(), ktr::MainWindow::client_width);
    EXPECT_GE(written.height(), ktr::MainWindow::client_height + menu);
    const QImage clipboard = QGuiApplication::clipboard()->image();
    // Both images are converted to RGB32, so the check compares pixels, not formats.
    EXPECT_EQ(clipboard.convertToFormat(QImage::Format_RGB32), written.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(window().windowTitle().endsWith(QStringLiteral(" ") + path("window.bmp")));
    // A successful export shows the file dialog and then the hint; its text and its single ok
    // button are checked below.
    EXPECT_EQ(dialogs_since(from), (QStringList{QStringLiteral("file:"), QStringLiteral("message:TELVO HINT")}));
    const auto& hint = window().common_dialog().history().back();
    EXPECT_EQ(hint.text, QStringLiteral("PRESS RUN TO CONTINUE.."));
    EXPECT_EQ(hint.buttons, QStringList{QStringLiteral("ok")});
    // history[from] is the file dialog this export opened; its filter offers .bmp files.
    EXPECT_EQ(window().common_dialog().history()[from].filter, QStringLiteral("BITMAP FILES (*.bmp) | *.bmp"));
    EXPECT_EQ(window().preview(), nullptr);

    // The timer stays stopped: no sweep until RUN.
    const auto sweeps = window().sweeps_captured();
    // 200 ms of event processing with no new sweep shows that acquisition stays paused after the
    // export.
    process_for(200);
    EXPECT_EQ(window().sweeps_captured(), sweeps);
    click("RUN_BUTTON");
    EXPECT_TRUE(process_until(5000, [&] { return window().sweeps_captured() > sweeps; }));
    click("STOP_BUTTON");
}

TEST_F(Pictures, ACancelledBitmapExportWritesNothingAndShowsNoHint)
{
    answer(DialogKind::file, path("t.trc"));
    click("save_traces");
    const QString caption = window().windowTitle();
    click("RUN_BUTTON");
    ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= 1; }));
    const auto from = dialogs();
    answer(DialogKind::file, QStringLiteral("cancel"));
    click("save_form_bitmap");
    // A cancelled name shows only the file dialog: no hint, no caption change, no file written.
    EXPECT_EQ(dialogs_since(from), QStringList{QStringLiteral("file:")});
    EXPECT_EQ(window().windowTitle(), caption);
    EXPECT_EQ(s().file_path.to_text(), path("t.trc").toStdString());
    EXPECT_EQ(window().preview(), nullptr);
    EXPECT_EQ(QDir::current().entryList(QDir::Files), QStringList{QStringLiteral("t.trc")});
    const auto sweeps = window().sweeps_captured();
    process_for(200);
    EXPECT_EQ(window().sweeps_captured(), sweeps) << "the timer stays stopped";
    click("STOP_BUTTON");
}

TEST_F(Pictures, ThePreviewIsBorderlessMaximisedWithThePictureDockedLeft)
{
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The preview is built here directly with the window as its parent, not through a menu
    // command.
    ktr::PreviewWindow preview(&window());
    preview.show_picture(picture);
    ASSERT_TRUE(process_until(2000, [&] { return preview.isVisible(); }));
    EXPECT_EQ(preview.objectName(), QStringLiteral("Form2"));
    EXPECT_TRUE(preview.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(preview.windowFlags() & Qt::Tool) << "kept out of the task bar";
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(preview.isModal());
    auto* area = preview.findChild<QWidget*>(QStringLiteral("Picture1"));
    ASSERT_NE(area, nullptr);
    // The picture area sits at the top left and takes the picture's own size.
    EXPECT_EQ(area->geometry(), QRect(0, 0, 200, 120));
    EXPECT_EQ(preview.picture(), picture);
}

TEST_F(Pictures, PrintingWritesOnePageIntoThePdfChosenAndRedrawsWithTheFocusOnRun)
{
    // A printer answer of "pdf:" plus a path chooses PDF output to that file; set-up alone must
    // not create it.
    answer(DialogKind::printer, QStringLiteral("pdf:") + path("page.pdf"));
    click("Printer_setup");
    EXPECT_EQ(window().common_dialog().history().back().title, QStringLiteral("Select a Printer"));
    EXPECT_FALSE(QFile::exists(path("page.pdf"))) << "set-up prints nothing";

    window().show();
    click("RUN_BUTTON");
    ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= 1; }));
    // The print command asks for the PDF file name through the file dialog, then shows the hint.
    answer(DialogKind::file, path("page.pdf"));
    answer(DialogKind::message, QStringLiteral("ok"));
    const auto from = dialogs();
    click("print_form");
    EXPECT_EQ(dialogs_since(from), (QStringList{QStringLiteral("file:"), QStringLiteral("message:TELVO HINT")}));
    EXPECT_EQ(window().common_dialog().history()[from].filter, QStringLiteral("PDF FILES (*.pdf) | *.pdf"));
    const auto pdf = bytes_of(path("page.pdf"));
    ASSERT_GT(pdf.size(), 100u);
    const std::string text(pdf.begin(), pdf.end());
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // "%PDF".
    EXPECT_EQ(text.rfind("%PDF", 0), 0u);
    int pages = 0;
    for (auto at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
        pages += text.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 1);
    // After printing, the focus is on RUN.
    EXPECT_EQ(QApplication::focusWidget(), control("RUN_BUTTON"));
    EXPECT_EQ(window().preview(), nullptr);
    const auto sweeps = window().sweeps_captured();
    process_for(200);
    EXPECT_EQ(window().sweeps_captured(), sweeps) << "no sweep until RUN";
    click("STOP_BUTTON");

    // A second page gets a name of its own: the first stays as it was.
    answer(DialogKind::file, path("second.pdf"));
    answer(DialogKind::message, QStringLiteral("ok"));
    click("print_form");
    EXPECT_TRUE(QFile::exists(path("second.pdf")));
    // Printing again under a second name leaves the first PDF byte for byte as it was.
    EXPECT_TRUE(bytes_of(path("page.pdf")) == pdf);
    // A cancelled name prints nothing and shows no hint.
    answer(DialogKind::file, QStringLiteral("cancel"));
    const auto cancelled = dialogs();
    click("print_form");
    EXPECT_EQ(dialogs_since(cancelled), QStringList{QStringLiteral("file:")});
}

TEST_F(Pictures, WithoutAPrinterThePageIsOfferedAsAPdfFile)
{
    // The test needs a machine with no printers, because that is the only way the "no printer"
    // offer appears.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    // A yes to the "no printer" message leads to the file dialog and then the hint; a no, below,
    // ends the command after the message.
    answer(DialogKind::message, QStringLiteral("yes"));
    answer(DialogKind::file, path("offered.pdf"));
    answer(DialogKind::message, QStringLiteral("ok"));
    const auto from = dialogs();
    click("print_form");
    EXPECT_EQ(dialogs_since(from), (QStringList{QStringLiteral("message:Print"), QStringLiteral("file:"),
                                                QStringLiteral("message:TELVO HINT")}));
    EXPECT_TRUE(window().common_dialog().history()[from].text.contains(QStringLiteral("no printer")));
    EXPECT_TRUE(QFile::exists(path("offered.pdf")));

    // Declined: nothing is written and no hint follows.
    answer(DialogKind::message, QStringLiteral("no"));
    const auto declined = dialogs();
    click("print_form");
    EXPECT_EQ(dialogs_since(declined), QStringList{QStringLiteral("message:Print")});
    EXPECT_EQ(window().preview(), nullptr);
}

TEST_F(Pictures, PrinterSetupChangesNothingOnTheWindow)
{
    // The window state is dumped before and after three set-up answers (ok, cancel and a PDF path)
    // to show that set-up changes nothing.
    QJsonObject before = ktr::dump_window(window());
    for (const char* a : {"ok", "cancel", "pdf:/tmp/x.pdf"}) {
        answer(DialogKind::printer, QString::fromLatin1(a));
        click("Printer_setup");
    }
    QJsonObject after = ktr::dump_window(window());
    // Only the dialog history grew.
    before.remove(QStringLiteral("dialogs"));
    after.remove(QStringLiteral("dialogs"));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/x.pdf")));
}

}  // namespace
