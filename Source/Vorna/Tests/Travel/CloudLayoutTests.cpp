// The cloud tunnel's layout: section sizes and places for pack and own clouds,
// the shells around them, and the sizes refused or coarsened before they reach
// the renderer.
#include "Vorna/Travel/Planning/VNCloudLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A one-player corridor 6 m wide and 5 m high with own clouds 20 m long and 12 m across.
FVNCloudInputs OwnClouds(float LengthCm)
{
    FVNCloudInputs In;
    // Length, width, height and voxel size are in centimetres; the fields ending in M are in
    // metres.
    In.Length = LengthCm;
    In.Width = 600.0f;
    In.Height = 500.0f;
    In.SectionLengthM = 20.0f;
    In.CloudWidthM = 12.0f;
    In.VoxelSize = 6.0f;
    // The same size as the corridor above, so the clouds keep their given 12 m until a test
    // changes Width, Height or LowestFloor.
    In.OneWidthM = 6.0f;
    In.OneHeightM = 5.0f;
    return In;
}

// Pack clouds whose texture spans 40 x 68 x 30 voxels, a metre each.
FVNCloudInputs PackClouds(float LengthCm, float Overlap)
{
    FVNCloudInputs In;
    In.Length = LengthCm;
    In.Width = 600.0f;
    In.Height = 500.0f;
    In.bPack = true;
    // The texture's long side is Y, so a section is 6800 cm long, 4000 wide and 3000 high at the
    // scale below.
    In.PackMax = FVector(40.0, 68.0, 30.0);
    In.PackScale = 100.0f;
    In.Overlap = Overlap;
    return In;
}

TEST(CloudLayout, OwnSectionsRunEndToEndPastTheExitInsideLongShells)
{
    FVNCloudLayout Out;
    ASSERT_TRUE(Vorna::Corridor::LayOutClouds(OwnClouds(13000.0f), Out));
    // 13000 / 2000 is 6.5, rounded up to 7, so the last section ends at 14000, 10 m past the exit.
    ASSERT_EQ(Out.Centres.size(), 7u) << "130 m in 20 m sections";
    for (size_t Index = 0; Index < Out.Centres.size(); ++Index)
    {
        // Sections touch without overlap: the first is centred half a section in, at 1000, and the
        // last on 13000.
        EXPECT_FLOAT_EQ(Out.Centres[Index], 1000.0f + 2000.0f * static_cast<float>(Index));
        EXPECT_FLOAT_EQ(Out.Rolls[Index], 0.0f);
    }
    EXPECT_FLOAT_EQ(Out.SectionWidth, 1200.0f);
    EXPECT_FLOAT_EQ(Out.CentreZ, 250.0f);
    // 2000 / 6 is 333.3, rounded up to whole voxels. The scale checked next shrinks from 6 to
    // about 5.99 so that 334 of them span exactly 2000.
    EXPECT_EQ(Out.VoxelsX, 334) << "20 m every 6 cm";
    EXPECT_DOUBLE_EQ(Out.VolumeScale.X, 2000.0f / 334.0f);
    // Half of a 2000 x 1200 x 1200 section back on each axis.
    EXPECT_EQ(Out.VolumeLocation, FVector(-1000.0, -600.0, -600.0)) << "centred on its pivot";
    struct FShell { FVector Centre; FVector Size; };
    // Two sides, top, bottom, then the two ends, each 50 thick. The clouds reach 600 to each side
    // and the side shells begin at 700, a gap of 100; top and bottom keep the same gap and are
    // 1500 wide to cover the sides' outer faces. The long shells run from -700 to 13700, past the
    // end shells, whose inner faces stand 200 beyond entrance and exit.
    const FShell Expected[6] = {
        {FVector(6500.0, -725.0, 250.0), FVector(14400.0, 50.0, 1400.0)},
        {FVector(6500.0, 725.0, 250.0), FVector(14400.0, 50.0, 1400.0)},
        {FVector(6500.0, 0.0, 975.0), FVector(14400.0, 1500.0, 50.0)},
        {FVector(6500.0, 0.0, -475.0), FVector(14400.0, 1500.0, 50.0)},
        {FVector(-225.0, 0.0, 250.0), FVector(50.0, 1400.0, 1400.0)},
        {FVector(13225.0, 0.0, 250.0), FVector(50.0, 1400.0, 1400.0)},
    };
    for (size_t Index = 0; Index < 6; ++Index)
    {
        EXPECT_EQ(Out.Shells[Index].Centre, Expected[Index].Centre) << "shell " << Index;
        EXPECT_EQ(Out.Shells[Index].Size, Expected[Index].Size) << "shell " << Index;
    }
}

