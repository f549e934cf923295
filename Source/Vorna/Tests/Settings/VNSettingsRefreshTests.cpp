/*
 * Checks how a batch of changed setting keys becomes rereads in a world. SettingKeysTouch decides
 * whether a batch touches a section, or a named group within it; ApplySettingsToWorld brings the
 * batch to one world's actors, and UVNSettingsListeners holds the delegates, one for each part
 * asked for, that Tell fires. The tests build their worlds through FTestWorlds and mostly count
 * rereads on AVNTestSettingsReader actors. The last test stands apart and asks which worlds give
 * the process authority.
 */
#include "Vorna/Settings/VNSettingsRefresh.h"

#include "SettingsTestSupport.h"

#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> Keys(std::initializer_list<const char*> List)
{
    return std::vector<std::string>(List.begin(), List.end());
}
} // namespace

// One batch of keys with the two answers expected for it: bPlayer for the whole Player section,
// bLook for the Portal group of Gateways alone.
struct FRefreshCase
{
    std::vector<std::string> Keys;
    bool bPlayer;
    bool bLook;
};

TEST(SettingsRefresh, OnlyPlayerKeysAndThePortalGroupAskForARefresh)
{
    // The rows fix the matching rules: letter case is ignored, a switch's leading b does not hide
    // its group (bPortals), another key of the same section does not count as the group
    // (UseCooldown), and a bare "Player" without a key touches nothing. One matching key among
    // others is enough.
    const FRefreshCase Cases[] = {
        {Keys({"Player.WalkSpeed"}), true, false},
        {Keys({"player.cameradistance"}), true, false},
        {Keys({"Gateways.bPortals"}), false, true},
        {Keys({"Gateways.PortalSize"}), false, true},
        {Keys({"Gateways.UseCooldown"}), false, false},
        {Keys({"Pathway.Challenge", "Kinds.0.Health", "Patterns.1.StockExtra"}), false, false},
        {Keys({"No.Such", "Player"}), false, false},
        {Keys({"Pathway.Challenge", "Gateways.PortalSize", "Player.MaxLevel"}), true, true},
        {Keys({}), false, false},
    };
    for (const FRefreshCase& Case : Cases)
    {
        EXPECT_EQ(SettingKeysTouch(Case.Keys, "Player"), Case.bPlayer);
        EXPECT_EQ(SettingKeysTouch(Case.Keys, "Gateways", "Portal"), Case.bLook);
    }
}

TEST(SettingsRefresh, TheChangedWorldsListeningActorsAloneReread)
{
    FTestWorlds Worlds;
    UWorld* Server = Worlds.Make(ENetMode::ListenServer);
    UWorld* Other = Worlds.Make(ENetMode::Client);
    // Both readers are of one class and listen to both parts, so the names Character and Gateway
    // make no difference to what they hear.
    AVNTestSettingsReader* Character = Server->SpawnActor<AVNTestSettingsReader>();
    AVNTestSettingsReader* Gateway = Server->SpawnActor<AVNTestSettingsReader>();
    AVNTestSettingsReader* Elsewhere = Other->SpawnActor<AVNTestSettingsReader>();
    Server->SpawnActor<AActor>(); // no listener: left alone

    // Of the four calls, the first adds one player reread, the second one look reread, and the
    // third matches neither part. The last has no world and must change no count, which leaves
    // each counter at 1.
    ApplySettingsToWorld(Server, Keys({"Pathway.Challenge", "Player.WalkSpeed"}));
    ApplySettingsToWorld(Server, Keys({"Gateways.PortalSize"}));
    ApplySettingsToWorld(Server, Keys({"Kinds.0.Health", "Gateways.UseCooldown"}));
    ApplySettingsToWorld(nullptr, Keys({"Player.WalkSpeed"}));
    EXPECT_EQ(Character->PlayerRereads, 1);
    EXPECT_EQ(Character->LookRereads, 1);
    EXPECT_EQ(Gateway->PlayerRereads, 1);
    EXPECT_EQ(Elsewhere->PlayerRereads + Elsewhere->LookRereads, 0);
}

