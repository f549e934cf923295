// A standalone test game stepped at 60 Hz, with the shipped game settings, a
// wide floor whose top is at Z = 0 and player characters standing on it; and
// helpers to place blocks, step frames and read where the feet are.
#pragma once
#include "Settings/SettingsTestSupport.h"

#include "TestGame.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNMovementComponent.h"

#include "Physics/BoxComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class UVNPlayerSettings;

// The shipped Config/DefaultGame.ini as text.
std::string ShippedGameIni();

class FCharacterTest : public ::testing::Test
{
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;
    // A new game in the given net mode in place of this one (SetUp starts a standalone one).
    void StartGame(ENetMode Mode);

    // The settings every test starts from; a test may change them (they are put back).
    UVNPlayerSettings& Settings();
    UBoxComponent* AddBox(const FVector& Centre, const FVector& HalfExtent);
    // A player character whose feet rest on the floor at Feet, after it has begun play.
    AVNCharacter* SpawnCharacter(const FVector& Feet = FVector(0.0, 0.0, 0.0));
    // Steps the world Frames times, adding Input to Character before each frame and calling
    // Each (with the frame's number) after it.
    void Step(int32 Frames, AVNCharacter* Character = nullptr, const FVector& Input = FVector(0.0, 0.0, 0.0),
              const std::function<void(int32)>& Each = {});
    static int32 FramesFor(double Seconds);
    static double Feet(const AVNCharacter* Character);
    static double Speed2D(const AVNCharacter* Character) { return Character->GetVelocity().Size2D(); }
    static UVNMovementComponent* Movement(const AVNCharacter* Character) { return Character->GetVNMovement(); }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
};
