// Every #include of the engine and the game follows the layer order: an engine
// module includes only the modules its CMake dependencies reach, the engine
// never includes the game, and a game area includes only itself and the areas
// below it. A new module or area has to be placed in the order before it builds.
// The game's own namespaces live inside Vorna::, apart from the engine's VN… ones.
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The game's areas, lowest first. Areas of one rank are peers and may not include each other.
const std::map<std::string, int> GameAreaRanks = {
    {"Settings", 1},
    {"Abilities", 2},
    {"Crafting/BarGrid", 3},
    {"Travel/Planning", 3},
    {"Characters/Combat", 4},
    {"Creatures", 5},
    {"Travel", 6},
    {"Crafting", 6},
    {"TestCourses", 7},
    {"Characters", 8},
    {"Persistence", 9},
    {"UI", 10},
    {"Game", 11},
};

// One quoted include: the file and line it stands on, and the path exactly as written between the
// quotes. The path is never resolved on disk; the layer checks work on its text alone.
struct FInclude
{
    std::string File;
    int Line = 0;
    std::string Path;
};

fs::path SourceRoot()
{
    return fs::path(FPaths::ProjectDir());
}

// Forward slashes on every platform, because the area table and FirstFolder compare against "/"
// literally.
std::string Slashed(const fs::path& Path)
{
    return Path.generic_string();
}

// Reads line by line, so the line number can be reported. Only the quoted form counts: includes in
// angle brackets are passed over, and so is a directive behind "//", since nothing but blanks may
// precede the "#". Preprocessor conditions are not evaluated, so an include in an inactive branch
// is listed too.
std::vector<FInclude> QuotedIncludes(const fs::path& File)
{
    static const std::regex Include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<FInclude> Found;
    std::ifstream In(File);
    std::string Text;
    for (int Line = 1; std::getline(In, Text); ++Line)
    {
        std::smatch Match;
        if (std::regex_search(Text, Match, Include))
        {
            Found.push_back({Slashed(File), Line, Match[1].str()});
        }
    }
    return Found;
}

