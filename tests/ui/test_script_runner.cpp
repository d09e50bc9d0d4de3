// The scripting that drives the window without a person: the words of a
// line, the exit statuses, and what each line does to the window.

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/dialog_service.h"
#include "script/script_runner.h"
#include "app/display_surface.h"
#include "window_fixture.h"

namespace {

TEST(ScriptWords, BlanksSeparateAndQuotesHoldBlanks)
{
    // Each case gives a line and the words it should split into; quoted blanks, including an empty
    // quoted word, are kept.
    struct Case { const char* line; QStringList words; };
    const Case cases[] = {
        {"click RUN_BUTTON", {"click", "RUN_BUTTON"}},
        {"  expect   sweep_len\t500 ", {"expect", "sweep_len", "500"}},
        {"expect caption \"TELVO  KTR-58 SPECTRUM ANALYZER \"", {"expect", "caption", "TELVO  KTR-58 SPECTRUM ANALYZER "}},
        {"type Text5 \"\"", {"type", "Text5", ""}},
        {"expect Text4.text \" 125\"", {"expect", "Text4.text", " 125"}},
    };
    for (const auto& c : cases) {
        const auto words = ktr::split_script_line(QString::fromUtf8(c.line));
        ASSERT_TRUE(words.has_value()) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
    // A quote that is never closed makes the split fail: the result holds no value.
    EXPECT_FALSE(ktr::split_script_line(QStringLiteral("type Text5 \"open")).has_value());
}

class Script : public StartedWindow {
protected:
    int run(const QString& text)
    {
        // The text is split on newlines and each line becomes one script line; run() returns the
        // exit status.
        ktr::ScriptRunner runner(window(), text.split(QLatin1Char('\n')));
        return runner.run();
    }
};

TEST_F(Script, ExitStatusTellsHeldFailedAndImpossible)
{
    // Statuses: 0 when every expectation held, 1 when one failed or an action was refused, 2 when
    // a line could not be carried out (an unknown word or member, a missing or bad value, an index
    // beyond the end).
    struct Case { const char* script; int status; };
    // Examples: 16714764 is 0xFF0C0C, trace A's stored colour; stored_a(20000) exists but is
    // unset, while 20001 is past the end; a 2 replaces an earlier 1; quit ends with 0 before the
    // lines after it.
    const Case cases[] = {
        {"# a comment\n\nexpect sweep_len 500\nexpect Dataport 888", 0},
        {"expect sweep_len 499", 1},
        {"expect sweep_len 499\nexpect Dataport 888", 1},
        {"expect caption \"TELVO  KTR-58 SPECTRUM ANALYZER \"", 0},
        {"expect setup.trace_a_rgb 16714764", 0},
        {"expect stored_a(20000) unset", 0},
        {"expect stored_a(20001) unset", 2},
        {"expect display_a 0", 0},
        {"expect no_such_member 0", 2},
        {"click no_such_control", 2},
        {"frobnicate RUN_BUTTON", 2},
        {"expect sweep_len", 2},
        {"click Command6", 1},            // hidden: refused
        {"set HScroll1 61", 2},           // beyond the bar's end
        {"set HScroll1 abc", 2},
        {"answer color 0x01000000", 2},
        {"answer message maybe", 2},
        {"expect sweep_len 499\nfrobnicate\nexpect sweep_len 499", 2},
        {"quit\nexpect sweep_len 499", 0},
        {"sweeps 1 50", 1},               // nothing is acquired while paused
    };
    for (const auto& c : cases) EXPECT_EQ(run(QString::fromUtf8(c.script)), c.status) << c.script;
}

TEST_F(Script, ClickSetAndTypeActAsTheUserWould)
{
    // Visibility, checked and enabled states read back as "-1" for true and "0" for false; setting
    // Combo1 to -1 selects nothing and empties its text.
    EXPECT_EQ(run(QStringLiteral("click vert_offset\n"
                                 "expect Frame11.visible -1\n"
                                 "click Command7\n"
                                 "expect Frame11.visible 0\n"
                                 "set VScroll1 200\n"
                                 "expect VScroll1.value 200\n"
                                 "set Check1 2\n"
                                 "expect Check1.value 2\n"
                                 "set Combo1 3\n"
                                 "expect Combo1.listindex 3\n"
                                 "expect Combo1.text \"1250 - 1750 MHz\"\n"
                                 "set Combo1 -1\n"
                                 "expect Combo1.listindex -1\n"
                                 "expect Combo1.text \"\"\n"
                                 "click Option1(3)\n"
                                 "expect Option1(3).checked -1\n"
                                 "expect Option1(1).checked 0\n"
                                 "click Check_Port_address\n"
                                 "expect LPT1_address.enabled -1")),
              0);

    // Typing goes in one character after the other, over the selected text.
    auto* centre = qobject_cast<QLineEdit*>(control("Text5"));
    // The spy counts every textChanged signal: typing "1000" gives four signals, the first with
    // the text "1", so characters go in one at a time.
    QSignalSpy changes(centre, &QLineEdit::textChanged);
    EXPECT_EQ(run(QStringLiteral("type Text5 1000\nexpect Text5.text 1000")), 0);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(changes.value(0).value(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(run(QStringLiteral("type Text5 \"\"\nexpect Text5.text \"\"")), 0);
    // Text typed into Combo1 that is not one of its items leaves the list index at -1.
    EXPECT_EQ(run(QStringLiteral("type Combo1 \"2 - 3\"\nexpect Combo1.text \"2 - 3\"\nexpect Combo1.listindex -1")), 0);
    // Text3 does not take the typing, so the expectation fails and the script ends with status 1.
    EXPECT_EQ(run(QStringLiteral("type Text3 x\nexpect Text3.text x")), 1) << "the date box is locked";
}

TEST_F(Script, AnswersAreUsedOnceInOrderAndMissingOnesStopTheScript)
{
    auto& dialog = window().common_dialog();
    // Answers queued by a script are taken in order by the next dialogs of their kind, called here
    // directly on the dialog service.
    EXPECT_EQ(run(QStringLiteral("answer message no\nanswer color 0x0000FF00\nanswer file /tmp/a.trc")), 0);
    EXPECT_EQ(dialog.message(QStringLiteral("save file ?"), QStringLiteral("display has changed"),
                             ktr::MessageButtons::yes_no_cancel, ktr::MessageIcon::question),
              ktr::MessageReply::no);
    EXPECT_EQ(dialog.show_color(), std::optional<std::int32_t>(0x0000FF00));
    EXPECT_EQ(dialog.show_save(QStringLiteral("DATA FILES (*.trc) | *.trc")), QStringLiteral("/tmp/a.trc"));
    EXPECT_EQ(dialog.file_name(), QStringLiteral("/tmp/a.trc"));
    // take_unanswered holds no value while every dialog shown had an answer waiting.
    EXPECT_FALSE(dialog.take_unanswered().has_value());

    // Nothing queued: the dialog counts as cancelled, and the script stops with status 2.
    EXPECT_FALSE(dialog.show_color().has_value());
    EXPECT_TRUE(dialog.take_unanswered().has_value());

    EXPECT_EQ(run(QStringLiteral("answer color cancel")), 0);
    EXPECT_FALSE(dialog.show_color().has_value()) << "a cancelled colour chooser chooses nothing";

    // The history also records the dialogs called directly: [0] is the message with its buttons
    // and the answer given, [2] the save dialog with its filter.
    const auto& history = dialog.history();
    ASSERT_GE(history.size(), 3u);
    EXPECT_EQ(history[0].title, QStringLiteral("display has changed"));
    EXPECT_EQ(history[0].buttons, (QStringList{"yes", "no", "cancel"}));
    EXPECT_EQ(history[0].answer, QStringLiteral("no"));
    EXPECT_EQ(history[2].filter, QStringLiteral("DATA FILES (*.trc) | *.trc"));
}

TEST_F(Script, MouseEventsArriveAtTheScalePoint)
{
    auto& display = window().display();
    // With the canvas at its fixed scale, the script's coordinates arrive in the signals
    // unchanged, so 500 and 241 come out as 500.0 and 241.0.
    window().instrument().display().canvas().set_scale(ktr::fixed_display_scale);
    QSignalSpy presses(&display, &ktr::DisplaySurface::mouse_pressed);
    QSignalSpy releases(&display, &ktr::DisplaySurface::mouse_released);
    EXPECT_EQ(run(QStringLiteral("mouse press left 500 241\nmouse release right -30 17")), 0);
    ASSERT_EQ(presses.count(), 1);
    EXPECT_EQ(presses[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    // Signal arguments 2 and 3 carry the scale-point x and y; argument 0 is the button.
    EXPECT_NEAR(presses[0][2].toDouble(), 500.0, 1e-6);
    EXPECT_NEAR(presses[0][3].toDouble(), 241.0, 1e-6);
    ASSERT_EQ(releases.count(), 1);
    EXPECT_EQ(releases[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    // A negative x, outside the display, is still passed on as it was given.
    EXPECT_NEAR(releases[0][2].toDouble(), -30.0, 1e-6);
}

TEST_F(Script, DumpAndGrabWriteTheirFiles)
{
    QTemporaryDir out;
    const QString json = out.filePath(QStringLiteral("state.json"));
    const QString bmp = out.filePath(QStringLiteral("display.bmp"));
    const QString png = out.filePath(QStringLiteral("display.png"));
    // The format of each grab follows the extension, so one display is written both as BMP and as
    // PNG.
    ASSERT_EQ(run(QStringLiteral("dump %1\ngrab %2\ngrab %3").arg(json, bmp, png)), 0);

    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonObject state = root[QStringLiteral("state")].toObject();
    EXPECT_EQ(state["sweep_len"].toObject()["type"].toString(), QStringLiteral("int16"));
    EXPECT_EQ(state["sweep_len"].toObject()["value"].toInt(), 500);
    // Each trace array holds 20001 entries (indices 0 to 20000), and unset cells are dumped with
    // the type "unset".
    EXPECT_EQ(state["stored_a"].toArray()[20000].toObject()["type"].toString(), QStringLiteral("unset"));
    EXPECT_EQ(state["stored_a"].toArray().size(), 20001);
    EXPECT_EQ(state["trace_b"].toArray().size(), 20001);
    // 255 is 0x000000FF, trace B's red in 0x00BBGGRR order.
    EXPECT_EQ(root["setup"].toObject()["trace_b_rgb"].toInt(), 255);
    EXPECT_EQ(root["caption"].toString(), QStringLiteral("TELVO  KTR-58 SPECTRUM ANALYZER "));
    const QJsonObject combo = root["controls"].toObject()["Combo1"].toObject();
    EXPECT_EQ(combo["kind"].toString(), QStringLiteral("list"));
    EXPECT_EQ(combo["items"].toArray().size(), 5);
    EXPECT_EQ(combo["listindex"].toString(), QStringLiteral("0"));
    EXPECT_TRUE(root["controls"].toObject().contains(QStringLiteral("LPT3_address")));
    // Every control says what it is, there and in the window's accessible names.
    EXPECT_EQ(combo["role"].toString(), QStringLiteral("band"));
    const QJsonObject controls = root["controls"].toObject();
    // The dump lists exactly control_count controls, and each one has a role that is not empty.
    EXPECT_EQ(controls.size(), static_cast<qsizetype>(ktr::control_count));
    for (auto it = controls.begin(); it != controls.end(); ++it)
        EXPECT_FALSE(it.value().toObject()["role"].toString().isEmpty()) << it.key().toStdString();
    EXPECT_EQ(qobject_cast<QWidget*>(control("Text5"))->accessibleName(), QStringLiteral("centre MHz"));
    EXPECT_EQ(qobject_cast<QWidget*>(control("HScroll1"))->accessibleName(), QStringLiteral("video filter"));
    EXPECT_TRUE(root["dialogs"].isArray());

    // The BMP is uncompressed, 24 bits a pixel, 330 x 265.
    QFile b(bmp);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray head = b.read(54);
    ASSERT_EQ(head.left(2), QByteArray("BM"));
    // Reads a little-endian 32-bit value from the BMP header: offset 18 is the width, 22 the
    // height, 28 the bit count and 30 the compression.
    auto le32 = [&head](int at) {
        return static_cast<int>(static_cast<unsigned char>(head[at]) | static_cast<unsigned char>(head[at + 1]) << 8 |
                                static_cast<unsigned char>(head[at + 2]) << 16 |
                                static_cast<unsigned char>(head[at + 3]) << 24);
    };
    EXPECT_EQ(le32(18), 330);
    EXPECT_EQ(le32(22), 265);
    EXPECT_EQ(static_cast<unsigned char>(head[28]), 24);
    EXPECT_EQ(le32(30), 0);
    EXPECT_EQ(QImage(png).size(), QSize(330, 265));
}

// Once the program has been told to end, no event loop runs: a wait on the
// window (a script's, a test's) ends at once instead of spinning out its
// time with a timer left behind at every turn (which took gigabytes in a
// few seconds). The application's own loop then takes the end back.
TEST(EventPump, AWaitAfterTheProgramWasToldToEndEndsAtOnce)
{
    // The exit is requested before any loop runs, so the wait below has to see it and return false
    // at once.
    QCoreApplication::exit(0);
    QElapsedTimer clock;
    clock.start();
    int asked = 0;
    EXPECT_FALSE(ktr::process_events_until(20000, [&] { return ++asked > 1000000; }));
    // Fewer than 10 predicate calls within 10 s shows that the wait stopped instead of going on
    // turning.
    EXPECT_LT(asked, 10) << "the wait went on turning";
    EXPECT_LT(clock.elapsed(), 10000);
    // The queued exit lets exec() start and return at once; that loop takes the pending end, after
    // which waits work again and the predicate is true on its fourth call.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_TRUE(ktr::process_events_until(2000, [&, n = 0]() mutable { return ++n > 3; })) << "waits run again";
}

}  // namespace
