/*
 * Checks the file store and the memory store through their own calls, without a game world. The
 * file tests share a store whose folder lies in the test's temporary directory, and use helpers
 * that turn completions into return values and insist on an answer before the call returns. Files
 * written past the store play damaged records, which must load as failed and not as new, because a
 * new player's record would later be saved over the real one. The last test takes the memory store
 * through tickets, kept records and left-out completions, and destroys the store itself.
 */
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNMemoryPlayerStore.h"
#include "Vorna/Persistence/VNRecordJson.h"

#include "Persistence/PersistenceTestSupport.h"

#include "Core/Log.h"

#include <sys/stat.h>

namespace
{
class JsonPlayerStore : public FStoreTestBase
{
protected:
    void SetUp() override
    {
        // The base must run first: it points the saved paths at Temp. Make then hands the store to
        // the base, whose TearDown destroys it, so a test must not do so without calling Forget.
        FStoreTestBase::SetUp();
        Store = Make<UVNJsonPlayerStore>();
        Store->Folder = Temp / "Players";
    }

    // Fills in places, zone, location and a fixed time of saving, so that comparing whole records
    // after a round trip covers more than the id and level.
    FVNPlayerRecord Sample(const std::string& Id, int32 Level) const
    {
        FVNPlayerRecord Record;
        Record.PlayerId = Id;
        Record.Level = Level;
        Record.Discovered = {{FName("Overworld"), FName("North")}, {FName("Isle"), FName("Dock")}};
        Record.Zone = FName("Overworld");
        Record.Location = FVector(100.0, 200.0, 30.0);
        Record.bHasLocation = true;
        Record.SavedAt = "2026-01-31T18:05:09.042Z";
        return Record;
    }

    // Got stays empty until the completion runs, which tells "no answer yet" from any real result.
    // An unanswered load is reported as a test failure and returned as Failed with a default
    // record.
    std::pair<EVNLoadResult, FVNPlayerRecord> LoadNow(const std::string& Id)
    {
        std::optional<std::pair<EVNLoadResult, FVNPlayerRecord>> Got;
        Store->Load(Id, [&Got](EVNLoadResult Result, const FVNPlayerRecord& Record) { Got.emplace(Result, Record); });
        EXPECT_TRUE(Got.has_value()) << "the file store answers before Load returns";
        return Got.value_or(std::make_pair(EVNLoadResult::Failed, FVNPlayerRecord()));
    }

    // Three outcomes are kept apart: kept, refused and not answered. The last fails the test and
    // then counts as refused.
    bool SaveNow(const FVNPlayerRecord& Record)
    {
        std::optional<bool> Got;
        Store->Save(Record, [&Got](bool bKept) { Got = bKept; });
        EXPECT_TRUE(Got.has_value()) << "the file store answers before Save returns";
        return Got.value_or(false);
    }

    // Goes past the store to put arbitrary bytes under Players. A failed ASSERT only leaves this
    // helper, so the calling test carries on after it.
    void WriteRaw(const std::string& Name, const std::string& Bytes)
    {
        std::string Error;
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Bytes, Temp / ("Players/" + Name), Error)) << Error;
    }

    UVNJsonPlayerStore* Store = nullptr;
};
} // namespace

TEST_F(JsonPlayerStore, ARecordWrittenAndReadBackIsEqualUnderTheAskedId)
{
    FVNPlayerRecord Record = Sample("Bob", 12);
    ASSERT_TRUE(SaveNow(Record));
    const auto [Result, Back] = LoadNow("Bob");
    EXPECT_EQ(Result, EVNLoadResult::Found);
    EXPECT_EQ(Back, Record);

    // The document's own playerId is not trusted; the file's name is.
    WriteRaw("Ann.json", "{\"playerId\":\"Mallory\",\"level\":4}");
    EXPECT_EQ(LoadNow("Ann").second.PlayerId, "Ann");
    // The level does come from the document, which also shows that a record may leave out
    // everything but these two fields.
    EXPECT_EQ(LoadNow("Ann").second.Level, 4);
}

