/*
 * Tests for the two ways the program reaches a parallel port: PpdevPort, which goes through ppdev
 * device nodes, and DirectPort, which uses raw port I/O. Each PpdevPort test builds a FakeTree
 * holding /proc parport entries, device nodes and the active holder, plus an optional FakeDriver
 * whose ioctl() takes the place of the system's. The port is then driven only through out(base),
 * in(base + 1), take_problem() and reopen_unusable(). Whatever the failure, the tests expect
 * empty_port_status and one single-line message on first use, and nothing more until
 * reopen_unusable(). The DirectPort tests give the port a FakeMachine whose four callables record
 * every permission request, write and read.
 */
#include "adapter/direct_port.h"
#include "adapter/port_factory.h"
#include "adapter/port_selection.h"
#include "adapter/ppdev_port.h"
#include "fake_parport_tree.h"
#include "fake_ppdev_driver.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <linux/ppdev.h>  // after sys/ioctl.h, which it needs

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using FakeTree = ktr::testing::FakeParportTree;
using FakeDriver = ktr::testing::FakeDriver;
using ktr::testing::descriptors_open_on;

// Substring test used to check message fragments without depending on a message's full wording.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// With no FakeDriver, the claim reaches the system's ioctl on a plain file, so it fails with
// ENOTTY ("Inappropriate ioctl"). Both in and out then act on an empty port.
TEST(PpdevPort, DeviceThatCannotBeClaimedIsAnEmptyPortReportedOnce)
{
    FakeTree tree;
    // The entry's text starts with the base address: 888 is 378H, which the message shows as LPT1
    // because the entry has index 0.
    tree.add_parport(0, "888\t1912\n");
    const std::string device = tree.add_device_file(0);

    ktr::PpdevPort port(tree.proc(), tree.dev());
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    port.out(888, 0x5A);
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "Cannot claim " + device)) << problem;
    EXPECT_TRUE(contains(problem, "LPT1 address 378H")) << problem;
    EXPECT_TRUE(contains(problem, "Inappropriate ioctl")) << problem;
    // The whole report must be a single line, with no embedded newlines.
    EXPECT_EQ(std::count(problem.begin(), problem.end(), '\n'), 0) << problem;

    // Repeated use after the failure must neither produce a second message nor try the device
    // again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(port.in(889), ktr::empty_port_status);
        port.out(888, 0xA5);
    }
    EXPECT_EQ(port.take_problem(), "");
    // The plain file stands in for the device node; its size staying zero proves out() wrote
    // nothing to it.
    EXPECT_EQ(fs::file_size(device), 0u);  // the write went nowhere
}

// The /proc entry exists but /dev has no node, so the open fails with ENOENT. Group-membership
// advice is left out because the error is not a permission error.
TEST(PpdevPort, MissingDeviceEntryIsReportedOnce)
{
    FakeTree tree;
    // Entry index 1 with base 632 (278H) gives the device name parport1 and the label LPT2.
    tree.add_parport(1, "632\t1656\n");

    ktr::PpdevPort port(tree.proc(), tree.dev());
    port.out(632, 1);
    EXPECT_EQ(port.in(633), ktr::empty_port_status);
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "Cannot open " + tree.dev() + "/parport1")) << problem;
    EXPECT_TRUE(contains(problem, "LPT2 address 278H")) << problem;
    EXPECT_TRUE(contains(problem, "No such file or directory")) << problem;
    EXPECT_FALSE(contains(problem, "group lp")) << problem;

    EXPECT_EQ(port.in(633), ktr::empty_port_status);
    EXPECT_EQ(port.take_problem(), "");
}

// Base 956 has no /proc entry at all, so the port is empty without any message; only a base that
// /proc lists can cause a report.
TEST(PpdevPort, BaseWithoutParportIsSilentlyEmpty)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    tree.add_device_file(0);

    ktr::PpdevPort port(tree.proc(), tree.dev());
    port.out(956, 7);
    EXPECT_EQ(port.in(957), ktr::empty_port_status);
    EXPECT_EQ(port.take_problem(), "");
}

// Neither directory exists. Every LPT base is then empty, and nothing is reported.
TEST(PpdevPort, NoParportTreeIsSilentlyEmpty)
{
    FakeTree tree;
    ktr::PpdevPort port(tree.root() + "/absent", tree.root() + "/absent-dev");
    // The three bases are those of LPT1, LPT2 and LPT3, written through out and then read back at
    // base + 1.
    for (std::uint16_t base : {888, 632, 956}) {
        port.out(base, 0x33);
        EXPECT_EQ(port.in(static_cast<std::uint16_t>(base + 1)), ktr::empty_port_status);
    }
    EXPECT_EQ(port.take_problem(), "");
}

