// What is opened is what was saved, and what cannot be opened changes
// nothing: trace files and the defaults file through the instrument's own
// handlers, with a clock of the test's and dialogs answered from a queue,
// in a working folder of the test's own.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapter/port_factory.h"
#include "instrument/headless_instrument.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::DialogKind;

// An instrument started as the program starts, in the folder it is given,
// with a clock that stands still at one moment.
class Rig {
public:
    // The member initialisers run in declaration order, so `headless_` is built before `host` and
    // `dialogs` bind to parts of it. The instrument starts as the program does, with the port made
    // from the simulated adapter and a clock fixed at one moment, so every Rig in a test sees the
    // same date.
    Rig() : headless_(port(), ktr::StartUp::program, 46000.5), host(headless_.host()), dialogs(headless_.dialogs()) {}
    ktr::Instrument& i() { return headless_.instrument(); }
    ktr::Panel& panel() { return i().panel(); }
    ktr::InstrumentState& s() { return i().state(); }
    void tick() { headless_.tick(); }
    void answer(DialogKind kind, const QString& value) { dialogs.queue_answer(kind, value); }
    // The messages shown since `from`, by title.
    std::vector<QString> messages(std::size_t from = 0) const
    {
        // Only message dialogs are kept, each as "title: text". Passing a history size taken
        // earlier gives just the messages an action raised, ignoring file and colour choosers.
        std::vector<QString> titles;
        const auto& h = dialogs.history();
        for (std::size_t n = from; n < h.size(); ++n)
            if (h[n].kind == DialogKind::message) titles.push_back(h[n].title + ": " + h[n].text);
        return titles;
    }
    // Saves the display as `name` through Save As.
    void save_as(const QString& name)
    {
        // The answer is queued before the click because the Save handler takes its file name from
        // the dialog queue while it runs.
        answer(DialogKind::file, name);
        panel().click(ctl::save_traces);
    }
    void open(const QString& name)
    {
        answer(DialogKind::file, name);
        panel().click(ctl::open_traces);
    }
    // Every setting a trace file and the defaults file hold, away from
    // start-up's: 2 dB/div, dBmv, a band and centre, the bars, the
    // selectors, a note and the colours.
    void change_every_setting()
    {
        // The values are picked to differ from start-up's, so a setting that a file failed to
        // carry would show up as a difference.
        panel().set_list_index(ctl::Combo1, 2);
        panel().set_text(ctl::Text5, "1100");
        panel().set_value(ctl::HScroll4, 120);
        panel().set_checked(ktr::unit_selector[0], true);
        panel().set_list_index(ctl::Combo2, 3);
        panel().set_value(ctl::HScroll1, 33);
        panel().set_value(ctl::HScroll2, 40);
        panel().set_value(ctl::VScroll1, 35);
        panel().set_value(ctl::VScroll3, 120);
        panel().set_value(ctl::VScroll2, 61);
        panel().set_value(ctl::VScroll4, 7);
        panel().set_value(ctl::HScroll3, 100);
        panel().set_value(ctl::HScroll7, 180);
        panel().set_value(ctl::HScroll5, 300);
        panel().set_value(ctl::HScroll6, 700);
        panel().set_checked(ktr::line_selector[3], true);
        panel().set_checked(ktr::marker_selector[3], true);
        panel().set_text(ctl::Text1, "dish 2, feed B");
        answer(DialogKind::color, QStringLiteral("0x00112233"));
        panel().click(ctl::a_color);
        answer(DialogKind::color, QStringLiteral("0x00445566"));
        panel().click(ctl::line_color);
        // The 2 dB/div box is ticked after the colours and bars so that its own gain and offset
        // are the last ones written.
        panel().set_value(ctl::Check1, 1);
        s().sweep_len = ktr::Variant::int16(500);
        // Cells 0 to 500 get n % 200, values 0 to 199, so a reopened memory row cannot match
        // start-up's row by chance.
        for (int n = 0; n <= 500; ++n) s().stored_a[n] = ktr::Cell::int16(static_cast<std::int16_t>(n % 200));
    }
    // Back to other values, so that what a reopen gives is seen to come
    // from the file.
    void change_back()
    {
        // Each value here differs from the one `change_every_setting` set. A reopen that left any
        // of them would then show up as a difference.
        panel().set_value(ctl::Check1, 0);
        panel().set_checked(ktr::unit_selector[1], true);
        panel().set_list_index(ctl::Combo1, 0);
        panel().set_value(ctl::VScroll1, -12);
        panel().set_value(ctl::VScroll3, 100);
        panel().set_value(ctl::HScroll5, 0);
        panel().set_value(ctl::HScroll4, 300);
        panel().set_text(ctl::Text1, "");
    }

private:
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void. A failed port is reported with its error text.
    static std::unique_ptr<ktr::PortIo> port()
    {
        std::string error;
        auto p = ktr::make_port(ktr::HeadlessInstrument::simulated(), error);
        EXPECT_TRUE(p) << error;
        return p;
    }
    // Declared ahead of `host` and `dialogs` so that those references bind to a built instrument.
    ktr::HeadlessInstrument headless_;

public:
    ktr::HeadlessHost& host;
    ktr::Dialogs& dialogs;
};

