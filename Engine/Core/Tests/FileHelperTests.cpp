/*
 * Exercises FFileHelper on real files: saving through a ".part" file, loading with decoding by
 * byte-order mark, appending, moving, deleting and listing. Each test works under its own
 * FTestTempDir and joins names to it with operator/. A refused call is checked by its false return
 * and often by the text left in Error, after which the disk is examined to see what survived. Read
 * folds a load into one string, so contents and load failures go through the same comparison.
 */
#include "Core/FileHelper.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A failed load comes back as text holding the reason, so a comparison with the expected contents
// fails and prints why.
std::string Read(const std::string& Path)
{
    std::string Text;
    std::string Error;
    return FFileHelper::LoadFileToString(Path, Text, Error) ? Text : "<unreadable: " + Error + ">";
}

bool Contains(const std::string& Text, const std::string& Fragment)
{
    return Text.find(Fragment) != std::string::npos;
}

// Makes every write past Bytes fail with EFBIG while it lives (works for root too).
class FScopedFileSizeLimit
{
public:
    explicit FScopedFileSizeLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &Previous);
        // Going past the limit also raises SIGXFSZ, whose default action ends the process.
        // Ignoring it lets the write return an error instead, and this has to happen before the
        // limit drops.
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limited = Previous;
        // Only the soft limit is lowered. The hard limit keeps its value, so the destructor can
        // raise the soft one again without privileges.
        Limited.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limited);
    }
    ~FScopedFileSizeLimit()
    {
        // The limit goes back before the handler does, so the low limit is never in force together
        // with the default signal action.
        setrlimit(RLIMIT_FSIZE, &Previous);
        std::signal(SIGXFSZ, OldHandler);
    }

private:
    rlimit Previous{};
    void (*OldHandler)(int) = nullptr;
};
} // namespace

TEST(FileSave, WritesThroughAPartFileIntoNewFoldersAndReplacesTheOldFile)
{
    FTestTempDir Temp;
    const std::string Path = Temp / "Saved/Players/ada.json";
    std::string Error;
    // Neither Saved nor Players exists yet, so the first save must create both folders. The second
    // one finds ada.json in place and must replace it.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("{\"level\": 1}", Path, Error)) << Error;
    ASSERT_TRUE(FFileHelper::SaveStringToFile("{\"level\": 2}", Path, Error)) << Error;
    EXPECT_EQ(Read(Path), "{\"level\": 2}");
    EXPECT_FALSE(FFileHelper::FileExists(Path + ".part"));
    // An empty extension filters nothing, so this one name also shows that no other file was left
    // in the folder.
    EXPECT_EQ(FFileHelper::ListFiles(Temp / "Saved/Players", ""), std::vector<std::string>{"ada.json"});
}

TEST(FileSave, AStalePartSymlinkIsReplacedNotWrittenThrough)
{
    FTestTempDir Temp;
    std::string Error;
    ASSERT_TRUE(FFileHelper::SaveStringToFile("victim", Temp / "victim.txt", Error));
    // The link sits at the very name the save uses for its part file. Opening that name as it
    // stands would follow the link and overwrite victim.txt.
    ASSERT_EQ(symlink((Temp / "victim.txt").c_str(), (Temp / "record.json.part").c_str()), 0);
    ASSERT_TRUE(FFileHelper::SaveStringToFile("record", Temp / "record.json", Error)) << Error;
    EXPECT_EQ(Read(Temp / "victim.txt"), "victim");
    EXPECT_EQ(Read(Temp / "record.json"), "record");
}

TEST(FileSave, AFailedWriteLeavesTheOldFileAndNoPart)
{
    FTestTempDir Temp;
    const std::string Path = Temp / "session.json";
    std::string Error;
    ASSERT_TRUE(FFileHelper::SaveStringToFile("old", Path, Error));
    {
        // The limit holds for the whole process, so the block ends it before the checks below. The
        // 100000 bytes exceed 1024, which makes the save fail while writing, before the old file
        // is replaced.
        FScopedFileSizeLimit Limit(1024);
        EXPECT_FALSE(FFileHelper::SaveStringToFile(std::string(100000, 'n'), Path, Error));
    }
    EXPECT_TRUE(Contains(Error, Path)) << Error;
    EXPECT_TRUE(Contains(Error, "File too large")) << Error;
    EXPECT_EQ(Read(Path), "old");
    EXPECT_FALSE(FFileHelper::FileExists(Path + ".part"));
}