// Only a write to the base and a read from base + 1 touch the device. Every other address gives
// empty_port_status without even opening the device, which the empty problem text shows.
TEST(PpdevPort, OnlyTheDataAndStatusAddressesReachTheDevice)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    tree.add_device_file(0);

    ktr::PpdevPort port(tree.proc(), tree.dev());
    port.out(889, 1);  // the status register takes no writes
    port.out(890, 1);
    EXPECT_EQ(port.in(888), ktr::empty_port_status);  // the data register is not read
    EXPECT_EQ(port.in(890), ktr::empty_port_status);
    EXPECT_EQ(port.in(0), ktr::empty_port_status);
    EXPECT_EQ(port.take_problem(), "");

    // The first real status read is what makes the port try the device and fail, so only now does
    // a message about parport0 appear.
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    EXPECT_TRUE(contains(port.take_problem(), "parport0"));
}

// The base is matched against each entry's first number. Entry 2's "-1" second field does not stop
// it from matching, and entry 3's empty text is skipped.
TEST(PpdevPort, FindsEachBaseAmongSeveralPorts)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    tree.add_parport(1, "632\t1656\n");
    tree.add_parport(2, "956\t-1\n");
    tree.add_parport(3, "");  // unreadable entries are skipped
    tree.add_device_file(2);

    ktr::PpdevPort port(tree.proc(), tree.dev());
    EXPECT_EQ(port.in(957), ktr::empty_port_status);
    EXPECT_EQ(port.in(633), ktr::empty_port_status);
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    // Three failures produce three lines in order of use (LPT3, LPT2, LPT1), joined by exactly two
    // newlines.
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "Cannot claim " + tree.dev() + "/parport2 (LPT3 address 3BCH)")) << problem;
    EXPECT_TRUE(contains(problem, "Cannot open " + tree.dev() + "/parport1 (LPT2 address 278H)")) << problem;
    EXPECT_TRUE(contains(problem, "Cannot open " + tree.dev() + "/parport0 (LPT1 address 378H)")) << problem;
    EXPECT_EQ(std::count(problem.begin(), problem.end(), '\n'), 2) << problem;
    EXPECT_EQ(port.take_problem(), "");
}

// FakeDriver::ioctl() hands PpdevPort the driver's request handler. The driver records data writes
// and PPCLAIM calls, and answers status reads with its status field.
TEST(PpdevPort, ClaimedDeviceCarriesDataAndStatus)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    const std::string device = tree.add_device_file(0);
    FakeDriver driver;
    {
        ktr::PpdevPort port(tree.proc(), tree.dev(), driver.ioctl());
        port.out(888, 0x5A);
        // 0x87 is the FakeDriver's default status. in() returns it unchanged, with no inversion of
        // bit 7.
        EXPECT_EQ(port.in(889), 0x87);  // raw, bit 7 as the hardware shows it
        driver.status = 0x3F;
        EXPECT_EQ(port.in(889), 0x3F);
        port.out(888, 0x00);
        EXPECT_EQ(port.take_problem(), "");
        // Two writes and two reads share one claim and one open descriptor.
        EXPECT_EQ(driver.count(PPCLAIM), 1);
        EXPECT_EQ(descriptors_open_on(device), 1);
    }
    EXPECT_EQ(driver.data_written, (std::vector<unsigned char>{0x5A, 0x00}));
    // Released when the port goes, by closing its descriptor: PPRELEASE
    // would wait for the driver's lock behind any claim asleep elsewhere.
    EXPECT_EQ(descriptors_open_on(device), 0);
    // No mode setting and no negotiation happen: only claim, data write and status read reach the
    // driver.
    EXPECT_EQ(driver.count(PPRELEASE), 0);
    EXPECT_EQ(driver.count(PPSETMODE), 0);
    EXPECT_EQ(driver.count(PPNEGOT), 0);
}

// Each base opens its own node. Over three rounds that makes two claims in all, one per device,
// and both descriptors are closed once the port goes.
TEST(PpdevPort, EachBaseKeepsItsOwnDevice)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    tree.add_parport(1, "632\t1656\n");
    const std::string first = tree.add_device_file(0);
    const std::string second = tree.add_device_file(1);
    FakeDriver driver;
    {
        ktr::PpdevPort port(tree.proc(), tree.dev(), driver.ioctl());
        for (int round = 0; round < 3; ++round) {
            port.out(888, 1);
            port.out(632, 2);
            EXPECT_EQ(port.in(889), 0x87);
            EXPECT_EQ(port.in(633), 0x87);
        }
        EXPECT_EQ(driver.count(PPCLAIM), 2);
    }
    EXPECT_EQ(descriptors_open_on(first) + descriptors_open_on(second), 0);
}