TEST(CloudLayout, OwnSectionsGrowWithTheCorridorAndCountFromTheLowestFloor)
{
    FVNCloudInputs In = OwnClouds(13000.0f);
    In.Width = 900.0f;
    In.Height = 600.0f;
    // Below the entrance floor, so the height to cover is 600 + 1500 = 2100.
    In.LowestFloor = -1500.0f;
    FVNCloudLayout Out;
    ASSERT_TRUE(Vorna::Corridor::LayOutClouds(In, Out));
    EXPECT_FLOAT_EQ(Out.SectionWidth, 1800.0f) << "1.5 times one player's width";
    // The height grows by its own ratio, 2100 / 500 = 4.2, to 5040, apart from the 1.5 of the
    // width.
    EXPECT_FLOAT_EQ(Out.SectionHeight, 1200.0f * 2100.0f / 500.0f);
    // Midway between the lowest floor at -1500 and the ceiling at 600.
    EXPECT_FLOAT_EQ(Out.CentreZ, -450.0f) << "a 15 m shaft under a 6 m corridor";
}

TEST(CloudLayout, PackSectionsOverlapAndSpanTheCorridorExactly)
{
    struct FCase { float Length; float Overlap; std::vector<float> Centres; };
    // First and last centres sit half a section, 3400, from the ends, which leaves 13200 between
    // them at a length of 20000. At 0.25 overlap a step is at most 5100, so 13200 needs 3 gaps of
    // 4400 and 4 sections. A corridor of 5000 is shorter than one 6800 section and gets a single
    // one in its middle.
    const FCase Cases[] = {
        {20000.0f, 0.25f, {3400.0f, 7800.0f, 12200.0f, 16600.0f}},
        {5000.0f, 0.25f, {2500.0f}},
        // 0.9 acts as 0.6 (steps of 27.2 m), 0 as 0.01 (steps of 67.32 m).
        {20000.0f, 0.9f, {3400.0f, 6040.0f, 8680.0f, 11320.0f, 13960.0f, 16600.0f}},
        {20000.0f, 0.0f, {3400.0f, 10000.0f, 16600.0f}},
    };
    for (const FCase& Case : Cases)
    {
        FVNCloudLayout Out;
        ASSERT_TRUE(Vorna::Corridor::LayOutClouds(PackClouds(Case.Length, Case.Overlap), Out));
        ASSERT_EQ(Out.Centres.size(), Case.Centres.size()) << Case.Length << " at " << Case.Overlap;
        for (size_t Index = 0; Index < Out.Centres.size(); ++Index)
        {
            EXPECT_NEAR(Out.Centres[Index], Case.Centres[Index], 0.01f) << Case.Length << " at " << Case.Overlap;
            // Each section is turned 137 degrees further than the one before, and the angle is not
            // wrapped: the fourth has 411.
            EXPECT_FLOAT_EQ(Out.Rolls[Index], 137.0f * static_cast<float>(Index));
        }
    }
}

TEST(CloudLayout, APackVolumeTurnsItsLengthAlongTheCorridorAndCentresOnItsPivot)
{
    FVNCloudLayout Out;
    ASSERT_TRUE(Vorna::Corridor::LayOutClouds(PackClouds(20000.0f, 0.25f), Out));
    EXPECT_FLOAT_EQ(Out.SectionLength, 6800.0f);
    EXPECT_FLOAT_EQ(Out.SectionWidth, 4000.0f);
    EXPECT_FLOAT_EQ(Out.SectionHeight, 3000.0f);
    // The longest step the overlap allows, 6800 * 0.75, not the distance used: the centres of this
    // same layout are 4400 apart.
    EXPECT_FLOAT_EQ(Out.Step, 5100.0f);
    // A yaw of -90 turns the texture's Y, its long side, onto the corridor's X.
    EXPECT_EQ(Out.VolumeRotation, FRotator(0.0, -90.0, 0.0));
    // The texture's middle, turned and moved, lands on the pivot.
    const FVector Middle = Out.VolumeRotation.RotateVector(FVector(20.0, 34.0, 15.0) * 100.0) + Out.VolumeLocation;
    // The middle (2000, 3400, 1500) turns to (3400, -2000, 1500), so the location has to be its
    // negative.
    EXPECT_NEAR(Middle.Size(), 0.0, 0.01);
}