TEST(FileSave, FailuresToCreateFoldersOrReplaceTheTargetAreReported)
{
    FTestTempDir Temp;
    std::string Error;
    // Blocker is a regular file, so no folder can be made beneath it and the system reports "Not a
    // directory".
    ASSERT_TRUE(FFileHelper::SaveStringToFile("a file", Temp / "Blocker", Error));
    EXPECT_FALSE(FFileHelper::SaveStringToFile("x", Temp / "Blocker/Sub/x.json", Error));
    EXPECT_TRUE(Contains(Error, Temp / "Blocker/Sub/x.json")) << Error;
    EXPECT_TRUE(Contains(Error, "Not a directory")) << Error;

    // A folder with something in it stands where the file should go. The part file can be written,
    // but the last step, the move, fails, and the part file must then be removed.
    ASSERT_TRUE(FFileHelper::MakeDirectoryTree(Temp / "Target/Inside"));
    EXPECT_FALSE(FFileHelper::SaveStringToFile("x", Temp / "Target", Error));
    EXPECT_TRUE(Contains(Error, "moving")) << Error;
    EXPECT_FALSE(FFileHelper::FileExists(Temp / "Target.part"));
    EXPECT_TRUE(FFileHelper::DirectoryExists(Temp / "Target/Inside"));
}

TEST(FileLoad, MissingFilesFoldersPipesAndOversizedFilesAreDistinctErrors)
{
    FTestTempDir Temp;
    // This marker must survive the four failed loads below: Out changes only when a load succeeds.
    std::string Out = "unchanged";
    std::string Error;
    EXPECT_FALSE(FFileHelper::LoadFileToString(Temp / "none.json", Out, Error));
    // The end of the message is joined on as if it were part of the name, which gives the full
    // path followed by " does not exist".
    EXPECT_EQ(Error, Temp / "none.json does not exist");

    EXPECT_FALSE(FFileHelper::LoadFileToString(Temp.Get(), Out, Error));
    EXPECT_EQ(Error, "Couldn't read " + Temp.Get() + ": Is a directory");

    ASSERT_EQ(mkfifo((Temp / "pipe").c_str(), 0600), 0); // would block a plain open for reading
    EXPECT_FALSE(FFileHelper::LoadFileToString(Temp / "pipe", Out, Error));
    EXPECT_EQ(Error, "Couldn't read " + (Temp / "pipe") + ": it is not a regular file");

    ASSERT_TRUE(FFileHelper::SaveStringToFile("0123456789", Temp / "ten.txt", Error));
    // The limit is inclusive: ten bytes are refused at 9 and accepted at 10.
    EXPECT_FALSE(FFileHelper::LoadFileToString(Temp / "ten.txt", Out, Error, 9));
    EXPECT_EQ(Error, "Couldn't read " + (Temp / "ten.txt") + ": it is larger than the limit of 9 bytes");
    EXPECT_EQ(Out, "unchanged");
    EXPECT_TRUE(FFileHelper::LoadFileToString(Temp / "ten.txt", Out, Error, 10));
    EXPECT_EQ(Out, "0123456789");
}

// One row pairs the raw bytes put on disk with the UTF-8 text a load must return.
struct FEncodingCase
{
    const char* Name;
    std::string Bytes;
    std::string Utf8;
};

// The s suffix keeps the NUL bytes inside the UTF-16 literals, where a plain literal would be cut
// at the first one. D83D DE00 combines to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. In the last
// row D83D is followed by "b" instead of a low surrogate, and the final "c" lacks its second byte,
// so each of the two becomes U+FFFD (EF BF BD).
TEST(FileLoad, TextIsDecodedFromUtf8OrUtf16ByItsBom)
{
    using namespace std::string_literals;
    // "é😀" is U+00E9 U+1F600 (a surrogate pair in UTF-16).
    const std::vector<FEncodingCase> Cases = {
        {"UTF-8 without BOM", "a\xC3\xA9", "a\xC3\xA9"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF{}", "{}"},
        {"UTF-16LE", "\xFF\xFE" "a\0\xE9\0\x3D\xD8\x00\xDE"s, "a\xC3\xA9\xF0\x9F\x98\x80"},
        {"UTF-16BE", "\xFE\xFF" "\0a\0\xE9\xD8\x3D\xDE\x00"s, "a\xC3\xA9\xF0\x9F\x98\x80"},
        {"UTF-16LE lone surrogate and odd byte", "\xFF\xFE" "\x3D\xD8" "b\0" "c"s, "\xEF\xBF\xBD" "b" "\xEF\xBF\xBD"},
    };
    FTestTempDir Temp;
    for (const FEncodingCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::string Error;
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Case.Bytes, Temp / "text", Error));
        EXPECT_EQ(Read(Temp / "text"), Case.Utf8);
    }
}

