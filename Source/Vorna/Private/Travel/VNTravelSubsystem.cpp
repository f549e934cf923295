#include "Vorna/Travel/VNTravelSubsystem.h"

#include "VNTravelParts.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNPathway.h"

#include "Framework/Controller.h"
#include "Framework/GameStateBase.h"
#include "Framework/PlayerState.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"
#include "World/World.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>
#include <random>

VN_IMPLEMENT_CLASS(UVNTravelSubsystem)

using namespace Vorna::TravelParts;

bool FVNTrip::Holds(const ACharacter* Character) const
{
    return Character && std::any_of(Members.begin(), Members.end(),
                                    [Character](const FVNTripMember& Member) { return Member.Character.Get() == Character; });
}

int32 FVNTrip::CountLiving() const
{
    return static_cast<int32>(std::count_if(Members.begin(), Members.end(),
                                            [](const FVNTripMember& Member) { return !IsGone(Member.Character.Get()); }));
}

std::string VNTravellerName(const ACharacter* Character)
{
    const APlayerState* PlayerState = Character ? Character->GetPlayerState() : nullptr;
    return PlayerState && !PlayerState->GetPlayerName().empty() ? PlayerState->GetPlayerName() : std::string("A party member");
}

UVNTravelSubsystem::UVNTravelSubsystem()
{
    // Every server start draws other corridors, elites and drops; tests pin it with SeedRandom.
    std::random_device Entropy;
    Random.Initialize(static_cast<int32>(Entropy() & 0x7fffffffu));
}

UVNTravelSubsystem* UVNTravelSubsystem::Get(const UWorld* World)
{
    return World ? World->GetSubsystem<UVNTravelSubsystem>() : nullptr;
}

void UVNTravelSubsystem::OnWorldBeginPlay()
{
    Super::OnWorldBeginPlay();
    const UWorld* World = GetWorld();
    if (!World || !World->IsServer())
    {
        return;
    }
    // Route seeds and discovered places rest on gateway ids; unnamed ones fall back to their names.
    for (const AVNGateway* Gateway : World->GetActorsOfClass<AVNGateway>())
    {
        if (Gateway->GatewayId.IsNone())
        {
            VN_LOG(LogVornaTravel, Warning, "Gateway %s has no GatewayId: its place and corridors follow its name (%s)",
                   Gateway->GetName().c_str(), Gateway->GetPlace().Gateway.ToString().c_str());
        }
    }
}

std::vector<ACharacter*> UVNTravelSubsystem::PartyOf(const ACharacter* Character) const
{
    std::vector<ACharacter*> Party;
    if (!Character)
    {
        return Party;
    }
    Party.push_back(const_cast<ACharacter*>(Character));
    const APlayerState* Own = Character->GetPlayerState();
    if (!Own || !Hooks.PartyKeyOf)
    {
        return Party;
    }
    const int64 Key = Hooks.PartyKeyOf(*Own);
    for (ACharacter* Other : GetWorld()->GetActorsOfClass<ACharacter>())
    {
        const APlayerState* OtherState = Other->GetPlayerState();
        if (Other != Character && OtherState && TravellerOf(Other) && Hooks.PartyKeyOf(*OtherState) == Key)
        {
            Party.push_back(Other);
        }
    }
    return Party;
}

float UVNTravelSubsystem::PartyLevel(const std::vector<ACharacter*>& Characters) const
{
    TArray<int32> Levels;
    for (const ACharacter* Character : Characters)
    {
        const APlayerState* PlayerState = Character ? Character->GetPlayerState() : nullptr;
        Levels.push_back(PlayerState && Hooks.LevelOf ? Hooks.LevelOf(*PlayerState) : 1);
    }
    return GetDefault<UVNGatewaySettings>()->PartyLevel(Levels);
}

FVector UVNTravelSubsystem::LaneOrigin(int32 Lane) const
{
    FVector Sum(0.0, 0.0, 0.0);
    const std::vector<AVNGateway*> Gateways = GetWorld()->GetActorsOfClass<AVNGateway>();
    for (const AVNGateway* Gateway : Gateways)
    {
        Sum += Gateway->GetActorLocation();
    }
    const FVector Centre = Gateways.empty() ? Sum : Sum / static_cast<double>(Gateways.size());
    // Lanes lie twice the creatures' and barriers' 400 m relevancy apart: no party receives another's.
    const double Depth = static_cast<double>(GetDefault<UVNPathwaySettings>()->DepthBelowWorld) * 100.0;
    return Centre + FVector(0.0, static_cast<double>(Lane) * LaneSpacing, -Depth);
}

