// AVNMovementCourse: a fixed practice course for the character's movement, laid
// out as grey-box pieces: a row of gaps to jump, a row of ledges to mantle, a row
// of low bars to slide under and a row of climbable walls, each row titled and
// each obstacle signed with its size. The level that places it owns it.
#pragma once
#include "Vorna/TestCourses/VNGreyBox.h"

#include "Core/CoreTypes.h"

class AVNMovementCourse : public AVNGreyBox
{
    VN_CLASS(AVNMovementCourse, AVNGreyBox)
public:
    void BuildPieces() override;

    // In course order, metres.
    TArray<float> Gaps = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f, 12.0f};
    TArray<float> Ledges = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f};
    // Clearance under each low bar, metres.
    TArray<float> Bars = {1.5f, 1.2f};

    // More entries than this in one row are left out: a placed course's arrays are outside input.
    static constexpr size_t MaxRowLength = 64;

private:
    void BuildTitles();
    void BuildGapRow();
    void BuildLedgeRow();
    void BuildBarRow();
    void BuildClimbRow();
};

// AVNTestCourseExit: the pad at a course's start; standing on it and pressing
// interact takes the player back to the test-course hub, which also starts a
// course 150 cm along this actor's +X.
class AVNTestCourseExit : public AVNGreyBox
{
    VN_CLASS(AVNTestCourseExit, AVNGreyBox)
public:
    void BuildPieces() override;
    // Found by place: the heads-up display asks for the pad in reach every frame.
    bool GetRegistryBounds(FBox& OutBounds) const override;
};
