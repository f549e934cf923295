// The shipped test-course maps load without a warning: the hub's map with its
// hub, a corridor preview, a start at the first pad and a floor close under
// it, and each course map with the one exit the hub starts the course from.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/TestCourses/VNCorridorPreview.h"
#include "Vorna/TestCourses/VNCreatureCourse.h"
#include "Vorna/TestCourses/VNMovementCourse.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"

#include "Framework/MapLoader.h"
#include "Framework/PlayerStart.h"

#include "Core/Log.h"

namespace
{
class FCourseMapTest : public FCharacterTest
{
protected:
    void Load(const std::string& Map)
    {
        std::string GameMode;
        std::string Error;
        ASSERT_TRUE(VNMaps::LoadMapIntoWorld(*World, Map, GameMode, Error)) << Map << ": " << Error;
    }
};
} // namespace

TEST_F(FCourseMapTest, TheHubsMapStartsPlayersAtTheFirstPadBesideAPreview)
{
    FLogCapture Log;
    Load("TestCourses");
    EXPECT_FALSE(Log.ContainsFragment("LogMaps", "TestCourses"));
    const AVNTestCourseHub* Hub = AVNTestCourseHub::Find(World);
    ASSERT_NE(Hub, nullptr);
    EXPECT_EQ(World->GetActorsOfClass<AVNCorridorPreview>().size(), 1u);
    const std::vector<APlayerStart*> Starts = World->GetActorsOfClass<APlayerStart>();
    ASSERT_EQ(Starts.size(), 1u);
    EXPECT_LE(FVector::Dist2D(Starts.front()->GetActorLocation(), Hub->PadAt(0)), 100.0)
        << "well inside the shipped pad range of 1.5 m";
    // A fall anywhere on the map is caught within a few seconds, not after 10 km.
    const double Floor = World->GetFloor().GetZAt(Starts.front()->GetActorLocation());
    EXPECT_GT(Floor, -3.0 * FWorldFloor::Margin);
    EXPECT_LT(Floor, Hub->GetActorLocation().Z - FWorldFloor::Margin);
}

TEST_F(FCourseMapTest, EveryShippedCourseMapHoldsOneExit)
{
    for (const char* Map : {"L_MovementCourse", "L_HazardCourse", "L_CreatureCourse"})
    {
        SCOPED_TRACE(Map);
        FLogCapture Log;
        const size_t Before = World->GetActorsOfClass<AVNTestCourseExit>().size();
        Load(Map);
        EXPECT_FALSE(Log.ContainsFragment("LogMaps", Map));
        EXPECT_EQ(World->GetActorsOfClass<AVNTestCourseExit>().size(), Before + 1);
    }
    const std::vector<AVNCorridorPreview*> Previews = World->GetActorsOfClass<AVNCorridorPreview>();
    ASSERT_EQ(Previews.size(), 1u);
    EXPECT_EQ(Previews.front()->OnlyRecipe, "Blades") << "the hazard course forces the blades";
    EXPECT_EQ(World->GetActorsOfClass<AVNCreatureCourse>().size(), 1u) << "the creature course's pens";
}
