// The command line: which port access, and the simulated adapter's settings.

#include <gtest/gtest.h>

#include "state/command_line.h"

namespace {

// Passes the arguments alone, without the second argument that the parallel-port test passes for
// the KTR58_PARPORT value.
ktr::CommandLineResult parse(std::vector<std::string> args) { return ktr::parse_command_line(args); }

// True when part occurs anywhere in text. Errors and help are checked by a fragment of their
// wording, not in full.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, ChoosesThePortAccess)
{
    // With no arguments at all, the parallel-port device is the access chosen.
    EXPECT_EQ(parse({}).options.access, ktr::PortAccess::parallel_port_device);
    EXPECT_EQ(parse({"--simulate"}).options.access, ktr::PortAccess::simulated);
    EXPECT_EQ(parse({"--direct-io"}).options.access, ktr::PortAccess::direct_io);
    // In the stream form, the text after "stream:" is kept as the path, just as given.
    const auto stream = parse({"--simulate=stream:tests/a.txt"});
    EXPECT_EQ(stream.options.access, ktr::PortAccess::simulated);
    EXPECT_EQ(stream.options.simulation.stream_path, "tests/a.txt");
    // --script takes its value from the next argument. 278H parses to 0x278, which is 632, the
    // base checked below.
    const auto all = parse({"--simulate", "--sim-port=278H", "--sim-sweep-length=1000", "--sim-rate=0",
                            "--sim-seed=9", "--script", "x.ktr"});
    ASSERT_TRUE(all.error.empty()) << all.error;
    EXPECT_EQ(all.options.simulation.base, 632);
    EXPECT_EQ(all.options.simulation.sweep_length, 1000);
    EXPECT_EQ(all.options.simulation.sweep_rate, 0.0);
    EXPECT_EQ(all.options.simulation.seed, 9u);
    EXPECT_EQ(all.options.script_path, "x.ktr");
}

TEST(CommandLine, RefusesWhatItCannotUse)
{
    // Each list must give an error, and the last argument names the case that fails. The lists
    // cover an unknown option, --script with no value, an empty stream path, an unknown port,
    // sweep lengths of 1 and 20002, rates of -1, nan and 0.5, --sim-seed without --simulate, a
    // missing or empty --parport device, and --parport together with another access.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--frobnicate"}, {"--script"}, {"--simulate=stream:"}, {"--simulate", "--sim-port=nowhere"},
             {"--simulate", "--sim-sweep-length=1"}, {"--simulate", "--sim-sweep-length=20002"},
             {"--simulate", "--sim-rate=-1"}, {"--simulate", "--sim-rate=nan"}, {"--simulate", "--sim-rate=0.5"},
             {"--sim-seed=3"}, {"--parport="}, {"--parport"}, {"--parport", ""},
             {"--simulate", "--parport=/dev/parport1"}, {"--parport=/dev/parport1", "--direct-io"}}) {
        EXPECT_FALSE(parse(bad).error.empty()) << bad.back();
    }
}

// --parport and KTR58_PARPORT: the option wins; the variable only matters
// for the parallel-port device access.
TEST(CommandLine, TheParallelPortDevice)
{
    // Each case pairs the arguments with the value passed for KTR58_PARPORT. The device is what
    // parport_device must hold when no error is expected.
    const struct {
        std::vector<std::string> args;
        const char* variable;
        const char* device;
        const char* error;  // a part of the error; empty: understood
    } cases[] = {
        {{}, "", "", ""},
        {{"--parport=/dev/parport1"}, "", "/dev/parport1", ""},
        {{"--parport", "/dev/parport2"}, "", "/dev/parport2", ""},
        {{}, "/dev/parport1", "/dev/parport1", ""},
        {{"--parport=/dev/parport2"}, "/dev/parport1", "/dev/parport2", ""},
        {{"--script", "x.ktr"}, "/dev/parport1", "/dev/parport1", ""},
        {{"--simulate"}, "/dev/parport1", "", ""},
        {{"--direct-io"}, "/dev/parport1", "", ""},
        {{"--parport="}, "/dev/parport1", "", "--parport needs a parallel-port device"},
        {{"--parport"}, "", "", "--parport needs a parallel-port device"},
        {{"--simulate", "--parport=/dev/parport1"}, "", "", "does not go with --simulate"},
        {{"--parport=/dev/parport1", "--direct-io"}, "", "", "does not go with --direct-io"},
    };
    for (const auto& c : cases) {
        // The name joins the first argument and the variable, with "(none)" for no arguments, so
        // that failing cases can be told apart.
        const std::string name = (c.args.empty() ? std::string("(none)") : c.args.front()) + " / " + c.variable;
        const auto r = ktr::parse_command_line(c.args, c.variable);
        // An empty error text means the case must parse cleanly. Otherwise only the fragment must
        // appear in the message.
        if (*c.error == '\0') {
            EXPECT_EQ(r.error, "") << name;
            EXPECT_EQ(r.options.parport_device, c.device) << name;
        } else {
            EXPECT_TRUE(contains(r.error, c.error)) << name << ": " << r.error;
        }
    }
}

