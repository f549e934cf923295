// The game state's override list: an admin's changes on a dedicated server are
// published sorted, told to every other player and reset again; a client world
// alone in its process copies a list and puts its own values back at the end.
#include "GameModeTestSupport.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Game/VNGameState.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingOverrides.h"
#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "TestGame.h"

#include <gtest/gtest.h>

namespace
{
// A dedicated server world with two players: Ann makes the changes and Bob is the one who should
// hear of them. Overrides act on the settings' default objects, which the whole process shares.
class FGameStateTest : public FGameModeTest
{
protected:
    void SetUp() override
    {
        FGameModeTest::SetUp();
        // Without accounts or saving, a join needs no more than a name.
        GetMutableDefault<UVNOnlineSettings>()->bAccountsOnServer = false;
        GetMutableDefault<UVNOnlineSettings>()->bSavePlayers = false;
        // A known starting value, so the messages can be checked word for word, as in "1 -> 2" and
        // "back to 1".
        GetMutableDefault<UVNPathwaySettings>()->Challenge = 1.0f;
        OpenWorld(ENetMode::DedicatedServer);
        World->BeginPlay();
        Ann = Join("?Name=Ann");
        Bob = Join("?Name=Bob");
        GameState = Cast<AVNGameState>(World->GetGameState());
        ASSERT_NE(GameState, nullptr);
    }
    void TearDown() override
    {
        // Overrides would otherwise outlive the world and change the settings the next test starts
        // from.
        RestoreAllSettings();
        FGameModeTest::TearDown();
    }
    // Reads the message last shown to the player from its character. A missing character gives a
    // text of its own, so it can't pass for an empty message.
    static std::string MessageOf(const AVNPlayerController* Player)
    {
        const AVNCharacter* Character = Player->GetPawn<AVNCharacter>();
        return Character ? Character->TravelComp->Shown->Message : std::string("(no character)");
    }
    // Keeps the order of the published list, so a comparison checks the sorting as well as the
    // keys.
    std::vector<std::string> ListedKeys() const
    {
        std::vector<std::string> Keys;
        for (const FVNSettingOverride& Entry : GameState->Overrides)
        {
            Keys.push_back(Entry.Key);
        }
        return Keys;
    }

    AVNPlayerController* Ann = nullptr;
    AVNPlayerController* Bob = nullptr;
    AVNGameState* GameState = nullptr;
};
} // namespace

TEST_F(FGameStateTest, AnAdminsChangesArePublishedSortedAndToldToEveryoneElse)
{
    EXPECT_TRUE(GameState->Overrides.empty());
    // The start value isn't fixed by the fixture, so the test reads it and sets the opposite.
    // Setting the same value would publish nothing.
    const bool bElites = GetDefault<UVNCreatureSettings>()->bElites;
    std::string Error;

    ASSERT_TRUE(GameState->SetOverride("Pathway.Challenge", "2", Ann, Error)) << Error;
    EXPECT_EQ(MessageOf(Bob), "Admin Ann changed Pathway.Challenge 1 -> 2");
    EXPECT_EQ(MessageOf(Ann), "");
    // Spelled in small letters: the list sorts without regard to letter case.
    ASSERT_TRUE(GameState->SetOverride("creatures.bElites", bElites ? "false" : "true", Ann, Error)) << Error;
    EXPECT_EQ(MessageOf(Bob), bElites ? "Admin Ann changed creatures.bElites true -> false"
                                      : "Admin Ann changed creatures.bElites false -> true");
    EXPECT_TRUE(Log.ContainsFragment("LogVornaAdmin", "Ann changed creatures.bElites"));
    EXPECT_TRUE(Log.ContainsFragment("LogVornaAdmin", "(2 settings changed now)"));

    ASSERT_EQ(GameState->Overrides.size(), 2u);
    // By character code the capital P would come before the small c. Ignoring case puts creatures
    // first, and the key stays spelled as it was typed.
    EXPECT_EQ(ListedKeys(), (std::vector<std::string>{"creatures.bElites", "Pathway.Challenge"}));
    EXPECT_EQ(GameState->Overrides[1].Value, "2");
    EXPECT_FLOAT_EQ(GetDefault<UVNPathwaySettings>()->Challenge, 2.0f);

    // Added last and also listed last, since "pl" sorts after "pa".
    ASSERT_TRUE(GameState->SetOverride("Player.WalkSpeed", "9", Ann, Error)) << Error;
    EXPECT_EQ(ListedKeys(), (std::vector<std::string>{"creatures.bElites", "Pathway.Challenge", "Player.WalkSpeed"}));
}

