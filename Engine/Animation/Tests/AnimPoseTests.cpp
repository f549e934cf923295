// Posing a mesh from an animation instance: the base clip under a montage
// that blends in and out, bones matched by name, and the asset paths that
// find content files.
#include "Animation/AnimAssets.h"
#include "Animation/AnimPose.h"

#include "Core/Paths.h"

#include <gtest/gtest.h>

namespace
{
constexpr double Pi = 3.14159265358979;

// One clip turning the bone "arm" about +Z from 0 to Degrees over 1 s.
UAnimSequence* MakeTurn(UObject* Outer, double Degrees)
{
    UAnimSequence* Clip = NewObject<UAnimSequence>(Outer);
    // The single pair of keys at 0 and 1 s makes yaw a straight line in time, so a 40 degree clip
    // stands at 20 after 0.5 s. The expected angles below are worked out from this.
    Clip->SetPlayLength(1.0f);
    FBoneTrack Track;
    Track.BoneName = "arm";
    Track.RotationTimes = {0.0f, 1.0f};
    Track.Rotations = {FQuat::Identity, FQuat(FVector(0, 0, 1), Degrees * Pi / 180.0)};
    Clip->AddTrack(Track);
    return Clip;
}

class FAnimPoseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Mesh = NewObject<USkeletalMesh>();
        // The arm's joint sits 100 above the base, whose own transform is the identity.
        std::vector<FMeshBone> Bones = {{"base", -1, FTransform()}, {"arm", 0, FTransform(FVector(0, 0, 100))}};
        // The arm's inverse bind takes away the 100 that its bone transform adds, so in the
        // reference pose the two cancel and skinned points stay where they are.
        std::vector<FSkinMatrix> InverseBind = {FSkinMatrix(), FSkinMatrix::FromTransform(FTransform(FVector(0, 0, -100)))};
        std::string Error;
        ASSERT_TRUE(Mesh->SetGeometry(std::move(Bones), std::move(InverseBind), {}, {}, Error)) << Error;
        Instance = NewObject<UAnimInstance>();
        Instance->SetSkeletalMesh(Mesh);
    }
    void TearDown() override
    {
        // Torn down in the reverse of the order of creation: the instance was given the mesh, so
        // it goes first.
        Instance->DestroyObject();
        Mesh->DestroyObject();
    }
    // The arm's yaw in the mesh's frame.
    double ArmYaw()
    {
        // The instance's clips give each bone a transform relative to its parent, and the second
        // call chains these from the root. Bone 1 is the arm; as the base never turns here, the
        // result is the arm's own yaw.
        std::vector<FTransform> Local;
        std::vector<FTransform> Component;
        VNAnimPose::EvaluateLocal(*Mesh, Instance, Local);
        VNAnimPose::ToComponentSpace(*Mesh, Local, Component);
        return Component[1].Rotator().Yaw;
    }

    USkeletalMesh* Mesh = nullptr;
    UAnimInstance* Instance = nullptr;
};
} // namespace

TEST_F(FAnimPoseTest, AMontageBlendsOverTheBaseClipByItsWeight)
{
    UAnimSequence* Base = MakeTurn(Instance, 40.0);
    UAnimSequence* Move = MakeTurn(Instance, 80.0);
    EXPECT_NEAR(ArmYaw(), 0.0, 1e-6) << "no clip: the reference pose";
    Instance->PlayClip(Base, true);
    Instance->Tick(0.5f);
    EXPECT_NEAR(ArmYaw(), 20.0, 1e-3);

    // Blend-in 0.2 s; the montage starts at its own 0.
    Instance->PlaySlotAnimationAsDynamicMontage(Move, "DefaultSlot", 0.2f, 0.2f);
    Instance->Tick(0.1f);
    // Base at 0.6 s (24 degrees), the montage at 0.1 s (8 degrees), half weight.
    EXPECT_NEAR(ArmYaw(), 16.0, 1e-3);
    // The montage has now played 0.3 s, past its 0.2 s blend-in: 80 * 0.3 = 24. The base stands at
    // 0.8 s, which would be 32, so any weight left on it would show.
    Instance->Tick(0.2f);
    EXPECT_NEAR(ArmYaw(), 24.0, 1e-3) << "fully in: the montage's 0.3 s";
    Instance->StopSlotAnimation(0.2f, "DefaultSlot");
    Instance->Tick(0.1f);
    // Base at 0.9 s (36), the montage holding 0.3 s (24) at half weight.
    EXPECT_NEAR(ArmYaw(), 30.0, 1e-3);
    // 0.3 s after the stop the 0.2 s blend-out is over and the montage is dropped. The looping
    // base has run 1.1 s, which wraps to 0.1 s, or 4 degrees.
    Instance->Tick(0.2f);
    EXPECT_TRUE(Instance->GetMontages().empty());
    EXPECT_NEAR(ArmYaw(), 40.0 * 0.1, 1e-3) << "blended out; the base loops on";
}

