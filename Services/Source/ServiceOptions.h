// The command line of vorna-services: --help, --listen=HOST:PORT (loopback
// only unless told otherwise; port 0 picks a free one) and --database= (an
// SQLite file, by default Saved/Services/vorna-services.db of the project,
// or a postgresql:// address). Parsing only: no file is touched here.
#pragma once
#include <string>
#include <vector>

struct FServiceOptions
{
    bool bHelp = false;
    std::string Host = "127.0.0.1";
    int Port = 7780;
    std::string Database;
};

namespace VNServiceOptions
{
// False with Error set on an option it doesn't know or a value it can't use.
bool Parse(const std::vector<std::string>& Arguments, FServiceOptions& Out, std::string& Error);
std::string Usage();
// The SQLite file used without --database: under VORNA_SAVED_DIR when set, else under the Saved folder of
// the project the program was built in (the folder above it holding Config/DefaultGame.ini), else of the
// working folder.
std::string DefaultDatabase();
} // namespace VNServiceOptions
