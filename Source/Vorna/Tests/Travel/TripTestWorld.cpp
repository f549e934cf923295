/*
 * Builds a fresh game for each trip test and gives the tests short ways to arrange it. SetUp
 * starts play, then seeds the travel subsystem, switches optional behaviour off in the settings
 * defaults and spawns the gateways, so a test can go straight to AddPlayer and StartTrip.
 * AddPlayer records party keys in Parties, which the PartyKeyOf hook reads back for the subsystem.
 * MoveToExit needs a trip that has already started.
 */
#include "TripTestWorld.h"

#include "Characters/CharacterTestWorld.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Movement/MovementDefaults.h"
#include "World/World.h"

#include "TestGamePhysics.h"

void FTripTest::SetUp()
{
    Game = FTestGame::Builder("TripTest")
               .Scope<FSettingsDefaultsScope>(ShippedGameIni())
               .FixedDelta(FrameTime)
               .With(VNTestGame::Floor(100000.0))
               .BeginPlay()
               .Build();
    World = Game->GetWorld();
    Travel = UVNTravelSubsystem::Get(World);
    ASSERT_NE(Travel, nullptr);
    Travel->SeedRandom(7);
    // Parties is looked up at call time, so players added later are found; a state not in the map
    // gets -1.
    Travel->Hooks.PartyKeyOf = [this](const APlayerState& PlayerState) {
        const auto Found = Parties.find(&PlayerState);
        return Found == Parties.end() ? int64(-1) : Found->second;
    };
    UVNGatewaySettings& Gates = Gateways();
    Gates.bGatherCountdown = false;
    Gates.bDiscovery = false;
    Gates.bPartyMustGather = false;
    UVNPathwaySettings& Paths = Pathways();
    Paths.bSpawnCreatures = false;
    Paths.bBarriers = false;
    Paths.bWaves = false;
    Paths.bWallTouch = false;
    Paths.bWalkingRoute = false;
    GetMutableDefault<UVNGenerationSettings>()->bGenerate = false;
    Near = AddGateway("Near Gate", FVector(0.0, 0.0, 0.0));
    Far = AddGateway("Far Gate", FVector(30000.0, 0.0, 0.0));
    Other = AddGateway("Other Gate", FVector(-25000.0, 0.0, 0.0), 180.0);
}

void FTripTest::TearDown()
{
    Game.reset();
}

UVNGatewaySettings& FTripTest::Gateways()
{
    return *GetMutableDefault<UVNGatewaySettings>();
}

UVNPathwaySettings& FTripTest::Pathways()
{
    return *GetMutableDefault<UVNPathwaySettings>();
}

AVNCharacter* FTripTest::AddPlayer(const std::string& Name, const FVector& Feet, int64 Party)
{
    // The midpoint of the allowed floor distances, so the character starts neither too close to
    // the floor nor too far above it.
    const double Gap = (VNMovementDefaults::MinFloorDist + VNMovementDefaults::MaxFloorDist) * 0.5;
    AVNCharacter* Character = Game->Spawn<AVNCharacter>(FTransform(Feet + FVector(0.0, 0.0, 90.0 + Gap)));
    APlayerState* PlayerState = World->SpawnActor<APlayerState>();
    PlayerState->SetPlayerName(Name);
    Parties[PlayerState] = Party;
    APlayerController* Player = World->SpawnActor<APlayerController>();
    Player->PlayerState = PlayerState;
    Player->Possess(Character);
    return Character;
}

AVNGateway* FTripTest::AddGateway(const std::string& Name, const FVector& Location, double Yaw)
{
    AVNGateway* Gateway = World->SpawnActor<AVNGateway>(FTransform(FRotator(0.0, Yaw, 0.0), Location));
    Gateway->GatewayName = Name;
    // The id is the name up to its first space, "Near Gate" giving "Near"; a name without a space
    // is used whole.
    Gateway->GatewayId = FName(Name.substr(0, Name.find(' ')));
    return Gateway;
}

void FTripTest::StepSeconds(double Seconds)
{
    // Adding a half rounds to the nearest frame: 0.5 s over the float frame time is just under 15,
    // which a bare cast would cut to 14.
    Step(static_cast<int32>(Seconds / FrameTime + 0.5));
}

const FVNTrip* FTripTest::StartTrip(AVNCharacter* Character, AVNGateway* From, AVNGateway* To)
{
    std::string Why;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(Travel->TryStartTrip(Character, From ? From : Near, &Why, To ? To : Far)) << Why;
    return Travel->IsTravelling(Character);
}

void FTripTest::MoveToExit(AVNCharacter* Character)
{
    const AVNPathway* Pathway = Travel->FindTrip(Character);
    ASSERT_NE(Pathway, nullptr);
    // Measured in the pathway's own space, 50 units short of its built end, so it holds for any
    // direction the pathway faces.
    const FVector Exit = Pathway->GetActorTransform().TransformPosition(FVector(Pathway->GetBuiltLength() - 50.0, 0.0, 100.0));
    Character->SetActorLocation(Exit);
}