TEST(SettingsRefresh, ActorsDestroyedWhileOthersRereadAreSkipped)
{
    FTestWorlds Worlds;
    UWorld* World = Worlds.Make(ENetMode::Standalone);
    AVNTestSettingsReader* First = World->SpawnActor<AVNTestSettingsReader>();
    AVNTestSettingsReader* Second = World->SpawnActor<AVNTestSettingsReader>();
    // First is spawned first and is expected to reread first; its callback then destroys Second in
    // the middle of the round. Second's count of 0 shows that an actor is checked again just
    // before its turn.
    First->OnReread = [Second] { Second->Destroy(); };
    ApplySettingsToWorld(World, Keys({"Player.CameraDistance"}));
    EXPECT_EQ(First->PlayerRereads, 1);
    EXPECT_EQ(Second->PlayerRereads, 0);
}

TEST(SettingsRefresh, EachListenerHearsOnlyThePartItListensToOncePerChange)
{
    FTestWorlds Worlds;
    UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(Worlds.Make(ENetMode::Standalone));
    ASSERT_NE(Listeners, nullptr);
    std::vector<std::string> Heard;
    // The expected lists follow the order of these three bindings, not the order of the keys: the
    // third case names Gateways first, yet "player" is heard first, and once only for its two
    // Player keys.
    Listeners->OnChanged("Player").AddLambda([&] { Heard.push_back("player"); });
    Listeners->OnChanged("Gateways").AddLambda([&] { Heard.push_back("gateways"); });
    Listeners->OnChanged("Gateways", "Portal").AddLambda([&] { Heard.push_back("portal"); });
    // Asking twice for the same part has to give the same delegate, or bindings made through one
    // call would be missed by Tell.
    EXPECT_EQ(&Listeners->OnChanged("Player"), &Listeners->OnChanged("Player"));

    struct FCase
    {
        std::vector<std::string> Keys;
        std::vector<std::string> Heard;
    };
    const FCase Cases[] = {
        {Keys({"Player.WalkSpeed"}), {"player"}},
        {Keys({"Gateways.UseCooldown"}), {"gateways"}},
        {Keys({"Gateways.PortalSize", "Player.MaxLevel", "Player.WalkSpeed"}), {"player", "gateways", "portal"}},
        {Keys({"Pathway.Challenge", "No.Such"}), {}},
    };
    for (const FCase& Case : Cases)
    {
        Heard.clear();
        Listeners->Tell(Case.Keys);
        EXPECT_EQ(Heard, Case.Heard) << Case.Keys.front();
    }
}

TEST(SettingsRefresh, AListenerThatEndsPlayStopsListeningAndAPartAskedForWhileTellingWaits)
{
    FTestWorlds Worlds;
    UWorld* World = Worlds.Make(ENetMode::Standalone);
    // Play begins before the spawn, so that the reader starts listening as it spawns and the count
    // of 1 below can be met.
    World->BeginPlay();
    UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(World);
    AVNTestSettingsReader* Reader = World->SpawnActor<AVNTestSettingsReader>();
    EXPECT_EQ(Listeners->OnChanged("Player").Num(), 1);
    Reader->Destroy();
    EXPECT_EQ(Listeners->OnChanged("Player").Num(), 0);
    EXPECT_EQ(Listeners->OnChanged("Gateways", "Portal").Num(), 0);

    int32 LateCalls = 0;
    // The inner binding is made while Player is being told, and CameraDistance would match its
    // Camera group. It still must not fire in that round, so LateCalls stays 0.
    Listeners->OnChanged("Player").AddLambda(
        [&] { Listeners->OnChanged("Player", "Camera").AddLambda([&] { ++LateCalls; }); });
    ApplySettingsToWorld(World, Keys({"Player.CameraDistance"}));
    EXPECT_EQ(LateCalls, 0);
}

TEST(SettingsRefresh, AnyGameWorldThatIsNoClientHasAuthority)
{
    FTestWorlds Worlds;
    EXPECT_FALSE(HasAuthoritativeWorld());
    Worlds.Make(ENetMode::Client);
    // A dedicated server would have authority, so this world shows that the game world flag is
    // checked as well as the net mode.
    Worlds.Make(ENetMode::DedicatedServer, false); // not a game world
    EXPECT_FALSE(HasAuthoritativeWorld());
    UWorld* Host = Worlds.Make(ENetMode::ListenServer);
    EXPECT_TRUE(HasAuthoritativeWorld());
    // Only the client and the world that is no game world remain, so authority has to be worked
    // out from the living worlds and not remembered.
    Worlds.Destroy(Host);
    EXPECT_FALSE(HasAuthoritativeWorld());
    Worlds.Make(ENetMode::Standalone);
    EXPECT_TRUE(HasAuthoritativeWorld());
}
