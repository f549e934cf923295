// The test game every world fixture is built with: its steps run in order,
// it ticks at its fixed delta, and it leaves every setting as it found it,
// even one a scope of its own changed first.
#include "WorldTestTypes.h"

#include "Object/DeveloperSettings.h"
#include "Object/Reflection.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A settings class of this test's own, so that changing it touches nothing else. Its default of 3
// is what must be back when the game has gone.
class UTestGameSettings : public UDeveloperSettings
{
    VN_CLASS(UTestGameSettings, UDeveloperSettings)
public:
    int32 Lives = 3;
};

// One list shared by the scope, the part and the test. It outlives a test run, so the test clears
// it first.
std::vector<std::string>& BuildLog()
{
    static std::vector<std::string> Lines;
    return Lines;
}

// Sets Lives while it lives and says when it starts and ends.
struct FLivesScope
{
    explicit FLivesScope(int32 Lives)
    {
        GetMutableDefault<UTestGameSettings>()->Lives = Lives;
        BuildLog().push_back("scope");
    }
    // Does not put Lives back itself, so the 3 read at the end has to come from the game.
    ~FLivesScope() { BuildLog().push_back("scope ends"); }
};
} // namespace

VN_IMPLEMENT_CLASS(UTestGameSettings, VN_FIELD(Lives))

TEST(TestGame, BuildsInOrderStepsAtItsDeltaAndPutsEverySettingBack)
{
    BuildLog().clear();
    {
        // Runs during Build, after the scope and before play begins; the line it logs shows both,
        // as lives 7 and not playing.
        const auto Note = [](FTestGame& Game) {
            BuildLog().push_back("part: lives " + std::to_string(GetDefault<UTestGameSettings>()->Lives) +
                                 (Game.GetWorld()->HasBegunPlay() ? ", playing" : ", not playing"));
        };
        std::unique_ptr<FTestGame> Game = FTestGame::Builder("Order")
                                              .NetMode(ENetMode::ListenServer)
                                              .Scope<FLivesScope>(7)
                                              .With(Note)
                                              .FixedDelta(0.5f)
                                              .BeginPlay()
                                              .Build();
        UWorld* World = Game->GetWorld();
        EXPECT_EQ(World->GetMapName(), "Order");
        EXPECT_EQ(World->GetNetMode(), ENetMode::ListenServer);
        EXPECT_TRUE(World->HasBegunPlay());
        EXPECT_EQ(Game->GetGameInstance(), nullptr);
        Game->Step(3);
        // Three steps of 0.5 s. Halves are exact in binary, so times can be compared with ==.
        EXPECT_EQ(World->GetTimeSeconds(), 1.5);
        EXPECT_TRUE(Game->StepUntil([&] { return World->GetTimeSeconds() >= 3.0; }));
        EXPECT_EQ(World->GetTimeSeconds(), 3.0);
        // The condition never holds, so it gives up after 2 steps and returns false; those steps
        // still count, from 3.0 to 4.0.
        EXPECT_FALSE(Game->StepUntil([] { return false; }, 2));
        EXPECT_EQ(World->GetTimeSeconds(), 4.0);
        // Changed by the test itself and not by a scope, and must be undone all the same when the
        // game is destroyed at the closing brace.
        GetMutableDefault<UTestGameSettings>()->Lives = 99;
    }
    // The last entry appears only because the game ended its scope as it was destroyed.
    EXPECT_EQ(BuildLog(), (std::vector<std::string>{"scope", "part: lives 7, not playing", "scope ends"}));
    EXPECT_EQ(GetDefault<UTestGameSettings>()->Lives, 3);
    EXPECT_TRUE(GetAllWorlds().empty());
}

TEST(TestGame, AGameInstanceIsPreparedBeforeItsWorldAndShutDownAfterIt)
{
    WorldLog().clear();
    UGameInstance* Seen = nullptr;
    {
        std::unique_ptr<FTestGame> Game =
            FTestGame::Builder()
                .WithGameInstance(nullptr, [&](UGameInstance& Instance) {
                    // Called within Build, before there is a world, so Seen is set by the time the
                    // checks below use it.
                    Seen = &Instance;
                    EXPECT_EQ(Instance.GetWorld(), nullptr);
                })
                .Build();
        ASSERT_EQ(Game->GetGameInstance(), Seen);
        EXPECT_EQ(Game->GetWorld()->GetGameInstance(), Seen);
        EXPECT_EQ(Seen->GetWorld(), Game->GetWorld());
        EXPECT_NE(Seen->GetSubsystem<URecordingInstanceSubsystem>(), nullptr);
    }
    // The deinit is logged when the game goes at the end of the block. Seen points to an instance
    // that was shut down with it, so it is not used from here on.
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"instance subsystem init", "instance subsystem deinit"}));
}
