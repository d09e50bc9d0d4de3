#include "adapter/direct_port.h"
#include "adapter/port_factory.h"
#include "adapter/port_selection.h"
#include "adapter/ppdev_port.h"
#include "fake_parport_tree.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <linux/ppdev.h>  // after sys/ioctl.h, which it needs

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using FakeTree = ktr::testing::FakeParportTree;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(PpdevPort, DeviceThatCannotBeClaimedIsAnEmptyPortReportedOnce)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    const std::string device = tree.add_device_file(0);

    ktr::PpdevPort port(tree.proc(), tree.dev());
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    port.out(888, 0x5A);
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "Cannot claim " + device)) << problem;
    EXPECT_TRUE(contains(problem, "LPT1 address 378H")) << problem;
    EXPECT_TRUE(contains(problem, "Inappropriate ioctl")) << problem;
    EXPECT_EQ(std::count(problem.begin(), problem.end(), '\n'), 0) << problem;

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(port.in(889), ktr::empty_port_status);
        port.out(888, 0xA5);
    }
    EXPECT_EQ(port.take_problem(), "");
    EXPECT_EQ(fs::file_size(device), 0u);  // the write went nowhere
}

TEST(PpdevPort, MissingDeviceEntryIsReportedOnce)
{
    FakeTree tree;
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

TEST(PpdevPort, NoParportTreeIsSilentlyEmpty)
{
    FakeTree tree;
    ktr::PpdevPort port(tree.root() + "/absent", tree.root() + "/absent-dev");
    for (std::uint16_t base : {888, 632, 956}) {
        port.out(base, 0x33);
        EXPECT_EQ(port.in(static_cast<std::uint16_t>(base + 1)), ktr::empty_port_status);
    }
    EXPECT_EQ(port.take_problem(), "");
}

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

    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    EXPECT_TRUE(contains(port.take_problem(), "parport0"));
}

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
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, "Cannot claim " + tree.dev() + "/parport2 (LPT3 address 3BCH)")) << problem;
    EXPECT_TRUE(contains(problem, "Cannot open " + tree.dev() + "/parport1 (LPT2 address 278H)")) << problem;
    EXPECT_TRUE(contains(problem, "Cannot open " + tree.dev() + "/parport0 (LPT1 address 378H)")) << problem;
    EXPECT_EQ(std::count(problem.begin(), problem.end(), '\n'), 2) << problem;
    EXPECT_EQ(port.take_problem(), "");
}

// Stands in for the driver behind a device file that opens: claims, keeps
// the data byte, shows a status byte, and fails on request.
struct FakeDriver {
    std::vector<unsigned long> requests;
    std::vector<unsigned char> data_written;
    unsigned char status = 0x87;
    int fail_claim = 0;  // errno for PPCLAIM; 0 succeeds
    int fail_io = 0;     // errno for PPWDATA and PPRSTATUS; 0 succeeds
    int interruptions = 0;  // EINTR answers before PPCLAIM goes through

    std::vector<std::string> claimed;  // the file behind each claimed descriptor

    ktr::PpdevPort::Ioctl ioctl()
    {
        return [this](int fd, unsigned long request, void* arg) {
            requests.push_back(request);
            int error = 0;
            if (request == PPCLAIM) {
                if (interruptions > 0) {
                    --interruptions;
                    error = EINTR;
                } else {
                    error = fail_claim;
                }
                if (error == 0) claimed.push_back(fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string());
            } else if (request == PPWDATA || request == PPRSTATUS) {
                error = fail_io;
                if (error == 0 && request == PPWDATA) data_written.push_back(*static_cast<unsigned char*>(arg));
                if (error == 0 && request == PPRSTATUS) *static_cast<unsigned char*>(arg) = status;
            }
            if (error == 0) return 0;
            errno = error;
            return -1;
        };
    }
    long count(unsigned long request) const { return std::count(requests.begin(), requests.end(), request); }
};