// A port someone else holds (another copy of the program, another ppdev
// program, lp with a print job for an off-line printer) is one message and
// an empty port, at once: /proc names the holder and nothing is claimed, or
// a claim that sleeps is cut short by the claim timer; a claim cut short by
// any other signal is not tried again either.
TEST(PpdevPort, PortInUseIsReportedOnceWithoutWaitingForIt)
{
    // Per case: the /proc holder text before the claim; the text once the claim sleeps; whether
    // PPCLAIM sleeps; how many signals interrupt it; the expected reason; and how many PPCLAIM
    // calls are expected.
    const struct {
        const char* what;
        const char* active;     // parportN/devices/active before the claim; null: no entry
        const char* grabbed;    // what it says once the claim sleeps; null: as before
        bool claim_sleeps;
        int interruptions;
        const char* in_use_by;
        long claims;
    } cases[] = {
        {"/proc names the holder", "lp0\n", nullptr, true, 0, "in use by lp0.", 0},
        {"taken as the claim begins", "none\n", "ppdev1\n", true, 0, "in use by ppdev1.", 1},
        {"held, and /proc tells nobody", nullptr, nullptr, true, 0, "in use by another program or driver.", 1},
        {"claim cut short by another signal", "none\n", nullptr, false, 1,
         "in use by another program or driver.", 1},
    };
    // Each case builds a fresh tree and driver, so claim counts and descriptors do not carry over
    // between cases.
    for (const auto& c : cases) {
        FakeTree tree;
        tree.add_parport(0, "888\t1912\n");
        const std::string device = tree.add_device_file(0);
        if (c.active) tree.set_active(0, c.active);
        FakeDriver driver;
        driver.claim_sleeps = c.claim_sleeps;
        driver.interruptions = c.interruptions;
        // Rewrites /proc's active holder while the claim sleeps, so that the message names the
        // program that took the port at that moment.
        if (c.grabbed) driver.as_claim_sleeps = [&] { tree.set_active(0, c.grabbed); };

        ktr::PpdevPort port(tree.proc(), tree.dev(), driver.ioctl());
        port.out(888, ktr::request_high);
        EXPECT_EQ(port.in(889), ktr::empty_port_status) << c.what;
        // slept_through being false proves the sleeping claim was interrupted rather than left
        // waiting.
        EXPECT_FALSE(driver.slept_through) << c.what << ": the claim was never cut short";
        const std::string problem = port.take_problem();
        EXPECT_TRUE(contains(problem, "Cannot claim " + device + " (LPT1 address 378H): " + c.in_use_by))
            << c.what << ": " << problem;
        EXPECT_TRUE(contains(problem, "Test Port")) << c.what << ": " << problem;
        EXPECT_EQ(std::count(problem.begin(), problem.end(), '\n'), 0) << c.what << ": " << problem;

        EXPECT_EQ(port.in(889), ktr::empty_port_status) << c.what;
        EXPECT_EQ(port.take_problem(), "") << c.what;
        // With lp0 already named in /proc, no PPCLAIM is sent (claims 0). In every other case
        // exactly one is tried and not repeated.
        EXPECT_EQ(driver.count(PPCLAIM), c.claims) << c.what;
        EXPECT_TRUE(driver.data_written.empty()) << c.what;
        // Even an interrupted claim leaves no descriptor open on the node.
        EXPECT_EQ(descriptors_open_on(device), 0) << c.what << ": the interrupted claim's descriptor is closed";
    }
}

