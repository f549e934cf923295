/*
 * Checks the camera maths from world points to pixels and back. Views come from one helper that
 * goes through FSceneView::Make, so its limits on field of view and size apply to each of them.
 * WorldToScreen is first held to pixels worked out by hand, then serves as the reference for
 * deprojection and for the GPU matrices. Model matrices are compared with FTransform instead.
 */
#include "Render/SceneView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
FSceneView ViewFrom(const FVector& Location, const FRotator& Rotation, float FOV = 90.0f, int32 SizeX = 800,
                    int32 SizeY = 400)
{
    FMinimalViewInfo Info;
    Info.Location = Location;
    Info.Rotation = Rotation;
    Info.FOV = FOV;
    return FSceneView::Make(Info, SizeX, SizeY);
}
} // namespace

TEST(SceneView, ProjectsWorldPointsToPixelsFromTheTopLeft)
{
    const FSceneView View = ViewFrom(FVector(0, 0, 100), FRotator(0, 0, 0));
    struct FCase
    {
        FVector World;
        double X;
        double Y;
    };
    // FOV 90 over 800 pixels: 400 pixels per unit of sideways offset over distance.
    const FCase Cases[] = {
        {FVector(1000, 0, 100), 400, 200},   // straight ahead: the centre
        {FVector(1000, 1000, 100), 800, 200}, // 45 degrees right: the right edge
        {FVector(1000, -500, 100), 200, 200},
        {FVector(1000, 0, 350), 400, 100},    // up is up the screen
        {FVector(500, 0, -150), 400, 400},
    };
    // The centre is (400, 200), so 500 to the left at distance 1000 gives 400 - 400 * 0.5 = 200.
    // Points on the right or bottom edge (X 800, Y 400) still project, so a true result alone
    // doesn't make a pixel index valid.
    for (const FCase& Case : Cases)
    {
        FVector2D Screen;
        double Depth = 0;
        ASSERT_TRUE(View.WorldToScreen(Case.World, Screen, &Depth)) << Case.World.ToString();
        EXPECT_NEAR(Screen.X, Case.X, 1e-6) << Case.World.ToString();
        EXPECT_NEAR(Screen.Y, Case.Y, 1e-6) << Case.World.ToString();
        // Depth runs along the view direction, not straight to the point: (1000, 1000, 100) has
        // depth 1000, not 1414. It equals World.X because this camera sits at X 0 facing +X.
        EXPECT_NEAR(Depth, Case.World.X, 1e-6);
    }
    FVector2D Screen;
    EXPECT_FALSE(View.WorldToScreen(FVector(-10, 0, 100), Screen)) << "behind";
    EXPECT_FALSE(View.WorldToScreen(FVector(5, 0, 100), Screen)) << "closer than the near plane";
}

TEST(SceneView, TurnsWithTheViewAndDeprojectsBack)
{
    const FSceneView View = ViewFrom(FVector(10, 20, 30), FRotator(-20, 90, 0), 70.0f, 640, 360);
    FVector2D Screen;
    // Yaw 90 looks along +Y.
    ASSERT_TRUE(View.WorldToScreen(FVector(10, 20, 30) + FRotator(-20, 90, 0).GetForwardVector() * 500, Screen));
    EXPECT_NEAR(Screen.X, 320, 1e-6);
    EXPECT_NEAR(Screen.Y, 180, 1e-6);
    for (const FVector2D Pixel : {FVector2D(0, 0), FVector2D(600, 50), FVector2D(123, 345)})
    {
        const FVector Direction = View.ScreenToWorldDirection(Pixel);
        EXPECT_NEAR(Direction.Size(), 1.0, 1e-9);
        FVector2D Back;
        // The direction starts at the camera, so any distance along it beyond the near plane must
        // land on the same pixel; 1000 is plenty.
        ASSERT_TRUE(View.WorldToScreen(View.ViewInfo.Location + Direction * 1000, Back));
        EXPECT_NEAR(Back.X, Pixel.X, 1e-6);
        EXPECT_NEAR(Back.Y, Pixel.Y, 1e-6);
    }
}

