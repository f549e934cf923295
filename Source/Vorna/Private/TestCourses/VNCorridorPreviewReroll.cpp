// The preview's reroll on the server: the old corridor goes before the new one
// is built, and every player who stood in either is set down at the start.
#include "Vorna/TestCourses/VNCorridorPreview.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// A player this far behind the corridor's start or past its end still stands in it, cm.
constexpr double EndMargin = 500.0;
// Pits and shafts reach below the floor; players jump above the roof line, cm.
constexpr double BelowFloor = 2000.0;
constexpr double AboveRoof = 500.0;
} // namespace

AVNCorridorPreview::FCorridorBox AVNCorridorPreview::BoxOf(const AVNPathway* Built) const
{
    FCorridorBox Box;
    if (Built)
    {
        Box.Length = Built->GetBuiltLength();
        Box.Width = Built->GetBuiltWidth();
        Box.Height = Built->GetBuiltHeight();
    }
    return Box;
}

void AVNCorridorPreview::Reroll()
{
    if (!HasAuthority() || !GetWorld())
    {
        return;
    }
    // Measured before it goes: players further along a longer old corridor must not drop.
    const FCorridorBox Old = BoxOf(Pathway);
    if (Pathway)
    {
        Pathway->ClearCorridor();
        Pathway->Destroy();
        Pathway = nullptr;
    }
    FActorSpawnParameters Params;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const FTransform Place(FRotator(0.0, GetActorRotation().Yaw, 0.0), GetActorLocation());
    Pathway = GetWorld()->SpawnActor<AVNPathway>(Place, Params);
    if (!Pathway)
    {
        return;
    }
    const UVNGenerationSettings& Generation = *GetDefault<UVNGenerationSettings>();
    const float Length = CorridorLength();
    const FVNCorridorRequest Request = MakeRequest(std::rand() & 0x7FFF, Length, Generation.Recipes);
    Pathway->SetOpenStart(true);
    Pathway->BuildCorridor(100.0f * Length, 1, Request);
    Shown = DescribePlan(Pathway->GetPlan(), Generation.Recipes);
    VN_LOG(LogVornaPreview, Log, "Test corridor: %s", Shown->c_str());
    OnRep_Shown();
    SetDownPlayersIn(Old, BoxOf(Pathway));
}

void AVNCorridorPreview::SetDownPlayersIn(const FCorridorBox& Old, const FCorridorBox& New)
{
    const double Length = std::max(Old.Length, New.Length);
    const double Width = std::max(Old.Width, New.Width);
    const double Top = std::max(Old.Height, New.Height) + AboveRoof;
    const FTransform Frame = GetActorTransform();
    const FVector SetDown = Frame.TransformPosition(SetDownPoint);
    for (ACharacter* Who : GetWorld()->GetActorsOfClass<ACharacter>())
    {
        if (!Who->FindComponentByClass<UVNTravellerComponent>())
        {
            continue; // creatures stay where they are
        }
        const FVector Local = Frame.InverseTransformPosition(Who->GetActorLocation());
        const bool bInside = Local.X > -EndMargin && Local.X < Length + EndMargin && std::abs(Local.Y) < Width &&
                             Local.Z > -BelowFloor && Local.Z < Top;
        if (!bInside)
        {
            continue;
        }
        Who->TeleportTo(SetDown, Who->GetActorRotation());
        if (UCharacterMovementComponent* Movement = Who->GetCharacterMovement())
        {
            Movement->StopMovementImmediately();
        }
    }
}
