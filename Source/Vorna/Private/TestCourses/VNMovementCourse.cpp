// The movement course's layout. +X runs along the rows, the rows lie side by
// side along +Y; blocks stand on Z = 0. Positions are worked in single precision
// so a course's signs read the same sizes its blocks have.
#include "Vorna/TestCourses/VNMovementCourse.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

VN_IMPLEMENT_CLASS(AVNMovementCourse, VN_FIELD(Gaps), VN_FIELD(Ledges), VN_FIELD(Bars))
VN_IMPLEMENT_CLASS(AVNTestCourseExit)

namespace
{
const FColor TitleBlue(120, 220, 255, 255);
const FColor White(255, 255, 255, 255);
const FColor Yellow(255, 255, 0, 255);
const FColor ExitViolet(200, 160, 255, 255);
const FLinearColor Platform(0.3f, 0.36f, 0.45f, 1.0f);
const FLinearColor Stone(0.45f, 0.45f, 0.47f, 1.0f);
const FLinearColor BarTint(0.85f, 0.45f, 0.15f, 1.0f);
const FLinearColor WallGreen(0.2f, 0.55f, 0.22f, 1.0f);
const FLinearColor PadViolet(0.6f, 0.3f, 1.0f, 1.0f);
// Turns the signs to face -X, towards a player looking along the rows.
constexpr float CourseYaw = 180.0f;

// Value in its shortest general form ("2", "1.5") followed by Suffix, after Lead.
std::string Sized(const char* Lead, float Value, const char* Suffix)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "%g", static_cast<double>(Value));
    return std::string(Lead) + Buffer + Suffix;
}

// Limits a row to MaxRowLength entries, however many the level sets. The span only points into the
// array, so the array must not change while a row is being built.
std::span<const float> Bounded(const TArray<float>& Row)
{
    return std::span<const float>(Row.data(), std::min(Row.size(), AVNMovementCourse::MaxRowLength));
}
} // namespace

void AVNMovementCourse::BuildPieces()
{
    BuildTitles();
    BuildGapRow();
    BuildLedgeRow();
    BuildBarRow();
    BuildClimbRow();
}

void AVNMovementCourse::BuildTitles()
{
    AddLabel(FVector(-300, 1500, 820), "MOVEMENT COURSE", 120.0f, TitleBlue, CourseYaw);
    AddLabel(FVector(-300, 1500, 700),
             "Shift sprint   Space jump, mantle (hold it in the air to catch a ledge or wall)   Alt roll   Ctrl crouch, slide",
             36.0f, White, CourseYaw);
    AddLabel(FVector(-300, 1500, 640), "On a green wall: W up, S down, A and D across, Space jump off, Ctrl let go", 36.0f,
             White, CourseYaw);
}

void AVNMovementCourse::BuildGapRow()
{
    AddLabel(FVector(-100, 0, 420), "GAPS", 70.0f, White, CourseYaw);
    // A step 50 cm high, leading up to the 100 cm platforms.
    AddBox(FVector(-200, 0, 25), FVector(400, 400, 50), Platform);
    AddBox(FVector(300, 0, 50), FVector(600, 400, 100), Platform);
    // X is the far edge of the last platform. From 600, a gap of 2 m puts the sign at 700 and the
    // next platform from 800 to 1200, and X moves on to 1200.
    float X = 600.0f;
    for (const float Gap : Bounded(Gaps))
    {
        AddLabel(FVector(X + 50.0f * Gap, 0, 350), Sized("", Gap, " m"), 80.0f, Yellow, CourseYaw);
        AddBox(FVector(X + 100.0f * Gap + 200.0f, 0, 50), FVector(400, 400, 100), Platform);
        X = X + 100.0f * Gap + 400.0f;
    }
}

void AVNMovementCourse::BuildLedgeRow()
{
    AddLabel(FVector(-100, 1000, 420), "LEDGES", 70.0f, White, CourseYaw);
    float X = 600.0f;
    for (const float Height : Bounded(Ledges))
    {
        // The centre is at half the height, which stands the block on the ground: a ledge of 1.5 m
        // is centred at 75 and its top is at 150. The blocks are 400 long at every 800, so 400 cm
        // of ground stays free for a run-up.
        AddBox(FVector(X + 200.0f, 1000, 50.0f * Height), FVector(400, 400, 100.0f * Height), Stone);
        AddLabel(FVector(X - 5.0f, 1000, 100.0f * Height + 60.0f), Sized("", Height, " m"), 80.0f, Yellow, CourseYaw);
        X = X + 800.0f;
    }
}

void AVNMovementCourse::BuildBarRow()
{
    AddLabel(FVector(-100, 2000, 420), "LOW BARS", 70.0f, White, CourseYaw);
    float X = 1200.0f;
    for (const float Clear : Bounded(Bars))
    {
        // The bar is 30 cm thick and its underside is at the stated clearance: 1 m puts it between
        // 100 and 130. The posts are then 130 tall, and stand just outside the bar's ends, so the
        // full 400 cm width is free to pass.
        AddBox(FVector(X, 2000, 100.0f * Clear + 15.0f), FVector(30, 400, 30), BarTint);
        const FVector PostSize(30, 30, 100.0f * Clear + 30.0f);
        AddBox(FVector(X, 1785, 50.0f * Clear + 15.0f), PostSize, BarTint);
        AddBox(FVector(X, 2215, 50.0f * Clear + 15.0f), PostSize, BarTint);
        AddLabel(FVector(X - 20.0f, 2000, 100.0f * Clear + 90.0f), Sized("", Clear, " m clear"), 60.0f, Yellow, CourseYaw);
        X = X + 600.0f;
    }
}

void AVNMovementCourse::BuildClimbRow()
{
    AddLabel(FVector(-100, 3000, 420), "CLIMB", 70.0f, White, CourseYaw);
    float X = 600.0f;
    // These heights are fixed here, unlike the other rows, whose values are the level's fields.
    // The walls' near faces come at 600 and 1600, and the overhang wall follows at 2600.
    for (const float Height : {6.0f, 12.0f})
    {
        AddBox(FVector(X + 150.0f, 3000, 50.0f * Height), FVector(300, 400, 100.0f * Height), WallGreen, true);
        AddLabel(FVector(X - 5.0f, 3000, 250), Sized("Climb ", Height, " m"), 70.0f, Yellow, CourseYaw);
        X = X + 1000.0f;
    }
    // Only the wall is marked climbable. The stone lip above it is not, so the climb ends under an
    // overhang.
    AddBox(FVector(X + 150.0f, 3000, 300), FVector(300, 400, 600), WallGreen, true);
    // Lies on the wall's top and juts 50 cm past its near face.
    AddBox(FVector(X + 125.0f, 3000, 615), FVector(350, 400, 30), Stone);
    // Set 60 cm out, so the sign hangs clear of the lip's 50 cm.
    AddLabel(FVector(X - 60.0f, 3000, 250), "Climb 6 m, 0.5 m overhang", 60.0f, Yellow, CourseYaw);
}

void AVNTestCourseExit::BuildPieces()
{
    AddCylinder(FVector(0, 0, 2), 200.0f, PadViolet);
    AddLabel(FVector(0, 0, 250), "E: back to the main map", 50.0f, ExitViolet, 0.0f);
}

bool AVNTestCourseExit::GetRegistryBounds(FBox& OutBounds) const
{
    // A point at the actor's origin, which is also the pad's centre and the place ExitNear
    // measures from.
    OutBounds = FBox(GetActorLocation(), GetActorLocation());
    return true;
}
