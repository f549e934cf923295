// The movement course's layout at its default sizes (where each row's blocks,
// bars and walls stand, what each sign says and where), a course with empty
// rows, and the exit pad.
#include "CoursePieces.h"

#include "Settings/SettingsTestSupport.h"

#include "Vorna/TestCourses/VNMovementCourse.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
using namespace Vorna::CourseTest;

// The tests read the layout back from the spawned components and compare it with tables of
// expected numbers. The course stands at the origin and its rows run along X at Y 0, 1000, 2000
// and 3000, so a row is picked out by its Y alone.
class FMovementCourseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = Worlds.Make(ENetMode::Standalone);
        World->BeginPlay();
    }
    // A course whose rows are set before it is built.
    AVNMovementCourse* SpawnCourse(const std::function<void(AVNMovementCourse&)>& Arrange = {})
    {
        FActorSpawnParameters Params;
        // Pieces are built once, during initialisation. Without deferring, they would already
        // stand at the default sizes when Arrange changes the lists, and the change would have no
        // effect.
        Params.bDeferConstruction = true;
        auto* Course = World->SpawnActor<AVNMovementCourse>(AVNMovementCourse::StaticClass(), FTransform(), Params);
        // Calling an empty std::function throws, so a caller who wants the default course simply
        // passes nothing.
        if (Arrange)
        {
            Arrange(*Course);
        }
        World->FinishSpawning(Course, FTransform());
        return Course;
    }
    // The boxes of the row along Y = RowY (posts included when they stand within 300 cm), by X.
    static std::vector<FBoxPiece> Row(const AVNGreyBox& Actor, double RowY)
    {
        std::vector<FBoxPiece> Found;
        for (const FBoxPiece& Box : BoxesOf(Actor))
        {
            // Rows are 1000 cm apart, so a band of 300 cm to either side takes in a bar's posts
            // without reaching the next row.
            if (std::abs(Box.Centre.Y - RowY) < 300.0)
            {
                Found.push_back(Box);
            }
        }
        // A bar and its posts share the same X. The stable sort keeps such pieces in the order in
        // which they were found.
        std::stable_sort(Found.begin(), Found.end(), [](const FBoxPiece& A, const FBoxPiece& B) { return A.Centre.X < B.Centre.X; });
        return Found;
    }

    FTestWorlds Worlds;
    UWorld* World = nullptr;
};

TEST_F(FMovementCourseTest, TheGapRowOpensGapsOfEachWidthBetweenBlocksOfEqualHeight)
{
    const std::vector<FBoxPiece> Gaps = Row(*SpawnCourse(), 0.0);
    // The start block and the run-up come first, then eight landing blocks 400 cm wide. Each
    // centre is the one before plus 400 plus the gap: after 1000 and a 3 m gap comes 1000 + 400 +
    // 300 = 1700, and after a 4 m gap 2500.
    const double Centres[] = {-200, 300, 1000, 1700, 2500, 3400, 4400, 5600, 7000, 8600};
    ASSERT_EQ(Gaps.size(), std::size(Centres));
    for (size_t Index = 0; Index < Gaps.size(); ++Index)
    {
        SCOPED_TRACE(Index);
        EXPECT_DOUBLE_EQ(Gaps[Index].Centre.X, Centres[Index]);
        // The start block is half as high as the others, which makes it a step up to the run-up.
        EXPECT_NEAR(Gaps[Index].Centre.Z + Gaps[Index].Size.Z * 0.5, Index == 0 ? 50.0 : 100.0, 1e-6) << "block top";
    }
    EXPECT_NEAR(Gaps.back().Centre.X + Gaps.back().Size.X * 0.5, 8800.0, 1e-6) << "the row's end";
    // The opening between each pair of landing blocks is the sign's width.
    const float Widths[] = {2, 3, 4, 5, 6, 8, 10, 12};
    for (size_t Gap = 0; Gap < std::size(Widths); ++Gap)
    {
        // The start block at index 0 has no gap after it, so gap 0 lies between blocks 1 and 2.
        // The run-up ends at 600 and the first landing block begins at 800, which gives the 200 cm
        // of the 2 m sign.
        const FBoxPiece& Before = Gaps[Gap + 1];
        const FBoxPiece& After = Gaps[Gap + 2];
        const double Opening = (After.Centre.X - After.Size.X * 0.5) - (Before.Centre.X + Before.Size.X * 0.5);
        EXPECT_NEAR(Opening, Widths[Gap] * 100.0, 1e-6) << "gap " << Gap;
    }
}

