/*
 * Follows a settings change from the changed keys to the objects that must reread them. Keys are
 * first reduced to two flags, one for player settings and one for the gateway look, and the flags
 * are then passed to the listeners registered for one world. Most tests use a registry of their
 * own, but the last two work on the process-wide one and its authority query, so they must put
 * back what they change. Listeners are held by pointer and have to be removed before they are
 * destroyed.
 */
#include "Core/VNSettingsRefresh.h"

#include "Core/VNSettingsProcess.h"

#include <gtest/gtest.h>

namespace
{
struct FRecordingListener : IVNSettingsListener
{
    int32 PlayerRereads = 0;
    int32 LookRereads = 0;
    // Runs after the count has gone up, so a listener that removes itself here has already
    // recorded the call.
    std::function<void()> OnTold;

    void OnPlayerSettingsChanged() override
    {
        ++PlayerRereads;
        if (OnTold)
        {
            OnTold();
        }
    }
    void OnGatewayLookChanged() override { ++LookRereads; }
};

// The registry only compares world addresses, so any two distinct addresses stand for two worlds.
struct FFakeWorlds
{
    // Two elements of one array have different addresses. No world lives there, so the pointers
    // may be compared but never dereferenced.
    char Storage[2] = {};
    const UWorld* First() const { return reinterpret_cast<const UWorld*>(&Storage[0]); }
    const UWorld* Second() const { return reinterpret_cast<const UWorld*>(&Storage[1]); }
};
} // namespace

struct FRefreshCase
{
    std::vector<std::string> Keys;
    bool bPlayer;
    bool bLook;
};

TEST(SettingsRefresh, OnlyPlayerKeysAndThePortalGroupAskForARefresh)
{
    // Upper and lower case are treated alike, and a bare "Player" without a setting after it does
    // not count. In the Gateways group the cooldown changes nothing visible and asks for nothing.
    // One matching key in a mixed list is enough to set its flag.
    const FRefreshCase Cases[] = {
        {{"Player.WalkSpeed"}, true, false},
        {{"player.cameradistance"}, true, false},
        {{"Gateways.bPortals"}, false, true},
        {{"Gateways.PortalSize"}, false, true},
        {{"Gateways.UseCooldown"}, false, false},
        {{"Pathway.Challenge", "Kinds.0.Health", "Patterns.1.StockExtra"}, false, false},
        {{"No.Such", "Player"}, false, false},
        {{"Pathway.Challenge", "Gateways.PortalSize", "Player.MaxLevel"}, true, true},
        {{}, false, false},
    };
    for (const FRefreshCase& Case : Cases)
    {
        const FVNSettingsRefresh Refresh = RefreshForKeys(Case.Keys);
        EXPECT_EQ(Refresh.bPlayerSettings, Case.bPlayer);
        EXPECT_EQ(Refresh.bGatewayLook, Case.bLook);
    }
}

TEST(SettingsRefresh, ListenersOfTheChangedWorldAloneReread)
{
    FFakeWorlds Worlds;
    FVNSettingsListeners Listeners;
    FRecordingListener Character, Gateway, Elsewhere;
    Listeners.Add(Worlds.First(), &Character);
    Listeners.Add(Worlds.First(), &Gateway);
    Listeners.Add(Worlds.Second(), &Elsewhere);
    Listeners.Add(Worlds.First(), &Character); // twice is once
    EXPECT_EQ(Listeners.NumFor(Worlds.First()), 2);

    Listeners.Notify(Worlds.First(), FVNSettingsRefresh{true, false});
    Listeners.Notify(Worlds.First(), FVNSettingsRefresh{false, true});
    // A null world matches no listener: had it reached them, the counts of 1 below would be 2.
    Listeners.Notify(nullptr, FVNSettingsRefresh{true, true});
    EXPECT_EQ(Character.PlayerRereads, 1);
    EXPECT_EQ(Character.LookRereads, 1);
    EXPECT_EQ(Gateway.LookRereads, 1);
    EXPECT_EQ(Elsewhere.PlayerRereads + Elsewhere.LookRereads, 0);

    Listeners.Remove(&Gateway);
    Listeners.Notify(Worlds.First(), FVNSettingsRefresh{false, true});
    EXPECT_EQ(Gateway.LookRereads, 1);
    EXPECT_EQ(Character.LookRereads, 2);
}

TEST(SettingsRefresh, AListenerMayLeaveWhileItIsTold)
{
    FFakeWorlds Worlds;
    FVNSettingsListeners Listeners;
    FRecordingListener First, Second;
    // First is told first because it was added first, and it removes Second before Second's turn.
    // Notify must therefore cope with its list shrinking during the walk and must not call a
    // listener that has already left.
    First.OnTold = [&] { Listeners.Remove(&Second); Listeners.Remove(&First); };
    Listeners.Add(Worlds.First(), &First);
    Listeners.Add(Worlds.First(), &Second);
    Listeners.Notify(Worlds.First(), FVNSettingsRefresh{true, false});
    EXPECT_EQ(First.PlayerRereads, 1);
    EXPECT_EQ(Second.PlayerRereads, 0);
    EXPECT_EQ(Listeners.NumFor(Worlds.First()), 0);
}

TEST(SettingsRefresh, ApplySettingsToWorldReachesTheProcessListeners)
{
    FFakeWorlds Worlds;
    FRecordingListener Character;
    FVNSettingsListeners& Listeners = FVNSettingsProcess::Get().Listeners;
    Listeners.Add(Worlds.First(), &Character);
    const std::vector<std::string> Keys = {"Pathway.Challenge", "Player.WalkSpeed"};
    ApplySettingsToWorld(Worlds.First(), Keys);
    ApplySettingsToWorld(nullptr, Keys);
    ApplySettingsToWorld(Worlds.First(), std::vector<std::string>{"Kinds.0.Health"});
    // The registry outlives this test, so leaving the local listener in it would leave a dangling
    // pointer. Of the three calls above, just the first has both a world and a player key, hence
    // one reread.
    Listeners.Remove(&Character);
    EXPECT_EQ(Character.PlayerRereads, 1);
}

TEST(SettingsRefresh, AuthorityComesFromTheInstalledQuery)
{
    FVNAuthoritativeWorldQuery& Query = FVNSettingsProcess::Get().AuthoritativeWorldQuery;
    // The query is shared by the whole process, and the one installed below captures a local
    // variable by reference, so the saved one must be back before the test ends.
    const FVNAuthoritativeWorldQuery Saved = Query;
    Query = nullptr;
    EXPECT_FALSE(HasAuthoritativeWorld());
    bool bServerWorld = true;
    Query = [&] { return bServerWorld; };
    EXPECT_TRUE(HasAuthoritativeWorld());
    // The same query now gives the other answer, which shows that it is asked on each call and its
    // result is not kept.
    bServerWorld = false;
    EXPECT_FALSE(HasAuthoritativeWorld());
    Query = Saved;
}