// What the user is told to do about a device that opens or claims with an
// error the program knows.
TEST(PpdevPort, RefusedDeviceNamesWhatToDo)
{
    // Per case: whether the node is a socket, whether it was named with --parport, the errno the
    // claim fails with, and the expected cause and advice text.
    const struct {
        const char* what;
        bool socket;  // the node opens with ENXIO
        bool given;   // named with --parport
        int fail_claim;
        std::string cause;
        std::string advice;
    } cases[] = {
        {"claim refused", false, false, EACCES, "Permission denied.", "sudo adduser $USER lp"},
        {"no port behind the device", false, false, ENXIO, "No such device or address.",
         "Another driver holds the port for itself, or the port's own driver is not loaded"
         " (sudo modprobe parport_pc)."},
        {"no port behind the given device", false, true, ENXIO, "No such device or address.",
         "(sudo modprobe parport_pc)."},
        {"a node without its driver", true, false, 0, "No such device or address.", "sudo modprobe parport_pc"},
    };
    for (const auto& c : cases) {
        FakeTree tree;
        tree.add_parport(0, "888\t1912\n");
        // A socket node fails to open with ENXIO before any ioctl, which is why those cases expect
        // zero PPCLAIM calls.
        const std::string device = c.socket ? tree.add_device_socket(0) : tree.add_device_file(0);
        FakeDriver driver;
        driver.fail_claim = c.fail_claim;
        // GivenDevice names one node directly instead of finding it through /proc and /dev.
        auto port = c.given ? std::make_unique<ktr::PpdevPort>(ktr::PpdevPort::GivenDevice{device}, driver.ioctl())
                            : std::make_unique<ktr::PpdevPort>(tree.proc(), tree.dev(), driver.ioctl());
        EXPECT_EQ(port->in(889), ktr::empty_port_status) << c.what;
        const std::string problem = port->take_problem();
        EXPECT_TRUE(contains(problem, device + " (LPT1 address 378H): " + c.cause)) << c.what << ": " << problem;
        EXPECT_TRUE(contains(problem, c.advice)) << c.what << ": " << problem;
        // The advice never points the user to --parport for these errors.
        EXPECT_FALSE(contains(problem, "--parport")) << c.what << ": " << problem;
        EXPECT_EQ(driver.count(PPCLAIM), c.socket ? 0 : 1) << c.what;
        // A failed claim leaves nothing on the driver's list of claimed devices.
        EXPECT_TRUE(driver.claimed.empty()) << c.what;
    }
}

// Once a claimed device fails an I/O request, it is reported as "Lost" and its descriptor is
// closed.
TEST(PpdevPort, FailingDeviceIsLostAndReportedOnce)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    const std::string device = tree.add_device_file(0);
    FakeDriver driver;
    ktr::PpdevPort port(tree.proc(), tree.dev(), driver.ioctl());
    EXPECT_EQ(port.in(889), 0x87);
    driver.fail_io = EIO;
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "Lost " + device + " (LPT1 address 378H): Input/output error.")) << problem;
    EXPECT_TRUE(contains(problem, "Test Port")) << problem;
    EXPECT_EQ(descriptors_open_on(device), 0);

    // Clearing the error does not bring the device back: it stays empty, with no second claim and
    // no write, until reopen_unusable().
    driver.fail_io = 0;  // it stays lost; no second claim, no second text
    port.out(888, 1);
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    EXPECT_EQ(port.take_problem(), "");
    EXPECT_EQ(driver.count(PPCLAIM), 1);
    EXPECT_TRUE(driver.data_written.empty());
}

// Test Port's second chance: whatever kept a device from use is tried again
// once the user has seen to it, and a device at work is kept as it is.
TEST(PpdevPort, ReopenTriesAgainWhatFailedAndKeepsWhatWorks)
{
    using Step = std::function<void(FakeTree&, FakeDriver&)>;
    // Does nothing; used where a case needs no setup or no repair.
    const Step nothing = [](FakeTree&, FakeDriver&) {};
    // Each case sets up one failure, then repairs it, and checks that reopen_unusable() recovers
    // the port.
    const struct {
        const char* what;
        bool given;   // the device named with --parport
        Step before;  // the state of things at the first use
        Step mend;    // what the user did about it
        bool told;    // the first use had a problem to tell
        long claims;  // PPCLAIM requests in all
    } cases[] = {
        {"modules not loaded", false, nothing,
         [](FakeTree& t, FakeDriver&) {
             t.add_parport(0, "888\t1912\n");
             t.add_device_file(0);
         },
         false, 1},
        {"device node missing", false, [](FakeTree& t, FakeDriver&) { t.add_parport(0, "888\t1912\n"); },
         [](FakeTree& t, FakeDriver&) { t.add_device_file(0); }, true, 1},
        {"claim refused", false,
         [](FakeTree& t, FakeDriver& d) {
             t.add_parport(0, "888\t1912\n");
             t.add_device_file(0);
             d.fail_claim = EACCES;
         },
         [](FakeTree&, FakeDriver& d) { d.fail_claim = 0; }, true, 2},
        {"port in use", false,
         [](FakeTree& t, FakeDriver&) {
             t.add_parport(0, "888\t1912\n");
             t.add_device_file(0);
             t.set_active(0, "lp0\n");
         },
         [](FakeTree& t, FakeDriver&) { t.set_active(0, "none\n"); }, true, 1},
        {"given device missing", true, nothing, [](FakeTree& t, FakeDriver&) { t.add_device_file(3); }, true, 1},
    };
    // Each case first uses the port in its broken state, then applies mend and tests the port
    // again.
    for (const auto& c : cases) {
        FakeTree tree;
        FakeDriver driver;
        c.before(tree, driver);
        // The given-device case names parport3, a node that exists only after mend creates it.
        auto port = c.given ? std::make_unique<ktr::PpdevPort>(ktr::PpdevPort::GivenDevice{tree.dev() + "/parport3"},
                                                                 driver.ioctl(), tree.proc())
                            : std::make_unique<ktr::PpdevPort>(tree.proc(), tree.dev(), driver.ioctl());
        EXPECT_EQ(port->in(889), ktr::empty_port_status) << c.what;
        // "modules not loaded" has no /proc tree, so its first use is silently empty; every other
        // case has a message.
        EXPECT_EQ(port->take_problem().empty(), !c.told) << c.what;

        c.mend(tree, driver);
        // The repair alone changes nothing: the failed state is kept until reopen_unusable() is
        // called.
        EXPECT_EQ(port->in(889), ktr::empty_port_status) << c.what << ": kept until Test Port tries again";
        port->reopen_unusable();
        EXPECT_EQ(port->in(889), 0x87) << c.what;
        EXPECT_EQ(port->take_problem(), "") << c.what;
        // The refused claim counts two PPCLAIMs, the failed one and the successful one. "port in
        // use" counts one, because /proc named lp0 and the first attempt sent no claim.
        EXPECT_EQ(driver.count(PPCLAIM), c.claims) << c.what;

        // A second reopen_unusable() leaves a working device alone: no new claim, and only one
        // claimed entry.
        port->reopen_unusable();  // the device at work stays claimed
        EXPECT_EQ(port->in(889), 0x87) << c.what;
        EXPECT_EQ(driver.count(PPCLAIM), c.claims) << c.what;
        EXPECT_EQ(driver.claimed.size(), 1u) << c.what;
    }
}

