// `ktr58 ports`: the machine's parallel ports, over a fake /proc and /dev.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "adapter/parport_list.h"
#include "fake_parport_tree.h"

namespace {

namespace fs = std::filesystem;
using ktr::testing::FakeParportTree;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Refuses the one device it is given, as a user outside the group lp sees it.
ktr::AccessCheck refusing(const std::string& device, int error)
{
    // Returns a check that answers error for exactly the given path and asks the system check for
    // any other path; the lambda holds its own copies of both.
    return [device, error](const std::string& path) {
        return path == device ? error : ktr::system_access_check()(path);
    };
}

TEST(PortsListing, WhatEachMachineShows)
{
    const std::string dev = "{dev}";  // stands for the fake /dev in the expected texts
    const struct {
        const char* machine;
        // build fills the tree for one machine and returns the access check the listing is made
        // with.
        std::function<ktr::AccessCheck(FakeParportTree&)> build;
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
    } cases[] = {
        {"an on-board port at 378H",
         [](FakeParportTree& t) {
             // Each add_parport gives a port number, the kernel's base-address text and the modes.
             // The first field, 888, is the 378H the expected text names.
             t.add_parport(0, "888\t1912\n", "PCSPP,TRISTATE,COMPAT,EPP,ECP,DMA\n");
             t.add_device_file(0);
             return ktr::system_access_check();
         },
         {"Parallel ports, as {proc} lists them:\n\n{dev}/parport0\n",
          "  base address  378H (LPT1 in the port menu)\n",
          "  modes         PCSPP,TRISTATE,COMPAT,EPP,ECP,DMA\n", "  read/write    yes\n"},
         {"No parallel port", "--parport"}},
        {"a PCIe card at D010H beside an on-board port at 278H",
         [](FakeParportTree& t) {
             t.add_parport(0, "632\t1656\n", "PCSPP,TRISTATE\n");
             t.add_device_file(0);
             // 53264 is D010H, a base none of the three menu items has, so the listing suggests
             // --parport with this device instead.
             t.add_parport(1, "53264\t53256\n", "PCSPP,TRISTATE,EPP\n");
             t.add_device_file(1);
             return ktr::system_access_check();
         },
         {"{dev}/parport0\n  base address  278H (LPT2 in the port menu)\n",
          "{dev}/parport1\n  base address  D010H (not in the port menu: use --parport={dev}/parport1)\n"
          "  modes         PCSPP,TRISTATE,EPP\n  read/write    yes\n"},
         {"No parallel port"}},
        {"no port",
         [](FakeParportTree&) { return ktr::system_access_check(); },
         {"No parallel port: {proc} lists none.\n", "no parallel port", "PCIe or ExpressCard",
          "sudo modprobe parport_pc ppdev", "USB-to-parallel printer cable", "cannot carry the\n    LDX-40 adapter"},
         {"/parport0"}},
        {"a device without permission",
         [](FakeParportTree& t) {
             t.add_parport(0, "888\t1912\n", "PCSPP\n");
             // add_device_file returns the node's path, which becomes the one path refused with
             // EACCES, so the listing shows the group lp hint.
             return refusing(t.add_device_file(0), EACCES);
         },
         {"{dev}/parport0\n", "  read/write    no (Permission denied)\n"
                              "                join the group lp (sudo adduser $USER lp), then log in again\n"},
         {"read/write    yes", "modprobe"}},
        {"no device node: ppdev not loaded",
         [](FakeParportTree& t) {
             // Only the kernel entry exists here: with no node under dev the check answers ENOENT,
             // and the listing names the ppdev module.
             t.add_parport(2, "956\t-1\n", "PCSPP,TRISTATE\n");
             return ktr::system_access_check();
         },
         {"{dev}/parport2\n  base address  3BCH (LPT3 in the port menu)\n",
          "  read/write    no (No such file or directory)\n"
          "                no device node: load the ppdev module (sudo modprobe ppdev)\n"},
         {"read/write    yes", "group lp"}},
        {"an entry the kernel left half-written",
         [](FakeParportTree& t) {
             // An empty base text leaves both address and modes unknown, and an unknown address is
             // handled as one outside the port menu.
             t.add_parport(3, "");
             t.add_device_file(3);
             return ktr::system_access_check();
         },
         {"{dev}/parport3\n  base address  unknown (not in the port menu: use --parport={dev}/parport3)\n"
          "  modes         unknown\n"},
         {}},
    };
    for (const auto& c : cases) {
        FakeParportTree tree;
        // The tree is filled before list_parports reads it, and the same check is passed on to it.
        const ktr::AccessCheck may_open = c.build(tree);
        const std::string text = ktr::parport_listing_text(ktr::list_parports(tree.proc(), tree.dev(), may_open));
        // with_tree puts the tree's paths in place of each {dev} and {proc} in an expected part.
        // Each search resumes after the inserted path, so a path that holds a token is not scanned
        // again.
        const auto with_tree = [&](std::string part) {
            for (const auto& [name, path] : {std::pair<std::string, std::string>{dev, tree.dev()},
                                             std::pair<std::string, std::string>{"{proc}", tree.proc()}}) {
                for (auto at = part.find(name); at != std::string::npos; at = part.find(name, at + path.size()))
                    part.replace(at, name.size(), path);
            }
            return part;
        };
        // Each wanted part must appear somewhere in the text and each unwanted part nowhere; the
        // whole text is printed on failure.
        for (const auto& part : c.shown) EXPECT_TRUE(contains(text, with_tree(part))) << c.machine << ":\n" << text;
        for (const auto& part : c.not_shown)
            EXPECT_FALSE(contains(text, with_tree(part))) << c.machine << ":\n" << text;
    }
}

TEST(PortsListing, NoKernelTreeNamesTheModules)
{
    FakeParportTree tree;
    // When the kernel directory does not exist, kernel_tree is false, no ports are listed, and the
    // text names that missing path.
    const std::string absent = tree.root() + "/absent";
    const auto listing = ktr::list_parports(absent, tree.dev());
    EXPECT_FALSE(listing.kernel_tree);
    EXPECT_TRUE(listing.ports.empty());
    const std::string text = ktr::parport_listing_text(listing);
    EXPECT_TRUE(contains(text, "No parallel port: " + absent + " does not exist.")) << text;
    EXPECT_TRUE(contains(text, "sudo modprobe parport_pc ppdev")) << text;
}

TEST(PortsListing, PortsInTheKernelsOrder)
{
    FakeParportTree tree;
    // Port 10 is added before port 2, and parportx has no number. The listing must skip parportx
    // and order by number, though "parport10" sorts before "parport2" as text.
    tree.add_parport(10, "53264\t53256\n", "PCSPP\n");
    tree.add_parport(2, "888\t1912\n", "PCSPP,EPP\n");
    tree.add_device_file(2);
    fs::create_directories(tree.proc() + "/parportx");  // not a port
    const auto listing = ktr::list_parports(tree.proc(), tree.dev());
    EXPECT_TRUE(listing.kernel_tree);
    ASSERT_EQ(listing.ports.size(), 2u);
    EXPECT_EQ(listing.ports[0].number, 2);
    EXPECT_EQ(listing.ports[0].device, tree.dev() + "/parport2");
    // base comes from the entry's first field (888 here). Port 10 has no device node, so its
    // access_error is ENOENT.
    EXPECT_EQ(listing.ports[0].base, 888ul);
    EXPECT_EQ(listing.ports[0].modes, "PCSPP,EPP");
    EXPECT_EQ(listing.ports[0].access_error, 0);
    EXPECT_EQ(listing.ports[1].number, 10);
    EXPECT_EQ(listing.ports[1].base, 0xD010ul);
    EXPECT_EQ(listing.ports[1].access_error, ENOENT);
}

TEST(PortsListing, AddressesAsTheProgramWritesThem)
{
    const struct {
        unsigned long address;
        const char* text;
    } cases[] = {{888, "378H"}, {632, "278H"}, {956, "3BCH"}, {0xD010, "D010H"}, {0, "0H"}};
    // Addresses are written in uppercase hex with an H suffix and no leading zeros, so 0 gives 0H.
    for (const auto& c : cases) EXPECT_EQ(ktr::port_address_text(c.address), c.text);
}

// The real access check on real files.
TEST(PortsListing, SystemAccessCheck)
{
    FakeParportTree tree;
    const std::string open_to_all = tree.add_device_file(0);
    // The system check returns 0 when the file may be opened for read and write, and the errno
    // value otherwise.
    EXPECT_EQ(ktr::system_access_check()(open_to_all), 0);
    EXPECT_EQ(ktr::system_access_check()(tree.dev() + "/parport9"), ENOENT);
}

// As root, access(2) grants every permission, so this case runs only for
// other users; the injected check of WhatEachMachineShows covers it everywhere.
TEST(PortsListing, SystemAccessCheckRefusesAFileOfMode000)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root opens a file of mode 000";
    FakeParportTree tree;
    const std::string closed = tree.add_device_file(1);
    // Clearing every permission bit makes a non-root user's check answer EACCES, and the listing
    // then shows that refusal with the group lp hint.
    fs::permissions(closed, fs::perms::none);
    EXPECT_EQ(ktr::system_access_check()(closed), EACCES);
    tree.add_parport(1, "888\t1912\n");
    const std::string text = ktr::parport_listing_text(ktr::list_parports(tree.proc(), tree.dev()));
    EXPECT_TRUE(contains(text, "no (Permission denied)\n                join the group lp")) << text;
}

}  // namespace
