// Barriers: the rise and the sinking, health and breaking, the hit flash and
// the pulse, blocking the corridor, and the same over the loopback, where a
// client that arrives late sees the wall risen as far as the server has it.
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNBarrier.h"

#include "Framework/NetTestHarness.h"
#include "Render/LightComponents.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMeshComponent.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "SettingsScope.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Short enough to step through, and long enough that the sink, which takes half of it, can be
// checked just before and just after its end.
constexpr float RiseSeconds = 2.0f;
constexpr float Height = 400.0f;

class FBarrierTest : public ::testing::Test
{
protected:
    // Changes the shared default settings object, so it has to run before a barrier is spawned;
    // Settings puts the old value back when the fixture is destroyed.
    void SetUp() override { GetMutableDefault<UVNPathwaySettings>()->BarrierRiseSeconds = RiseSeconds; }

    // Height of the wall's middle above the barrier's base. With a 400 cm wall, -200 puts its top
    // level with the base and 200 puts its bottom there.
    static double WallCentre(const AVNBarrier& Barrier) { return Barrier.Wall->GetRelativeLocation().Z; }
    static FLinearColor TintColour(const AVNBarrier& Barrier)
    {
        FLinearColor Colour;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. If the read fails, the test is marked failed and carries on with Colour
        // as it stands.
        EXPECT_TRUE(Barrier.Tint && Barrier.Tint->GetVectorParameterValue("Color", Colour));
        return Colour;
    }

    // From before SetUp's rise time to after the test.
    FSettingsScope Settings;
};

class FLocalBarrierTest : public FBarrierTest
{
protected:
    void SetUp() override
    {
        // GoogleTest runs just the most derived SetUp, so the rise time is set only if this call
        // is made, and it comes before the spawn below.
        FBarrierTest::SetUp();
        Game = FTestGame::Builder("BarrierTest").BeginPlay().Build();
        World = Game->GetWorld();
        Barrier = Game->Spawn<AVNBarrier>(FTransform(FVector(0, 0, 0)));
        // 12 m wide, 4 m high, 50 health: the sizes and health the tests below count from.
        Barrier->Configure(1200.0f, Height, 50.0f);
    }
    // World and Barrier are plain pointers into the game and must not be used after this.
    void TearDown() override { Game.reset(); }
    void Advance(float Seconds)
    {
        // Ticks the barrier by hand in steps of at most 0.05 s without ticking the world; the last
        // step is whatever is left. The 1e-4 bound keeps a float remainder from adding one more
        // tiny tick.
        for (float Left = Seconds; Left > 1e-4f; Left -= 0.05f)
        {
            Barrier->Tick(std::min(Left, 0.05f));
        }
    }
    bool BlocksASweepAlongTheCorridor() const
    {
        FHitResult Hit;
        // A 30 cm sphere goes down the middle at 100 cm height, so its lowest point is at 70 cm:
        // it clears a wall still sunk in the floor and hits one that has risen.
        return UCollisionScene::Get(World)->SweepSingleByChannel(Hit, FVector(-1000, 0, 100), FVector(1000, 0, 100), FQuat::Identity,
                                                                 ECollisionChannel::Pawn, FCollisionShape::MakeSphere(30.0));
    }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    AVNBarrier* Barrier = nullptr;
};