TEST_F(JsonPlayerStore, SecondSaveReplacesTheFileAndLeavesNoPartFile)
{
    ASSERT_TRUE(SaveNow(Sample("Bob", 2)));
    ASSERT_TRUE(SaveNow(Sample("Bob", 3)));
    // Comparing the whole listing, and not just looking for Bob.json, is what would reveal a
    // leftover part file.
    EXPECT_EQ(FFileHelper::ListFiles(Temp / "Players", ""), std::vector<std::string>{"Bob.json"});
    EXPECT_EQ(LoadNow("Bob").second.Level, 3);
    EXPECT_EQ(Store->RecordFilePath("Bob"), Temp / "Players/Bob.json");
}

TEST_F(JsonPlayerStore, APartFileLeftByACrashLeavesTheOldRecordReadable)
{
    ASSERT_TRUE(SaveNow(Sample("Bob", 7)));
    // The text stops inside the key "level", as an interrupted write would leave it. Loading must
    // go by Bob.json alone and still give level 7.
    WriteRaw("Bob.json.part", "{\r\n\t\"playerId\": \"Bob\",\r\n\t\"lev");
    const auto [Result, Back] = LoadNow("Bob");
    EXPECT_EQ(Result, EVNLoadResult::Found);
    EXPECT_EQ(Back.Level, 7);
    // The next save overwrites the leftover.
    ASSERT_TRUE(SaveNow(Sample("Bob", 8)));
    EXPECT_FALSE(FFileHelper::FileExists(Temp / "Players/Bob.json.part"));
    EXPECT_EQ(LoadNow("Bob").second.Level, 8);
}

TEST_F(JsonPlayerStore, OnlyAMissingFileIsANewPlayer)
{
    EXPECT_EQ(LoadNow("Nobody").first, EVNLoadResult::New);
    WriteRaw("Empty.json", "");
    WriteRaw("List.json", "[1,2]");
    WriteRaw("Torn.json", "{\"level\": 3,");
    WriteRaw("Wrong.json", "{\"level\": \"three\"}");
    // mkdir makes only the last directory of a path, so this relies on the files written above
    // having brought Players into being.
    ASSERT_EQ(mkdir((Temp / "Players/Folder.json").c_str(), 0755), 0);
    // The padding alone fills the limit of 1048576 bytes and the 23 characters around it push the
    // text over. It is otherwise valid, so only its size can make it fail.
    WriteRaw("Huge.json", "{\"level\": 3, \"pad\": \"" + std::string(Vorna::RecordJson::MaxTextBytes, 'x') + "\"}");
    FLogCapture Logs;
    // Each warning says why, so that an operator knows what to mend.
    const std::pair<const char*, const char*> Cases[] = {
        {"Empty", "JSON text is empty"},
        {"List", "the record is not a JSON object"},
        {"Torn", "JSON ends too early"},
        {"Wrong", "\"level\" is not a whole number in range"},
        {"Folder", "Is a directory"},
        {"Huge", "it is larger than the limit of 1048576 bytes"},
    };
    for (const auto& [Id, Why] : Cases)
    {
        const auto [Result, Record] = LoadNow(Id);
        EXPECT_EQ(Result, EVNLoadResult::Failed) << Id;
        // Nothing half read may leak out: Torn.json gives level 3 before it breaks off, yet the
        // caller gets a default record.
        EXPECT_EQ(Record, FVNPlayerRecord()) << Id;
        EXPECT_TRUE(Logs.Contains("LogVornaPlayers", ELogVerbosity::Warning,
                                  "Couldn't read " + Temp.Get() + "/Players/" + Id + ".json: " + Why +
                                      "; not saving " + Id + " until it can be read"))
            << Id;
    }
    // A folder that is not a folder: the file's state is unknown, which is not "missing".
    UVNJsonPlayerStore* Broken = Make<UVNJsonPlayerStore>();
    // The record's path now runs through a regular file, which the system reports as "not a
    // directory" and not as "no such file". Taking that for New would treat a player whose record
    // can't be reached as a fresh one.
    Broken->Folder = Temp / "Players/Torn.json";
    FVNPlayerRecord Ignored;
    EXPECT_EQ(Broken->ReadRecordFile("Bob", Ignored), EVNLoadResult::Failed);
}

