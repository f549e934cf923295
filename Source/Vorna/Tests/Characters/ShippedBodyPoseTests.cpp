// Every clip of every shipped body (the player's two and each creature kind's),
// posed the way the renderer poses it and sampled across its length: no arm is
// ever held straight out to the side (a T-pose), no sample is the reference pose,
// nothing sinks into the floor, a body with legs reaches the floor in the clips it
// stands in, and a creature's death leaves it lying down.
#include "CharacterTestWorld.h"

#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Animation/AnimAssets.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimPose.h"
#include "Animation/SkeletalMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int32 Samples = 12;
// The clips in which the body stands, walks or fights on the floor (the rest leave it: jumps, rolls, climbs).
const std::set<std::string> StandingClips = {"Idle",   "Walk",   "Run",    "Sprint", "CrouchIdle", "CrouchWalk", "Land",
                                             "Slide",  "WindUp", "Attack", "Hit",    "Death",      "Downed"};

struct FPosed
{
    double Lowest = 1e9;
    double Highest = -1e9;
    // How far the most-turned bone is from its reference rotation, degrees.
    double MostTurned = 0.0;
    // The larger share of an upper arm's direction that points straight out to the side.
    double ArmOut = 0.0;
};

class FShippedBodyPoseTest : public FCharacterTest
{
protected:
    void TearDown() override
    {
        if (Instance)
        {
            Instance->DestroyObject();
        }
        FCharacterTest::TearDown();
    }

    FPosed Pose(const USkeletalMesh& Mesh, const UAnimSequence& Clip, float Time)
    {
        if (!Instance)
        {
            Instance = NewObject<UAnimInstance>();
        }
        Instance->SetSkeletalMesh(&Mesh);
        Instance->PlayClip(&Clip, false, 1.0f, 0.0f);
        Instance->SetClipPosition(Time);
        std::vector<FTransform> Local;
        std::vector<FTransform> Component;
        std::vector<FSkinMatrix> Skin;
        VNAnimPose::EvaluateLocal(Mesh, Instance, Local);
        VNAnimPose::ToComponentSpace(Mesh, Local, Component);
        VNAnimPose::BuildSkinMatrices(Mesh, Component, Skin);
        FPosed Out;
        for (const FSkinnedVertex& Vertex : Mesh.GetVertices())
        {
            const FVector P = Skin[Vertex.Joints[0]].TransformPosition(FVector(Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]));
            Out.Lowest = std::min(Out.Lowest, P.Z);
            Out.Highest = std::max(Out.Highest, P.Z);
        }
        for (size_t Bone = 0; Bone < Local.size(); ++Bone)
        {
            const FQuat Reference = Mesh.GetBones()[Bone].ReferenceLocal.GetRotation();
            Out.MostTurned = std::max(Out.MostTurned, Reference.AngularDistance(Local[Bone].GetRotation()) * 180.0 / 3.14159265358979);
        }
        // Out to the side of the chest, however the body itself is turned.
        const FVector Across = Component[Mesh.FindBoneIndex("chest")].GetRotation().RotateVector(FVector(1.0, 0.0, 0.0));
        for (const char* Side : {"_l", "_r"})
        {
            const int32 Shoulder = Mesh.FindBoneIndex(std::string("upperarm") + Side);
            const int32 Elbow = Mesh.FindBoneIndex(std::string("lowerarm") + Side);
            const FVector Arm = (Component[Elbow].GetLocation() - Component[Shoulder].GetLocation()).GetSafeNormal();
            Out.ArmOut = std::max(Out.ArmOut, std::abs(FVector::DotProduct(Arm, Across)));
        }
        return Out;
    }

    std::vector<std::pair<std::string, const USkeletalMesh*>> ShippedBodies()
    {
        std::vector<std::pair<std::string, FSoftObjectPath>> Paths = {{"PlayerMesh", Settings().PlayerMesh},
                                                                      {"PlayerMeshAlt", Settings().PlayerMeshAlt}};
        for (const FVNCreatureKind& Kind : GetDefault<UVNCreatureSettings>()->Kinds)
        {
            Paths.emplace_back(Kind.Name, Kind.Mesh);
        }
        std::vector<std::pair<std::string, const USkeletalMesh*>> Bodies;
        for (const auto& [Name, Path] : Paths)
        {
            std::string Error;
            const USkeletalMesh* Mesh = VNAnimAssets::LoadSkeletalMesh(Path.ToString(), &Error);
            EXPECT_NE(Mesh, nullptr) << Name << " " << Path.ToString() << ": " << Error;
            if (Mesh)
            {
                Bodies.emplace_back(Name, Mesh);
            }
        }
        return Bodies;
    }

    UAnimInstance* Instance = nullptr;
};
} // namespace

TEST_F(FShippedBodyPoseTest, EveryClipOfEveryBodyHoldsANaturalPoseOnTheFloor)
{
    for (const auto& [Body, Mesh] : ShippedBodies())
    {
        ASSERT_FALSE(Mesh->GetClips().empty()) << Body;
        double ReferenceLowest = 1e9;
        for (const FSkinnedVertex& Vertex : Mesh->GetVertices())
        {
            ReferenceLowest = std::min<double>(ReferenceLowest, Vertex.Position[2]);
        }
        const bool bHasLegs = ReferenceLowest < 5.0;
        for (const auto& [Name, Clip] : Mesh->GetClips())
        {
            SCOPED_TRACE(Body + "." + Name);
            double Lowest = 1e9;
            for (int32 Sample = 0; Sample <= Samples; ++Sample)
            {
                const float Time = Clip->GetPlayLength() * static_cast<float>(Sample) / Samples;
                const FPosed Posed = Pose(*Mesh, *Clip, Time);
                EXPECT_LT(Posed.ArmOut, 0.85) << "an arm held straight out to the side at " << Time << " s";
                EXPECT_GT(Posed.MostTurned, 5.0) << "the reference pose at " << Time << " s";
                EXPECT_GT(Posed.Lowest, -8.0) << "sunk into the floor at " << Time << " s";
                Lowest = std::min(Lowest, Posed.Lowest);
            }
            if (bHasLegs && StandingClips.contains(Name))
            {
                EXPECT_LT(Lowest, 8.0) << "never reaches the floor";
            }
        }
    }
}

TEST_F(FShippedBodyPoseTest, ACreatureLiesDownAtTheEndOfItsDeath)
{
    for (const FVNCreatureKind& Kind : GetDefault<UVNCreatureSettings>()->Kinds)
    {
        SCOPED_TRACE(Kind.Name);
        const USkeletalMesh* Mesh = VNAnimAssets::LoadSkeletalMesh(Kind.Mesh.ToString());
        ASSERT_NE(Mesh, nullptr);
        const UAnimSequence* Idle = Mesh->FindClip("Idle");
        const UAnimSequence* Death = Mesh->FindClip("Death");
        ASSERT_TRUE(Idle && Death);
        const FPosed Standing = Pose(*Mesh, *Idle, 0.0f);
        const FPosed Dead = Pose(*Mesh, *Death, Death->GetPlayLength());
        EXPECT_LT(Dead.Highest - Dead.Lowest, 0.6 * (Standing.Highest - Standing.Lowest));
    }
}