TEST_F(FGameStateTest, ARefusedOrUnchangedValuePublishesNothing)
{
    std::string Error;
    ASSERT_TRUE(GameState->SetOverride("Pathway.Challenge", "2", Ann, Error));
    // Wipes the message from the first change, so the empty text at the end proves that Bob was
    // told nothing more.
    Bob->GetPawn<AVNCharacter>()->TravelComp->Shown.Edit().Message.clear();

    EXPECT_FALSE(GameState->SetOverride("Pathway.Challenge", "nonsense", Ann, Error));
    EXPECT_FALSE(Error.empty());
    EXPECT_TRUE(Log.ContainsFragment("LogVornaAdmin", "Ann: refused Pathway.Challenge = nonsense (" + Error + ")"));
    // With no player given, the log says "Someone" in place of a name.
    EXPECT_FALSE(GameState->SetOverride("No.Such.Key", "1", nullptr, Error));
    EXPECT_TRUE(Log.ContainsFragment("LogVornaAdmin", "Someone: refused No.Such.Key = 1"));
    // Accepted, since the key matches without regard to case, but 2.0 equals the current 2: there
    // is no second entry and no message.
    EXPECT_TRUE(GameState->SetOverride("pathway.challenge", "2.0", Ann, Error));

    EXPECT_EQ(GameState->Overrides.size(), 1u);
    EXPECT_FLOAT_EQ(GetDefault<UVNPathwaySettings>()->Challenge, 2.0f);
    EXPECT_EQ(MessageOf(Bob), "");
}

TEST_F(FGameStateTest, ResetsPutOneKeyOrEveryKeyBack)
{
    std::string Error;
    ASSERT_TRUE(GameState->SetOverride("Pathway.Challenge", "2", Ann, Error));
    ASSERT_TRUE(GameState->SetOverride("Player.WalkSpeed", "9", Ann, Error));

    GameState->ResetOverrides("Pathway.Challenge", Ann);
    EXPECT_EQ(ListedKeys(), (std::vector<std::string>{"Player.WalkSpeed"}));
    EXPECT_EQ(MessageOf(Bob), "Admin Ann changed Pathway.Challenge back to 1");
    // The key is no longer overridden, so this reset has nothing to put back and Bob's message
    // reads as before.
    GameState->ResetOverrides("Pathway.Challenge", Ann);
    EXPECT_EQ(MessageOf(Bob), "Admin Ann changed Pathway.Challenge back to 1");

    // An empty key resets the whole list and is told as one message, not one for each setting.
    GameState->ResetOverrides("", Ann);
    EXPECT_TRUE(GameState->Overrides.empty());
    EXPECT_FALSE(IsSettingOverridden("Player.WalkSpeed"));
    EXPECT_EQ(MessageOf(Bob), "Admin Ann changed every setting back to Project Settings");
    EXPECT_TRUE(Log.ContainsFragment("LogVornaAdmin", "Ann changed every setting back to Project Settings (0 settings changed now)"));
}

TEST_F(FGameStateTest, TheWorldsCharactersPickUpAChangedSpeed)
{
    AVNCharacter* Character = Bob->GetPawn<AVNCharacter>();
    ASSERT_NE(Character, nullptr);
    std::string Error;
    ASSERT_TRUE(GameState->SetOverride("Player.WalkSpeed", "9", Ann, Error));
    // The movement speed is the setting times 100, so 9 becomes 900. Bob's character was spawned
    // before the change, so the new value has to reach existing characters too.
    EXPECT_DOUBLE_EQ(Character->GetVNMovement()->MaxWalkSpeed, 900.0);
    GameState->ResetOverrides("", Ann);
    EXPECT_DOUBLE_EQ(Character->GetVNMovement()->MaxWalkSpeed, GetDefault<UVNPlayerSettings>()->WalkSpeed * 100.0);
}

TEST(GameStateOnAClient, CopiesTheServersListAndPutsItsOwnValuesBackWhenPlayEnds)
{
    // This test stands outside the fixture and so keeps its own settings scope and log.
    FSettingsScope Settings;
    FLogCapture Log;
    GetMutableDefault<UVNPathwaySettings>()->Challenge = 1.0f;
    std::unique_ptr<FTestGame> Game = FTestGame::Builder("Overworld").NetMode(ENetMode::Client).Build();
    AVNGameState* GameState = Game->Spawn<AVNGameState>();
    // Makes this game state act as a client's copy. No network runs here, so the list is filled in
    // and OnRep_Overrides called by hand.
    GameState->SetRole(ENetRole::SimulatedProxy);
    GameState->Overrides = {{"Pathway.Challenge", "2"}, {"Player.WalkSpeed", "9"}};

    GameState->OnRep_Overrides();

    EXPECT_FLOAT_EQ(GetDefault<UVNPathwaySettings>()->Challenge, 2.0f);
    EXPECT_TRUE(GameState->HasCopiedServerSettings());
    EXPECT_TRUE(Log.ContainsFragment("LogVornaAdmin", "Copied the server's settings (2 changed there): Pathway.Challenge = 2, "
                             "Player.WalkSpeed = 9"));
    // The new list lacks Pathway.Challenge, so the client must return to its own 1 and not stay at
    // the copied 2.
    GameState->Overrides = std::vector<FVNSettingOverride>{{"Player.WalkSpeed", "9"}};
    GameState->OnRep_Overrides();
    EXPECT_FLOAT_EQ(GetDefault<UVNPathwaySettings>()->Challenge, 1.0f);

    // Player.WalkSpeed is still copied at this point, and the end of play has to put it back.
    GameState->EndPlay(EEndPlayReason::Quit);
    EXPECT_FALSE(IsSettingOverridden("Player.WalkSpeed"));
    EXPECT_FALSE(GameState->HasCopiedServerSettings());
    RestoreAllSettings();
}