// Each setting control's value, text and selection, by name.
std::map<std::string, std::string> settings_of(const ktr::Panel& p)
{
    std::map<std::string, std::string> out;
    // Every control in the program's table is visited. Kinds not named in the switch reach
    // `continue` and are left out of the map.
    for (const ktr::ControlEntry& c : ktr::control_list) {
        std::string v;
        switch (c.kind) {
        case ktr::ControlKind::scroll:
        case ktr::ControlKind::check: v = std::to_string(p.value(c.id)); break;
        case ktr::ControlKind::text: v = p.text(c.id); break;
        case ktr::ControlKind::list:
            // A list gives its index and its text, e.g. "2 " followed by the item text, so an
            // index change and a text change both count.
            v = std::to_string(p.list_index(c.id));
            v += ' ';
            v += p.text(c.id);
            break;
        case ktr::ControlKind::option: v.assign(1, p.checked(c.id) ? '1' : '0'); break;
        case ktr::ControlKind::shape: v = std::to_string(p.fill_colour(c.id)); break;
        default: continue;
        }
        out[std::string(c.name)] = v;
    }
    return out;
}

// The settings that differ, one line each: "HScroll4: 120 -> 118".
std::vector<std::string> differences(const std::map<std::string, std::string>& want,
                                     const std::map<std::string, std::string>& got)
{
    std::vector<std::string> out;
    for (const auto& [name, value] : want) {
        const auto it = got.find(name);
        const std::string other = it == got.end() ? "<none>" : it->second;
        if (other != value) out.push_back(name + ": " + value + " -> " + other);
    }
    return out;
}

std::vector<char> bytes_of(const QString& file)
{
    // A file that cannot be opened yields an empty vector, since the stream fails at once.
    std::ifstream in(file.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FileMends : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working folder is switched to the test's own folder, so files the instrument writes
        // by bare name, such as default.dat, land there and go away with it.
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
    }
    // Restores the previous folder, so later tests do not run inside a folder that is about to be
    // deleted.
    void TearDown() override { QDir::setCurrent(previous_); }
    QString path(const char* name) const { return QDir(folder_.path()).absoluteFilePath(QString::fromLatin1(name)); }
    // Hidden and system entries are listed too, so that any file an open wrote would change the
    // list.
    QStringList files() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::System | QDir::Hidden); }

private:
    QTemporaryDir folder_;
    QString previous_;
};

TEST_F(FileMends, EverySettingComesBackFromATraceFileAndFromTheDefaultsAtStartUp)
{
    Rig a;
    a.change_every_setting();
    ASSERT_EQ(a.s().setup.two_db_per_div, 1);
    // The snapshot below is taken after the save, so it holds exactly the settings the file was
    // written from.
    a.save_as(path("every.trc"));
    ASSERT_TRUE(QFile::exists(path("every.trc")));
    const auto saved = settings_of(a.panel());
    const ktr::SetupRecord record = a.s().setup;

    a.change_back();
    a.open(path("every.trc"));
    EXPECT_EQ(a.messages(), std::vector<QString>{});
    EXPECT_EQ(differences(saved, settings_of(a.panel())), std::vector<std::string>{});
    EXPECT_EQ(a.panel().value(ctl::Check1), 1) << "2 dB/div";
    // The setup record is rebuilt from the reopened panel, with the host's date, so it can be
    // compared field by field with the one saved.
    ktr::capture_setup(a.panel(), a.s(), a.host.date_now());
    ktr::SetupRecord reopened = a.s().setup;
    reopened.display_a = record.display_a;  // Open shows trace A in VIEW
    EXPECT_EQ(reopened, record);

    // The defaults file: saved with YES, read by the next start-up.
    a.panel().click(ctl::Command9);
    // YES wrote the defaults into the working folder. A second Rig started in the same folder
    // reads them as the program would at start-up.
    ASSERT_TRUE(QFile::exists(path("default.dat")));
    Rig b;
    EXPECT_EQ(b.panel().value(ctl::Check1), 1) << "2 dB/div";
    auto started = settings_of(b.panel());
    auto expected = saved;
    // Start-up's own last steps: a new date box and trace B's mode.
    started.erase("Text3");
    expected.erase("Text3");
    EXPECT_EQ(differences(expected, started), std::vector<std::string>{});
}