// A device lost mid-sweep comes back at Test Port; until then it reads as empty.
TEST(PpdevPort, LostDeviceIsOpenedAgainAtReopen)
{
    // An ENODEV failure mid-use makes the device lost, just as EIO does.
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    const std::string device = tree.add_device_file(0);
    FakeDriver driver;
    ktr::PpdevPort port(tree.proc(), tree.dev(), driver.ioctl());
    EXPECT_EQ(port.in(889), 0x87);
    driver.fail_io = ENODEV;
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    EXPECT_TRUE(contains(port.take_problem(), "Lost " + device));
    driver.fail_io = 0;
    port.reopen_unusable();
    EXPECT_EQ(port.in(889), 0x87);
    EXPECT_EQ(port.take_problem(), "");
    // Two claims of the same node: the first before the loss and the second at reopen_unusable().
    // Only one descriptor remains open.
    EXPECT_EQ(driver.claimed, (std::vector<std::string>{device, device}));
    EXPECT_EQ(descriptors_open_on(device), 1);
}

// Without a given device the description is generic; with one, the path is appended.
TEST(PpdevPort, Description)
{
    FakeTree tree;
    const ktr::PpdevPort port(tree.proc(), tree.dev());
    EXPECT_EQ(port.description(), "parallel-port device");
    const ktr::PpdevPort given(ktr::PpdevPort::GivenDevice{"/dev/parport1"});
    EXPECT_EQ(given.description(), "parallel-port device /dev/parport1");
}

// A device given with --parport: a PCIe card at D010H, which no LPT item names.
TEST(GivenDevice, EveryBaseReachesTheOneDevice)
{
    // A given device overrides /proc lookup: all four bases, including one no LPT entry names,
    // reach the single card node.
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");  // an on-board port the given device overrides
    tree.add_device_file(0);
    // 53264 is D010H, the card's base as /proc lists it.
    tree.add_parport(1, "53264\t53256\n");
    const std::string card = tree.add_device_file(1);
    FakeDriver driver;
    {
        ktr::PpdevPort port(ktr::PpdevPort::GivenDevice{card}, driver.ioctl());
        std::uint8_t value = 1;
        const std::uint16_t bases[] = {888, 632, 956, 0xD010};
        for (std::uint16_t base : bases) {
            port.out(base, value);
            // For value 1 the status becomes 0xF1. Each read must return the driver's current
            // status, and each write must arrive at the one device.
            driver.status = static_cast<unsigned char>(value ^ 0xF0);
            EXPECT_EQ(port.in(static_cast<std::uint16_t>(base + 1)), value ^ 0xF0) << base;
            EXPECT_EQ(driver.data_written.back(), value) << base;
            ++value;
        }
        EXPECT_EQ(driver.data_written.size(), 4u);
        EXPECT_EQ(port.take_problem(), "");
        // One descriptor for all: a second claim of one port would wait forever.
        EXPECT_EQ(driver.claimed, (std::vector<std::string>{card}));
    }
    // The card's descriptor is closed when the port is destroyed.
    EXPECT_EQ(descriptors_open_on(card), 0);
}

