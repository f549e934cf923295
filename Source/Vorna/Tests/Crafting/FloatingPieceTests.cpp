// The floating copy of the bar on its smith's own machine: shown while that smith works
// the bar at the anvil or at the wheel before the quench with the floating piece on, lit
// only through lighting channel 1, and carrying the bar's pose on its work spot into the
// frame in front of the close-up camera; hidden everywhere else and for everyone else.
#include "SmithyTestWorld.h"
#include "Crafting/SmithSteerSupport.h"

#include "Framework/PlayerController.h"
#include "Render/CameraComponent.h"
#include "Render/ProceduralMeshComponent.h"

namespace
{
class FFloatingPieceTest : public FSmithAtWorkTest
{
protected:
    // The piece's own state and the mesh's visibility must agree, so a copy that is marked as
    // floating but not drawn does not count.
    bool Floats() const { return Bar()->IsFloating() && Bar()->GetFloatMesh()->IsVisible(); }
};
} // namespace

TEST_F(FFloatingPieceTest, TheCopyFloatsOnlyWhileItsOwnSmithWorksTheBar)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    const UProceduralMeshComponent& Copy = *Bar()->GetFloatMesh();
    // The mask has one bit for each channel, so 2 is bit 1 alone, with the default channel 0 left
    // out.
    EXPECT_EQ(Copy.LightingChannels.Mask(), 2) << "lit by the floating lights alone";
    const FProcMeshSection* Shown = Copy.GetProcMeshSection(0);
    const FProcMeshSection* Real = Bar()->GetMesh()->GetProcMeshSection(0);
    // Both sections are read through pointers below, so the test has to stop here if either is
    // missing.
    ASSERT_TRUE(Shown && Real);
    EXPECT_FALSE(Shown->IsEmpty());
    EXPECT_EQ(Shown->Vertices, Real->Vertices) << "the bar's mesh, copied";
    EXPECT_EQ(Shown->Triangles, Real->Triangles);
    Step(1);
    EXPECT_FALSE(Floats()) << "in the hand";

    WorkAt(EVNStation::Anvil);
    EXPECT_TRUE(Floats()) << "at the anvil";
    // While the copy floats, the bar's shown location is the copy's. Once it is switched off,
    // further down, the location is the actor's again.
    EXPECT_TRUE(Bar()->ShownLocation().Equals(Copy.GetComponentLocation(), 1e-6));
    Smith->ToggleInspect();
    ASSERT_TRUE(Smith->Steered().bInspecting);
    Step(1);
    EXPECT_NEAR(FVector::Dist(Smithy->AnvilCamera->GetComponentLocation(), Copy.GetComponentLocation()), Smith->Steered().OrbitDistance, 0.01)
        << "inspection orbits the bar where this machine shows it";
    // Inspection is ended before the next checks so that they see the plain working view.
    Smith->ToggleInspect();
    ASSERT_FALSE(Smith->Steered().bInspecting);

    Forging().bFloatingPiece = false;
    Step(1);
    EXPECT_FALSE(Floats()) << "the floating piece switched off";
    EXPECT_TRUE(Bar()->ShownLocation().Equals(Bar()->GetActorLocation(), 1e-6));
    Forging().bFloatingPiece = true;
    Step(1);
    ASSERT_TRUE(Floats());

    // The character stays at the anvil and just loses its controller. Possessing it again must
    // bring the copy back without starting the work anew.
    Player->UnPossess();
    Step(1);
    EXPECT_FALSE(Floats()) << "a smith nobody on this machine controls: others see the bar on the anvil";
    Player->Possess(Character);
    Step(1);
    EXPECT_TRUE(Floats());

    ASSERT_TRUE(Smith->Interact());
    Step(1);
    EXPECT_EQ(Smith->WorkingAt, EVNStation::None);
    EXPECT_FALSE(Floats()) << "left the anvil";
}