TEST_F(FileMends, TheSpanControlFollowsTheRestoredSpan)
{
    Rig a;
    a.change_every_setting();
    // The span control is set last, so the span text read next is the one that control gives.
    a.panel().set_value(ctl::HScroll4, 300);
    const int span_control = a.panel().value(ctl::HScroll4);
    const std::string span = a.panel().text(ctl::Text7);
    a.panel().click(ctl::Command9);
    a.panel().set_value(ctl::HScroll4, 10);

    // Moving the control to 10 first means RESTORE has to bring both the span text and the
    // control's value back from the file.
    a.panel().click(ctl::Command8);  // RESTORE
    EXPECT_EQ(a.panel().text(ctl::Text7), span);
    EXPECT_EQ(a.panel().value(ctl::HScroll4), span_control);
    Rig b;
    EXPECT_EQ(b.panel().text(ctl::Text7), span);
    EXPECT_EQ(b.panel().value(ctl::HScroll4), span_control);
}

TEST_F(FileMends, WhatIsNoTraceFileIsSaidAndChangesNothing)
{
    Rig a;
    a.change_every_setting();
    a.save_as(path("good.trc"));
    const std::vector<char> whole = bytes_of(path("good.trc"));
    ASSERT_GT(whole.size(), 100u);
    auto write = [&](const char* name, const std::string& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    write("empty.trc", "");
    write("notes.trc", "Trace of the dish, 12 GHz\n");
    // A small picture: "BM" reads as a sweep length of 19778.
    std::string bmp = "BM";
    bmp += std::string(52, '\x01');
    bmp += std::string(48, '\x7f');
    write("picture.trc", bmp);
    // Half of a good file: a valid start that ends in the middle of its data.
    write("cut.trc", std::string(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    // The folder list is taken after the bad files are written, so it can later show that no open
    // added or changed a file.
    const QStringList before_files = files();

    for (const char* name : {"empty.trc", "notes.trc", "picture.trc", "cut.trc"}) {
        // Everything an open could touch is snapshotted afresh for each file, since the earlier
        // opens must already have left it unchanged.
        const auto settings = settings_of(a.panel());
        const ktr::SetupRecord record = a.s().setup;
        const auto path_before = a.s().file_path.to_text();
        const auto caption = a.panel().caption();
        const auto sweep_len = a.s().sweep_len.number();
        const ktr::VariantRow stored_a = a.s().stored_a;
        const QImage picture = a.i().display().canvas().image().copy();
        const auto shown = a.dialogs.history().size();
        a.open(path(name));
        const auto said = a.messages(shown);
        // Exactly one message for each bad file. On failure the last dialog's title and text are
        // printed for diagnosis.
        ASSERT_EQ(said.size(), 1u) << name << " " << a.dialogs.history().back().title.toStdString() << " "
                                   << a.dialogs.history().back().text.toStdString();
        EXPECT_TRUE(said[0].contains(path(name))) << said[0].toStdString();
        EXPECT_EQ(settings_of(a.panel()), settings) << name;
        EXPECT_EQ(a.s().setup, record) << name;
        EXPECT_EQ(a.s().file_path.to_text(), path_before) << name;
        EXPECT_EQ(a.panel().caption(), caption) << name;
        EXPECT_EQ(a.s().sweep_len.number(), sweep_len) << name;
        // Every memory cell is compared, not just the count, so a partial load would be caught.
        EXPECT_TRUE(std::equal(std::begin(a.s().stored_a.cells), std::end(a.s().stored_a.cells), std::begin(stored_a.cells))) << name;
        EXPECT_EQ(a.i().display().canvas().image(), picture) << name;
    }
    // The first message of the whole run belongs to empty.trc, the first file opened.
    EXPECT_TRUE(a.messages().front().contains(QStringLiteral("empty")));
    // No open wrote anything.
    EXPECT_EQ(files(), before_files);
    EXPECT_EQ(bytes_of(path("good.trc")), whole);
}

TEST_F(FileMends, ADefaultsFileThatIsNotWholeChangesNothingAndIsNamedInOneMessage)
{
    // What start-up gives without a defaults file: the factory settings.
    const auto factory = settings_of(Rig().panel());

    Rig a;
    a.change_every_setting();
    a.panel().click(ctl::Command9);  // YES
    const std::vector<char> whole = bytes_of(path("default.dat"));
    // A whole defaults file is well over 3000 bytes, so each cut below ends well inside it.
    ASSERT_GT(whole.size(), 3000u);
    // A real BMP, built in memory, so that a file of another kind is tried as defaults.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
    }
    std::string flipped(whole.begin(), whole.end());
    flipped[47] = static_cast<char>(flipped[47] ^ 0x80);  // the horizontal gain's high byte
    const struct {
        const char* what;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"zero bytes", "", "it is empty"},
        {"cut short in its record", std::string(whole.begin(), whole.begin() + 60), "it is cut short"},
        {"cut short in its traces", std::string(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)),
         "it is cut short"},
        {"without its port word", std::string(whole.begin(), whole.end() - 2), "it is cut short"},
        {"a flipped byte", flipped, "the horizontal gain"},
        {"a picture", std::string(bmp.begin(), bmp.end()), "is not used"},
    };
    // The panel is moved away from the saved defaults, so a RESTORE that took anything from a bad
    // file would show as a difference.
    a.change_back();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(path("default.dat"));
            // Truncate replaces the whole file for each case, so no bytes are left over from the
            // one before.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        }
        // RESTORE: nothing changes.
        const auto settings = settings_of(a.panel());
        const ktr::SetupRecord record = a.s().setup;
        const auto sweep_len = a.s().sweep_len.number();
        const ktr::VariantRow stored_a = a.s().stored_a;
        const auto stored_a_n = a.s().stored_a_n.number();
        const QImage shown_before = a.i().display().canvas().image().copy();
        const auto from = a.dialogs.history().size();
        a.panel().click(ctl::Command8);
        const auto said = a.messages(from);
        // One message for each bad file, naming the file and the reason the case expects.
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].contains(path("default.dat"))) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(QString::fromLatin1(c.said))) << said[0].toStdString();
        EXPECT_EQ(differences(settings, settings_of(a.panel())), std::vector<std::string>{});
        EXPECT_EQ(a.s().setup, record);
        EXPECT_EQ(a.s().sweep_len.number(), sweep_len);
        EXPECT_EQ(a.s().stored_a_n.number(), stored_a_n);
        EXPECT_TRUE(std::equal(std::begin(a.s().stored_a.cells), std::end(a.s().stored_a.cells),
                               std::begin(stored_a.cells)));
        EXPECT_EQ(a.i().display().canvas().image(), shown_before);

        // Start-up: the factory settings, and the same one message.
        Rig b;
        const auto started = b.messages();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_TRUE(started[0].contains(path("default.dat"))) << started[0].toStdString();
        auto got = settings_of(b.panel());
        auto want = factory;
        got.erase("Text3");
        want.erase("Text3");
        EXPECT_EQ(differences(want, got), std::vector<std::string>{});
        EXPECT_EQ(b.s().sweep_len.number(), ktr::factory_sweep_len);
        EXPECT_EQ(b.s().stored_a_n.number(), ktr::factory_sweep_len) << "MAX and MIN HOLD draw";

        // Neither wrote the file.
        EXPECT_EQ(bytes_of(path("default.dat")), std::vector<char>(c.bytes.begin(), c.bytes.end()));
    }
}

