/*
 * Checks FPaths: joining and splitting names, resolving relative paths, judging file names, and
 * choosing the project and saved folders. The folder choice is process-wide state set by
 * FPaths::Initialize, which also takes environment variables into account. Two scope guards
 * therefore undo what a test changes, one for the variables and one for the folders. Their order
 * of declaration matters, since the folders must be worked out again after the variables are back.
 */
#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// Sets or unsets one environment variable for a scope.
class FScopedEnv
{
public:
    // InName is kept as a pointer and read again in the destructor, so it must outlive the guard;
    // the callers pass literals.
    FScopedEnv(const char* InName, std::optional<std::string> Value) : Name(InName)
    {
        if (const char* Old = std::getenv(Name))
        {
            // Copies the text at once, because the setenv below may invalidate the pointer getenv
            // returned.
            Previous = Old;
        }
        Value ? setenv(Name, Value->c_str(), 1) : unsetenv(Name);
    }
    // A variable that didn't exist before is removed again and not left empty.
    ~FScopedEnv() { Previous ? setenv(Name, Previous->c_str(), 1) : unsetenv(Name); }

private:
    const char* Name;
    std::optional<std::string> Previous;
};

// Puts the folders back as the rest of the test program expects them.
struct FPathsRestore
{
    ~FPathsRestore() { FPaths::Initialize(); }
};
} // namespace

struct FPathCase
{
    const char* A;
    const char* B;
    const char* Expected;
};

TEST(Paths, CombinePutsOneSlashBetween)
{
    // A trailing separator of either kind is enough, so no second one is added. An empty side
    // gives the other side unchanged, and an absolute second path replaces the first.
    const std::vector<FPathCase> Cases = {
        {"Saved", "Players", "Saved/Players"},   {"Saved/", "Players", "Saved/Players"},
        {"Saved\\", "x.json", "Saved\\x.json"}, {"", "x.json", "x.json"},
        {"Saved", "", "Saved"},                  {"Saved", "/etc/passwd", "/etc/passwd"},
        {"/root/", "a/b.ini", "/root/a/b.ini"},
    };
    for (const FPathCase& Case : Cases)
    {
        EXPECT_EQ(FPaths::Combine(Case.A, Case.B), Case.Expected) << Case.A << " + " << Case.B;
    }
}

struct FPartsCase
{
    const char* Path;
    const char* Clean;
    const char* Base;
    const char* Folder;
    const char* Extension;
};

TEST(Paths, NamePartsSplitAtEitherSeparator)
{
    // The last dot splits the name, so notes.tar.gz has the extension gz. A dot at the very start
    // belongs to the name, and the folder of a file in the root stays "/".
    const std::vector<FPartsCase> Cases = {
        {"/a/b/record.json", "record.json", "record", "/a/b", "json"},
        {"a\\b\\notes.tar.gz", "notes.tar.gz", "notes.tar", "a\\b", "gz"},
        {"plain", "plain", "plain", "", ""},
        {"/top.ini", "top.ini", "top", "/", "ini"},
        {"dir.d/.hidden", ".hidden", ".hidden", "dir.d", ""},
        {"folder/", "", "", "folder", ""},
    };
    for (const FPartsCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        EXPECT_EQ(FPaths::GetCleanFilename(Case.Path), Case.Clean);
        EXPECT_EQ(FPaths::GetBaseFilename(Case.Path), Case.Base);
        EXPECT_EQ(FPaths::GetPath(Case.Path), Case.Folder);
        EXPECT_EQ(FPaths::GetExtension(Case.Path), Case.Extension);
    }
    // With the flag set, the dot is part of the answer.
    EXPECT_EQ(FPaths::GetExtension("x/a.json", true), ".json");
}

