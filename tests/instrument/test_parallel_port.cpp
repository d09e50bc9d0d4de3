// The instrument on a parallel-port device, with the device and its driver
// standing in: Test Port tries a failed port again, and a port lost during
// a sweep is named on the status line as it goes.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../core/fake_parport_tree.h"
#include "../core/fake_ppdev_driver.h"
#include "adapter/ppdev_port.h"
#include "instrument/dialogs.h"
#include "instrument/host.h"
#include "instrument/headless_instrument.h"

namespace {

namespace ctl = ktr::ctl;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// LPT1 on parport0 of a fake tree, its device not made yet; the driver
// answers as a working adapter once it is.
class PortRig {
public:
    PortRig() : headless_(port(tree, driver), ktr::StartUp::fresh, std::nullopt, options()), host(headless_.host()), dialogs(headless_.dialogs()) {}
    ktr::Instrument& i() { return headless_.instrument(); }
    ktr::Panel& panel() { return i().panel(); }
    void tick() { headless_.tick(); }
    std::string status() const { return headless_.instrument().panel().text(ctl::Label15); }
    std::size_t messages() const { return dialogs.history().size(); }
    std::string last_message() const { return dialogs.history().back().text.toStdString(); }

    ktr::testing::FakeParportTree tree;
    ktr::testing::FakeDriver driver;

private:
    static ktr::CommandLine options()
    {
        ktr::CommandLine o;
        o.access = ktr::PortAccess::parallel_port_device;
        return o;
    }
    static std::unique_ptr<ktr::PortIo> port(ktr::testing::FakeParportTree& tree, ktr::testing::FakeDriver& driver)
    {
        tree.add_parport(0, "888\t1912\n");
        driver.answers_as_adapter = true;
        return std::make_unique<ktr::PpdevPort>(tree.proc(), tree.dev(), driver.ioctl());
    }
    ktr::HeadlessInstrument headless_;

public:
    ktr::HeadlessHost& host;
    ktr::Dialogs& dialogs;
};

// After "load the module" the user presses Test Port and the port opens;
// a port at work is not opened a second time by a later test.
TEST(TestPort, OpensAgainAPortThatFailedAndKeepsTheOneThatWorks)
{
    PortRig rig;
    rig.panel().click(ctl::LPT1_address);
    EXPECT_EQ(rig.status(), "LDX-40 Not Detected");
    ASSERT_EQ(rig.messages(), 1u);
    EXPECT_TRUE(contains(rig.last_message(), "Cannot open " + rig.tree.dev() + "/parport0")) << rig.last_message();
    EXPECT_TRUE(contains(rig.last_message(), "sudo modprobe ppdev")) << rig.last_message();
    EXPECT_TRUE(rig.panel().visible(ctl::Command6));

    rig.panel().click(ctl::Command6);  // nothing changed: the same advice again
    EXPECT_EQ(rig.status(), "LDX-40 Not Detected");
    EXPECT_EQ(rig.messages(), 2u);

    const std::string device = rig.tree.add_device_file(0);
    rig.panel().click(ctl::Command6);
    EXPECT_EQ(rig.status(), "LDX-40 Detected");
    EXPECT_EQ(rig.messages(), 2u);
    EXPECT_TRUE(rig.panel().enabled(ctl::RUN_BUTTON));

    rig.panel().click(ctl::LPT1_address);
    EXPECT_EQ(rig.status(), "LDX-40 Detected");
    EXPECT_EQ(rig.driver.claimed, (std::vector<std::string>{device}));
    EXPECT_EQ(ktr::testing::descriptors_open_on(device), 1);
}

// The device goes (unplugged, its driver unloaded) while RUN acquires: the
// pass that finds it gone pauses and says so, naming the device, and Test
// Port opens it again once it is back.
TEST(TestPort, PortLostWhileAcquiringIsNamedOnTheStatusLine)
{
    PortRig rig;
    const std::string device = rig.tree.add_device_file(0);
    rig.panel().click(ctl::LPT1_address);
    ASSERT_EQ(rig.status(), "LDX-40 Detected");
    // Gone once the reader starts reading.
    rig.driver.fail_io = ENODEV;
    rig.panel().click(ctl::RUN_BUTTON);
    ASSERT_EQ(rig.i().state().running.number(), 1);
    rig.tick();
    EXPECT_EQ(rig.i().state().running.number(), 0);
    EXPECT_EQ(rig.status(),
              "Paused. Lost " + device + " (LPT1 address 378H): No such device. Test Port opens it again.");
    EXPECT_TRUE(rig.panel().visible(ctl::Command6));
    EXPECT_EQ(rig.messages(), 0u);

    rig.driver.fail_io = 0;
    rig.panel().click(ctl::Command6);
    EXPECT_EQ(rig.status(), "LDX-40 Detected");
    EXPECT_EQ(rig.messages(), 0u) << "the loss was told once, on the status line";
    EXPECT_EQ(rig.driver.claimed, (std::vector<std::string>{device, device}));
}

}  // namespace
