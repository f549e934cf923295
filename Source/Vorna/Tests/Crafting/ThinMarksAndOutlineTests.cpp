// The too-thin marks and the outline tube as plain functions of a small known grid
// and the shipped settings: which cells are marked and in what colour, where the
// crosses stand, and the tube's samples, rings and heights.
#include "ForgeTestSupport.h"

#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/VNOutlineTube.h"
#include "Vorna/Crafting/VNThinMarks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A flat bar with a small pattern centred in it. A test thins one cell and looks at the lines that
// come back, two for each cross.
class FThinMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 4 cm long and 2 cm wide, 5 mm thick: columns 5 to 14 and rows 3 to 7 of the grid below.
        Pattern.Length = 0.04f;
        Pattern.Widths = {0.02f, 0.02f};
        Pattern.Thickness = 0.005f;
        Grid.Along = 20;
        Grid.Across = 11;
        Grid.Cell = 0.004f;
        // At 6 mm the bar is 1 mm over the finished thickness, which has to stay above the warning
        // limit: otherwise the untouched cells would be marked too and a single cross could not be
        // told apart.
        Grid.Thickness.assign(static_cast<size_t>(Grid.CellCount()), 0.006f);
        Grid.Sharpness.assign(static_cast<size_t>(Grid.Along), 0.0f);
        // The columns and rows named above hold only for a centred pattern: 20 columns less the 10
        // under the pattern leave 5 at each end, and 11 rows less 5 leave 3 on each side.
        ASSERT_TRUE(Forging.Settings().bCentredPattern);
    }
    float& At(int32 I, int32 J) { return Grid.Thickness[static_cast<size_t>(I + J * Grid.Along)]; }
    std::vector<FBatchedLine> Marks(bool bOnAnvil, const FTransform& BarToWorld = FTransform::Identity)
    {
        std::vector<FBatchedLine> Lines;
        Vorna::ThinMarks::Collect(Grid, Pattern, Grid.FindMetalSpan(Forging.Settings().MinThickness), bOnAnvil, Forging.Settings(),
                             BarToWorld, Lines);
        return Lines;
    }

    FShippedForging Forging;
    FVNForgePattern Pattern;
    FVNBarGrid Grid;
};

enum class EMark
{
    None,
    Amber,
    Red
};

// Both lines of a cross are taken to share a colour, so the first one decides. Every colour other
// than red counts as amber, and no lines at all means no mark.
EMark MarkOf(const std::vector<FBatchedLine>& Lines)
{
    if (Lines.empty())
    {
        return EMark::None;
    }
    EXPECT_EQ(Lines.size(), 2u) << "one cross";
    return Lines[0].Color == Vorna::ThinMarks::Red ? EMark::Red : EMark::Amber;
}
} // namespace

TEST_F(FThinMarksTest, AThinCellInsideTheOutlineIsMarkedAmberOrRedByTheLimitOfItsStation)
{
    const float Warning = Forging.Settings().ThinWarning;
    struct FCase
    {
        const char* What;
        int32 I;
        int32 J;
        float Thickness;
        EMark OnAnvil;
        EMark AtWheel;
    };
    // The finished thickness is 5 mm, so the red limit of 98 % is 4.9 mm: 4.95 mm is amber on the
    // anvil and 4.8 mm is red at both stations. Amber belongs to the anvil alone, since at the
    // wheel the metal is meant to come down to the finished thickness.
    const FCase Cases[] = {
        {"as thick as finished", 8, 5, 0.005f, EMark::Amber, EMark::None},
        {"within the warning above finished", 8, 5, 0.005f + Warning * 0.5f, EMark::Amber, EMark::None},
        {"above the warning", 8, 5, 0.005f + Warning * 1.5f, EMark::None, EMark::None},
        {"under finished, over 98 %", 9, 4, 0.00495f, EMark::Amber, EMark::None},
        {"under 98 %", 10, 6, 0.0048f, EMark::Red, EMark::Red},
        {"far too thin", 12, 7, 0.003f, EMark::Red, EMark::Red},
        {"outside the outline along", 2, 5, 0.003f, EMark::None, EMark::None},
        {"outside the outline across", 8, 9, 0.003f, EMark::None, EMark::None},
        {"a hole, not filled around", 8, 5, 0.001f, EMark::None, EMark::None},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // Filling the grid afresh removes the cell thinned by the case before, which would
        // otherwise add a second cross.
        SetUp();
        At(Case.I, Case.J) = Case.Thickness;
        EXPECT_EQ(MarkOf(Marks(true)), Case.OnAnvil) << "on the anvil";
        EXPECT_EQ(MarkOf(Marks(false)), Case.AtWheel) << "at the wheel";
    }
    Forging.Settings().bThinWarning = false;
    // This thickness was red in the table above, so an empty result can only come from the switch.
    At(10, 6) = 0.003f;
    EXPECT_TRUE(Marks(true).empty()) << "the warning switched off";
}

