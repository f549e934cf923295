/*
 * Makes two client travels fail in a standalone context and checks that listeners hear one event
 * for each: a missing map through TravelFailureEvent, a failed join through NetworkFailureEvent,
 * both carrying the world being left. SetClientTravel only files the request and Tick carries it
 * out, so each request is followed by a tick. A log capture spans both failures, and its lines are
 * then searched for the ticket's value.
 */
#include "Framework/Engine.h"

#include "World/World.h"

#include "Core/Log.h"

#include "TestProject.h"

#include <gtest/gtest.h>

TEST(EngineEvents, FailedTravelIsAnnouncedWithTheWorldLeftAndNoTicketIsLogged)
{
    UEngine* Engine = UEngine::Get();
    FWorldContext& Context = Engine->CreateContext(ENetMode::Standalone);
    std::string Error;
    ASSERT_TRUE(Engine->Browse(Context, VNTestProject::FieldMap, Error)) << Error;

    std::vector<std::string> Heard;
    // Both lambdas hold references to this test's locals while the engine outlives it, so the
    // handles must be removed before the test returns.
    const FDelegateHandle Travel = Engine->TravelFailureEvent.AddLambda(
        [&](UWorld* World, ETravelFailure, const std::string& Why)
        { Heard.push_back(std::string("travel:") + (World == Context.World ? "this world:" : "other:") + Why); });
    const FDelegateHandle Network = Engine->NetworkFailureEvent.AddLambda(
        [&](UWorld* World, UNetDriver*, ENetworkFailure Type, const std::string&)
        {
            const bool bJoin = Type == ENetworkFailure::PendingConnectionFailure;
            Heard.push_back(std::string("network:") + (World == Context.World && World ? "this world" : "other") +
                            (bJoin ? ":join" : ""));
        });

    FLogCapture Logs;
    Engine->SetClientTravel(Context.World, "NoSuchMap");
    Engine->Tick(0.016f);
    // No net layer in this test: a join fails and the default map opens instead.
    Engine->SetClientTravel(Context.World, "10.0.0.5:7777?Ticket=s3cret");
    Engine->Tick(0.016f);
    ASSERT_EQ(Heard.size(), 2u);
    EXPECT_EQ(Heard[0], "travel:this world:There is no map named \"NoSuchMap\".");
    EXPECT_EQ(Heard[1], "network:this world:join");
    for (const FLogLine& Line : Logs.Lines())
    {
        EXPECT_EQ(Line.Message.find("s3cret"), std::string::npos) << Line.Message;
    }

    Engine->TravelFailureEvent.Remove(Travel);
    Engine->NetworkFailureEvent.Remove(Network);
    EXPECT_EQ(Engine->TravelFailureEvent.Num(), 0);
    // The same failure as before, now with nobody listening: Heard must stay at two entries.
    Engine->SetClientTravel(Context.World, "NoSuchMap");
    Engine->Tick(0.016f);
    EXPECT_EQ(Heard.size(), 2u);
    Engine->DestroyContext(Context);
}
