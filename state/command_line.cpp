/*
 * Turns the program's arguments into options and at most one error message, and holds the usage
 * text. Arguments are read in order: each takes its value after the first '=', or for a few
 * options from the next argument, and the first error ends the parse with the options as far as
 * they got. The port access is set by whichever of --simulate, --replay or --direct-io comes last,
 * and only after the loop are conflicting combinations refused and the parallel-port device taken
 * from the given variable when no --parport was given.
 */
#include "state/command_line.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace ktr {
namespace {

template <class T>
bool parse_number(const std::string& text, T& value)
{
    const auto* end = text.data() + text.size();
    // The whole text must be a number: an empty text, trailing characters or a value out of T's
    // range all fail.
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool parse_port_address(const std::string& text, std::uint16_t& address)
{
    std::string t = text;
    int base = 10;
    // Hex is written as 0x378 or as 378H; anything else is decimal, so 632 and 0x278 name the same
    // port. A bare "0x" or "H" falls to the decimal path and fails.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        t = t.substr(2);
        base = 16;
    } else if (t.size() > 1 && (t.back() == 'h' || t.back() == 'H')) {
        t.pop_back();
        base = 16;
    }
    unsigned value = 0;
    const auto* end = t.data() + t.size();
    const auto r = std::from_chars(t.data(), end, value, base);
    // Accepts 0 to 0xFFFE; an empty text or trailing characters fail and leave address unchanged.
    if (t.empty() || r.ec != std::errc() || r.ptr != end || value > 0xFFFE) return false;
    address = static_cast<std::uint16_t>(value);
    return true;
}

CommandLineResult parse_command_line(const std::vector<std::string>& args, const std::string& parport_variable)
{
    CommandLineResult r;
    auto& o = r.options;
    bool simulation_detail = false;
    bool parport_given = false;
    const char* const parport_needs = "--parport needs a parallel-port device such as /dev/parport1 (ktr58 ports lists them)";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto eq = a.find('=');
        // Everything after the first '=' only; an argument without '=' has an empty value.
        const std::string value = eq == std::string::npos ? std::string() : a.substr(eq + 1);
        if (a == "--simulate" || a == "--simulate=model") {
            o.access = PortAccess::simulated;
        } else if (starts_with(a, "--simulate=stream:")) {
            o.access = PortAccess::simulated;
            // 18 is the length of "--simulate=stream:", leaving just the file name.
            o.simulation.stream_path = a.substr(18);
            if (o.simulation.stream_path.empty()) r.error = "--simulate=stream: needs the name of a byte-stream file";
        } else if (starts_with(a, "--sim-port=")) {
            simulation_detail = true;
            // The adapter hangs on one of the three ports the LPT items name.
            std::uint16_t address = 0;
            // An address that parses but is not one of the three is refused with the same message
            // as one that does not parse.
            if (!parse_port_address(value, address) || (address != 0x378 && address != 0x278 && address != 0x3BC))
                r.error = "--sim-port takes 378H (LPT1), 278H (LPT2) or 3BCH (LPT3), not '" + value + "'";
            else
                o.simulation.base = address;
        } else if (starts_with(a, "--sim-sweep-length=")) {
            simulation_detail = true;
            // The bounds are checked on the value just parsed: "1" fails as too short, and "20002"
            // as too long.
            if (!parse_number(value, o.simulation.sweep_length) || o.simulation.sweep_length < 2 ||
                o.simulation.sweep_length > 20001)
                r.error = "--sim-sweep-length takes 2 to 20001 bytes";
        } else if (starts_with(a, "--sim-rate=")) {
            simulation_detail = true;
            // Slower than a sweep a second, the retrace would outlast the
            // handshake's wait for an answer.
            const double& rate = o.simulation.sweep_rate;
            // Zero passes as unpaced; a rate above 0 must be between 1 and 1000, so 0.5 fails
            // while 1 and 1000 pass. NaN and infinity fail the finiteness test.
            if (!parse_number(value, o.simulation.sweep_rate) || !std::isfinite(rate) || rate < 0 ||
                (rate > 0 && rate < 1) || rate > 1000)
                r.error = "--sim-rate takes 1 to 1000 sweeps per second, or 0 for no pacing";
        } else if (starts_with(a, "--sim-seed=")) {
            simulation_detail = true;
            if (!parse_number(value, o.simulation.seed)) r.error = "--sim-seed takes a whole number";
        } else if (a == "--replay" || starts_with(a, "--replay=")) {
            o.access = PortAccess::simulated;
            // Bare --replay takes the next argument as the file; as the last argument it leaves
            // the path empty and gives the error below.
            if (a == "--replay" && i + 1 < args.size()) o.simulation.replay_path = args[++i];
            else o.simulation.replay_path = value;
            if (o.simulation.replay_path.empty()) r.error = "--replay needs the name of a sweep recording";
        } else if (a == "--direct-io") {
            o.access = PortAccess::direct_io;
        } else if (a == "--parport") {
            parport_given = true;
            // The next argument is taken only when it is present and not empty; otherwise the
            // device is missing.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = parport_needs;
            } else {
                o.parport_device = args[++i];
            }
        } else if (starts_with(a, "--parport=")) {
            parport_given = true;
            o.parport_device = value;
            if (value.empty()) r.error = parport_needs;
        } else if (a == "--script") {
            if (i + 1 >= args.size()) {
                r.error = "--script needs the name of a script file";
            } else {
                o.script_path = args[++i];
            }
        } else if (starts_with(a, "--script=")) {
            o.script_path = value;
        } else if (a == "--help" || a == "-h") {
            o.show_help = true;
        } else if (a == "--version") {
            o.show_version = true;
        } else {
            r.error = "unknown option: " + a + " (try --help)";
        }
        // The first error stops the parse; later arguments are not looked at.
        if (!r.error.empty()) return r;
    }
    const bool replay = !o.simulation.replay_path.empty();
    // Both the stream file and the recording feed the simulated adapter's bytes, so only one may
    // be named.
    if (replay && !o.simulation.stream_path.empty()) {
        r.error = "--replay and --simulate=stream: both name the simulated adapter's bytes; give one";
        return r;
    }
    // Access can differ from simulated here only when --direct-io came after --replay, since
    // --replay itself sets simulated.
    if (replay && o.access != PortAccess::simulated) {
        r.error = "--replay plays the recording through the simulated adapter; it does not go with --direct-io";
        return r;
    }
    // The --sim-... options set simulation details but not the access, so without --simulate,
    // --replay or a stream, or with a later --direct-io, they are refused.
    if (simulation_detail && o.access != PortAccess::simulated) {
        r.error = "the --sim-... options go with --simulate";
    } else if (parport_given && o.access == PortAccess::simulated) {
        r.error = "--parport names the real port's device; it does not go with --simulate";
    } else if (parport_given && o.access == PortAccess::direct_io) {
        r.error = "--parport reaches the port through its device; it does not go with --direct-io";
    } else if (!parport_given && o.access == PortAccess::parallel_port_device) {
        o.parport_device = parport_variable;
    }
    return r;
}