TEST(Paths, RelativePathsResolveAgainstTheWorkingDirectory)
{
    const std::string Cwd = FPaths::GetWorkingDirectory();
    ASSERT_FALSE(Cwd.empty());
    EXPECT_TRUE(FPaths::IsRelative("status.json"));
    EXPECT_FALSE(FPaths::IsRelative("/tmp/status.json"));
    EXPECT_EQ(FPaths::ConvertRelativeToFull("x/./y/../z.json"), FPaths::Combine(Cwd, "x/z.json"));
    // Doubled slashes collapse and b/.. cancels out, but the slash at the end is kept.
    EXPECT_EQ(FPaths::ConvertRelativeToFull("/a//b/../c/"), "/a/c/");
    // Going up from the root stays at the root.
    EXPECT_EQ(FPaths::ConvertRelativeToFull("/../.."), "/");
}

TEST(Paths, SafeFileNamesAreOnePlainComponent)
{
    // 255 bytes is the longest name accepted. Three dots are an ordinary name, unlike one or two.
    for (const std::string& Good : {std::string("player42.json"), std::string("Ada Lovelace"), std::string(255, 'a'),
                                    std::string("..."), std::string("\xC3\xA9")})
    {
        EXPECT_TRUE(FPaths::IsSafeFileName(Good)) << Good;
    }
    // The length of 3 keeps the NUL and the b behind it; without it the string would be just "a",
    // which is a good name.
    for (const std::string& Bad : {std::string(""), std::string("."), std::string(".."), std::string("../x"),
                                   std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3),
                                   std::string(256, 'a')})
    {
        EXPECT_FALSE(FPaths::IsSafeFileName(Bad)) << Bad;
    }
}

TEST(Paths, OverridesBeatTheEnvironmentWhichBeatsTheDefaults)
{
    // Declared first so that it is destroyed last, when both scopes below have put the environment
    // back. Declared inside them, it would set the folders from the test's own variables.
    FPathsRestore Restore;
    FTestTempDir Temp;
    {
        FScopedEnv Project("VORNA_PROJECT_DIR", Temp / "FromEnv");
        // Unset in case the caller's environment has it, so the saved folder falls back to Saved
        // under the project.
        FScopedEnv Saved("VORNA_SAVED_DIR", std::nullopt);
        FPaths::Initialize();
        EXPECT_EQ(FPaths::ProjectDir(), Temp / "FromEnv/");
        EXPECT_EQ(FPaths::ProjectConfigDir(), Temp / "FromEnv/Config/");
        EXPECT_EQ(FPaths::ProjectContentDir(), Temp / "FromEnv/Content/");
        EXPECT_EQ(FPaths::ProjectSavedDir(), Temp / "FromEnv/Saved/");

        // VORNA_PROJECT_DIR is still set here, so this shows the argument winning over it.
        FPaths::Initialize(Temp / "Given", std::nullopt);
        EXPECT_EQ(FPaths::ProjectDir(), Temp / "Given/");
        EXPECT_EQ(FPaths::ProjectSavedDir(), Temp / "Given/Saved/");
    }
    {
        FScopedEnv Saved("VORNA_SAVED_DIR", Temp / "SavedEnv");
        FPaths::Initialize(Temp / "Given", std::nullopt);
        EXPECT_EQ(FPaths::ProjectSavedDir(), Temp / "SavedEnv/");
        // The argument also beats VORNA_SAVED_DIR, and a relative one is resolved against the
        // working directory, not the project.
        FPaths::Initialize(Temp / "Given", std::string("relative/saved"));
        EXPECT_EQ(FPaths::ProjectSavedDir(), FPaths::Combine(FPaths::GetWorkingDirectory(), "relative/saved/"));
    }
}

TEST(Paths, TheProjectIsTheNearestFolderAboveHoldingTheGameIni)
{
    FTestTempDir Temp;
    std::string Error;
    // The file is empty because its presence alone marks a project folder.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("", Temp / "Game/Config/DefaultGame.ini", Error)) << Error;
    ASSERT_TRUE(FFileHelper::MakeDirectoryTree(Temp / "Game/Binaries/Linux"));
    EXPECT_EQ(FPaths::FindProjectDirAbove(Temp / "Game/Binaries/Linux"), Temp / "Game/");
    EXPECT_EQ(FPaths::FindProjectDirAbove(Temp / "Game"), Temp / "Game/");
    // The project lies below this folder and the search goes upwards, so it finds nothing.
    EXPECT_EQ(FPaths::FindProjectDirAbove(Temp.Get()), std::nullopt);
}
