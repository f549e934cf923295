// The grey box: its pieces are built once in a game world and never in any
// other, and each kind of piece gets its size, collision, look and tag.
#include "CoursePieces.h"

#include "Settings/SettingsTestSupport.h"

#include "Vorna/TestCourses/VNMovementCourse.h"

#include "Physics/CollisionProfiles.h"
#include "Render/MaterialInstanceDynamic.h"
#include "World/World.h"

#include "Core/Log.h"
#include "Object/Reflection.h"

#include <gtest/gtest.h>

// One of each piece, as a subclass would lay them out.
class AVNTestGreyBox : public AVNGreyBox
{
    VN_CLASS(AVNTestGreyBox, AVNGreyBox)
public:
    // The base class calls this while the actor is initialised. The pieces are kept in members so
    // the tests can look at each one directly, and the counter shows whether the base class asked
    // for them more than once.
    void BuildPieces() override
    {
        ++Builds;
        // Boxes are given by centre and full size in cm. The engine's cube is 100 cm wide, so 400
        // x 400 x 50 has to come back as a scale of 4, 4, 0.5.
        ClimbBox = AddBox(FVector(10, 20, 30), FVector(400, 400, 50), FLinearColor(0.2f, 0.55f, 0.22f, 1.0f), true);
        PlainBox = AddBox(FVector(0, 0, 0), FVector(100, 200, 300), FLinearColor(1, 1, 1, 1), false);
        // The 200 is the pad's width, not its radius: it comes back as a scale of 2 across, with a
        // thickness that the caller doesn't choose.
        Pad = AddCylinder(FVector(0, 0, 2), 200.0f, FLinearColor(0.6f, 0.3f, 1.0f, 1.0f));
        Label = AddLabel(FVector(0, 0, 250), "Sign", 50.0f, FColor(200, 160, 255, 255), 180.0f);
    }
    int32 Builds = 0;
    UStaticMeshComponent* ClimbBox = nullptr;
    UStaticMeshComponent* PlainBox = nullptr;
    UStaticMeshComponent* Pad = nullptr;
    UTextRenderComponent* Label = nullptr;
};
VN_IMPLEMENT_CLASS(AVNTestGreyBox)

namespace
{
using namespace Vorna::CourseTest;

// Each test gets its own set of worlds, so pieces and log lines of one test can't show up in
// another.
class FGreyBoxTest : public ::testing::Test
{
protected:
    AVNTestGreyBox* Spawn(bool bGameWorld)
    {
        UWorld* World = Worlds.Make(ENetMode::Standalone, bGameWorld);
        // Play begins before the actor is spawned, so the spawn itself runs the initialisation and
        // the pieces are there, or left out, when Spawn returns.
        World->BeginPlay();
        return World->SpawnActor<AVNTestGreyBox>(AVNTestGreyBox::StaticClass(), FTransform(FVector(0, 0, 0)));
    }
    FTestWorlds Worlds;
};

TEST_F(FGreyBoxTest, AGameWorldBuildsThePiecesOnceAndSaysSo)
{
    // The capture has to exist before the spawn, since the line it looks for is written while the
    // actor initialises.
    FLogCapture Log;
    AVNTestGreyBox* Box = Spawn(true);
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->Builds, 1);
    EXPECT_TRUE(Box->HasPieces());
    EXPECT_TRUE(Log.Contains("LogVornaGreyBox", ELogVerbosity::Log, Box->GetName() + ": grey-box parts built at the start of play"));
    // A second initialisation finds the pieces there and builds nothing more.
    const size_t Components = Box->GetComponents().size();
    // Initialising by hand stands for a second pass over the same actor. The build counter catches
    // a repeated call, and the component count catches pieces added in some other way.
    Box->PostInitializeComponents();
    EXPECT_EQ(Box->Builds, 1);
    EXPECT_EQ(Box->GetComponents().size(), Components);
}

TEST_F(FGreyBoxTest, AWorldThatIsNotAGameWorldBuildsNothing)
{
    AVNTestGreyBox* Box = Spawn(false);
    // The actor itself must still spawn in such a world. Only its pieces are left out.
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->Builds, 0);
    EXPECT_FALSE(Box->HasPieces());
}