TEST_F(FileMends, RestoreWhileAcquiringKeepsTheAdapterDetectedAndTheSweepsComing)
{
    Rig a;
    a.panel().click(ctl::Command9);  // YES, on LPT1
    a.panel().click(ctl::Command22);  // trace A CLEAR-WRITE
    a.panel().click(ctl::RUN_BUTTON);
    const auto before = a.i().sweeps_captured();
    while (a.i().sweeps_captured() < before + 2) a.tick();
    a.panel().click(ctl::Command8);  // RESTORE between two sweeps
    // After RESTORE the adapter label must not read as not detected, and RUN stays usable.
    EXPECT_NE(a.panel().text(ctl::Label15), "LDX-40 Not Detected");
    EXPECT_TRUE(a.panel().enabled(ctl::RUN_BUTTON));
    EXPECT_EQ(a.messages(), std::vector<QString>{});
    const auto restored = a.i().sweeps_captured();
    // RUN after RESTORE must bring further sweeps, shown by two more captured ones.
    a.panel().click(ctl::RUN_BUTTON);
    while (a.i().sweeps_captured() < restored + 2) a.tick();
    a.panel().click(ctl::STOP_BUTTON);
    EXPECT_TRUE(a.panel().enabled(ctl::RUN_BUTTON)) << "RUN still works after PAUSE";
}