// The LPT2 item with a given device: the adapter test talks to the device,
// and the window's addresses (which the defaults file's port word copies)
// stay LPT2's.
TEST(GivenDevice, Lpt2ChoiceReadsThroughTheDeviceAndKeepsItsAddresses)
{
    // Only the node exists, with no /proc entry, because a given device needs none.
    FakeTree tree;
    const std::string card = tree.add_device_file(1);
    FakeDriver driver;
    // A status of 0x00 makes test_adapter report line_low.
    driver.status = 0x00;  // the handshake line low: the adapter answered
    ktr::PpdevPort port(ktr::PpdevPort::GivenDevice{card}, driver.ioctl());
    // Choosing the LPT2 item in the instrument state sets its registers to 632 and 633, whatever
    // device is given.
    auto s = ktr::make_instrument_state();
    ktr::select_port(*s, ktr::lpt2_base);
    const ktr::PortRegisters registers = ktr::registers_of(*s);
    EXPECT_EQ(registers.data, 632);
    EXPECT_EQ(registers.status, 633);

    // The adapter test writes request_high twice, then request_low, then request_high, reading
    // status twice, all on the one claimed card.
    EXPECT_EQ(ktr::test_adapter(port, registers, *s), ktr::AdapterVerdict::line_low);
    EXPECT_EQ(driver.data_written, (std::vector<unsigned char>{ktr::request_high, ktr::request_high,
                                                                 ktr::request_low, ktr::request_high}));
    EXPECT_EQ(driver.count(PPRSTATUS), 2);
    EXPECT_EQ(driver.claimed, (std::vector<std::string>{card}));
    // The state's port words keep LPT2's addresses rather than the card's.
    EXPECT_EQ(s->Dataport, ktr::Variant::int16(ktr::lpt2_base));
    EXPECT_EQ(s->Systemport, ktr::Variant::int16(ktr::lpt2_base + 1));
    EXPECT_EQ(port.take_problem(), "");
}

// A named path that is no parallel-port device: an empty port and one
// message at its first use, naming the path and what to do.
TEST(GivenDevice, PathThatIsNoParallelPortIsReportedOnce)
{
    // Each case names a path that cannot serve as a parallel port. The expected text includes the
    // cause and where to look next.
    FakeTree tree;
    const std::string folder = tree.root() + "/folder";
    fs::create_directories(folder);
    const std::string plain_file = tree.add_device_file(5);
    const struct {
        const char* what;
        std::string path;
        // A value of -1 uses system_ioctl(), so the plain file and /dev/null meet the real ioctl;
        // any other value goes to FakeDriver.
        int fail_claim;  // with -1, the real ioctl
        std::vector<std::string> parts;
    } cases[] = {
        {"missing", tree.dev() + "/parport7", -1,
         {"Cannot open " + tree.dev() + "/parport7 (LPT2 address 278H): No such file or directory.", "--parport",
          "ktr58 ports"}},
        {"a folder", folder, -1, {"Cannot open " + folder + " (LPT2 address 278H): Is a directory.", "ktr58 ports"}},
        {"a plain file", plain_file, -1,
         {"Cannot claim " + plain_file + " (LPT2 address 278H): Inappropriate ioctl for device.", "ktr58 ports"}},
        {"another character device", "/dev/null", -1,
         {"Cannot use /dev/null (LPT2 address 278H): it is not a parallel-port device.", "ktr58 ports"}},
        {"a refused claim", plain_file, EACCES,
         {"Cannot claim " + plain_file + " (LPT2 address 278H): Permission denied.", "sudo adduser $USER lp"}},
    };
    for (const auto& c : cases) {
        FakeDriver driver;
        driver.fail_claim = c.fail_claim;
        // A given device answers every base, so the message labels the path with LPT2, the base
        // first used.
        ktr::PpdevPort port(ktr::PpdevPort::GivenDevice{c.path},
                            c.fail_claim < 0 ? ktr::PpdevPort::system_ioctl() : driver.ioctl());
        port.out(ktr::lpt2_base, ktr::request_high);
        EXPECT_EQ(port.in(ktr::lpt2_base + 1), ktr::empty_port_status) << c.what;
        const std::string problem = port.take_problem();
        for (const auto& part : c.parts) EXPECT_TRUE(contains(problem, part)) << c.what << ": " << problem;
        EXPECT_EQ(std::count(problem.begin(), problem.end(), '\n'), 0) << c.what << ": " << problem;

        // A later use at LPT1's base reaches the same failed device and adds no second message.
        port.out(ktr::lpt1_base, 1);
        EXPECT_EQ(port.in(ktr::lpt1_base + 1), ktr::empty_port_status) << c.what;
        EXPECT_EQ(port.take_problem(), "") << c.what;
        EXPECT_TRUE(driver.data_written.empty()) << c.what;
    }
    // No case wrote to the plain file, not even the one with a refused claim.
    EXPECT_EQ(fs::file_size(plain_file), 0u);
}

