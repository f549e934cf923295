// Debug drawings live for their seconds of world time; persistent ones until
// cleared; a sphere is drawn as three rings; a flood of shapes stays capped.
#include "World/DebugDraw.h"

#include "TestGame.h"

#include <gtest/gtest.h>

TEST(DebugDraw, ShapesLastTheirLifetimeOfWorldTime)
{
    // Each step adds 0.5 s of world time, so the lifetimes of 1 and 2 s below span 2 and 4 steps.
    std::unique_ptr<FTestGame> Game = FTestGame::Builder().FixedDelta(0.5f).BeginPlay().Build();
    UWorld* World = Game->GetWorld();
    UDebugDrawSubsystem* Draw = UDebugDrawSubsystem::Of(World);
    ASSERT_NE(Draw, nullptr);
    DrawDebugLine(World, FVector(0, 0, 0), FVector(1, 0, 0), FColor::Red, false, 2.0f, 0, 3.0f);
    DrawDebugLine(World, FVector(0, 0, 0), FVector(0, 1, 0), FColor::Green, true);
    DrawDebugLine(World, FVector(0, 0, 0), FVector(0, 0, 1), FColor::Blue);
    DrawDebugSphere(World, FVector(0, 0, 0), 10.0f, 8, FColor::Yellow, false, 1.0f);
    DrawDebugString(World, FVector(0, 0, 5), "Hello", FColor::White, 1.0f, true, 1.4f);
    EXPECT_EQ(Draw->Lines().size(), 3u);
    // The sphere is not among Lines(); it adds its segments only here: three rings of 8, so 3 + 24
    // = 27.
    EXPECT_EQ(Draw->LinesToDraw().size(), 3u + 3u * 8u);

    Game->Step();
    EXPECT_EQ(Draw->Lines().size(), 2u) << "a one-frame line goes at the next tick";
    EXPECT_EQ(Draw->Spheres().size(), 1u);
    // World time is now 1.5 s: past the 1 s of the sphere and the text, short of the red line's 2
    // s.
    Game->Step(2);
    EXPECT_TRUE(Draw->Spheres().empty());
    EXPECT_TRUE(Draw->Texts().empty());
    EXPECT_EQ(Draw->Lines().size(), 2u);
    // At 2.5 s the red line has gone too, which leaves the persistent green one.
    Game->Step(2);
    ASSERT_EQ(Draw->Lines().size(), 1u);
    EXPECT_EQ(Draw->Lines()[0].Color, FColor::Green);
    Game->Step(100);
    EXPECT_EQ(Draw->Lines().size(), 1u);
    Draw->Clear();
    EXPECT_TRUE(Draw->Lines().empty());

    // These lines are persistent, so only the cap can remove any. The last one drawn must be at
    // the back, so earlier lines make room for new ones.
    for (size_t K = 0; K < UDebugDrawSubsystem::MaxShapesOfAKind + 10; ++K)
    {
        DrawDebugLine(World, FVector(0, 0, 0), FVector(static_cast<double>(K), 0, 0), FColor::Red, true);
    }
    EXPECT_EQ(Draw->Lines().size(), UDebugDrawSubsystem::MaxShapesOfAKind);
    EXPECT_EQ(Draw->Lines().back().End.X, static_cast<double>(UDebugDrawSubsystem::MaxShapesOfAKind + 9));
    // Passes by returning: drawing without a world must do no harm.
    DrawDebugLine(nullptr, FVector(0, 0, 0), FVector(1, 0, 0), FColor::Red);
}