TEST_F(FMovementCourseTest, LedgesRiseAlongTheirRowAndBarsLeaveTheirClearance)
{
    AVNMovementCourse* Course = SpawnCourse();
    const std::vector<FBoxPiece> Ledges = Row(*Course, 1000.0);
    const double Heights[] = {1, 1.5, 2, 2.5, 3, 3.5};
    ASSERT_EQ(Ledges.size(), std::size(Heights));
    for (size_t Index = 0; Index < Ledges.size(); ++Index)
    {
        // The ledges' centres are 800 cm apart whatever their heights, from 800 for the first to
        // 4800 for the sixth.
        EXPECT_DOUBLE_EQ(Ledges[Index].Centre.X, 800.0 + 800.0 * Index);
        EXPECT_NEAR(Ledges[Index].Centre.Z - Ledges[Index].Size.Z * 0.5, 0.0, 1e-6) << "stands on the floor";
        // The heights are listed in metres and the boxes measured in cm. A tolerance leaves room
        // for the rounding of float sizes.
        EXPECT_NEAR(Ledges[Index].Size.Z, Heights[Index] * 100.0, 1e-4);
    }
    struct FBar
    {
        double X;
        double Underside;
        double PostHeight;
    };
    // The underside is the clearance a character has to fit through. The posts reach 30 cm above
    // it: 150 + 30 = 180 and 120 + 30 = 150.
    const FBar Bars[] = {{1200, 150, 180}, {1800, 120, 150}};
    const std::vector<FBoxPiece> BarRow = Row(*Course, 2000.0);
    // Three pieces are expected for each bar: the bar itself and a post at either end.
    ASSERT_EQ(BarRow.size(), 3 * std::size(Bars));
    for (const FBar& Bar : Bars)
    {
        SCOPED_TRACE(Bar.X);
        for (const FBoxPiece& Piece : BarRow)
        {
            if (Piece.Centre.X != Bar.X)
            {
                continue;
            }
            // The bar is centred on the row's line and its posts stand to the sides of it, so Y
            // tells which of the two checks applies.
            if (Piece.Centre.Y == 2000.0)
            {
                EXPECT_NEAR(Piece.Centre.Z - Piece.Size.Z * 0.5, Bar.Underside, 1e-4);
            }
            else
            {
                EXPECT_NEAR(Piece.Size.Z, Bar.PostHeight, 1e-4);
                EXPECT_NEAR(Piece.Centre.Z - Piece.Size.Z * 0.5, 0.0, 1e-4) << "post on the floor";
            }
        }
    }
}

TEST_F(FMovementCourseTest, OnlyTheThreeGreenWallsAreClimbable)
{
    AVNMovementCourse* Course = SpawnCourse();
    const std::vector<FBoxPiece> Climb = Row(*Course, 3000.0);
    struct FWall
    {
        double X;
        double Top;
        bool bClimbable;
    };
    // The last two entries belong together: the piece at 2725 is the overhang of the wall at 2750.
    // It is set 25 cm nearer the start, tops out 30 cm higher and can't be climbed, so a climber
    // has to get past it.
    const FWall Walls[] = {{750, 600, true}, {1750, 1200, true}, {2725, 630, false}, {2750, 600, true}};
    ASSERT_EQ(Climb.size(), std::size(Walls));
    for (size_t Index = 0; Index < Climb.size(); ++Index)
    {
        SCOPED_TRACE(Index);
        EXPECT_DOUBLE_EQ(Climb[Index].Centre.X, Walls[Index].X);
        EXPECT_NEAR(Climb[Index].Centre.Z + Climb[Index].Size.Z * 0.5, Walls[Index].Top, 1e-4);
        EXPECT_EQ(Climb[Index].bClimbable, Walls[Index].bClimbable);
    }
    const std::vector<FBoxPiece> All = BoxesOf(*Course);
    // The count covers the whole course and not just this row, so a ledge, bar or gap block that
    // became climbable would fail here.
    EXPECT_EQ(std::count_if(All.begin(), All.end(), [](const FBoxPiece& Box) { return Box.bClimbable; }), 3);
}