TEST_F(FThinMarksTest, ACrossStandsOnTheCellsTopFaceInFrontCarriedIntoTheWorld)
{
    // At 4 mm the top face is 2 mm above the bar's middle plane, and the cross floats 0.5 mm over
    // it, which makes 0.25 cm in all.
    At(10, 4) = 0.004f;
    // The quarter turn and the shift together show up a cross that is left in the bar's frame or
    // is only moved and not turned.
    const FTransform BarToWorld(FRotator(0.0, 90.0, 0.0), FVector(100.0, 0.0, 50.0));
    const std::vector<FBatchedLine> Lines = Marks(true, BarToWorld);
    ASSERT_EQ(Lines.size(), 2u);
    // Column 10 is 0.2 cm along, row 4 0.4 cm across (the mesh's y runs opposite); 0.12 cm half-size.
    const FVector Centre(0.2, 0.4, 50.0 * 0.004 + 0.05);
    // The ends go in pairs, 0 with 1 and 2 with 3, one pair for each diagonal. The loop below
    // relies on that order.
    const FVector Ends[4] = {Centre + FVector(-0.12, -0.12, 0), Centre + FVector(0.12, 0.12, 0), Centre + FVector(-0.12, 0.12, 0),
                             Centre + FVector(0.12, -0.12, 0)};
    for (int32 Index = 0; Index < 2; ++Index)
    {
        EXPECT_TRUE(Lines[Index].Start.Equals(BarToWorld.TransformPosition(Ends[Index * 2]), 1e-4)) << Lines[Index].Start.ToString();
        EXPECT_TRUE(Lines[Index].End.Equals(BarToWorld.TransformPosition(Ends[Index * 2 + 1]), 1e-4)) << Lines[Index].End.ToString();
        EXPECT_EQ(Lines[Index].DepthPriority, 1) << "drawn in front";
        EXPECT_FLOAT_EQ(Lines[Index].Thickness, 0.1f);
    }
}

TEST(OutlineTube, SamplesRingsAndHeightsFollowThePatternAndTheOffset)
{
    FShippedForging Forging;
    UVNForgingSettings& Settings = Forging.Settings();
    struct FLength
    {
        float Length;
        int32 Samples;
    };
    // There are 400 samples to the metre, held between 64 and 400: 0.1 m would give 40 and is
    // raised to 64, 0.83 m gives 332, and 2 m would give 800 and is cut to 400.
    for (const FLength Case : {FLength{0.1f, 64}, FLength{0.5f, 200}, FLength{0.83f, 332}, FLength{2.0f, 400}})
    {
        EXPECT_EQ(Vorna::OutlineTube::SamplesFor(Case.Length), Case.Samples) << Case.Length;
    }

    FVNForgePattern Pattern;
    Pattern.Length = 0.5f;
    Pattern.Widths = {0.02f, 0.04f};
    Pattern.Thickness = 0.005f;
    const double OriginX = -0.1;
    const double OriginY = 0.01;
    struct FOffset
    {
        float Offset;
        float Thickness;
    };
    // A negative offset asks for the finished thickness plus the grinding allowance. Any other is
    // taken off the finished thickness: 5 mm less 1 mm gives 4 mm, while 5 mm less 10 mm would be
    // negative and is held at 0.2 mm.
    for (const FOffset Case : {FOffset{-1.0f, 0.005f + Settings.GrindAllowance}, FOffset{0.001f, 0.004f}, FOffset{0.01f, 0.0002f}})
    {
        SCOPED_TRACE(Case.Offset);
        FVNOutlineTube Tube;
        Vorna::OutlineTube::Build(Pattern, OriginX, OriginY, Case.Offset, Settings, Tube);
        // Two loops (top, bottom) of 2 x 201 rings, four corners each, eight triangles per ring.
        const size_t Rings = 2 * 2 * 201;
        // Half a metre has 200 samples and so 201 rings a side, which makes 804 rings, 3216
        // vertices and 19296 indices. Eight triangles for every ring, the last included, means
        // that each loop is closed.
        ASSERT_EQ(Tube.Vertices.size(), Rings * 4);
        EXPECT_EQ(Tube.Triangles.size(), Rings * 8 * 3);
        for (const int32 Index : Tube.Triangles)
        {
            ASSERT_LT(static_cast<size_t>(Index), Tube.Vertices.size());
        }
        // The first ring of each loop sits at the handle end on the pattern's +y side, mid-height of its face.
        for (const size_t Loop : {size_t(0), Rings / 2})
        {
            // Loop is the number of a ring, not of a loop: ring 0 starts the top loop and ring 402
            // the bottom one, whose height is negative.
            const double Side = Loop == 0 ? 1.0 : -1.0;
            FVector Centre(0, 0, 0);
            for (size_t Corner = 0; Corner < 4; ++Corner)
            {
                Centre += Tube.Vertices[Loop * 4 + Corner] * 0.25;
            }
            // The mean of the four corners is the ring's centre, free of the tube's own width.
            // Here it is at X -10 cm and Y -2 cm: half of the 2 cm width plus the 1 cm origin,
            // with the sign turned for the mesh.
            const FVector Expected(OriginX * 100.0, -(0.01 + OriginY) * 100.0, 50.0 * Side * Case.Thickness);
            EXPECT_TRUE(Centre.Equals(Expected, 1e-4)) << Centre.ToString();
            const double Radius = Settings.OutlineWidth * 0.05;
            // The ring is a square with half side Radius, so a corner lies the square root of two
            // times as far from the centre.
            EXPECT_NEAR(FVector::Dist(Tube.Vertices[Loop * 4], Centre), Radius * std::sqrt(2.0), 1e-5) << "the tube's thickness";
        }
        // Half way round each loop the tube has come to the tip and gone back along the other side.
        const FVector Tip = Tube.Vertices[201 * 4];
        // Ring 201 is the first on the way back, at X 40 cm and Y 1 cm. One corner is read here
        // instead of the centre, hence the wide tolerance.
        EXPECT_NEAR(Tip.X, (0.5 + OriginX) * 100.0, 0.2);
        EXPECT_NEAR(Tip.Y, -(OriginY - 0.02) * 100.0, 0.2);
    }
}