TEST(SceneView, TheGpuMatricesPutPointsWhereTheProjectionDoes)
{
    const FSceneView View = ViewFrom(FVector(-300, 40, 170), FRotator(-12, 33, 0), 85.0f, 1280, 720);
    // The rotation applies first, then the projection. Neither holds the camera's position, so
    // points must be passed in relative to the camera.
    const FMatrix44f ViewProj = View.GetProjectionMatrix() * View.GetViewRotationMatrix();
    for (const FVector World : {FVector(500, 300, 100), FVector(200, 900, 400), FVector(900, -50, 0)})
    {
        FVector2D Expected;
        ASSERT_TRUE(View.WorldToScreen(World, Expected));
        float Clip[4];
        ViewProj.TransformPoint(World - View.ViewInfo.Location, Clip);
        ASSERT_GT(Clip[3], 0.0f);
        // Dividing by W gives -1 to 1 across the picture. Y is flipped because clip space points
        // up while rows count down: 1 becomes row 0, -1 becomes 720.
        const double PixelX = (Clip[0] / Clip[3] * 0.5 + 0.5) * View.SizeX;
        const double PixelY = (0.5 - Clip[1] / Clip[3] * 0.5) * View.SizeY;
        EXPECT_NEAR(PixelX, Expected.X, 0.05) << World.ToString();
        EXPECT_NEAR(PixelY, Expected.Y, 0.05) << World.ToString();
        EXPECT_LT(std::abs(Clip[2] / Clip[3]), 1.0f) << "inside the depth range";
    }
}

TEST(SceneView, KeepsTheFieldOfViewAndSizeUsable)
{
    EXPECT_EQ(ViewFrom(FVector(), FRotator(), 400.0f).ViewInfo.FOV, FMinimalViewInfo::MaxFOV);
    EXPECT_EQ(ViewFrom(FVector(), FRotator(), -3.0f).ViewInfo.FOV, FMinimalViewInfo::MinFOV);
    // NaN compares false with everything, so a plain clamp may let it through; it has to become
    // 90, not either limit.
    EXPECT_EQ(ViewFrom(FVector(), FRotator(), std::nanf("")).ViewInfo.FOV, 90.0f);
    const FSceneView Empty = ViewFrom(FVector(), FRotator(), 90.0f, 0, -5);
    EXPECT_EQ(Empty.SizeX, 1);
    EXPECT_EQ(Empty.SizeY, 1);
}

TEST(Matrix44, ModelMatricesScaleRotateThenMoveRelativeToTheCamera)
{
    const FTransform Transform(FRotator(0, 90, 0), FVector(1000, 2000, 300), FVector(2, 3, 4));
    const FVector Camera(900, 2000, 300);
    const FMatrix44f Model = VNMatrix::ModelRelativeTo(Transform, Camera);
    for (const FVector Local : {FVector(50, 0, 0), FVector(0, -50, 50), FVector(10, 20, 30)})
    {
        float Out[4];
        Model.TransformPoint(Local, Out);
        // For (50, 0, 0): scaled to (100, 0, 0), turned to (0, 100, 0), moved to (1000, 2100,
        // 300), which is (100, 100, 0) from the camera. Turning before scaling would stretch it by
        // 3, not 2.
        const FVector Expected = Transform.TransformPosition(Local) - Camera;
        EXPECT_NEAR(Out[0], Expected.X, 1e-3);
        EXPECT_NEAR(Out[1], Expected.Y, 1e-3);
        EXPECT_NEAR(Out[2], Expected.Z, 1e-3);
    }
    // Normals of a scaled face stay perpendicular to it: the +X face's normal of a box scaled
    // (2, 3, 4) and turned 90 degrees points along +Y.
    float Normal[4];
    VNMatrix::NormalMatrix(Transform).TransformPoint(FVector(1, 0, 0), Normal);
    EXPECT_NEAR(Normal[0], 0.0, 1e-6);
    EXPECT_GT(Normal[1], 0.0f);
    EXPECT_NEAR(Normal[2], 0.0, 1e-6);
}