TEST_F(JsonPlayerStore, RefusedIdsNeverTouchTheDisk)
{
    // The id with a zero byte needs its length of 7 spelled out: without it the string would end
    // at the zero and be plain "a", an allowed id. The 129 letters are one more than the longest
    // id allowed.
    const std::string Refused[] = {
        "", ".", "..", "a/b", "../Bob", "a\\b", "C:", "x:y", std::string("a\0/../b", 7), "tab\there", "bell\x07",
        "del\x7F", "bad\xFFutf8", std::string(129, 'a'),
    };
    Store->Folder = Temp / "Untouched";
    for (const std::string& Id : Refused)
    {
        EXPECT_TRUE(Store->RecordFilePath(Id).empty()) << Id;
        EXPECT_FALSE(SaveNow(Sample(Id, 3))) << Id;
        // Failed and not New, so that a refused id isn't mistaken for a player without a record
        // yet.
        EXPECT_EQ(LoadNow(Id).first, EVNLoadResult::Failed) << Id;
    }
    // Must come before the allowed ids below, whose saves do create this folder.
    EXPECT_FALSE(FFileHelper::DirectoryExists(Temp / "Untouched"));
    // The longest id allowed, and ids that only look odd, are fine.
    for (const std::string& Id : {std::string(128, 'a'), std::string("..."), std::string("Zo\xC3\xAB-1_2.x~")})
    {
        // The longest name here is 128 letters plus ".json", 133 bytes, within the 255 that common
        // file systems allow. Three dots are an ordinary name, unlike "." and "..".
        EXPECT_TRUE(SaveNow(Sample(Id, 3))) << Id;
        EXPECT_EQ(LoadNow(Id).first, EVNLoadResult::Found) << Id;
    }
}

TEST_F(JsonPlayerStore, FilesArePlainTextWhenAsciiAndUtf16OtherwiseAndDescribeTheirFolder)
{
    ASSERT_TRUE(SaveNow(Sample("Bob", 1)));
    // Only the id has an accent, so it is the id inside the document that makes the file UTF-16.
    FVNPlayerRecord Accented = Sample("Zo\xC3\xAB", 2);
    ASSERT_TRUE(SaveNow(Accented));
    std::string Bytes;
    std::string Error;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Temp / "Players/Bob.json", Bytes, Error));
    // The text starts at once, without a byte order mark, and has CR LF line ends.
    EXPECT_EQ(Bytes.substr(0, 3), "{\r\n");
    // Read through the C library to see the bytes as they lie on the disk, with no decoding in
    // between.
    FILE* File = std::fopen((Temp / "Players/Zo\xC3\xAB.json").c_str(), "rb");
    ASSERT_NE(File, nullptr);
    unsigned char Head[4] = {};
    EXPECT_EQ(std::fread(Head, 1, 4, File), 4u);
    std::fclose(File);
    // FF FE is the byte order mark of little-endian UTF-16, in which "{" follows as 7B 00.
    EXPECT_EQ(Head[0], 0xFF);
    EXPECT_EQ(Head[1], 0xFE);
    EXPECT_EQ(Head[2], '{');
    EXPECT_EQ(Head[3], 0);
    EXPECT_EQ(LoadNow("Zo\xC3\xAB").second, Accented);

    EXPECT_EQ(Store->Describe(), "files in " + Temp.Get() + "/Players");
    Store->Folder = Temp / "Trailing/";
    EXPECT_EQ(Store->Describe(), "files in " + Temp.Get() + "/Trailing");
    // Without a folder of its own the store falls back to Players under the saved folder, which
    // SetUp pointed at Temp.
    Store->Folder.clear();
    EXPECT_EQ(Store->Describe(), "files in " + Temp.Get() + "/Players");
    EXPECT_FALSE(Store->ChecksSignIns());
}

