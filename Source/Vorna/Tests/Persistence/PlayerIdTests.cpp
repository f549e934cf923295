// Ids of players kept by name: different names never share a record, names
// made only of ASCII letters, digits and '-' keep the files they always had,
// a remote player without a name is a guest whose progress isn't kept, and a
// second person may not join under a name someone here already plays by.
#include "Game/GameModeTestSupport.h"

#include "Vorna/Persistence/VNPlayerIds.h"

#include "Framework/PlayerState.h"

#include "Core/CommandLine.h"

#include <set>

TEST(PlayerIds, DifferentNamesNeverShareAnIdAndEveryIdNamesAFile)
{
    const std::string Long(60, 'n');
    const std::vector<std::string> Names = {
        "Zo\xC3\xAB \xE6\x9D\x8E\xE9\x9B\xB7 \xF0\x9F\x99\x82", // Zoë 李雷 🙂
        "Zo\xC3\xA9 \xE7\x8E\x8B\xE4\xBA\x94 \xF0\x9F\x98\x80", // Zoé 王五 😀
        "Zo_", "Zo ", "Zo.", "Zo_5f_", "Zo\xC3\xAB",
        Long, Long + "x", Long + "y", std::string(200, '_'), std::string(200, '_') + "a",
        "Player", "_guest-1", "Bob", "bob",
    };
    std::set<std::string> Seen;
    for (const std::string& Name : Names)
    {
        const std::string Id = Vorna::PlayerIds::ForName(Name);
        EXPECT_TRUE(Seen.insert(Id).second) << Name << " -> " << Id;
        EXPECT_LE(Id.size(), Vorna::PlayerIds::MaxNameIdLength) << Name;
        EXPECT_TRUE(Vorna::PlayerIds::IsUsableAsFileName(Id)) << Id;
        EXPECT_EQ(Id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
                  std::string::npos)
            << Id;
    }
    EXPECT_FALSE(Seen.contains(Vorna::PlayerIds::ForGuest(1))) << "no name encodes to a guest's id";
    EXPECT_EQ(Vorna::PlayerIds::ForName(Long).substr(0, 38), std::string(38, 'n'));
}

TEST_F(FGameModeTest, ARemotePlayerWithoutANameIsAGuestWhoseProgressIsNotKept)
{
    FCommandLine::Set("-NoAccounts");
    OpenWorld(ENetMode::DedicatedServer);
    World->BeginPlay();
    AVNPlayerController* Guest = Join("");
    AVNPlayerController* Named = Join("?Name=Player2");
    EXPECT_EQ(UVNPersistence::PlayerIdFor(Guest), "_guest-" + std::to_string(Guest->PlayerState->GetPlayerId()));
    Persistence()->SaveAll(World);
    EXPECT_EQ(Persistence()->FindTracked(Guest), nullptr);
    EXPECT_NE(Persistence()->FindTracked(Named), nullptr);
    GameMode->RemovePlayer(Guest);
    EXPECT_TRUE(Log.ContainsFragment("LogVornaPlayers", "left without a name of their own: not saved"));
    EXPECT_EQ(Store->FindRecord("Player"), nullptr) << "the host's own record stays the host's";
}

TEST_F(FGameModeTest, ASecondPersonMayNotJoinOrRenameUnderANameInUse)
{
    FCommandLine::Set("-NoAccounts");
    OpenWorld(ENetMode::DedicatedServer);
    World->BeginPlay();
    AVNPlayerController* Ann = Join("?Name=Ann");
    AVNPlayerController* Bob = Join("?Name=Bob");
    const std::string Refusal = "Someone called ANN is already playing here: join under another name";
    EXPECT_EQ(GameMode->PreLogin("?Name=ANN", "127.0.0.1"), Refusal);
    EXPECT_EQ(GameMode->PreLogin("?Name=Cy", "127.0.0.1"), "");
    EXPECT_EQ(GameMode->PreLogin("", "127.0.0.1"), "") << "a guest shares no one's record";
    Bob->SetName("ann");
    EXPECT_EQ(NameOf(Bob), "Bob");
    Bob->SetName("Bo");
    EXPECT_EQ(NameOf(Bob), "Bo");
    EXPECT_EQ(NameOf(Ann), "Ann");
}
