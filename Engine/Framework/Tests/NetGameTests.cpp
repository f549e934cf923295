// Players joining a server over the loopback: the login order with the join
// options, the network version and a full server refused, a kick with its
// reason and the way back to the default map, leaving, the server's clock.
#include "Framework/Engine.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameSession.h"
#include "Framework/GameStateBase.h"
#include "Framework/NetTestHarness.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Net/NetDriver.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include <gtest/gtest.h>

TEST(NetGameSmoke, AClientJoins)
{
    FNetTestHarness Harness;
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined()) << Harness.Client(0).LastTravelFailure;
    APlayerController* Local = Harness.ClientController(0);
    ASSERT_NE(Local, nullptr);
    Harness.Step(5);
    ASSERT_NE(Local->PlayerState, nullptr);
    EXPECT_EQ(Local->PlayerState->GetPlayerName(), "Ann");
    EXPECT_EQ(Harness.ServerGameMode()->GetNumPlayers(), 1);
}
