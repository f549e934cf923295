// Which store a process keeps its players in, how it is set up, and whether
// joining players must sign in: a player service store that can't check
// sign-ins turns remote players away rather than letting them in by name.
#include "Game/GameModeTestSupport.h"

#include "Vorna/Persistence/VNAccountPlayerStore.h"
#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNMemoryPlayerStore.h"
#include "Vorna/Persistence/VNPlayerStoreChoice.h"
#include "Vorna/Settings/VNOnlineSettings.h"

#include "Core/CommandLine.h"

#include "TestTempDir.h"

#include <cstdlib>

namespace
{
// PLAYER_SERVICE_TOKEN as a test wants it, put back afterwards.
class FTokenScope
{
public:
    // A null Value takes the variable out of the environment, which is not the same as setting it
    // to an empty text: getenv then answers null.
    explicit FTokenScope(const char* Value)
    {
        // The old value has to be copied before the change below, because the pointer getenv
        // returns need not survive a setenv or unsetenv of the same variable.
        if (const char* Was = std::getenv("PLAYER_SERVICE_TOKEN"))
        {
            Kept = Was;
        }
        Value ? setenv("PLAYER_SERVICE_TOKEN", Value, 1) : unsetenv("PLAYER_SERVICE_TOKEN");
    }
    // An empty Kept means the variable wasn't set before, so it is removed again. One that was set
    // to an empty text is kept as such and comes back empty.
    ~FTokenScope() { Kept ? setenv("PLAYER_SERVICE_TOKEN", Kept->c_str(), 1) : unsetenv("PLAYER_SERVICE_TOKEN"); }

private:
    std::optional<std::string> Kept;
};
} // namespace

TEST(PlayerStoreChoice, TheCommandLineWinsOverTheSettingsAndTheFolderIsRead)
{
    FSettingsScope Settings;
    UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
    Online->PlayerStoreClass = FSoftClassPath("/Script/Vorna.VNJsonPlayerStore");
    Online->PlayerServiceUrl = "http://settings.example:1";
    // The third case sets everything in both places: the folder /srv/players gives way to /tmp/p,
    // and the address comes through with its closing slash untouched. The spellings json and hTTp
    // show that the switch ignores case, and an unknown word such as Xml leaves the settings'
    // class in force and is warned about.
    const struct
    {
        const char* SettingsFolder;
        std::string CommandLine;
        UClass* Class;
        std::string Url;
        std::string Folder;
        bool bWarns;
    } Cases[] = {
        {"", "", UVNJsonPlayerStore::StaticClass(), "http://settings.example:1", "", false},
        {"/srv/players", "", UVNJsonPlayerStore::StaticClass(), "http://settings.example:1", "/srv/players", false},
        {"/srv/players", "-PlayerStore=Http -PlayerServiceUrl=http://127.0.0.1:9/ -PlayerStoreDir=/tmp/p",
         UVNHttpPlayerStore::StaticClass(), "http://127.0.0.1:9/", "/tmp/p", false},
        {"", "-PlayerStore=json", UVNJsonPlayerStore::StaticClass(), "http://settings.example:1", "", false},
        {"", "-PlayerStore=hTTp", UVNHttpPlayerStore::StaticClass(), "http://settings.example:1", "", false},
        {"", "-PlayerStore=Xml", UVNJsonPlayerStore::StaticClass(), "http://settings.example:1", "", true},
    };
    for (const auto& Case : Cases)
    {
        Online->PlayerStoreFolder = Case.SettingsFolder;
        FLogCapture Log;
        const FVNStoreChoice Choice = ResolvePlayerStore(Case.CommandLine);
        EXPECT_EQ(Choice.Class, Case.Class) << Case.CommandLine;
        EXPECT_EQ(Choice.ServiceUrl, Case.Url) << Case.CommandLine;
        EXPECT_EQ(Choice.Folder, Case.Folder) << Case.CommandLine;
        EXPECT_EQ(Log.Contains("LogVornaPlayers", ELogVerbosity::Warning,
                               "-PlayerStore=Xml isn't Http or Json: using the settings'"),
                  Case.bWarns)
            << Case.CommandLine;
    }
}