std::vector<fs::path> SourceFilesUnder(const fs::path& Folder)
{
    std::vector<fs::path> Files;
    // recursive_directory_iterator throws on a folder that does not exist; an absent one simply
    // yields no files.
    if (!fs::is_directory(Folder))
    {
        return Files;
    }
    for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Folder))
    {
        const std::string Extension = Entry.path().extension().string();
        if (Entry.is_regular_file() && (Extension == ".h" || Extension == ".cpp"))
        {
            Files.push_back(Entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the fault lists the same from run to
    // run.
    std::sort(Files.begin(), Files.end());
    return Files;
}

// The longest area of the table that the path lies in ("Travel/Planning/X.h" is in Travel/Planning).
std::optional<std::string> GameAreaOf(const std::string& Relative)
{
    std::optional<std::string> Best;
    for (const auto& [Area, Rank] : GameAreaRanks)
    {
        // rfind from position 0 is a prefix test, and the added slash stops an area from matching
        // a longer folder name. "Characters/Combat/X.h" matches both Characters and
        // Characters/Combat; the longer wins whatever the map's order, giving rank 4 instead of 8.
        if (Relative.rfind(Area + "/", 0) == 0 && (!Best || Area.size() > Best->size()))
        {
            Best = Area;
        }
    }
    return Best;
}

// Module name -> the modules its CMake DEPS name, read from the engine's build file.
std::map<std::string, std::set<std::string>> EngineModuleDeps()
{
    // Group 1 is the target's name after "Vorna", group 2 the last folder of its path, group 3 the
    // whole DEPS list, if there is one. The map is keyed by folder while dependencies are target
    // names, so the two have to agree for Reachable to follow them.
    static const std::regex Module(R"(vorna_module\(Vorna(\w+)\s+FOLDER\s+\S+/(\w+)(?:\s+DEPS((?:\s+Vorna\w+)+))?)");
    static const std::regex Dep(R"(Vorna(\w+))");
    std::ifstream In(SourceRoot() / "Engine" / "CMakeLists.txt");
    const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::map<std::string, std::set<std::string>> Deps;
    for (std::sregex_iterator It(Text.begin(), Text.end(), Module), End; It != End; ++It)
    {
        // The lookup creates the entry even when no DEPS follow, so a module without dependencies
        // is still a key with an empty set.
        std::set<std::string>& Of = Deps[(*It)[2].str()];
        const std::string Listed = (*It)[3].str();
        // A default-built regex iterator marks the end of any sequence, so the outer loop's End
        // serves here too. An unmatched DEPS group gives an empty string and no rounds.
        for (std::sregex_iterator D(Listed.begin(), Listed.end(), Dep); D != End; ++D)
        {
            Of.insert((*D)[1].str());
        }
    }
    return Deps;
}

// Walks the dependencies transitively from an open list. From must be a key, or at() throws; From
// itself is not in the result unless a cycle leads back to it.
std::set<std::string> Reachable(const std::map<std::string, std::set<std::string>>& Deps, const std::string& From)
{
    std::set<std::string> Seen;
    std::vector<std::string> Open(Deps.at(From).begin(), Deps.at(From).end());
    while (!Open.empty())
    {
        const std::string Next = Open.back();
        Open.pop_back();
        // Only the first sighting of a module is expanded, so shared dependencies are walked once
        // and a cycle still ends.
        if (Seen.insert(Next).second && Deps.count(Next))
        {
            Open.insert(Open.end(), Deps.at(Next).begin(), Deps.at(Next).end());
        }
    }
    return Seen;
}

// "Core/X.h" gives "Core"; a bare "X.h" gives an empty string, which names no module or area, so
// the checks on includes let it by.
std::string FirstFolder(const std::string& Path)
{
    const size_t Slash = Path.find('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash);
}

std::string Where(const FInclude& Include)
{
    return Include.File + ":" + std::to_string(Include.Line) + " includes \"" + Include.Path + "\"";
}
} // namespace

// Guards the next test, which loops over this map and would pass without checking anything if the
// build file yielded no modules.
TEST(IncludeOrder, TheEngineModulesAreReadFromTheBuildFile)
{
    const auto Deps = EngineModuleDeps();
    ASSERT_TRUE(Deps.count("Core") && Deps.count("Launch")) << "the engine's CMakeLists.txt was not understood";
    EXPECT_TRUE(Deps.at("Core").empty());
    EXPECT_TRUE(Reachable(Deps, "Launch").count("Core"));
}

TEST(IncludeOrder, EachEngineModuleIncludesOnlyWhatItsDependenciesReach)
{
    const auto Deps = EngineModuleDeps();
    std::vector<std::string> Faults;
    for (const auto& [Module, Listed] : Deps)
    {
        std::set<std::string> Allowed = Reachable(Deps, Module);
        // Reachable leaves the starting module out, yet a module may include its own headers.
        Allowed.insert(Module);
        for (const fs::path& File : SourceFilesUnder(SourceRoot() / "Engine" / Module))
        {
            for (const FInclude& Include : QuotedIncludes(File))
            {
                const std::string Target = FirstFolder(Include.Path);
                // Includes whose first folder is no engine module are not judged here.
                if (Deps.count(Target) && !Allowed.count(Target))
                {
                    Faults.push_back(Where(Include) + ": " + Module + " does not depend on " + Target);
                }
            }
        }
    }
    EXPECT_TRUE(Faults.empty()) << ::testing::PrintToString(Faults);
}

TEST(IncludeOrder, TheEngineNeverIncludesTheGame)
{
    std::vector<std::string> Faults;
    for (const fs::path& File : SourceFilesUnder(SourceRoot() / "Engine"))
    {
        for (const FInclude& Include : QuotedIncludes(File))
        {
            if (FirstFolder(Include.Path) == "Vorna")
            {
                Faults.push_back(Where(Include));
            }
        }
    }
    EXPECT_TRUE(Faults.empty()) << ::testing::PrintToString(Faults);
}

TEST(IncludeOrder, EachGameAreaIncludesOnlyItselfAndTheAreasBelowIt)
{
    const fs::path Game = SourceRoot() / "Source" / "Vorna";
    std::vector<std::string> Faults;
    // Public and private files share one set of areas, so each path is taken relative to its own
    // root before the lookup.
    for (const fs::path& Root : {Game / "Public" / "Vorna", Game / "Private"})
    {
        for (const fs::path& File : SourceFilesUnder(Root))
        {
            const std::optional<std::string> Area = GameAreaOf(Slashed(fs::relative(File, Root)));
            if (!Area)
            {
                Faults.push_back(Slashed(File) + " lies in no area of the layer order");
                // Without an area there is no rank to compare, so the file's includes are skipped.
                continue;
            }
            for (const FInclude& Include : QuotedIncludes(File))
            {
                if (FirstFolder(Include.Path) != "Vorna")
                {
                    continue;
                }
                // Drops the six characters of "Vorna/", leaving a path that starts with the area.
                const std::optional<std::string> Target = GameAreaOf(Include.Path.substr(6));
                if (!Target)
                {
                    Faults.push_back(Where(Include) + ": that area is in no layer");
                }
                else if (*Target != *Area && GameAreaRanks.at(*Target) >= GameAreaRanks.at(*Area))
                {
                    // Equal ranks end up here as well: Travel including Crafting is 6 against 6.
                    // An area including itself does not, as the names are compared first.
                    Faults.push_back(Where(Include) + ": " + *Area + " lies below " + *Target);
                }
            }
        }
    }
    EXPECT_TRUE(Faults.empty()) << ::testing::PrintToString(Faults);
}

TEST(IncludeOrder, GameHeadersLiveUnderTheModulePrefix)
{
    // "Core/X.h" must always mean the engine's Core: the game's headers live under Public/Vorna only.
    const fs::path Public = SourceRoot() / "Source" / "Vorna" / "Public";
    std::vector<std::string> Faults;
    for (const fs::path& File : SourceFilesUnder(Public))
    {
        if (FirstFolder(Slashed(fs::relative(File, Public))) != "Vorna")
        {
            Faults.push_back(Slashed(File));
        }
    }
    EXPECT_TRUE(Faults.empty()) << ::testing::PrintToString(Faults);
}

TEST(IncludeOrder, GameNamespacesLiveInsideVorna)
{
    // Case matters: "namespace VNMaps" matches, "namespace Vorna::PictureTest" does not. Indented
    // lines count too, so nesting a VN namespace inside Vorna is still a fault.
    static const std::regex EngineStyle(R"re(^\s*namespace\s+VN\w*)re");
    std::vector<std::string> Faults;
    for (const fs::path& File : SourceFilesUnder(SourceRoot() / "Source" / "Vorna"))
    {
        std::ifstream In(File);
        std::string Text;
        for (int Line = 1; std::getline(In, Text); ++Line)
        {
            if (std::regex_search(Text, EngineStyle))
            {
                Faults.push_back(Slashed(File) + ":" + std::to_string(Line) + " " + Text);
            }
        }
    }
    EXPECT_TRUE(Faults.empty()) << ::testing::PrintToString(Faults);
}