TEST(PpdevPort, ClaimedDeviceCarriesDataAndStatus)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    tree.add_device_file(0);
    FakeDriver driver;
    {
        ktr::PpdevPort port(tree.proc(), tree.dev(), driver.ioctl());
        port.out(888, 0x5A);
        EXPECT_EQ(port.in(889), 0x87);  // raw, bit 7 as the hardware shows it
        driver.status = 0x3F;
        EXPECT_EQ(port.in(889), 0x3F);
        port.out(888, 0x00);
        EXPECT_EQ(port.take_problem(), "");
        EXPECT_EQ(driver.count(PPCLAIM), 1);
        EXPECT_EQ(driver.count(PPRELEASE), 0);
    }
    EXPECT_EQ(driver.data_written, (std::vector<unsigned char>{0x5A, 0x00}));
    EXPECT_EQ(driver.count(PPRELEASE), 1);  // released when the port goes
    EXPECT_EQ(driver.count(PPSETMODE), 0);
    EXPECT_EQ(driver.count(PPNEGOT), 0);
}

TEST(PpdevPort, EachBaseKeepsItsOwnDevice)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    tree.add_parport(1, "632\t1656\n");
    tree.add_device_file(0);
    tree.add_device_file(1);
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
    EXPECT_EQ(driver.count(PPRELEASE), 2);
}

TEST(PpdevPort, InterruptedClaimIsRetried)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    tree.add_device_file(0);
    FakeDriver driver;
    driver.interruptions = 2;
    ktr::PpdevPort port(tree.proc(), tree.dev(), driver.ioctl());
    EXPECT_EQ(port.in(889), 0x87);
    EXPECT_EQ(port.take_problem(), "");
}

TEST(PpdevPort, RefusedClaimNamesTheLpGroup)
{
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");
    const std::string device = tree.add_device_file(0);
    FakeDriver driver;
    driver.fail_claim = EACCES;
    ktr::PpdevPort port(tree.proc(), tree.dev(), driver.ioctl());
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    const std::string problem = port.take_problem();
    EXPECT_TRUE(contains(problem, device + " (LPT1 address 378H): Permission denied.")) << problem;
    EXPECT_TRUE(contains(problem, "sudo adduser $USER lp")) << problem;
    EXPECT_EQ(driver.count(PPRELEASE), 0);  // nothing was claimed
}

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
    EXPECT_TRUE(contains(problem, device)) << problem;
    EXPECT_TRUE(contains(problem, "Input/output error")) << problem;

    driver.fail_io = 0;  // it stays lost; no second claim, no second text
    port.out(888, 1);
    EXPECT_EQ(port.in(889), ktr::empty_port_status);
    EXPECT_EQ(port.take_problem(), "");
    EXPECT_EQ(driver.count(PPCLAIM), 1);
    EXPECT_TRUE(driver.data_written.empty());
}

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
    FakeTree tree;
    tree.add_parport(0, "888\t1912\n");  // an on-board port the given device overrides
    tree.add_device_file(0);
    tree.add_parport(1, "53264\t53256\n");
    const std::string card = tree.add_device_file(1);
    FakeDriver driver;
    {
        ktr::PpdevPort port(ktr::PpdevPort::GivenDevice{card}, driver.ioctl());
        std::uint8_t value = 1;
        const std::uint16_t bases[] = {888, 632, 956, 0xD010};
        for (std::uint16_t base : bases) {
            port.out(base, value);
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
    EXPECT_EQ(driver.count(PPRELEASE), 1);
}

// The LPT2 item with a given device: the adapter test talks to the device,
// and the window's addresses (which the defaults file's port word copies)
// stay LPT2's.
TEST(GivenDevice, Lpt2ChoiceReadsThroughTheDeviceAndKeepsItsAddresses)
{
    FakeTree tree;
    const std::string card = tree.add_device_file(1);
    FakeDriver driver;
    driver.status = 0x00;  // the handshake line low: the adapter answered
    ktr::PpdevPort port(ktr::PpdevPort::GivenDevice{card}, driver.ioctl());
    auto s = ktr::make_instrument_state();
    ktr::select_port(*s, ktr::lpt2_base);
    const ktr::PortRegisters registers = ktr::registers_of(*s);
    EXPECT_EQ(registers.data, 632);
    EXPECT_EQ(registers.status, 633);

    EXPECT_EQ(ktr::test_adapter(port, registers, *s), ktr::AdapterVerdict::line_low);
    EXPECT_EQ(driver.data_written, (std::vector<unsigned char>{ktr::request_high, ktr::request_high,
                                                                 ktr::request_low, ktr::request_high}));
    EXPECT_EQ(driver.count(PPRSTATUS), 2);
    EXPECT_EQ(driver.claimed, (std::vector<std::string>{card}));
    EXPECT_EQ(s->Dataport, ktr::Variant::int16(ktr::lpt2_base));
    EXPECT_EQ(s->Systemport, ktr::Variant::int16(ktr::lpt2_base + 1));
    EXPECT_EQ(port.take_problem(), "");
}

// A named path that is no parallel-port device: an empty port and one
// message at its first use, naming the path and what to do.
TEST(GivenDevice, PathThatIsNoParallelPortIsReportedOnce)
{
    FakeTree tree;
    const std::string folder = tree.root() + "/folder";
    fs::create_directories(folder);
    const std::string plain_file = tree.add_device_file(5);
    const struct {
        const char* what;
        std::string path;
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
        ktr::PpdevPort port(ktr::PpdevPort::GivenDevice{c.path},
                            c.fail_claim < 0 ? ktr::PpdevPort::system_ioctl() : driver.ioctl());
        port.out(ktr::lpt2_base, ktr::request_high);
        EXPECT_EQ(port.in(ktr::lpt2_base + 1), ktr::empty_port_status) << c.what;
        const std::string problem = port.take_problem();
        for (const auto& part : c.parts) EXPECT_TRUE(contains(problem, part)) << c.what << ": " << problem;
        EXPECT_EQ(std::count(problem.begin(), problem.end(), '\n'), 0) << c.what << ": " << problem;

        port.out(ktr::lpt1_base, 1);
        EXPECT_EQ(port.in(ktr::lpt1_base + 1), ktr::empty_port_status) << c.what;
        EXPECT_EQ(port.take_problem(), "") << c.what;
        EXPECT_TRUE(driver.data_written.empty()) << c.what;
    }
    EXPECT_EQ(fs::file_size(plain_file), 0u);
}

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
    std::vector<std::tuple<unsigned long, unsigned long, int>> permits;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    std::vector<std::uint16_t> reads;
    int refuse_with = 0;  // errno to refuse with; 0 grants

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
                return std::uint8_t{0x78};
            },
        };
    }
};