TEST_F(FLocalBarrierTest, RisesOutOfTheFloorEasingOut)
{
    // The mesh is 100 cm a side at scale 1, so 12 and 4 are the 1200 and 400 given to Configure,
    // and 0.6 is a thickness of 60 cm.
    EXPECT_EQ(Barrier->Wall->GetRelativeScale3D(), FVector(0.6, 12.0, 4.0));
    // The glow is already at mid-height while the wall is still below the floor.
    EXPECT_EQ(Barrier->Glow->GetRelativeLocation(), FVector(-150.0, 0.0, Height / 2));
    EXPECT_NEAR(WallCentre(*Barrier), -Height / 2, 0.01) << "top at the base";
    Advance(RiseSeconds / 2);
    // Halfway in time the wall has covered 1 - 0.5 * 0.5 = 0.75 of its 400 cm: -200 + 300 = 100. A
    // steady rise would be at 0 here.
    EXPECT_NEAR(WallCentre(*Barrier), 0.25 * Height, 0.5);
    // Makes 3 s in all, one more than the rise takes, so this also shows that the wall stops at
    // its full height.
    Advance(RiseSeconds);
    EXPECT_NEAR(WallCentre(*Barrier), Height / 2, 0.01) << "bottom at the base";
    EXPECT_TRUE(BlocksASweepAlongTheCorridor());

    // The numbers are the same as in SetUp, so the call alone is enough to send the wall back
    // down.
    Barrier->Configure(1200.0f, Height, 50.0f);
    EXPECT_NEAR(WallCentre(*Barrier), -Height / 2, 0.01) << "a new size starts the rise over";
}

TEST_F(FLocalBarrierTest, HealthIsAtLeastOne)
{
    EXPECT_EQ(Barrier->HealthComp->Max, 50.0f);
    // Configuring again replaces both values, so Current drops from 50 to 1 along with Max.
    Barrier->Configure(1200.0f, Height, 0.0f);
    EXPECT_EQ(Barrier->HealthComp->Max, 1.0f);
    EXPECT_EQ(Barrier->HealthComp->Current, 1.0f);
}

TEST_F(FLocalBarrierTest, AHitFlashesThenThePulseReturns)
{
    Advance(0.1f);
    const FLinearColor Before = TintColour(*Barrier);
    // Scaling every channel by one factor leaves the ratio of blue to red unchanged, wherever in
    // the pulse the colour is read.
    EXPECT_NEAR(Before.B / Before.R, AVNBarrier::Colour.B / AVNBarrier::Colour.R, 1e-4) << "the pulse scales the colour";
    EXPECT_GE(Before.A, 0.7f);
    EXPECT_LE(Before.A, 1.0f);
    Barrier->HealthComp->ApplyDamage(5.0f, nullptr);
    // No tick comes between the damage and this check: the hit itself sets the colour.
    EXPECT_EQ(TintColour(*Barrier), AVNBarrier::FlashColour);
    // The flash outlasts one tick of 0.05 s and is over by the second, so it lasts about 0.1 s.
    Barrier->Tick(0.05f);
    EXPECT_EQ(TintColour(*Barrier), AVNBarrier::FlashColour);
    Barrier->Tick(0.05f);
    EXPECT_NE(TintColour(*Barrier), AVNBarrier::FlashColour);
    EXPECT_EQ(Barrier->HealthComp->Current, 45.0f);
}

TEST_F(FLocalBarrierTest, BrokenItStopsBlockingSinksAndGoes)
{
    // The wall must be fully up first, both for the sweep to hit it and for the sink to start from
    // 200.
    Advance(RiseSeconds);
    ASSERT_TRUE(BlocksASweepAlongTheCorridor());
    Barrier->HealthComp->ApplyDamage(1000000.0f, nullptr);
    // These three hold before the next tick, so a broken barrier opens the corridor at once, while
    // its wall is still to sink.
    EXPECT_FALSE(Barrier->IsStanding());
    EXPECT_FALSE(BlocksASweepAlongTheCorridor());
    EXPECT_FALSE(Barrier->Glow->IsVisible());
    Advance(RiseSeconds / 2 - 0.1f);
    EXPECT_FALSE(Barrier->IsActorBeingDestroyed());
    // After 0.9 s of the 1 s sink the centre is below -160, so at least 360 of the 400 cm are
    // behind it.
    EXPECT_LT(WallCentre(*Barrier), -0.4 * Height);
    Advance(0.2f);
    EXPECT_TRUE(Barrier->IsActorBeingDestroyed()) << "gone after half the rise time";
}

