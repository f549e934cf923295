// The process command line as one string, read with FParse.
// The launcher builds it once from argv; tests set it directly and reset it.
// Quoting: the shell has already removed the user's quotes, so every argument
// that holds white space (or is empty) is quoted again to stay one token:
// Key=value with blanks becomes Key="value with blanks"; an argument without
// '=' (or with blanks before its '=') is quoted whole. The value rule has no
// escape for a '"' inside a value, so double quotes within an argument are
// dropped before quoting: every argument stays exactly one token and can never
// run into the next one. A warning says so unless the quotes were only one pair
// around the whole value (Key="a b") or the whole argument, which reads the same.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct FCommandLine
{
    static void Set(std::string_view CommandLine);
    static const std::string& Get();
    static void Reset();

    // argv[1..] joined with single blanks, quoted as described above.
    static std::string BuildFromArgv(int argc, const char* const* argv);

    // The leading map or server address ("vorna 127.0.0.1:7777?Name=Bob -nullrhi"):
    // the first token, unless it is a switch (starts with '-') or a setting
    // (holds a '=' before any '?'); "" when there is none.
    static std::string GetMapOrAddress();
    // The bare words after the first token, by the same rule ("vorna -nullrhi Overworld" gives
    // "Overworld"): nothing reads them, so start-up can tell the user they were passed over.
    static std::vector<std::string> GetLaterBareWords();
    // For the log: join tickets masked, and the rest of a console command after a word ending in
    // "login" or "uitype" (a password, given to a script or ExecCmds, blanks and all) as "***".
    static std::string ForLog(std::string_view CommandLine);

    // The options some part of the process reads: "port=" takes a value, "server" is a switch.
    // Each part adds its own at start-up; letter case is ignored.
    static void AddKnownOptions(const std::vector<std::string_view>& Names);
    static bool IsKnownOption(std::string_view Name);
    struct FUnknownOption
    {
        // As given up to its '=' ("-Frobnicate="): a value may be a secret.
        std::string Given;
        // The known option fewest letters away, written as one is given ("-port=").
        std::string Nearest;
    };
    // The options of the command line (switches, and settings after the first word) that
    // nothing reads, in their order.
    static std::vector<FUnknownOption> FindUnknownOptions();
};