TEST(DirectPort, GrantedBaseReachesItsRegisters)
{
    FakeMachine machine;
    ktr::DirectPort port(machine.hardware());
    port.out(888, 0x5A);
    EXPECT_EQ(port.in(889), 0x78);
    port.out(888, 0x00);
    EXPECT_EQ(port.in(889), 0x78);

    using Permit = std::tuple<unsigned long, unsigned long, int>;
    EXPECT_EQ(machine.permits, (std::vector<Permit>{{888, 3, 1}}));
    EXPECT_EQ(machine.writes, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{888, 0x5A}, {888, 0x00}}));
    EXPECT_EQ(machine.reads, (std::vector<std::uint16_t>{889, 889}));
    EXPECT_EQ(port.take_problem(), "");
}

TEST(DirectPort, StatusReadFirstAsksForTheWholeBase)
{
    FakeMachine machine;
    ktr::DirectPort port(machine.hardware());
    EXPECT_EQ(port.in(633), 0x78);
    port.out(632, 1);
    using Permit = std::tuple<unsigned long, unsigned long, int>;
    EXPECT_EQ(machine.permits, (std::vector<Permit>{{632, 3, 1}}));
}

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

TEST(DirectPort, AddressZeroIsNoStatusRegister)
{
    FakeMachine machine;
    ktr::DirectPort port(machine.hardware());
    EXPECT_EQ(port.in(0), ktr::empty_port_status);
    EXPECT_TRUE(machine.permits.empty());
    EXPECT_TRUE(machine.reads.empty());
}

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

TEST(DirectPort, Description)
{
    const ktr::DirectPort port{ktr::DirectPort::Hardware{}};
    EXPECT_EQ(port.description(), "direct port I/O");
}

}  // namespace
