/*
 * Turns the command line into FServiceOptions and works out the default database path. Parse goes
 * through the arguments in order and stops at the first bad one, with the earlier ones already
 * applied; when an option is repeated, the last one wins. Without --database= it leaves Database
 * as it was, so the default has to come from a separate call to DefaultDatabase. Usage makes that
 * call too, so the help text shows the path for the current environment.
 */
#include "ServiceOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

constexpr const char* DatabaseFile = "Services/vorna-services.db";

bool ParseListen(const std::string& Value, FServiceOptions& Out, std::string& Error)
{
    // "[::1]:7780" for an IPv6 address, "host:7780" otherwise.
    const size_t Colon = Value.rfind(':');
    // The last colon divides the value: "[::1]:7780" gives "[::1]" and "7780", and the brackets
    // come off next. Without a colon both parts stay empty and are refused below.
    std::string Host = Colon == std::string::npos ? std::string() : Value.substr(0, Colon);
    if (Host.size() >= 2 && Host.front() == '[' && Host.back() == ']')
    {
        Host = Host.substr(1, Host.size() - 2);
    }
    const std::string PortText = Colon == std::string::npos ? std::string() : Value.substr(Colon + 1);
    int Port = -1;
    // from_chars stops at the first character it can't use, so End must reach the end of the text:
    // "77x0" reads as 77 and is refused. "99999" reads whole but fails the range check, and a
    // number too large for an int is reported in Problem.
    const auto [End, Problem] = std::from_chars(PortText.data(), PortText.data() + PortText.size(), Port);
    if (Host.empty() || PortText.empty() || Problem != std::errc() || End != PortText.data() + PortText.size() ||
        Port < 0 || Port > 65535)
    {
        Error = "--listen= takes an address and a port, such as 127.0.0.1:7780 (port 0: any free one), not \"" +
                Value + "\"";
        return false;
    }
    // Out is written only after every check has passed, so a refused value leaves the previous
    // host and port in place.
    Out.Host = Host;
    Out.Port = Port;
    return true;
}

std::string ProjectFolder()
{
    std::error_code Code;
    // The link names the running executable, so its parent is the folder the program is in. If the
    // link can't be read, Code is set, the loop is skipped and the working folder is used.
    fs::path Folder = fs::read_symlink("/proc/self/exe", Code).parent_path();
    for (; !Code && !Folder.empty(); Folder = Folder.parent_path())
    {
        if (fs::is_regular_file(Folder / "Config/DefaultGame.ini", Code))
        {
            return Folder.string();
        }
        if (Folder == Folder.root_path())
        {
            break;
        }
    }
    // This overload reports failure through Code instead of throwing, and then gives an empty
    // path, which makes the default database path a relative one.
    return fs::current_path(Code).string();
}
} // namespace

bool VNServiceOptions::Parse(const std::vector<std::string>& Arguments, FServiceOptions& Out, std::string& Error)
{
    for (const std::string& Argument : Arguments)
    {
        if (Argument == "--help" || Argument == "-h")
        {
            // Parsing goes on after this, so a bad option following --help still makes Parse
            // return false.
            Out.bHelp = true;
        }
        else if (Argument.starts_with("--listen="))
        {
            // 9 is the length of "--listen=", as 11 is that of "--database=" below: both must
            // change with their option's name.
            if (!ParseListen(Argument.substr(9), Out, Error))
            {
                return false;
            }
        }
        else if (Argument.starts_with("--database="))
        {
            Out.Database = Argument.substr(11);
            if (Out.Database.empty())
            {
                Error = "--database= takes a file or a postgresql:// address";
                return false;
            }
        }
        else
        {
            Error = "Unknown option \"" + Argument + "\" (--help lists them)";
            return false;
        }
    }
    return true;
}

std::string VNServiceOptions::DefaultDatabase()
{
    const char* Saved = std::getenv("VORNA_SAVED_DIR");
    // An empty VORNA_SAVED_DIR counts as unset. Set to "/srv/vorna", it gives
    // "/srv/vorna/Services/vorna-services.db".
    const fs::path Folder = Saved && *Saved ? fs::path(Saved) : fs::path(ProjectFolder()) / "Saved";
    return (Folder / DatabaseFile).string();
}

std::string VNServiceOptions::Usage()
{
    return "Usage: vorna-services [--listen=HOST:PORT] [--database=FILE | --database=postgresql://...]\n"
           "\n"
           "The account service (accounts, sign-ins, characters, join tickets) and the player service\n"
           "(player records, join-ticket redemption, obstacle runs) of Vorna, on one HTTP address.\n"
           "\n"
           "  --listen=HOST:PORT   where to answer (default 127.0.0.1:7780; port 0 picks a free one).\n"
           "                       Players' games need to reach it to sign in; servers to keep players.\n"
           "  --database=FILE      the SQLite file that keeps everything (default\n"
           "                       " + DefaultDatabase() + ").\n"
           "  --database=postgresql://USER@HOST:PORT/DB\n"
           "                       keep everything in PostgreSQL instead, so that several service\n"
           "                       processes (and the zone servers behind them) share one store; give\n"
           "                       the password in PGPASSWORD or ~/.pgpass, not on the command line.\n"
           "  --help               this text.\n"
           "\n"
           "Environment: PLAYER_SERVICE_TOKEN, the bearer token game servers must send (the same value\n"
           "on every server: -PlayerStore=Http -PlayerServiceUrl=http://HOST:PORT). Without it the\n"
           "player service turns every server away; the account service works all the same.\n"
           "Stops cleanly on SIGTERM or SIGINT.\n";
}