TEST(PlayerStoreChoice, TheServiceStoreIsMadeWithItsAddressTokenTimeOutAndBackupFolder)
{
    FSettingsScope Settings;
    FTokenScope Token("secret");
    // Under the lower limit on purpose: 0.1 goes in, and the store must come out with 0.5.
    GetMutableDefault<UVNOnlineSettings>()->RequestTimeout = 0.1f;
    auto* Outer = NewObject<UVNMemoryPlayerStore>();
    // The cast gives null for a store of another class, so the null check below also proves which
    // class was made.
    auto* Store = Cast<UVNHttpPlayerStore>(
        MakeStore(Outer, "-PlayerStore=Http -PlayerServiceUrl=http://127.0.0.1:9 -PlayerStoreDir=/tmp/records"));
    ASSERT_NE(Store, nullptr);
    EXPECT_EQ(Store->Url, "http://127.0.0.1:9");
    EXPECT_EQ(Store->Token, "secret");
    EXPECT_EQ(Store->Timeout, 0.5f) << "never below half a second";
    ASSERT_NE(Store->Backup.Get(), nullptr);
    EXPECT_EQ(Store->Backup->Folder, "/tmp/records");
    Outer->DestroyObject();
}

TEST_F(FGameModeTest, TheAccountStoresCopiesFollowTheSettingsNotTheServersFolder)
{
    // Two different folders, both in place before the world opens, so that the result tells which
    // of them the account store's copies took.
    GetMutableDefault<UVNOnlineSettings>()->PlayerStoreFolder = "/srv/accounts";
    FCommandLine::Set("-PlayerStoreDir=/srv/server");
    OpenWorld(ENetMode::Standalone);
    auto* Accounts = Cast<UVNAccountPlayerStore>(Persistence()->GetAccountStore());
    ASSERT_NE(Accounts, nullptr);
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    EXPECT_EQ(Accounts->Client.Get(), this->Accounts()->GetClient());
    ASSERT_NE(Accounts->Backup.Get(), nullptr);
    EXPECT_EQ(Accounts->Backup->Folder, "/srv/accounts");
}

// A service store without its token can't redeem tickets: remote players are refused, and the
// server says so at its start, instead of keeping anyone by the name they chose.
TEST_F(FGameModeTest, AServiceStoreThatCantCheckSignInsTurnsRemotePlayersAway)
{
    FTokenScope Token(nullptr);
    // The first two cases lack the token, with and without an address on the command line, and
    // must refuse. With -NoAccounts the same service store asks for no sign-in, so players come in
    // by name, and so they do with the file store.
    const struct
    {
        const char* CommandLine;
        bool bRequired;
        bool bTurnedAway;
        bool bWarned;
    } Cases[] = {
        {"-PlayerStore=Http -PlayerServiceUrl=http://127.0.0.1:9", true, true, true},
        {"-PlayerStore=Http", true, true, true},
        {"-PlayerStore=Http -NoAccounts", false, false, false},
        {"-PlayerStore=Json", false, false, false},
    };
    FTestTempDir Records; // the JSON case saves its players at the end of play
    for (const auto& Case : Cases)
    {
        FCommandLine::Set(std::string(Case.CommandLine) + " -PlayerStoreDir=" + Records.Get());
        OpenWorld(ENetMode::DedicatedServer);
        Persistence()->SetStore(nullptr); // chosen from the command line, as a real server does
        // The capture lives across all the cases, so it is emptied right before play begins.
        // Otherwise the warning of the first two cases would still be found in the last two, which
        // expect none.
        Log.Clear();
        World->BeginPlay();
        EXPECT_EQ(Persistence()->RequiresSignIn(), Case.bRequired) << Case.CommandLine;
        EXPECT_EQ(Log.ContainsFragment("LogVornaPlayers", "remote players will be turned away"), Case.bWarned)
            << Case.CommandLine;
        AVNPlayerController* Player = Join("?Name=Alice?Ticket=anything");
        EXPECT_EQ(Player->IsActorBeingDestroyed(), Case.bTurnedAway) << Case.CommandLine;
        // Nothing is pumped between Join and these checks: the refusal must be settled by the time
        // Join returns, without waiting for an answer from any service.
        EXPECT_EQ(Log.Contains("LogVornaJoin", ELogVerbosity::Log,
                               "Turning " + Player->GetName() + " away: This server can't check sign-ins right now"),
                  Case.bTurnedAway)
            << Case.CommandLine;
        // Ends this case's game before the next one opens its world. Records is declared outside
        // the loop, so the folder is still there for whatever is saved at that point.
        Game.reset();
    }
}