TEST_F(FAnimPoseTest, TracksForBonesTheMeshLacksAreLeftOut)
{
    UAnimSequence* Clip = MakeTurn(Instance, 40.0);
    // A copy of the arm's track under a bone name that the mesh does not have; the arm must still
    // follow its own track.
    FBoneTrack Stray = Clip->GetTracks()[0];
    Stray.BoneName = "tail";
    Clip->AddTrack(Stray);
    Instance->PlayClip(Clip, false);
    // Two seconds into a one-second clip. Looping would wrap to the start and give 0, so 40 shows
    // that the last key holds.
    Instance->Tick(2.0f);
    EXPECT_NEAR(ArmYaw(), 40.0, 1e-3) << "a clip past its end holds its last key";
}

TEST_F(FAnimPoseTest, SkinMatricesAreTheBoneTimesItsInverseBind)
{
    std::vector<FTransform> Local;
    std::vector<FTransform> Component;
    std::vector<FSkinMatrix> Skin;
    Instance->PlayClip(MakeTurn(Instance, 90.0), false);
    Instance->Tick(1.0f);
    VNAnimPose::EvaluateLocal(*Mesh, Instance, Local);
    VNAnimPose::ToComponentSpace(*Mesh, Local, Component);
    VNAnimPose::BuildSkinMatrices(*Mesh, Component, Skin);
    // A point 1 m up and 0.5 m forward of the mesh turns about the arm's joint.
    const FVector Moved = Skin[1].TransformPosition(FVector(50, 0, 100));
    // Traced: the inverse bind takes (50, 0, 100) to (50, 0, 0), the 90 degree turn about Z gives
    // (0, 50, 0), and the joint's offset lifts it back to (0, 50, 100).
    EXPECT_NEAR(Moved.X, 0.0, 1e-3);
    EXPECT_NEAR(Moved.Y, 50.0, 1e-3);
    EXPECT_NEAR(Moved.Z, 100.0, 1e-3);
}