TEST_F(FileMends, AfterRestoreTheGuardsYesAsksForANameInsteadOfWritingTheLastFile)
{
    Rig a;
    a.change_every_setting();
    a.panel().click(ctl::Command9);  // defaults saved
    a.save_as(path("last.trc"));
    const std::vector<char> last = bytes_of(path("last.trc"));
    a.panel().click(ctl::Command8);  // RESTORE
    // Marks the display as changed, so the New command's guard asks before discarding it.
    a.s().display_changed = -1;      // as after a run
    // New: the guard asks, Yes, and the save asks for a name (cancelled).
    a.answer(DialogKind::message, QStringLiteral("yes"));
    a.answer(DialogKind::file, QStringLiteral("cancel"));
    const auto shown = a.dialogs.history().size();
    a.panel().click(ctl::file_new);
    ASSERT_GE(a.dialogs.history().size(), shown + 2);
    // The dialog after the guard is a file chooser, so the save asks for a name; last.trc, checked
    // below, stays byte for byte the same.
    EXPECT_EQ(a.dialogs.history()[shown + 1].kind, DialogKind::file);
    EXPECT_EQ(bytes_of(path("last.trc")), last);
}

TEST_F(FileMends, ASweepStoredAfterASaveMarksTheDisplayChangedAgain)
{
    Rig a;
    a.panel().click(ctl::Command29);  // trace A MAX HOLD
    a.panel().click(ctl::RUN_BUTTON);
    // Two ticks let MAX HOLD take in sweeps before the save clears the changed flag to 0.
    a.tick();
    a.tick();
    a.save_as(path("held.trc"));
    EXPECT_EQ(a.s().display_changed, 0);
    const auto before = a.i().sweeps_captured();
    while (a.i().sweeps_captured() < before + 3) a.tick();
    EXPECT_EQ(a.s().display_changed, -1);
    // Exit asks before the held sweeps are lost.
    a.answer(DialogKind::message, QStringLiteral("cancel"));
    a.panel().click(ctl::File_exit);
    EXPECT_FALSE(a.i().program_ended());
    EXPECT_EQ(a.dialogs.history().back().title, QStringLiteral("display has changed"));
}

TEST_F(FileMends, SaveDialogsAddTheExtensionToANameTypedWithoutOne)
{
    Rig a;
    // A name with no extension gets ".trc" from the save dialog, and no bare "scan" file is
    // written.
    a.save_as(path("scan"));
    EXPECT_TRUE(QFile::exists(path("scan.trc")));
    EXPECT_FALSE(QFile::exists(path("scan")));
    a.save_as(path("scan.v2"));
    EXPECT_TRUE(QFile::exists(path("scan.v2"))) << "a name with an extension is kept";
    a.answer(DialogKind::file, path("levels"));
    a.panel().click(ctl::save_csv);
    EXPECT_TRUE(QFile::exists(path("levels.csv")));
    // The dot in the folder "a.b" is not read as an extension, so ".trc" from the filter is still
    // added to the file name.
    EXPECT_EQ(ktr::with_extension(QStringLiteral("/a.b/scan"), QStringLiteral("DATA FILES (*.trc) | *.trc")),
              QStringLiteral("/a.b/scan.trc"));
}

}  // namespace
