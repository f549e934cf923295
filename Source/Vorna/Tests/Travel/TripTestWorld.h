// A server world for trips: a flat floor, three gateways in a row and player
// characters with player states whose party keys the test chooses. Trips start
// at once, without discovery, creatures, barriers, waves or the walls unless a
// test switches them on; the trip randomness is pinned.
#pragma once
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class UVNGatewaySettings;
class UVNPathwaySettings;

class FTripTest : public ::testing::Test
{
public:
    // Public: the case tables arrange their worlds through the fixture.
    static constexpr float FrameTime = 1.0f / 30.0f;

    void SetUp() override;
    void TearDown() override;

    // A player named Name standing at Feet, in the party Party (players with equal keys travel together).
    AVNCharacter* AddPlayer(const std::string& Name, const FVector& Feet, int64 Party);
    AVNGateway* AddGateway(const std::string& Name, const FVector& Location, double Yaw = 0.0);
    void Step(int32 Frames = 1) { Game->Step(Frames); }
    void StepSeconds(double Seconds);
    // Starts a trip from Near to Far for Character; fails the test when refused.
    const FVNTrip* StartTrip(AVNCharacter* Character, AVNGateway* From = nullptr, AVNGateway* To = nullptr);
    // Puts Character at the corridor's far end, where it arrives on the next frame.
    void MoveToExit(AVNCharacter* Character);
    static const std::string& MessageOf(const AVNCharacter* Character) { return Character->TravelComp->Shown->Message; }

    UVNGatewaySettings& Gateways();
    UVNPathwaySettings& Pathways();

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    UVNTravelSubsystem* Travel = nullptr;
    AVNGateway* Near = nullptr;
    AVNGateway* Far = nullptr;
    AVNGateway* Other = nullptr;
    std::map<const APlayerState*, int64> Parties;
};