// The verbs listed first are handled by the file-verb runner, not by parse_command_line, which
// accepts only the dash options below.
std::string command_line_help()
{
    return "Usage: ktr58 [OPTIONS]\n"
           "       ktr58 ports    list the machine's parallel ports and exit\n"
           "       ktr58 info FILE...                   print a trace or defaults file's\n"
           "                                            layout, settings and counts, or a\n"
           "                                            recording's times and sweeps\n"
           "       ktr58 csv FILE... [-o OUT]           write each file's display as CSV, or a\n"
           "                                            recording's sweeps ([--hold max|min]\n"
           "                                            [--from T] [--to T])\n"
           "       ktr58 png FILE... [-o OUT] [--scale K]  write each file's display picture\n"
           "       ktr58 waterfall REC.ktrec... [-o OUT] [--rows N] [--annotate] [--from T] [--to T]\n"
           "                                            [--range auto|LO:HI]\n"
           "                                            draw each sweep recording as a\n"
           "                                            waterfall picture (PNG); T: seconds\n"
           "                                            from its start, or a time of day\n"
           "                                            HH:MM[:SS]\n"
           "       ktr58 check FILE... --limits L.csv [--trace a|b] [--from T] [--to T]\n"
           "                                            check each trace file, or each sweep\n"
           "                                            of a recording, against limit lines;\n"
           "                                            exit 0 all pass, 1 one fails, 2 bad\n"
           "                                            arguments or unreadable input\n"
           "       ktr58 report FILE... [--limits L.csv] [--trace a|b] [-o OUT.pdf]\n"
           "                                            write each trace file's one-page\n"
           "                                            report (PDF)\n"
           "Display and record the screen of the KTR-58 spectrum analyzer through the\n"
           "LDX-40 adapter on a parallel port. Without options the adapter is reached\n"
           "through the parallel-port device /dev/parportN whose base address the chosen\n"
           "LPT item names (your user needs to be in the group lp).\n"
           "\n"
           "  --parport=DEVICE           reach the adapter through DEVICE (/dev/parport1)\n"
           "                             whatever LPT item is chosen, for PCIe and\n"
           "                             ExpressCard ports at addresses the menu lacks;\n"
           "                             KTR58_PARPORT=DEVICE does the same, the option\n"
           "                             wins. Not with --simulate or --direct-io (which\n"
           "                             ignore KTR58_PARPORT)\n"
           "  --simulate                 use the built-in simulated adapter: an analyzer\n"
           "                             sweeping a noise floor and three carriers\n"
           "  --simulate=stream:FILE     the simulated adapter serves FILE's bytes, then\n"
           "                             falls silent (FILE.txt: decimal bytes, VALUE:COUNT)\n"
           "  --replay=FILE              the simulated adapter plays the sweep recording\n"
           "                             FILE back at its recorded pace, then falls silent\n"
           "                             (File > Record sweeps... writes one)\n"
           "  --sim-port=ADDR            the simulated adapter's port: 378H (default), 278H\n"
           "                             or 3BCH (also as 0x278 or 632); any other\n"
           "                             address is refused\n"
           "  --sim-sweep-length=N       bytes per simulated sweep, closing 0 included (500)\n"
           "  --sim-rate=R               simulated sweeps per second, 1 to 1000, or 0\n"
           "                             unpaced (20)\n"
           "  --sim-seed=S               seed of the simulated noise (1)\n"
           "  --direct-io                reach the port with direct port I/O (needs root)\n"
           "  --script FILE              run the scenario script FILE after start-up, then\n"
           "                             exit (0: every expect held, 1: one failed, 2: a\n"
           "                             line could not be carried out)\n"
           "  --version                  print the version and exit\n"
           "  --help                     print this help and exit\n";
}

}  // namespace ktr
