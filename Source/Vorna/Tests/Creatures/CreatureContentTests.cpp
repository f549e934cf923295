// The creature kinds as shipped: every kind of the game settings names a
// skinned body and six clips under Content/, and each creature built from
// them shows its model facing forward, holds every clip, stands as tall as its
// capsule (a hovering kind's top at the capsule's top) and is painted in the
// kind's colour.
#include "CreatureTestWorld.h"

#include "Vorna/Settings/VNCreatureSettings.h"

#include "Animation/AnimAssets.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Render/SkeletalMeshComponent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The lowest and highest vertex of the mesh in cm above its origin (the capsule's bottom).
std::pair<float, float> MeshSpan(const USkeletalMesh& Mesh)
{
    float Low = 1e9f;
    float High = -1e9f;
    for (const FSkinnedVertex& Vertex : Mesh.GetVertices())
    {
        Low = std::min(Low, Vertex.Position[2]);
        High = std::max(High, Vertex.Position[2]);
    }
    return {Low, High};
}

bool PaintedIn(const USkeletalMesh& Mesh, const FLinearColor& Colour)
{
    return std::any_of(Mesh.GetVertices().begin(), Mesh.GetVertices().end(), [&](const FSkinnedVertex& Vertex) {
        return std::abs(Vertex.Color[0] - Colour.R) < 1e-3f && std::abs(Vertex.Color[1] - Colour.G) < 1e-3f &&
               std::abs(Vertex.Color[2] - Colour.B) < 1e-3f;
    });
}

std::vector<std::pair<const char*, UAnimSequence*>> ClipsOf(const AVNCreature& Creature)
{
    return {{"Run", Creature.RunAnim},       {"Idle", Creature.IdleAnim}, {"WindUp", Creature.WindUpAnim},
            {"Attack", Creature.AttackAnim}, {"Hit", Creature.HitAnim},   {"Death", Creature.DeathAnim}};
}
} // namespace

TEST_F(FShippedCreatureTest, EveryShippedKindLoadsItsBodyWithEveryClipItNames)
{
    ASSERT_FALSE(Creatures().Kinds.empty());
    double Y = -600.0;
    for (const FVNCreatureKind& Kind : Creatures().Kinds)
    {
        SCOPED_TRACE(Kind.Name);
        std::string Error;
        const USkeletalMesh* Mesh = VNAnimAssets::LoadSkeletalMesh(Kind.Mesh.ToString(), &Error);
        ASSERT_NE(Mesh, nullptr) << Kind.Mesh.ToString() << ": " << Error;
        const auto [Low, High] = MeshSpan(*Mesh);
        EXPECT_NEAR(High * Kind.ModelScale, Kind.Height * 100.0f, Kind.Height * 3.0f) << "the model fills the capsule's height";
        EXPECT_GT(Low, -1.0f) << "nothing below the capsule's bottom";
        EXPECT_TRUE(PaintedIn(*Mesh, Kind.Colour)) << "the kind's colour " << Kind.Colour.ToString();

        AVNCreature* Creature = SpawnCreature(KindNamed(Kind.Name.c_str()), FVector(-1500.0, Y, 0.0), Player);
        Y += 300.0;
        ASSERT_TRUE(Creature->bHasModel);
        EXPECT_EQ(Creature->Model->GetSkeletalMesh(), Mesh);
        // Skinned content faces +Y; the kind's model yaw turns it to face where the creature goes.
        const FVector ModelFront = Creature->Model->GetComponentRotation().RotateVector(FVector(0.0, 1.0, 0.0));
        EXPECT_GT(FVector::DotProduct(ModelFront, Creature->GetActorForwardVector()), 0.99) << "the model faces forward";
        for (const auto& [Name, Clip] : ClipsOf(*Creature))
        {
            ASSERT_NE(Clip, nullptr) << Name;
            EXPECT_GT(Clip->GetPlayLength(), 0.0f) << Name;
            EXPECT_EQ(Clip, Mesh->FindClip(Name)) << Name << " is the body's own clip of that name";
        }
    }
}