void UVNTravelSubsystem::PlaceCharacter(ACharacter* Character, const FVector& Point, const FVector& LookAt)
{
    if (!Character)
    {
        return;
    }
    const FVector Flat(LookAt.X - Point.X, LookAt.Y - Point.Y, 0.0);
    const double Yaw = Flat.SizeSquared() > 0.0 ? std::atan2(Flat.Y, Flat.X) * 180.0 / 3.14159265358979323846 : 0.0;
    const FRotator Facing(0.0, Yaw, 0.0);
    const double HalfHeight = Character->GetCapsuleComponent() ? Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0;
    Character->SetActorLocationAndRotation(Point + FVector(0.0, 0.0, HalfHeight + 2.0), Facing);
    if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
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

const FVNWalkingRoute* UVNTravelSubsystem::GetRoute(const AVNGateway* From, const AVNGateway* To)
{
    if (!From || !To || !GetDefault<UVNPathwaySettings>()->bWalkingRoute)
    {
        return nullptr;
    }
    // Keyed by place: object names repeat across levels, places do not.
    const FVNPlaceRef A = From->GetPlace();
    const FVNPlaceRef B = To->GetPlace();
    const std::string Key = VNString::ToLower(A.Zone.ToString() + "/" + A.Gateway.ToString() + ">" + B.Zone.ToString() + "/" + B.Gateway.ToString());
    if (auto Found = RouteCache.find(Key); Found != RouteCache.end())
    {
        return &Found->second;
    }
    FVNWalkingRoute Route = FVNWalkingRoute::Find(GetWorld(), From->ExitPoint(), To->ExitPoint());
    if (Route.Points.size() < 2 || Route.Length <= 0.0f)
    {
        return nullptr;
    }
    VN_LOG(LogVornaTravel, Log, "The walking route from %s to %s: %.0f m (%.0f m in a straight line, %d turns)",
           From->GatewayName.c_str(), To->GatewayName.c_str(), Route.Length * 0.01,
           FVector::Dist2D(From->GetActorLocation(), To->GetActorLocation()) * 0.01, static_cast<int>(Route.Points.size()) - 2);
    return &RouteCache.emplace(Key, std::move(Route)).first->second;
}

float UVNTravelSubsystem::RouteDistance(const AVNGateway* From, const AVNGateway* To)
{
    if (!From || !To)
    {
        return 0.0f;
    }
    if (const FVNWalkingRoute* Route = GetRoute(From, To))
    {
        return Route->Length * 0.01f;
    }
    return static_cast<float>(FVector::Dist2D(From->GetActorLocation(), To->GetActorLocation()) * 0.01);
}

std::vector<AVNGateway*> UVNTravelSubsystem::ListDestinations(const ACharacter* Character, const AVNGateway* Gateway) const
{
    std::vector<AVNGateway*> Listed;
    const UWorld* World = Gateway ? Gateway->GetWorld() : nullptr;
    if (!Character || !World)
    {
        return Listed;
    }
    const bool bDiscovery = GetDefault<UVNGatewaySettings>()->bDiscovery;
    const UVNTravellerComponent* Traveller = TravellerOf(Character);
    for (AVNGateway* Other : World->GetActorsOfClass<AVNGateway>())
    {
        if (Other != Gateway && (!bDiscovery || (Traveller && Traveller->HasDiscovered(Other))))
        {
            Listed.push_back(Other);
        }
    }
    // Stable, so equal distances keep the world's order.
    const FVector Here = Gateway->GetActorLocation();
    std::stable_sort(Listed.begin(), Listed.end(), [&Here](const AVNGateway* A, const AVNGateway* B) {
        return FVector::DistSquared2D(Here, A->GetActorLocation()) < FVector::DistSquared2D(Here, B->GetActorLocation());
    });
    return Listed;
}

FVNTrip* UVNTravelSubsystem::TripOf(const ACharacter* Character) const
{
    for (const std::unique_ptr<FVNTrip>& Trip : Trips)
    {
        if (Trip->Holds(Character))
        {
            return Trip.get();
        }
    }
    return nullptr;
}

const FVNTrip* UVNTravelSubsystem::IsTravelling(const ACharacter* Character) const
{
    return TripOf(Character);
}

AVNPathway* UVNTravelSubsystem::FindTrip(const ACharacter* Character) const
{
    const FVNTrip* Trip = TripOf(Character);
    return Trip ? Trip->Pathway.Get() : nullptr;
}

std::string UVNTravelSubsystem::PlayerIdOf(const ACharacter* Character) const
{
    const AController* Controller = Character ? Character->GetController() : nullptr;
    if (Controller && Hooks.PlayerIdOf)
    {
        return Hooks.PlayerIdOf(*Controller);
    }
    return VNTravellerName(Character);
}

double UVNTravelSubsystem::ServerSeconds() const
{
    const UWorld* World = GetWorld();
    const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
    return GameState ? GameState->GetServerWorldTimeSeconds() : (World ? World->GetTimeSeconds() : 0.0);
}

double UVNTravelSubsystem::KeptSealUntil(const std::string& PlayerId) const
{
    return Seals.KeptUntil(PlayerId);
}

bool UVNTravelSubsystem::SafeLocationFor(const ACharacter* Character, FVector& OutLocation) const
{
    const FVNTrip* Trip = TripOf(Character);
    if (!Trip)
    {
        return false;
    }
    OutLocation = Trip->FromExit;
    return true;
}

AVNGateway* UVNTravelSubsystem::FindGateway(const FVNPlaceRef& Place) const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    for (AVNGateway* Gateway : World->GetActorsOfClass<AVNGateway>())
    {
        if (Gateway->GetPlace() == Place)
        {
            return Gateway;
        }
    }
    return nullptr;
}

AVNGateway* UVNTravelSubsystem::FindGatewayByName(const UWorld* World, std::string_view Text)
{
    const std::string Wanted(VNString::TrimView(Text.substr(0, std::min(Text.size(), MaxGatewayNameLength))));
    if (Wanted.empty() || !World)
    {
        return nullptr;
    }
    const std::string Suffix = " " + VNString::ToLower(Wanted);
    for (AVNGateway* Gateway : World->GetActorsOfClass<AVNGateway>())
    {
        const std::string Name = VNString::ToLower(Gateway->GatewayName);
        const bool bEndsWith = Name.size() >= Suffix.size() && Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
        if (VNString::EqualsIgnoreCase(Gateway->GatewayName, Wanted) || bEndsWith ||
            VNString::EqualsIgnoreCase(Gateway->GetPlace().Gateway.ToString(), Wanted))
        {
            return Gateway;
        }
    }
    return nullptr;
}