TEST_F(FFloatingPieceTest, TheCopyShowsTheBarsPoseOnItsSpotInTheFloatingFrame)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    // The two offsets differ in size and sign and the turn is not a right angle, so swapped axes
    // or a lost sign would show.
    FVNBarPose Turned;
    Turned.X = 4.0f;
    Turned.Y = -9.0f;
    Turned.Yaw = 35.0f;
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.LocalPose = Turned; });
    Step(1);
    ASSERT_TRUE(Floats());
    const AVNWorkpiece& Piece = *Bar();
    const double Scale = Smithy->FloatScale(EVNStation::Anvil, Piece.GetPattern()->Length);
    const FTransform Frame = Smithy->FloatTransform(EVNStation::Anvil, Scale);
    // Multiplying by the inverse of the spot takes the spot's own placement out and leaves the
    // bar's pose relative to it. Applying the floating frame to that pose gives where the copy
    // should be.
    const FTransform OnSpot = Piece.GetMesh()->GetComponentTransform() * Smithy->SpotTransform(EVNStation::Anvil).Inverse();
    const FTransform Shown = Piece.GetFloatMesh()->GetComponentTransform();
    // The same bar point, seen on the spot and in the floating frame.
    for (const FVector Point : {FVector(0, 0, 0), FVector(30, 0, 0), FVector(0, -5, 1)})
    {
        const FVector Expected = Frame.TransformPosition(OnSpot.TransformPosition(Point));
        EXPECT_TRUE(Shown.TransformPosition(Point).Equals(Expected, 0.01)) << Point.ToString();
    }
    EXPECT_TRUE(Shown.GetScale3D().Equals(FVector(Scale, Scale, Scale), 1e-4));
}

TEST_F(FFloatingPieceTest, AtTheWheelTheCopyFloatsOnlyBeforeTheQuench)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Grinder);
    EXPECT_TRUE(Floats()) << LastLine();
    ASSERT_TRUE(Smith->Interact());
    Step(1);
    // The flag is set after leaving the wheel, so the next visit starts with a bar that is already
    // quenched.
    Bar()->bQuenched = true;
    WorkAt(EVNStation::Grinder);
    EXPECT_FALSE(Floats()) << "a quenched bar is ground at the wheel itself";
}

TEST_F(FFloatingPieceTest, ABarRolledOntoItsEdgeRestsOnThatEdge)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    const AVNWorkpiece& Piece = *Bar();
    const double Flat = Piece.GetActorLocation().Z;
    // Lying flat, the bar's middle sits half its height above the spot, plus a gap of 0.05.
    EXPECT_NEAR(Flat, Smithy->AnvilSpotTransform().GetLocation().Z + Piece.BarHalfHeight + 0.05, 1e-6) << "a flat bar is not lifted";
    // The widest reach of the metal across the bar, from its middle line.
    double Reach = 0.0;
    for (int32 J = 0; J < Piece.Grid->Across; ++J)
    {
        for (int32 I = 0; I < Piece.Grid->Along; ++I)
        {
            if (Piece.Grid->HasMetal(I, J, Forging().MinThickness))
            {
                // Grid lengths are in metres and the world is in centimetres, so a cell at 0.025
                // lies 2.5 from the middle line.
                Reach = std::max(Reach, std::abs(Piece.Grid->CellY(J)) * 100.0);
            }
        }
    }
    // If the bar were no wider than it is thick, rolling it would not need to lift it and the
    // check below would prove little.
    ASSERT_GT(Reach, Piece.BarHalfHeight);
    for (const float Roll : {90.0f, -90.0f})
    {
        // Left on an edge, the floating piece settles there.
        ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) {
            Steer.RollAngle = Roll;
            Steer.LocalPose.bOnEdge = true;
            Steer.LocalPose.bOtherEdge = Roll < 0.0f;
        });
        // The bar settles over several steps, so the height is read after 30 and not after the
        // first.
        Step(30);
        ASSERT_FLOAT_EQ(Smith->Steered().RollAngle, Roll);
        // On its edge the middle line stands Reach above the spot where it stood half the bar's
        // height before. A reach of 2.5 and a half height of 0.4 mean a lift of 2.1.
        EXPECT_NEAR(Piece.GetActorLocation().Z - Flat, Reach - Piece.BarHalfHeight, 1e-3) << "roll " << Roll;
        EXPECT_NEAR(std::abs(FVector::DotProduct(Piece.GetActorUpVector(), FVector(0, 0, 1))), 0.0, 1e-6) << "on its edge";
    }
}