TEST_F(FGreyBoxTest, APlainGreyBoxHasOnlyItsRoot)
{
    UWorld* World = Worlds.Make(ENetMode::Standalone);
    World->BeginPlay();
    AVNGreyBox* Box = World->SpawnActor<AVNGreyBox>(AVNGreyBox::StaticClass(), FTransform(FVector(0, 0, 0)));
    ASSERT_NE(Box, nullptr);
    // The base class lays out nothing of its own, so what a subclass has beyond the root comes
    // from its BuildPieces.
    ASSERT_EQ(Box->GetComponents().size(), 1u);
    EXPECT_EQ(Box->GetComponents()[0], Box->Root);
    EXPECT_EQ(Box->GetRootComponent(), Box->Root);
}

TEST_F(FGreyBoxTest, EachPieceGetsItsSizeCollisionLookAndTag)
{
    AVNTestGreyBox* Box = Spawn(true);
    ASSERT_NE(Box, nullptr);
    struct FCase
    {
        const char* Name;
        UStaticMeshComponent* Piece;
        EBasicShape Shape;
        FVector Scale;
        ECollisionEnabled Collision;
        bool bClimbable;
    };
    // The table holds pointers to the pieces, so it can be filled only after the box has been
    // spawned. Scales are sizes divided by 100: the plain box of 100 x 200 x 300 cm gives 1, 2, 3.
    const FCase Cases[] = {
        {"climbable box", Box->ClimbBox, EBasicShape::Cube, FVector(4, 4, 0.5), ECollisionEnabled::QueryAndPhysics, true},
        {"plain box", Box->PlainBox, EBasicShape::Cube, FVector(1, 2, 3), ECollisionEnabled::QueryAndPhysics, false},
        {"pad", Box->Pad, EBasicShape::Cylinder, FVector(2, 2, 0.1), ECollisionEnabled::NoCollision, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A missing piece has to stop the test here, because the checks below dereference it.
        ASSERT_NE(Case.Piece, nullptr);
        EXPECT_TRUE(Box->IsPiece(Case.Piece));
        EXPECT_TRUE(Case.Piece->IsRegistered());
        EXPECT_EQ(Case.Piece->GetAttachParent(), Box->Root);
        ASSERT_NE(Case.Piece->GetStaticMesh(), nullptr);
        EXPECT_EQ(Case.Piece->GetStaticMesh()->GetShape(), Case.Shape);
        EXPECT_TRUE(Case.Piece->GetRelativeScale3D().Equals(Case.Scale, 1e-6)) << Case.Piece->GetRelativeScale3D().ToString();
        // The pad only marks a place on the ground, so it must not block anyone, while the boxes
        // have to carry and stop a character.
        EXPECT_EQ(Case.Piece->GetCollisionEnabled(), Case.Collision);
        EXPECT_EQ(Case.Piece->ComponentHasTag(FName("Climbable")), Case.bClimbable);
        // The cast gives null for a shared material. A dynamic instance of its own lets each piece
        // have its own colour without tinting the others.
        EXPECT_NE(Cast<UMaterialInstanceDynamic>(Case.Piece->GetMaterial(0)), nullptr);
    }
    EXPECT_EQ(Box->ClimbBox->GetCollisionProfileName(), FCollisionProfiles::BlockAll());
    EXPECT_TRUE(Box->ClimbBox->GetRelativeLocation().Equals(FVector(10, 20, 30), 1e-9));
}

TEST_F(FGreyBoxTest, ALabelIsCentredTurnedAndWithoutCollision)
{
    AVNTestGreyBox* Box = Spawn(true);
    ASSERT_NE(Box, nullptr);
    const UTextRenderComponent* Label = Box->Label;
    ASSERT_NE(Label, nullptr);
    EXPECT_TRUE(Box->IsPiece(Label));
    EXPECT_EQ(Label->GetText(), "Sign");
    // FRotator takes pitch, yaw and roll in that order, so the angle given to AddLabel has to
    // arrive as yaw and leave the sign upright.
    EXPECT_TRUE(Label->GetRelativeRotation().Equals(FRotator(0.0, 180.0, 0.0), 1e-9));
    EXPECT_TRUE(Label->GetRelativeLocation().Equals(FVector(0, 0, 250), 1e-9));
    // With both alignments centred, a label's location is the middle of its text, so a longer text
    // grows evenly to both sides.
    EXPECT_EQ(Label->HorizontalAlignment, EHTA_Center);
    EXPECT_EQ(Label->VerticalAlignment, EVRTA_TextCenter);
    EXPECT_FLOAT_EQ(Label->WorldSize, 50.0f);
    EXPECT_EQ(Label->TextRenderColor, FColor(200, 160, 255, 255));
    EXPECT_EQ(Label->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}
} // namespace
