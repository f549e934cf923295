/*
 * Builds and steps the small game that the character tests run in. Each start loads the shipped
 * settings, lays a floor and begins play, and World then points into the game that Game owns.
 * Spawning, adding boxes and stepping all need that game, so they come after StartGame and before
 * TearDown.
 */
#include "CharacterTestWorld.h"

#include "CharacterTestSteps.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Movement/MovementDefaults.h"
#include "World/World.h"

#include "Core/FileHelper.h"
#include "Core/MathUtil.h"

std::string ShippedGameIni()
{
    std::string Text;
    std::string Error;
    // A failed read marks the test as failed but does not stop it; the function still returns
    // Text.
    if (!FFileHelper::LoadFileToString(ShippedGameIniPath(), Text, Error))
    {
        ADD_FAILURE() << Error;
    }
    return Text;
}

void FCharacterTest::SetUp()
{
    StartGame(ENetMode::Standalone);
}

void FCharacterTest::StartGame(ENetMode Mode)
{
    // The old game must be gone before the new one is built. Assigning alone would build the new
    // one, with its settings scope, while the old one still lived.
    Game.reset();
    Game = FTestGame::Builder("CharacterTest")
               .Scope<FSettingsDefaultsScope>(ShippedGameIni())
               .NetMode(Mode)
               .FixedDelta(FrameTime)
               .With(VNTestGame::Floor(50000.0))
               .BeginPlay()
               .Build();
    World = Game->GetWorld();
}

void FCharacterTest::TearDown()
{
    Game.reset();
}

UVNPlayerSettings& FCharacterTest::Settings()
{
    return *GetMutableDefault<UVNPlayerSettings>();
}

UBoxComponent* FCharacterTest::AddBox(const FVector& Centre, const FVector& HalfExtent)
{
    return VNTestGame::AddBlockingBox(World, Centre, HalfExtent);
}

AVNCharacter* FCharacterTest::SpawnCharacter(const FVector& Feet)
{
    // The actor's origin is 90 cm above its feet. The gap is midway between the least and greatest
    // floor distance, so the body starts at a height the movement accepts.
    const double Gap = (VNMovementDefaults::MinFloorDist + VNMovementDefaults::MaxFloorDist) * 0.5;
    return Game->Spawn<AVNCharacter>(FTransform(Feet + FVector(0.0, 0.0, 90.0 + Gap)));
}

void FCharacterTest::Step(int32 Frames, AVNCharacter* Character, const FVector& Input, const std::function<void(int32)>& Each)
{
    VNCharacterTest::StepFrames(World, FrameTime, Frames, Character, Input, Each);
}

int32 FCharacterTest::FramesFor(double Seconds)
{
    // The small subtraction stops a product a hair above a whole number from costing an extra
    // frame: 0.1 seconds gives 6 frames, and 0.11 gives 7.
    return FMath::CeilToInt(Seconds * 60.0 - 1e-6);
}

double FCharacterTest::Feet(const AVNCharacter* Character)
{
    return VNCharacterTest::Feet(Character);
}