// The simulated adapter hangs on one of the LPT items' ports: 378H, 278H or
// 3BCH, in any of the usual forms; any other address is refused.
TEST(CommandLine, TheSimulatedAdapterPort)
{
    // A base of 0 marks a refused address, since 0 itself is among the addresses refused.
    const struct {
        const char* option;
        std::uint16_t base;  // 0: refused
    } cases[] = {
        {"--sim-port=378H", 0x378}, {"--sim-port=278H", 0x278}, {"--sim-port=3BCH", 0x3BC},
        {"--sim-port=3bch", 0x3BC}, {"--sim-port=0x278", 0x278}, {"--sim-port=888", 0x378},
        {"--sim-port=956", 0x3BC},  {"--sim-port=2F8H", 0},     {"--sim-port=3F8H", 0},
        {"--sim-port=D010H", 0},    {"--sim-port=0", 0},        {"--sim-port=379H", 0},
        {"--sim-port=377H", 0},     {"--sim-port=FFFEH", 0},    {"--sim-port=", 0},
        {"--sim-port=LPT1", 0},
    };
    // Each address goes with --simulate. 888 and 956 are the decimal forms of 378H and 3BCH, so
    // they are taken, while 377H and 379H on either side of 378H are refused.
    for (const auto& c : cases) {
        const auto r = parse({"--simulate", c.option});
        if (c.base != 0) {
            EXPECT_EQ(r.error, "") << c.option;
            EXPECT_EQ(r.options.simulation.base, c.base) << c.option;
        } else {
            EXPECT_TRUE(contains(r.error, "--sim-port takes 378H (LPT1), 278H (LPT2) or 3BCH (LPT3)"))
                << c.option << ": " << r.error;
            // A refused address leaves the base at its default 0x378, not at 0 or at the value
            // that was refused.
            EXPECT_EQ(r.options.simulation.base, 0x378) << c.option;
        }
    }
    EXPECT_EQ(parse({"--simulate"}).options.simulation.base, 0x378);
}

TEST(CommandLine, HelpNamesTheParallelPortChoices)
{
    // The help is checked only for fragments, so its wording around them can change.
    const std::string help = ktr::command_line_help();
    for (const char* part : {"ktr58 ports", "--parport=DEVICE", "KTR58_PARPORT", "--simulate", "--direct-io"})
        EXPECT_TRUE(contains(help, part)) << part;
}

TEST(CommandLine, HelpNamesTheSimulatedAdapterPorts)
{
    const std::string help = ktr::command_line_help();
    for (const char* part : {"--sim-port=ADDR", "378H (default), 278H", "or 3BCH", "address is refused"})
        EXPECT_TRUE(contains(help, part)) << part;
}

TEST(CommandLine, PortAddressesInTheUsualForms)
{
    struct Case { const char* text; bool ok; std::uint16_t address; };
    // "H" has no digits, 37G8H has a letter that is no hex digit, and 70000 is more than a 16-bit
    // address can hold (65535).
    const Case cases[] = {{"378H", true, 888}, {"3bch", true, 956}, {"0x278", true, 632}, {"888", true, 888},
                          {"H", false, 0},     {"37G8H", false, 0}, {"70000", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        // The address is compared only when the parse succeeds. On failure, nothing is required of
        // it.
        std::uint16_t a = 0;
        EXPECT_EQ(ktr::parse_port_address(c.text, a), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a, c.address) << c.text;
        }
    }
}

}  // namespace