// make_port picks the port kind from access and the --parport path, and its description shows
// which kind was built.
TEST(GivenDevice, CommandLineChoosesIt)
{
    const struct {
        ktr::PortAccess access;
        std::string device;
        std::string description;
    } cases[] = {
        {ktr::PortAccess::parallel_port_device, "", "parallel-port device"},
        {ktr::PortAccess::parallel_port_device, "/dev/parport1", "parallel-port device /dev/parport1"},
        {ktr::PortAccess::direct_io, "", "direct port I/O"},
    };
    for (const auto& c : cases) {
        ktr::CommandLine options;
        options.access = c.access;
        options.parport_device = c.device;
        std::string error;
        const auto port = ktr::make_port(options, error);
        ASSERT_TRUE(port) << error;
        EXPECT_EQ(port->description(), c.description);
        EXPECT_EQ(error, "");
    }
}

// Every DirectPort here runs on recorded stand-ins: as root, the real
// ioperm would succeed and the test would drive real hardware.
struct FakeMachine {
    // Each permission request is recorded as (first address, count, on flag).
    std::vector<std::tuple<unsigned long, unsigned long, int>> permits;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    std::vector<std::uint16_t> reads;
    // Any nonzero value makes the permission callable set errno to it and return -1.
    int refuse_with = 0;  // errno to refuse with; 0 grants
    // What the lockdown reader returns; an empty string is the case where the kernel tells
    // nothing.
    std::string lockdown = "none";

    // The four callables, in aggregate order: permission request, byte write, byte read and
    // lockdown mode. Each captures this, so the machine must outlive the port.
    ktr::DirectPort::Hardware hardware()
    {
        return {
            [this](unsigned long from, unsigned long num, int on) {
                permits.emplace_back(from, num, on);
                if (refuse_with == 0) return 0;
                errno = refuse_with;
                return -1;
            },
            [this](std::uint16_t port, std::uint8_t value) { writes.emplace_back(port, value); },
            [this](std::uint16_t port) {
                reads.push_back(port);
                // Every read returns 0x78, so tests can tell a real read from empty_port_status.
                return std::uint8_t{0x78};
            },
            [this] { return lockdown; },
        };
    }
};

// Once granted, a base's permission is asked for only once across several writes and reads.
TEST(DirectPort, GrantedBaseReachesItsRegisters)
{
    FakeMachine machine;
    ktr::DirectPort port(machine.hardware());
    port.out(888, 0x5A);
    EXPECT_EQ(port.in(889), 0x78);
    port.out(888, 0x00);
    EXPECT_EQ(port.in(889), 0x78);

    using Permit = std::tuple<unsigned long, unsigned long, int>;
    // The one request covers three addresses from the base, on.
    EXPECT_EQ(machine.permits, (std::vector<Permit>{{888, 3, 1}}));
    EXPECT_EQ(machine.writes, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{888, 0x5A}, {888, 0x00}}));
    EXPECT_EQ(machine.reads, (std::vector<std::uint16_t>{889, 889}));
    EXPECT_EQ(port.take_problem(), "");
}

// A first access through the status address still asks for the whole base, so the later write to
// 632 needs no second request.
TEST(DirectPort, StatusReadFirstAsksForTheWholeBase)
{
    FakeMachine machine;
    ktr::DirectPort port(machine.hardware());
    EXPECT_EQ(port.in(633), 0x78);
    port.out(632, 1);
    using Permit = std::tuple<unsigned long, unsigned long, int>;
    EXPECT_EQ(machine.permits, (std::vector<Permit>{{632, 3, 1}}));
}

// A refused base is asked for once. After that it is never written or read, and there are no
// further requests.
TEST(DirectPort, RefusedBaseIsAnEmptyPortReportedOnce)
{
    FakeMachine machine;
    machine.refuse_with = EPERM;
    ktr::DirectPort port(machine.hardware());
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    port.out(888, 0x5A);
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "Direct port access to 378H was refused (Operation not permitted)")) << problem;
    EXPECT_TRUE(contains(problem, "CAP_SYS_RAWIO")) << problem;
    EXPECT_TRUE(contains(problem, "--direct-io")) << problem;

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(port.in(889), ktr::empty_port_status);
        port.out(888, 1);
    }
    EXPECT_EQ(port.take_problem(), "");
    EXPECT_EQ(machine.permits.size(), 1u);
    EXPECT_TRUE(machine.writes.empty());
    EXPECT_TRUE(machine.reads.empty());
}

