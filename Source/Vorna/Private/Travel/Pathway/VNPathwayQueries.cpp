// Questions the travel subsystem and the creatures ask of a built corridor.
#include "Vorna/Travel/VNPathway.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include "Movement/Character.h"
#include "Physics/CapsuleComponent.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>

namespace
{
const FName WallTouchTag("VNWallTouch");
} // namespace

// Measured in the root's own space, so a turned or moved corridor still counts along its length.
// Without a root the point's world X is returned as it is.
float AVNPathway::DistanceAlong(const FVector& WorldPoint) const
{
    const USceneComponent* Root = GetRootComponent();
    return static_cast<float>(Root ? Root->GetComponentTransform().InverseTransformPosition(WorldPoint).X : WorldPoint.X);
}

// ExitReach is in metres and lengths in cm: a 12000 cm corridor with a reach of 3 counts from
// 11700 on. Only the distance along matters, so a point past the end passes too. An unbuilt
// corridor has no exit.
bool AVNPathway::IsAtExit(const FVector& WorldPoint) const
{
    return BuiltLength > 0.0f && DistanceAlong(WorldPoint) >= BuiltLength - GetDefault<UVNPathwaySettings>()->ExitReach * 100.0f;
}

// Counting also prunes: gone and dead creatures leave the list here, so the call changes Creatures
// and positions in it do not last.
int32 AVNPathway::CountAliveCreatures()
{
    std::erase_if(Creatures, [](const TWeakObjectPtr<AVNCreature>& Creature) {
        const AVNCreature* Alive = Creature.Get();
        return !Alive || Alive->State == EVNCreatureState::Dead;
    });
    return static_cast<int32>(Creatures.size());
}

int32 AVNPathway::CountAliveOfKind(int32 KindIndex)
{
    // The prune comes first because the count below dereferences each weak pointer unchecked.
    CountAliveCreatures();
    return static_cast<int32>(std::count_if(Creatures.begin(), Creatures.end(),
        [KindIndex](const TWeakObjectPtr<AVNCreature>& Creature) { return Creature.Get()->KindIndex == KindIndex; }));
}

// The world point on the centre line at floor height under a blade. An index out of range gives
// the corridor's own origin.
FVector AVNPathway::BladePoint(int32 Index) const
{
    const USceneComponent* Root = GetRootComponent();
    if (Index < 0 || Index >= static_cast<int32>(BladeLayouts.size()))
    {
        return Root ? Root->GetComponentLocation() : FVector(0.0, 0.0, 0.0);
    }
    const float X = BladeLayouts[Index].Position;
    float Floor = 0.0f;
    if (!Plan.Pieces.empty())
    {
        // The height the lookup gives, hole or not.
        Vorna::Corridor::FloorAt(Plan, X, Floor);
    }
    const FVector Local(X, 0.0, Floor);
    return Root ? Root->GetComponentTransform().TransformPosition(Local) : Local;
}

FVector AVNPathway::StartPoint() const
{
    const FVector Local(StartOffset(), 0.0, 0.0);
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetComponentTransform().TransformPosition(Local) : Local;
}

// The share of the way from the start offset to the end: with an offset of 500 and a length of
// 10500, X 3000 gives 2500 / 10000 = 0.25. Points before or beyond clamp to 0 and 1.
float AVNPathway::ProgressAt(float X) const
{
    const float S0 = StartOffset();
    // Keeps the division below from a zero or negative span.
    if (BuiltLength <= S0)
    {
        return 0.0f;
    }
    return std::clamp((X - S0) / (BuiltLength - S0), 0.0f, 1.0f);
}

float AVNPathway::ProgressOf(const FVector& WorldPoint) const
{
    return ProgressAt(DistanceAlong(WorldPoint));
}

// Sections are numbered from 1 for the caller, 0 meaning X is in none. The count is written in
// either case, and the name stays empty when the recipe index does not fit the settings' list.
int32 AVNPathway::SectionAt(float X, int32& OutSectionCount, std::string& OutRecipeName) const
{
    OutSectionCount = static_cast<int32>(Plan.Sections.size());
    OutRecipeName.clear();
    const int32 Index = Vorna::Corridor::SectionIndexAt(Plan, X);
    if (Index < 0)
    {
        return 0;
    }
    const std::vector<FVNCorridorRecipe>& Recipes = GetDefault<UVNGenerationSettings>()->Recipes;
    const int32 Recipe = Plan.Sections[Index].Recipe;
    if (Recipe >= 0 && Recipe < static_cast<int32>(Recipes.size()))
    {
        OutRecipeName = Recipes[Recipe].Name;
    }
    return Index + 1;
}

float AVNPathway::CreatureScaleAt(float X) const
{
    const int32 Index = Vorna::Corridor::SectionIndexAt(Plan, X);
    const std::vector<FVNCorridorRecipe>& Recipes = GetDefault<UVNGenerationSettings>()->Recipes;
    const int32 Recipe = Index >= 0 ? Plan.Sections[Index].Recipe : -1;
    return Recipe >= 0 && Recipe < static_cast<int32>(Recipes.size()) ? Recipes[Recipe].CreatureScale : 1.0f;
}

// False means a hole at X. A plan without pieces counts as flat floor at height 0.
bool AVNPathway::FloorAt(float X, float& OutHeight) const
{
    OutHeight = 0.0f;
    return Plan.Pieces.empty() || Vorna::Corridor::FloorAt(Plan, X, OutHeight);
}

// Starts from 0, so a corridor that only climbs gives 0, while one piece running from 0 to -200
// gives -200. Pit depths are not looked at.
float AVNPathway::LowestFloor() const
{
    float Lowest = 0.0f;
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        Lowest = std::min({Lowest, Piece.FloorStart, Piece.FloorEnd});
    }
    return Lowest;
}

// Overlaps the character's capsule, grown by Margin, and accepts only parts of this corridor that
// carry WallTag, so floors, other actors and other corridors do not count.
bool AVNPathway::IsTouchingWall(const ACharacter* Character, float Margin) const
{
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    const UCollisionScene* Scene = GetWorld() ? UCollisionScene::Get(GetWorld()) : nullptr;
    if (!Capsule || !Scene)
    {
        return false;
    }
    // Sizes are taken unscaled and scaled by hand so that Margin stays in plain cm: radius 40 at
    // scale 1 with a margin of 5 looks 45 wide.
    const FVector Scale = Capsule->GetComponentScale();
    const FCollisionShape Shape = FCollisionShape::MakeCapsule(
        Capsule->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y) + Margin,
        Capsule->GetUnscaledCapsuleHalfHeight() * Scale.Z + Margin);
    const FCollisionQueryParams Params(WallTouchTag, false, Character);
    std::vector<FOverlapResult> Overlaps;
    Scene->OverlapMultiByChannel(Overlaps, Capsule->GetComponentLocation(), Capsule->GetComponentQuat(),
        ECollisionChannel::Pawn, Shape, Params);
    return std::any_of(Overlaps.begin(), Overlaps.end(), [this](const FOverlapResult& Overlap) {
        const UPrimitiveComponent* Component = Overlap.GetComponent();
        return Component && Component->GetOwner() == this && Component->ComponentHasTag(WallTag);
    });
}