TEST_F(FAnimPoseTest, AChangeOfBaseClipCrossFadesThePoseOverTheBlendTime)
{
    UAnimSequence* Held = MakeTurn(Instance, 40.0);
    UAnimSequence* Wide = MakeTurn(Instance, 80.0);
    // It has a length but no tracks, so it says nothing about the arm, which must then fall back
    // to the reference pose.
    UAnimSequence* Untracked = NewObject<UAnimSequence>(Instance);
    Untracked->SetPlayLength(1.0f);
    struct FCase
    {
        const char* What;
        const UAnimSequence* Next;
        double Halfway; // the arm's yaw halfway through the default 0.15 s fade
    };
    // Halfway the new clip has played 0.075 s: the wide turn stands at 6 degrees.
    const FCase Cases[] = {
        {"to another clip", Wide, (40.0 + 6.0) / 2.0},
        {"to a clip without the arm's track: the arm fades home", Untracked, 20.0},
        {"to no clip: the reference pose", nullptr, 20.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The cases share one instance, so each first returns to the held clip with a blend time
        // of 0. Not looping, that clip rests at 40 degrees from its end onwards, so the outgoing
        // side of the fade stands still.
        Instance->PlayClip(Held, false, 1.0f, 0.0f);
        Instance->Tick(1.0f);
        ASSERT_NEAR(ArmYaw(), 40.0, 1e-3);
        Instance->PlayClip(Case.Next, true);
        EXPECT_NEAR(ArmYaw(), 40.0, 1e-3) << "the change itself moves nothing";
        Instance->Tick(0.075f);
        EXPECT_NEAR(ArmYaw(), Case.Halfway, 1e-2);
        Instance->Tick(0.075f);
        // The fade's full 0.15 s has passed. The wide clip has advanced by the same time, 80 *
        // 0.15 = 12 degrees, while the other two cases leave the arm at its reference yaw of 0.
        const double End = Case.Next == Wide ? 80.0 * 0.15 : 0.0;
        EXPECT_NEAR(ArmYaw(), End, 1e-2) << "the new clip alone once the fade is over";
    }
}

TEST(AnimAssets, AssetPathsNameFilesUnderContent)
{
    const std::string Content = FPaths::ProjectContentDir();
    // The folders and the name before the dot pick the file; the name after the dot does not, so
    // Body.Run still gives Body.gltf. Outer spaces are trimmed. An empty result means refusal:
    // another root, a missing dot, an empty name or folder, or a step up with "..".
    const std::pair<const char*, std::string> Cases[] = {
        {"/Game/Characters/Body.Body", FPaths::Combine(Content, "Characters/Body.gltf")},
        {" /Game/Body.Run ", FPaths::Combine(Content, "Body.gltf")},
        {"/Game/Characters/Body", ""},
        {"/Engine/Characters/Body.Body", ""},
        {"/Game/../Secrets/Body.Body", ""},
        {"/Game/Characters//Body.Body", ""},
        {"/Game/.Body", ""},
        {"/Game/Body.", ""},
        {"None", ""},
    };
    for (const auto& [Path, Expected] : Cases)
    {
        EXPECT_EQ(VNAnimAssets::ResolveFile(Path), Expected) << Path;
    }
}

TEST(AnimAssets, AMissingFileOrABadPathLoadsNothingAndSaysWhy)
{
    // Cleared before and after, so that files loaded by other tests do not affect this one, nor
    // this one them.
    VNAnimAssets::ForgetLoadedFiles();
    std::string Error;
    EXPECT_EQ(VNAnimAssets::LoadSkeletalMesh("/Game/Nowhere/Body.Body", &Error), nullptr);
    EXPECT_NE(Error.find("Nowhere/Body.gltf"), std::string::npos) << Error;
    EXPECT_EQ(VNAnimAssets::LoadClip("/Game/Nowhere/Body.Run"), nullptr);
    // A malformed path gets a different message from a missing file, so the two can be told apart.
    EXPECT_EQ(VNAnimAssets::LoadSkeletalMesh("/Game/Bad/../Body.Body", &Error), nullptr);
    EXPECT_NE(Error.find("no asset path"), std::string::npos) << Error;
    VNAnimAssets::ForgetLoadedFiles();
}

TEST(SkinMatrix, PlacesPointsAsTheTransformDoesAndComposesInOrder)
{
    // A rigid transform, one with even scale and one with uneven scale. Only uneven scale shows
    // whether scaling comes before the turn, as the order makes no difference to an even one.
    const FTransform Cases[] = {
        FTransform(FQuat(FVector(0, 0, 1), 0.7), FVector(10, -20, 30)),
        FTransform(FQuat(FVector(0.6, 0.0, 0.8), -2.1), FVector(0, 5, 0), FVector(2, 2, 2)),
        FTransform(FQuat(FVector(1, 0, 0), 1.2), FVector(-3, 0, 7), FVector(1, 0.5, 3)),
    };
    const FVector Point(12.0, -7.0, 3.5);
    for (const FTransform& Case : Cases)
    {
        const FVector Expected = Case.TransformPosition(Point);
        const FVector Actual = FSkinMatrix::FromTransform(Case).TransformPosition(Point);
        EXPECT_NEAR(Actual.X, Expected.X, 1e-3);
        EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3);
        EXPECT_NEAR(Actual.Z, Expected.Z, 1e-3);
    }
    // A * B applies B first.
    const FVector Twice = (FSkinMatrix::FromTransform(Cases[0]) * FSkinMatrix::FromTransform(Cases[1])).TransformPosition(Point);
    // Both transforms turn and shift the point, so applying them the other way round would land
    // elsewhere.
    const FVector Expected = Cases[0].TransformPosition(Cases[1].TransformPosition(Point));
    EXPECT_NEAR(Twice.X, Expected.X, 1e-3);
    EXPECT_NEAR(Twice.Y, Expected.Y, 1e-3);
    EXPECT_NEAR(Twice.Z, Expected.Z, 1e-3);
}