// A kernel in lockdown (Secure Boot) refuses port access even to root, and
// the refusal says so when the kernel tells, and names the possibility when
// it does not.
TEST(DirectPort, RefusalNamesAKernelInLockdown)
{
    // Per lockdown mode: the text that must appear and the text that must not. An unknown mode
    // ("") names both possible causes.
    const struct {
        std::string lockdown;
        std::vector<std::string> parts;
        std::vector<std::string> not_parts;
    } cases[] = {
        {"integrity", {"the kernel is in lockdown (integrity), as under Secure Boot", "even to root"},
         {"CAP_SYS_RAWIO"}},
        {"confidentiality", {"lockdown (confidentiality)"}, {"CAP_SYS_RAWIO"}},
        {"none", {"CAP_SYS_RAWIO"}, {"lockdown"}},
        {"", {"CAP_SYS_RAWIO", "a kernel in lockdown (as under Secure Boot) refuses it even to root"}, {}},
    };
    for (const auto& c : cases) {
        FakeMachine machine;
        machine.refuse_with = EPERM;
        machine.lockdown = c.lockdown;
        ktr::DirectPort port(machine.hardware());
        port.out(888, 1);
        const std::string problem = port.take_problem();
        EXPECT_TRUE(contains(problem, "Direct port access to 378H was refused (Operation not permitted)"))
            << c.lockdown << ": " << problem;
        EXPECT_TRUE(contains(problem, "Without --direct-io")) << c.lockdown << ": " << problem;
        for (const auto& part : c.parts) EXPECT_TRUE(contains(problem, part)) << c.lockdown << ": " << problem;
        for (const auto& part : c.not_parts)
            EXPECT_FALSE(contains(problem, part)) << c.lockdown << ": " << problem;
    }
}

// Of the modes in the file, lockdown_mode returns the one in brackets. An empty or missing file
// gives "".
TEST(DirectPort, LockdownModeIsTheBracketedOne)
{
    FakeTree tree;
    const struct {
        const char* file;  // null: no file
        std::string mode;
    } cases[] = {
        {"[none] integrity confidentiality\n", "none"},
        {"none [integrity] confidentiality\n", "integrity"},
        {"none integrity [confidentiality]\n", "confidentiality"},
        {"", ""},
        {nullptr, ""},
    };
    // A numbered path for each case keeps the missing-file case from finding an earlier file.
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = tree.root() + "/lockdown" + std::to_string(n++);
        // The temporary stream is flushed and closed at the end of the statement, before
        // lockdown_mode reads the file.
        if (c.file) std::ofstream(path) << c.file;
        EXPECT_EQ(ktr::lockdown_mode(path), c.mode) << (c.file ? c.file : "no file");
    }
}

// Each refused base adds its own address to the report.
TEST(DirectPort, EachRefusedBaseIsReported)
{
    FakeMachine machine;
    machine.refuse_with = EPERM;
    ktr::DirectPort port(machine.hardware());
    port.out(888, 0);
    port.out(956, 0);
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "378H")) << problem;
    EXPECT_TRUE(contains(problem, "3BCH")) << problem;
}

// Address 0 has no status register: the read is empty, with no permission request and no hardware
// read.
TEST(DirectPort, AddressZeroIsNoStatusRegister)
{
    FakeMachine machine;
    ktr::DirectPort port(machine.hardware());
    EXPECT_EQ(port.in(0), ktr::empty_port_status);
    EXPECT_TRUE(machine.permits.empty());
    EXPECT_TRUE(machine.reads.empty());
}

// The second thread asks for permission again (two requests in all). The main thread's third write
// reuses its first grant.
TEST(DirectPort, AnotherThreadAsksForItsOwnPermission)
{
    FakeMachine machine;
    ktr::DirectPort port(machine.hardware());
    port.out(888, 1);
    std::thread([&] { port.out(888, 2); }).join();
    port.out(888, 3);
    EXPECT_EQ(machine.permits.size(), 2u);
    EXPECT_EQ(machine.writes.size(), 3u);
}

// A Hardware with no callables refuses every base with "not available", reported once.
TEST(DirectPort, WithoutMachinePortAccessEveryBaseIsRefused)
{
    ktr::DirectPort port{ktr::DirectPort::Hardware{}};
    port.out(888, 1);
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "378H")) << problem;
    EXPECT_TRUE(contains(problem, "not available")) << problem;
    EXPECT_EQ(port.take_problem(), "");
}

// The description is the same with or without a machine.
TEST(DirectPort, Description)
{
    const ktr::DirectPort port{ktr::DirectPort::Hardware{}};
    EXPECT_EQ(port.description(), "direct port I/O");
}

}  // namespace