TEST(FileOps, AppendCreatesAndExtends)
{
    FTestTempDir Temp;
    const std::string Path = Temp / "telemetry/20261219.jsonl";
    std::string Error;
    // The telemetry folder is missing, so the first append has to create both the folder and the
    // file.
    ASSERT_TRUE(FFileHelper::AppendStringToFile("one\n", Path, Error)) << Error;
    ASSERT_TRUE(FFileHelper::AppendStringToFile("two\n", Path, Error)) << Error;
    EXPECT_EQ(Read(Path), "one\ntwo\n");
    EXPECT_FALSE(FFileHelper::AppendStringToFile("x", Temp.Get(), Error));
    EXPECT_TRUE(Contains(Error, Temp.Get())) << Error;
}

TEST(FileOps, MoveDeleteAndFolderQueries)
{
    FTestTempDir Temp;
    std::string Error;
    ASSERT_TRUE(FFileHelper::SaveStringToFile("new", Temp / "a.json.part", Error));
    ASSERT_TRUE(FFileHelper::SaveStringToFile("old", Temp / "Deep/a.json", Error));
    // The target already exists here and is replaced. The next move goes into Other/Sub, which it
    // must create first.
    ASSERT_TRUE(FFileHelper::MoveFile(Temp / "a.json.part", Temp / "Deep/a.json", Error)) << Error;
    EXPECT_EQ(Read(Temp / "Deep/a.json"), "new");
    EXPECT_FALSE(FFileHelper::FileExists(Temp / "a.json.part"));
    ASSERT_TRUE(FFileHelper::MoveFile(Temp / "Deep/a.json", Temp / "Other/Sub/b.json", Error)) << Error;
    EXPECT_FALSE(FFileHelper::MoveFile(Temp / "gone", Temp / "c", Error));
    EXPECT_TRUE(Contains(Error, Temp / "gone")) << Error;

    EXPECT_TRUE(FFileHelper::DeleteFile(Temp / "Other/Sub/b.json"));
    EXPECT_FALSE(FFileHelper::FileExists(Temp / "Other/Sub/b.json"));
    // Deleting a name that isn't there counts as success, while a folder is refused and keeps its
    // contents.
    EXPECT_TRUE(FFileHelper::DeleteFile(Temp / "never-there"));
    EXPECT_FALSE(FFileHelper::DeleteFile(Temp / "Other"));
    EXPECT_TRUE(FFileHelper::DirectoryExists(Temp / "Other/Sub"));
    EXPECT_FALSE(FFileHelper::FileExists(Temp / "Other"));
}

TEST(FileOps, ListFilesMatchesTheExtensionIgnoringCaseAndSkipsFolders)
{
    FTestTempDir Temp;
    std::string Error;
    // "json" has no dot and so no extension, and "c.json.part" ends in another one. Neither may
    // match below.
    for (const char* Name : {"b.json", "A.JSON", "c.json.part", "notes.txt", "json"})
    {
        ASSERT_TRUE(FFileHelper::SaveStringToFile("x", Temp / Name, Error));
    }
    ASSERT_TRUE(FFileHelper::MakeDirectoryTree(Temp / "folder.json"));
    // A.JSON comes first although b.json was saved first, so the result doesn't follow the order
    // of creation. The dot before the extension is optional.
    EXPECT_EQ(FFileHelper::ListFiles(Temp.Get(), "json"), (std::vector<std::string>{"A.JSON", "b.json"}));
    EXPECT_EQ(FFileHelper::ListFiles(Temp.Get(), ".json"), (std::vector<std::string>{"A.JSON", "b.json"}));
    EXPECT_EQ(FFileHelper::ListFiles(Temp.Get(), "").size(), 5u);
    EXPECT_TRUE(FFileHelper::ListFiles(Temp / "missing", "json").empty());
}