TEST_F(FMovementCourseTest, EverySignSaysItsSizeWhereItsObstacleIs)
{
    AVNMovementCourse* Course = SpawnCourse();
    struct FSign
    {
        const char* Text;
        FVector Location;
        float Size;
        FColor Colour;
    };
    const FColor Yellow(255, 255, 0, 255);
    const FColor White(255, 255, 255, 255);
    // Gap signs hang over the middle of their gap: the 2 m gap runs from 600 to 800, so its sign
    // is at 700. Ledge signs are 205 cm before the ledge's centre and 60 cm above its top: for 1.5
    // m that is 1600 - 205 = 1395 and 150 + 60 = 210.
    const FSign Signs[] = {
        {"MOVEMENT COURSE", FVector(-300, 1500, 820), 120, FColor(120, 220, 255, 255)},
        {"Shift sprint   Space jump, mantle (hold it in the air to catch a ledge or wall)   Alt roll   Ctrl crouch, slide",
         FVector(-300, 1500, 700), 36, White},
        {"On a green wall: W up, S down, A and D across, Space jump off, Ctrl let go", FVector(-300, 1500, 640), 36, White},
        {"GAPS", FVector(-100, 0, 420), 70, White},
        {"2 m", FVector(700, 0, 350), 80, Yellow},
        {"12 m", FVector(7800, 0, 350), 80, Yellow},
        {"LEDGES", FVector(-100, 1000, 420), 70, White},
        {"1.5 m", FVector(1395, 1000, 210), 80, Yellow},
        {"3.5 m", FVector(4595, 1000, 410), 80, Yellow},
        {"LOW BARS", FVector(-100, 2000, 420), 70, White},
        {"1.2 m clear", FVector(1780, 2000, 210), 60, Yellow},
        {"CLIMB", FVector(-100, 3000, 420), 70, White},
        {"Climb 12 m", FVector(1595, 3000, 250), 70, Yellow},
        {"Climb 6 m, 0.5 m overhang", FVector(2540, 3000, 250), 60, Yellow},
    };
    for (const FSign& Sign : Signs)
    {
        SCOPED_TRACE(Sign.Text);
        // The label is looked up by its exact text, so a sign with a different wording or number
        // format counts as missing.
        const UTextRenderComponent* Label = LabelWithText(*Course, Sign.Text);
        ASSERT_NE(Label, nullptr);
        EXPECT_TRUE(Label->GetRelativeLocation().Equals(Sign.Location, 1e-3)) << Label->GetRelativeLocation().ToString();
        EXPECT_FLOAT_EQ(Label->WorldSize, Sign.Size);
        EXPECT_EQ(Label->TextRenderColor, Sign.Colour);
        EXPECT_DOUBLE_EQ(Label->GetRelativeRotation().Yaw, 180.0);
    }
}

TEST_F(FMovementCourseTest, EmptyRowsKeepOnlyTheirTitlesAndTheGapRowsStart)
{
    // Only these three lists can be emptied here. The climbing walls are not among them, so their
    // signs still count towards the total below.
    AVNMovementCourse* Course = SpawnCourse([](AVNMovementCourse& Empty) {
        Empty.Gaps.clear();
        Empty.Ledges.clear();
        Empty.Bars.clear();
    });
    // The start and the run-up don't depend on the list of gaps. The landing blocks do, one for
    // each gap.
    EXPECT_EQ(Row(*Course, 0.0).size(), 2u) << "start and run-up";
    EXPECT_TRUE(Row(*Course, 1000.0).empty());
    EXPECT_TRUE(Row(*Course, 2000.0).empty());
    for (const char* Title : {"GAPS", "LEDGES", "LOW BARS", "CLIMB"})
    {
        EXPECT_NE(LabelWithText(*Course, Title), nullptr) << Title;
    }
    // The help takes two labels, so the sum is 1 title + 2 help lines + 4 row titles + 3 climb
    // signs = 10.
    EXPECT_EQ(Course->GetComponentsByClass<UTextRenderComponent>().size(), 10u) << "the course's title and help, four row titles, three climb signs";
}

TEST_F(FMovementCourseTest, AnOverlongRowIsCutAtItsBound)
{
    AVNMovementCourse* Course = SpawnCourse([](AVNMovementCourse& Long) {
        // Four times the bound is well past it. The row is expected to keep its first entries and
        // drop the rest, not to come out empty.
        Long.Ledges.assign(AVNMovementCourse::MaxRowLength * 4, 1.0f);
    });
    EXPECT_EQ(Row(*Course, 1000.0).size(), AVNMovementCourse::MaxRowLength);
}

TEST_F(FMovementCourseTest, TheExitIsAPadWithASignFacingTheOtherWay)
{
    auto* Exit = World->SpawnActor<AVNTestCourseExit>(AVNTestCourseExit::StaticClass(), FTransform());
    ASSERT_NE(Exit, nullptr);
    const auto Meshes = Exit->GetComponentsByClass<UStaticMeshComponent>();
    // The assertion comes before the first element is read, as an exit without its pad would leave
    // the array empty.
    ASSERT_EQ(Meshes.size(), 1u);
    EXPECT_EQ(Meshes[0]->GetStaticMesh()->GetShape(), EBasicShape::Cylinder);
    EXPECT_TRUE(Meshes[0]->GetRelativeLocation().Equals(FVector(0, 0, 2), 1e-9));
    EXPECT_TRUE(Meshes[0]->GetRelativeScale3D().Equals(FVector(2, 2, 0.1), 1e-6));
    const UTextRenderComponent* Sign = LabelWithText(*Exit, "E: back to the main map");
    ASSERT_NE(Sign, nullptr);
    EXPECT_TRUE(Sign->GetRelativeLocation().Equals(FVector(0, 0, 250), 1e-9));
    // The course's own signs are turned by 180 degrees and this one by 0, so it is read from the
    // opposite side.
    EXPECT_DOUBLE_EQ(Sign->GetRelativeRotation().Yaw, 0.0);
    EXPECT_EQ(Sign->TextRenderColor, FColor(200, 160, 255, 255));
}
} // namespace