TEST(CloudLayout, SizesThatWouldDivideByZeroOrAreNotFiniteBuildNothing)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    struct FCase { const char* Why; FVNCloudInputs In; };
    // Each case starts from inputs that can be laid out and gets one bad value. The lines below
    // pick cases by index, so a new one put in between shifts them; case 4 has its bad length
    // already.
    FCase Cases[] = {
        {"sections under a metre", OwnClouds(13000.0f)}, {"no cloud width", OwnClouds(13000.0f)},
        {"width not a number", OwnClouds(13000.0f)}, {"endless sections", OwnClouds(13000.0f)},
        {"corridor not a number", OwnClouds(NaN)}, {"pack without a scale", PackClouds(20000.0f, 0.25f)},
        {"pack scale endless", PackClouds(20000.0f, 0.25f)},
    };
    Cases[0].In.SectionLengthM = 0.99f;
    Cases[1].In.CloudWidthM = 0.0f;
    // Every ordered comparison with NaN is false, so a test for values of zero or less would not
    // catch this one.
    Cases[2].In.CloudWidthM = NaN;
    Cases[3].In.SectionLengthM = Inf;
    Cases[5].In.PackScale = 0.0f;
    Cases[6].In.PackScale = Inf;
    for (const FCase& Case : Cases)
    {
        FVNCloudLayout Out;
        EXPECT_FALSE(Vorna::Corridor::LayOutClouds(Case.In, Out)) << Case.Why;
    }
}

TEST(CloudLayout, AFineLargeOwnVolumeIsCoarsenedToFitItsCaps)
{
    struct FCase { const char* Why; float Width; float Height; };
    // 200 m x 120 m x 40 m passes only the per-axis cap; 200 m x 400 m x 400 m passes the total cap too.
    for (const FCase Case : {FCase{"long", 1800.0f, 500.0f}, FCase{"long, wide and high", 6000.0f, 5000.0f}})
    {
        FVNCloudInputs In = OwnClouds(300000.0f);
        // At 4 cm a voxel the 200 m length alone asks for 5000 voxels. The width scales to 40 *
        // 1800 / 600 = 120 m in the first case, and both width and height to 400 m in the second.
        In.SectionLengthM = 200.0f;
        In.CloudWidthM = 40.0f;
        In.VoxelSize = 4.0f;
        In.Width = Case.Width;
        In.Height = Case.Height;
        FVNCloudLayout Out;
        ASSERT_TRUE(Vorna::Corridor::LayOutClouds(In, Out)) << Case.Why;
        for (const int32 Voxels : {Out.VoxelsX, Out.VoxelsY, Out.VoxelsZ})
        {
            EXPECT_GE(Voxels, 1) << Case.Why;
            EXPECT_LE(Voxels, Vorna::Corridor::MaxCloudVoxelsPerAxis) << Case.Why;
        }
        // Widening the first factor makes the whole product 64-bit; in 32 bits even 1300 voxels on
        // each axis, about 2.2 billion, would overflow.
        EXPECT_LE(static_cast<int64>(Out.VoxelsX) * Out.VoxelsY * Out.VoxelsZ, Vorna::Corridor::MaxCloudVoxels) << Case.Why;
        // The volume still spans the whole section, at one spacing on every axis.
        EXPECT_NEAR(Out.VolumeScale.X * Out.VoxelsX, Out.SectionLength, 0.5) << Case.Why;
        EXPECT_NEAR(Out.VolumeScale.Y * Out.VoxelsY, Out.SectionWidth, 0.5) << Case.Why;
        EXPECT_NEAR(Out.VolumeScale.Z * Out.VoxelsZ, Out.SectionHeight, 0.5) << Case.Why;
        // Rounding to whole voxels lets the spacing of two axes differ slightly, hence the 5
        // percent.
        EXPECT_NEAR(Out.VolumeScale.Y, Out.VolumeScale.X, Out.VolumeScale.X * 0.05) << Case.Why;
    }
}
} // namespace
