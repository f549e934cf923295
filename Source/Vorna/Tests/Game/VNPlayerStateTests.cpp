// The player state's parties and level, alone and across the loopback.
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Abilities/VNAttributeSet.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Framework/GameStateBase.h"
#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"
#include "World/World.h"

#include "Core/CommandLine.h"

#include "Characters/GameLoopbackSetup.h"
#include "SettingsScope.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Fixture with one test world and three players in it. GoogleTest builds a new fixture for each
// test, so a party formed in one test cannot reach the next.
class FPlayerStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("Parties")
                   .With([this](FTestGame& Built) { GameState = Built.Spawn<AGameStateBase>(); })
                   .BeginPlay()
                   .Build();
        World = Game->GetWorld();
        // Ids 10, 11 and 12 give the players the distinct default party keys 11, 12 and 13.
        A = Join(10);
        B = Join(11);
        C = Join(12);
    }
    void TearDown() override { Game.reset(); }

    AVNPlayerState* Join(int32 PlayerId)
    {
        AVNPlayerState* State = Game->Spawn<AVNPlayerState>();
        State->SetPlayerId(PlayerId);
        return State;
    }

    // Owns the world. The raw pointers below refer into it and must not be used after TearDown
    // resets it.
    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    AGameStateBase* GameState = nullptr;
    AVNPlayerState* A = nullptr;
    AVNPlayerState* B = nullptr;
    AVNPlayerState* C = nullptr;
};
} // namespace

TEST_F(FPlayerStateTest, PartiesFormByKeyAndLeavingMakesAPartyOfOne)
{
    EXPECT_EQ(A->PartyId, 0);
    // With PartyId at 0 the key comes from the player's own id plus one: 10 gives 11.
    EXPECT_EQ(A->PartyKey(), 11);
    EXPECT_EQ(A->PartySize(), 1);
    EXPECT_FALSE(A->HasPartyMates());

    B->JoinParty(A);
    EXPECT_EQ(B->PartyId, 11);
    // The one who is joined keeps PartyId 0. Its default key, 11, already equals the id B stored,
    // so the two count as one party.
    EXPECT_EQ(A->PartyId, 0);
    EXPECT_EQ(A->PartySize(), 2);
    EXPECT_EQ(B->PartySize(), 2);
    EXPECT_TRUE(A->HasPartyMates());

    // Joining through a member takes that member's key: C gets 11 from B, not B's own default of
    // 12.
    C->JoinParty(B);
    EXPECT_EQ(C->PartyKey(), A->PartyKey());
    for (const AVNPlayerState* Member : {A, B, C})
    {
        EXPECT_EQ(Member->PartySize(), 3);
    }

    A->LeaveParty();
    // Going back to 0 would restore key 11, which B and C still hold, so leaving has to store
    // something else: a negative id.
    EXPECT_LT(A->PartyId, 0);
    EXPECT_EQ(A->PartySize(), 1);
    EXPECT_EQ(B->PartySize(), 2);
    EXPECT_EQ(C->PartySize(), 2);

    // A player who leaves the game shrinks the party of the rest.
    C->Destroy();
    EXPECT_EQ(B->PartySize(), 1);
}

TEST_F(FPlayerStateTest, JoiningNobodyOrOneselfOnlyClearsThePendingInvitation)
{
    const struct
    {
        const char* What;
        std::function<void()> Act;
    } Cases[] = {
        {"joining no one", [&] { B->JoinParty(nullptr); }},
        {"joining oneself", [&] { B->JoinParty(B); }},
        {"joining", [&] { B->JoinParty(A); }},
        {"leaving", [&] { B->LeaveParty(); }},
        {"declining", [&] { B->SetInviteFrom(nullptr); }},
    };
    for (const auto& Case : Cases)
    {
        // Read anew on each pass, because the cases share B and the third one really moves it into
        // A's party.
        const int32 PartyBefore = B->PartyId;
        B->SetInviteFrom(A);
        Case.Act();
        EXPECT_EQ(B->GetInviteFrom(), nullptr) << Case.What;
        // The trailing space matters: it selects "joining no one" and "joining oneself" but not
        // plain "joining", whose party does change.
        if (std::string(Case.What).rfind("joining ", 0) == 0)
        {
            EXPECT_EQ(B->PartyId, PartyBefore) << Case.What;
        }
    }
}

TEST_F(FPlayerStateTest, LevelsAreClampedToOneThroughTheHighestLevel)
{
    // The test game puts MaxLevel back.
    UVNPlayerSettings* Settings = GetMutableDefault<UVNPlayerSettings>();
    const struct
    {
        int32 MaxLevel;
        int32 Given;
        // With MaxLevel 0 the lower bound wins, so a given 5 still becomes 1.
        int32 Expected;
    } Cases[] = {{10, 0, 1}, {10, -5, 1}, {10, 99, 10}, {10, 7, 7}, {0, 5, 1}, {0, 0, 1}};
    for (const auto& Case : Cases)
    {
        Settings->MaxLevel = Case.MaxLevel;
        A->SetPlayerLevel(Case.Given);
        EXPECT_EQ(A->Level, Case.Expected) << Case.MaxLevel << " " << Case.Given;
    }
}

TEST_F(FPlayerStateTest, CarriesItsAbilitySystemWithTheAttributeSet)
{
    // An assertion that ends the test, since the next line dereferences the pointer.
    ASSERT_NE(A->GetAbilitySystemComponent(), nullptr);
    EXPECT_EQ(A->GetAbilitySystemComponent()->GetOwner(), A);
    EXPECT_NE(A->GetAttributes(), nullptr);
    EXPECT_EQ(A->NetUpdateFrequency, 100.0f);
}

TEST(VNPlayerStateReplication, LevelPartyAndInvitationReachEveryClient)
{
    const FSettingsScope Settings;
    UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
    Online->bAccountsOnServer = false;
    Online->bSavePlayers = false;
    {
        // The inner block destroys the harness before Settings goes out of scope.
        FNetTestHarness Harness(WorldGameHarnessOptions());
        ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
        Harness.AddClient("?Name=Ann");
        Harness.AddClient("?Name=Bob");
        ASSERT_TRUE(Harness.StepUntilJoined());
        auto* Ann = Cast<AVNPlayerState>(Harness.ServerControllerOf(0)->PlayerState);
        auto* Bob = Cast<AVNPlayerState>(Harness.ServerControllerOf(1)->PlayerState);
        ASSERT_TRUE(Ann && Bob);
        Ann->Level = 7;
        Bob->SetInviteFrom(Ann);
        // Written directly because JoinParty would clear the invitation set just above, and the
        // client has to see both.
        Bob->PartyId = Ann->PartyKey();
        // Polls until party and invitation have both arrived. Seen may still be null on early
        // steps.
        ASSERT_TRUE(Harness.StepUntil([&] {
            const auto* Seen = Cast<AVNPlayerState>(Harness.ClientController(1)->PlayerState);
            return Seen && Seen->PartyId == Ann->PartyKey() && Seen->GetInviteFrom();
        }));
        const auto* BobSeen = Cast<AVNPlayerState>(Harness.ClientController(1)->PlayerState);
        // Compared by id, since the client holds its own copy of Ann and the pointers would
        // differ.
        EXPECT_EQ(BobSeen->GetInviteFrom()->GetPlayerId(), Ann->GetPlayerId());
        EXPECT_EQ(BobSeen->GetInviteFrom()->Level, 7);
    }
}
