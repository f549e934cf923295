// Every option of the command line that the engine or the game reads is named
// in their lists of known options: one missing would be warned about as
// unknown at every start-up while it works. The sources are read for each
// literal key handed to FParse with the process's command line.
#include "Vorna/Settings/VornaGameModule.h"

#include "Launch/EngineLoop.h"

#include "Core/CommandLine.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Keys read from the process's command line ("port=", "server"), with where each was read.
std::vector<std::pair<std::string, std::string>> KeysReadUnder(const fs::path& Root)
{
    static const std::regex Read(
        R"re((?:FParse::(?:Value|Param)\(\s*(?:FCommandLine::Get\(\)|CommandLine)|ValueOption\(|ReadWindowSize\(\s*CommandLine)\s*,?\s*"([^"]+)")re");
    std::vector<std::pair<std::string, std::string>> Keys;
    for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Root))
    {
        const std::string Path = Entry.path().generic_string();
        if (!Entry.is_regular_file() || Entry.path().extension() != ".cpp" || Path.find("/Tests/") != std::string::npos)
        {
            continue;
        }
        std::ifstream In(Entry.path());
        std::stringstream Text;
        Text << In.rdbuf();
        const std::string Source = Text.str();
        for (std::sregex_iterator It(Source.begin(), Source.end(), Read), End; It != End; ++It)
        {
            Keys.emplace_back((*It)[1].str(), Path);
        }
    }
    return Keys;
}
} // namespace

TEST(CommandLineOptionLists, NameEveryOptionTheEngineAndTheGameRead)
{
    FCommandLine::AddKnownOptions(std::vector<std::string_view>(std::begin(FEngineLoop::CommandLineOptions),
                                                                std::end(FEngineLoop::CommandLineOptions)));
    FCommandLine::AddKnownOptions(std::vector<std::string_view>(std::begin(FVornaGameModule::CommandLineOptions),
                                                                std::end(FVornaGameModule::CommandLineOptions)));
    const fs::path Root(FPaths::ProjectDir());
    size_t Read = 0;
    for (const fs::path& Half : {Root / "Engine", Root / "Source" / "Vorna"})
    {
        for (const auto& [Key, Where] : KeysReadUnder(Half))
        {
            ++Read;
            EXPECT_TRUE(FCommandLine::IsKnownOption(Key)) << Key << " read in " << Where;
        }
    }
    EXPECT_GT(Read, 20u) << "the sources were not found under " << Root;
}
