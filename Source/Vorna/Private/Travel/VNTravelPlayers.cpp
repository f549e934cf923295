#include "VNTravelPlayers.h"

#include "VNTravelParts.h"

#include "Vorna/Settings/VNGatewaySettings.h"

#include "Framework/Controller.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"
#include "World/World.h"

#include <cmath>

using namespace Vorna::TravelParts;

// Only characters controlled by a player and carrying a traveller component count; without a world
// the list is empty.
std::vector<ACharacter*> FVNTravelPlayers::Travellers() const
{
    std::vector<ACharacter*> Found;
    const UWorld* World = Owner.GetWorld();
    for (const APlayerController* Player : World ? World->GetPlayerControllers() : std::vector<APlayerController*>())
    {
        ACharacter* Character = Player->GetPawn<ACharacter>();
        if (Character && !IsGone(Character) && TravellerOf(Character))
        {
            Found.push_back(Character);
        }
    }
    return Found;
}

std::vector<ACharacter*> FVNTravelPlayers::PartyOf(const ACharacter* Character) const
{
    std::vector<ACharacter*> Party;
    if (!Character)
    {
        return Party;
    }
    // The character itself comes first, even if it isn't among the travellers. Without a player
    // state or a party hook it is a party of one.
    Party.push_back(const_cast<ACharacter*>(Character));
    const APlayerState* Own = Character->GetPlayerState();
    if (!Own || !Hooks.PartyKeyOf)
    {
        return Party;
    }
    const int64 Key = Hooks.PartyKeyOf(*Own);
    for (ACharacter* Other : Travellers())
    {
        const APlayerState* OtherState = Other->GetPlayerState();
        if (Other != Character && OtherState && Hooks.PartyKeyOf(*OtherState) == Key)
        {
            Party.push_back(Other);
        }
    }
    return Party;
}

float FVNTravelPlayers::PartyLevel(const std::vector<ACharacter*>& Characters) const
{
    TArray<int32> Levels;
    for (const ACharacter* Character : Characters)
    {
        const APlayerState* PlayerState = Character ? Character->GetPlayerState() : nullptr;
        // Someone without a player state, or a missing hook, counts as level 1 and isn't left out,
        // so the list is as long as the party.
        Levels.push_back(PlayerState && Hooks.LevelOf ? Hooks.LevelOf(*PlayerState) : 1);
    }
    return GetDefault<UVNGatewaySettings>()->PartyLevel(Levels);
}

std::string FVNTravelPlayers::PlayerIdOf(const ACharacter* Character) const
{
    const AController* Controller = Character ? Character->GetController() : nullptr;
    if (Controller && Hooks.PlayerIdOf)
    {
        return Hooks.PlayerIdOf(*Controller);
    }
    // Without a controller or a hook the shown name stands in, which two players may share.
    return PlayerNameOf(Character);
}

void FVNTravelPlayers::Place(ACharacter* Character, const FVector& Point, const FVector& LookAt) const
{
    if (!Character)
    {
        return;
    }
    const FVector Flat(LookAt.X - Point.X, LookAt.Y - Point.Y, 0.0);
    // Only the flat direction counts: a target due +Y gives 90 degrees, and one straight above or
    // at the point gives 0.
    const double Yaw = Flat.SizeSquared() > 0.0 ? std::atan2(Flat.Y, Flat.X) * 180.0 / 3.14159265358979323846 : 0.0;
    const FRotator Facing(0.0, Yaw, 0.0);
    const double HalfHeight = Character->GetCapsuleComponent() ? Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0;
    // Point is on the ground while the actor's place is its capsule's middle, so a half height of
    // 90 puts it 92 units up, 2 clear of the floor.
    Character->SetActorLocationAndRotation(Point + FVector(0.0, 0.0, HalfHeight + 2.0), Facing);
    if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
        // Speed from before the move would otherwise carry the character off its new spot.
        Movement->StopMovementImmediately();
    }
    if (AController* Controller = Character->GetController())
    {
        if (Hooks.FaceView)
        {
            Hooks.FaceView(*Controller, Facing);
        }
        else
        {
            Controller->SetControlRotation(Facing);
        }
    }
}

void FVNTravelPlayers::ReleaseWork(ACharacter& Character) const
{
    if (Hooks.ReleaseWork)
    {
        Hooks.ReleaseWork(Character);
    }
}
