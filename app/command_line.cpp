/*
 * Turns the program's arguments into a CommandLine and supplies the help text for the same
 * options. Parsing stops at the first argument it cannot use, leaving the error set and the
 * options read so far in the result.
 */
#include "app/command_line.h"

namespace ktr {

CommandLineResult parse_command_line(const std::vector<std::string>& args)
{
    CommandLineResult r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--simulate") {
            r.options.simulate = true;
        } else if (a == "--script") {
            // A trailing --script with no following argument is an error rather than an empty
            // path.
            if (i + 1 >= args.size()) {
                r.error = "--script needs the name of a script file";
                return r;
            }
            r.options.script_path = args[++i];
        } else if (a.rfind("--script=", 0) == 0) {
            // Nine is the length of "--script=", so "--script=run.txt" gives "run.txt" and a bare
            // "--script=" gives an empty path.
            r.options.script_path = a.substr(9);
        } else if (a == "--help" || a == "-h") {
            r.options.show_help = true;
        } else if (a == "--version") {
            r.options.show_version = true;
        } else {
            r.error = "unknown option: " + a + " (try --help)";
            return r;
        }
    }
    return r;
}

std::string command_line_help()
{
    return "Usage: ktr58 [OPTIONS]\n"
           "Display and record the screen of the KTR-58 spectrum analyzer through the\n"
           "LDX-40 adapter on a parallel port.\n"
           "\n"
           "  --simulate        use the built-in simulated adapter instead of the port\n"
           "  --script FILE     run the scenario script FILE after start-up, then exit\n"
           "                    (exit status 0: every expect held, 1: one failed,\n"
           "                    2: a line could not be carried out)\n"
           "  --version         print the version and exit\n"
           "  --help            print this help and exit\n";
}

}  // namespace ktr