TEST_F(JsonPlayerStore, BaseStoreRefusesSignInsAtOnce)
{
    std::optional<std::string> Reason;
    Store->Admit("ticket", [&Reason](bool bAdmitted, const FVNSeat&, const std::string& Text)
                 { Reason = bAdmitted ? std::string("admitted") : Text; });
    // An empty optional equals no text, so this also fails if Admit hasn't answered by now.
    EXPECT_EQ(Reason, "This server can't check sign-ins");
}

TEST(MemoryPlayerStore, TicketsAdmitOnceWithTheCharactersKeptRecord)
{
    UVNMemoryPlayerStore* Store = NewObject<UVNMemoryPlayerStore>();
    EXPECT_TRUE(Store->ChecksSignIns());
    EXPECT_EQ(Store->Describe(), "memory (tests)");
    FVNSeat Seat;
    Seat.CharacterId = "ch-1";
    Seat.Name = "Ann";
    Seat.Username = "ann";
    Store->Tickets["jt-1"] = Seat;
    Store->AddTicket("jt-2", Seat);
    FVNPlayerRecord Kept;
    // Written in capitals while the seat says ch-1: records are found whatever the case of the id,
    // unlike tickets.
    Kept.PlayerId = "CH-1";
    Kept.Level = 9;
    Kept.Discovered = {{FName("Isle"), FName("Dock")}};
    Store->Save(Kept, [](bool bKept) { EXPECT_TRUE(bKept); });

    std::vector<std::tuple<bool, FVNSeat, std::string>> Answers;
    auto Record = [&Answers](bool bAdmitted, const FVNSeat& Given, const std::string& Text)
    { Answers.emplace_back(bAdmitted, Given, Text); };
    // A ticket is a secret: it must match exactly, and admits once.
    Store->Admit("JT-1", Record);
    Store->Admit("jt-1", Record);
    Store->Admit("jt-1", Record);
    // Three answers by now mean each Admit answered before it returned, and make the indexing
    // below valid.
    ASSERT_EQ(Answers.size(), 3u);
    EXPECT_TRUE(std::get<0>(Answers[1]));
    EXPECT_TRUE(std::get<1>(Answers[1]).bHasRecord);
    EXPECT_EQ(std::get<1>(Answers[1]).Record.Level, 9);
    EXPECT_EQ(std::get<1>(Answers[1]).Record.Discovered.size(), 1u);
    EXPECT_EQ(std::get<2>(Answers[1]), "");
    for (size_t I : {0u, 2u})
    {
        EXPECT_FALSE(std::get<0>(Answers[I]));
        // An unknown ticket and a spent one get the same words, so the answer doesn't tell them
        // apart.
        EXPECT_EQ(std::get<2>(Answers[I]), "That sign-in has run out: choose your character again");
    }
    // Without a kept record the seat stays as it was stored.
    Store->Records.clear();
    Store->Admit("jt-2", Record);
    EXPECT_FALSE(std::get<1>(Answers.back()).bHasRecord);
    EXPECT_EQ(std::get<1>(Answers.back()).Name, "Ann");

    std::optional<EVNLoadResult> Loaded;
    Store->Load("nobody", [&Loaded](EVNLoadResult Result, const FVNPlayerRecord&) { Loaded = Result; });
    EXPECT_EQ(Loaded, EVNLoadResult::New);
    // Starts as true, so that a completion that never runs fails the check as well.
    bool bKept = true;
    Store->Save(FVNPlayerRecord(), [&bKept](bool bOk) { bKept = bOk; });
    EXPECT_FALSE(bKept) << "a record without an id";
    // Completions may be left out.
    Store->Load("nobody", nullptr);
    Store->Admit("never", nullptr);
    Store->DestroyObject();
}