class FNetBarrierTest : public FBarrierTest
{
protected:
    void SetUp() override
    {
        FBarrierTest::SetUp();
        FNetTestHarnessOptions Options;
        Options.Map = "MainMenu";
        Harness = std::make_unique<FNetTestHarness>(Options);
        // A fatal failure in SetUp skips the test body, so the tests can use the harness and the
        // joined client without checking again.
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient();
        ASSERT_TRUE(Harness->StepUntilJoined());
    }
    void TearDown() override { Harness.reset(); }
    AVNBarrier* ClientBarrier(int32 Client) const
    {
        const UWorld* World = Harness->ClientWorld(Client);
        const std::vector<AVNBarrier*> Found = World ? World->GetActorsOfClass<AVNBarrier>() : std::vector<AVNBarrier*>();
        // Looks the barrier up afresh on each call and gives null when the client has no world or
        // no barrier, so a wait can poll it before the actor arrives and after it goes.
        return Found.empty() ? nullptr : Found.front();
    }

    std::unique_ptr<FNetTestHarness> Harness;
};

TEST_F(FNetBarrierTest, HealthFlashAndBreakReachTheClient)
{
    AVNBarrier* Server = Harness->ServerWorld()->SpawnActor<AVNBarrier>(FTransform(FVector(0, 0, 0)));
    Server->Configure(1200.0f, Height, 30.0f);
    // Waits for the health maximum as well as the actor, since the copy may exist before the
    // values from Configure reach it.
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientBarrier(0) && ClientBarrier(0)->HealthComp->Max == 30.0f; }));
    AVNBarrier* Client = ClientBarrier(0);
    EXPECT_EQ(Client->Wall->GetRelativeScale3D(), FVector(0.6, 12.0, 4.0));

    Server->HealthComp->ApplyDamage(10.0f, nullptr);
    ASSERT_TRUE(Harness->StepUntil([&] { return Client->HealthComp->Current == 20.0f; }));
    // Has to be read as soon as the drop to 20 arrives: the flash runs out after about 0.1 s.
    EXPECT_GT(Client->GetFlashLeft(), 0.0f) << "the client flashes on the replicated drop";

    // Turns the two seconds of the rise into frames, so the wall is up before it is broken.
    Harness->Step(static_cast<int32>(RiseSeconds / Harness->GetFixedDelta()));
    Server->HealthComp->ApplyDamage(100.0f, nullptr);
    ASSERT_TRUE(Harness->StepUntil([&] { return Client->bDown; }, 10));
    EXPECT_EQ(Client->Wall->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Client->Glow->IsVisible());
    // Asks the lookup again because Client may no longer point to a live actor once the destroy
    // has arrived.
    EXPECT_TRUE(Harness->StepUntil([&] { return ClientBarrier(0) == nullptr; }, 200)) << "destroyed on the server, gone on the client";
}

TEST_F(FNetBarrierTest, ALateClientSeesTheWallRisenAsFarAsTheServer)
{
    AVNBarrier* Server = Harness->ServerWorld()->SpawnActor<AVNBarrier>(FTransform(FVector(0, 0, 0)));
    Server->Configure(1200.0f, Height, 30.0f);
    // 1.5 s of the 2 s rise pass before the client joins.
    Harness->Step(static_cast<int32>(RiseSeconds * 0.75f / Harness->GetFixedDelta()));
    const int32 Late = Harness->AddClient("?Name=Late");
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientBarrier(Late) != nullptr; }));
    // Compared with the server's clock as it is now, not with 1.5 s, because the wall goes on
    // rising during the join.
    EXPECT_NEAR(ClientBarrier(Late)->GetRiseClock(), Server->GetRiseClock(), 0.25f);
    // At 1.5 s the eased rise has covered 1 - 0.25 * 0.25 = 0.9375 of the way, a centre of 175,
    // well over the 120 asked for. A rise begun afresh on the client would still be near -200.
    EXPECT_GT(WallCentre(*ClientBarrier(Late)), 0.3 * Height);
}
} // namespace
