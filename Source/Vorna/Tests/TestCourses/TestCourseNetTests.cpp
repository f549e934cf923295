// The test courses over the loopback: a player who joins after the server
// loaded two courses loads both from the hub's list, with every exit where the
// server has it, and gets the hazard course's corridor preview once, from the
// server, showing the server's corridor, and each corridor rolled after that.
#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/TestCourses/VNCorridorPreview.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/TestCourses/VNMovementCourse.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"

#include "Framework/GameModeBase.h"
#include "Framework/LevelStreamingDynamic.h"
#include "Framework/NetTestHarness.h"

#include "World/World.h"

#include "SettingsScope.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
std::vector<FVector> ExitPlaces(UWorld* World)
{
    std::vector<FVector> Places;
    for (const AVNTestCourseExit* Exit : World->GetActorsOfClass<AVNTestCourseExit>())
    {
        Places.push_back(Exit->GetActorLocation());
    }
    std::sort(Places.begin(), Places.end(), [](const FVector& A, const FVector& B) { return A.X < B.X; });
    return Places;
}

// Previews inside the course areas (the hub's map has one of its own).
std::vector<AVNCorridorPreview*> CoursePreviews(UWorld* World)
{
    std::vector<AVNCorridorPreview*> Found = World->GetActorsOfClass<AVNCorridorPreview>();
    std::erase_if(Found, [](const AVNCorridorPreview* Preview) { return Preview->GetActorLocation().X < 50000.0; });
    return Found;
}
} // namespace

TEST(TestCourseNet, ALateJoinerLoadsEveryCourseTheServerListedAndGetsItsPreviewFromTheServer)
{
    FSettingsScope Restore;
    UVNTestCourseSettings& Courses = *GetMutableDefault<UVNTestCourseSettings>();
    Courses.bTestCourses = true;
    Courses.Courses = {{"Movement", FSoftObjectPath("/Game/TestCourses/L_MovementCourse.L_MovementCourse")},
                       {"Hazards", FSoftObjectPath("/Game/TestCourses/L_HazardCourse.L_HazardCourse")}};
    Courses.CourseOriginX = 1000.0f;
    Courses.CourseSpacing = 300.0f;
    Courses.FallDepth = 30.0f;
    Courses.PadRange = 1.5f;
    FNetTestHarnessOptions Options;
    Options.Map = "TestCourses";
    Options.GameModeClass = AGameModeBase::StaticClass();
    FNetTestHarness Harness(Options);
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    AVNTestCourseHub* Hub = AVNTestCourseHub::Find(Harness.ServerWorld());
    ASSERT_NE(Hub, nullptr);
    ULevelStreamingDynamic* Movement = Hub->LoadCourse(0);
    ULevelStreamingDynamic* Hazards = Hub->LoadCourse(1);
    ASSERT_TRUE(Movement && Hazards);
    ASSERT_TRUE(Harness.StepUntil([&] { return Hub->Loaded.size() == 2; }, 30));

    Harness.AddClient("?Name=Late");
    ASSERT_TRUE(Harness.StepUntilJoined());
    UWorld* Client = Harness.ClientWorld(0);
    ASSERT_TRUE(Harness.StepUntil([&] { return ExitPlaces(Client).size() == 2 && !CoursePreviews(Client).empty(); }, 120));
    Harness.Step(10);
    const AVNTestCourseHub* ClientHub = AVNTestCourseHub::Find(Client);
    ASSERT_NE(ClientHub, nullptr);
    EXPECT_EQ(ClientHub->Loaded, Hub->Loaded);
    EXPECT_EQ(ExitPlaces(Client), ExitPlaces(Harness.ServerWorld()));
    EXPECT_EQ(ExitPlaces(Client).front(), FVector(95400.0, -1500.0, 0.0));

    const std::vector<AVNCorridorPreview*> Seen = CoursePreviews(Client);
    ASSERT_EQ(Seen.size(), 1u) << "one copy: the file's is left to the server";
    const std::vector<AVNCorridorPreview*> OnServer = CoursePreviews(Harness.ServerWorld());
    ASSERT_EQ(OnServer.size(), 1u);
    EXPECT_EQ(Seen.front()->GetLocalRole(), ENetRole::SimulatedProxy);
    EXPECT_EQ(Seen.front()->Shown, OnServer.front()->Shown);
    EXPECT_FALSE(Seen.front()->Shown.empty());
    ASSERT_NE(Seen.front()->Pathway, nullptr);
    EXPECT_TRUE(Seen.front()->Pathway->HasOpenStart()) << "the client builds the open start the server built";

    // A roll once the client has the preview: the new line and the new corridor follow it there.
    const TWeakObjectPtr<AVNPathway> OldCopy = Seen.front()->Pathway.Get();
    OnServer.front()->Reroll();
    EXPECT_TRUE(Harness.StepUntil([&] {
        return !OldCopy.IsValid() && Seen.front()->Pathway && Seen.front()->Shown == OnServer.front()->Shown;
    }, 120)) << Seen.front()->Shown.Get() << " / " << OnServer.front()->Shown.Get();
}
