// The line a running trip puts in the server's verbose log: where each member
// stands along the corridor and in which state, the creatures alive, the
// barrier and the exit's line; and the rhythm it is written at (the trip's
// first frame, then once each period).
#include "TripTestWorld.h"

#include "Travel/VNTripReport.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNDangerScale.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include "Core/Format.h"
#include "Core/Log.h"

using Vorna::TravelParts::DescribeTrip;
using Vorna::TravelParts::IsReportDue;

TEST_F(FTripTest, ATripsReportSaysWhereEachMemberStandsAndWhatIsInTheWay)
{
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 150.0, 0.0), 1);
    const FVNTrip* Trip = StartTrip(Ann);
    ASSERT_NE(Trip, nullptr);
    AVNPathway* Pathway = Travel->FindTrip(Ann);
    EXPECT_NE(DescribeTrip(*Trip).find("no creatures; no barrier"), std::string::npos) << DescribeTrip(*Trip);

    // 1250 cm along the corridor is what the report must give as 12.5 m. No frame runs in this
    // test after the trip starts, so the places and states set here are still unchanged when the
    // report is made.
    Ann->SetActorLocation(Pathway->GetActorTransform().TransformPosition(FVector(1250.0, 0.0, 100.0)));
    Bob->CombatComp->SetDownedUntil(Bob->TravelComp->WorldSeconds() + 30.0);
    AVNCreature* Husk = World->SpawnActor<AVNCreature>(FTransform(Pathway->StartPoint() + FVector(2000.0, 0.0, 100.0)));
    Husk->SetKind(0);
    // Spawning puts the creature into the world; this call makes it one of the corridor's own,
    // which the report lists.
    Pathway->AddCreature(Husk);
    Husk->State = EVNCreatureState::Chasing;
    ASSERT_NE(Pathway->SpawnBarrier(FVNDangerScale(), Ann->GetActorLocation()), nullptr);

    const std::string Report = DescribeTrip(*Trip);
    // Finding the text at position 0 means that the report begins with it.
    EXPECT_EQ(Report.rfind("Trip to Far Gate at ", 0), 0u) << Report;
    EXPECT_NE(Report.find("Ann at 12.5 m (X="), std::string::npos) << Report;
    EXPECT_NE(Report.find(", downed"), std::string::npos) << "Bob is down: " << Report;
    EXPECT_LT(Report.find("Ann at 12.5 m"), Report.find(", downed")) << "the downed one is Bob: " << Report;
    EXPECT_NE(Report.find("creatures: " + Husk->Kind->Name + " Chasing at "), std::string::npos) << Report;
    EXPECT_NE(Report.find("; a barrier at "), std::string::npos) << Report;
    // The built length is in centimetres and ExitReach in metres: a corridor of 6000 with a reach
    // of 2 puts the line at 58.0 m.
    const float ExitLine = Pathway->GetBuiltLength() * 0.01f - Pathways().ExitReach;
    EXPECT_NE(Report.find(VNPrintf("the exit from %.1f m of ", ExitLine)), std::string::npos) << Report;

    // The creature still belongs to the corridor, so the report has to leave it out by its state.
    // The barrier is still standing, which is why only the creature part is looked for.
    Husk->State = EVNCreatureState::Dead;
    EXPECT_NE(DescribeTrip(*Trip).find("no creatures"), std::string::npos) << "a dead creature is in nobody's way";
}

TEST(TripReport, IsDueOnceOnCrossingEachMultipleOfItsPeriod)
{
    struct FCase
    {
        float Seconds;
        float Delta;
        float Period;
        bool bDue;
    };
    // Seconds is the time after the step, so a step runs from Seconds - Delta to Seconds. From
    // 1.95 to 2.05 it crosses 2 and is due; from 2.05 to 2.15 it crosses nothing. From 3.5 to 6.5
    // it passes both 4 and 6 but gives a single yes. A period of 0 is not due.
    const FCase Cases[] = {
        {1.9f, 0.1f, 2.0f, false}, {2.05f, 0.1f, 2.0f, true}, {2.15f, 0.1f, 2.0f, false},
        {6.5f, 3.0f, 2.0f, true}, {0.05f, 0.1f, 2.0f, true}, {4.0f, 0.1f, 0.0f, false},
        // The first frame of a trip starts from exactly 0: due, whatever the step.
        {1.0f / 30.0f, 1.0f / 30.0f, 2.0f, true}, {0.5f, 0.5f, 2.0f, true}, {0.0f, 0.0f, 2.0f, true},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(IsReportDue(Case.Seconds, Case.Delta, Case.Period), Case.bDue)
            << Case.Seconds << " s after " << Case.Delta << " s, every " << Case.Period << " s";
    }
}

TEST_F(FTripTest, TheVerboseLogGivesATripsStateInItsFirstFrameAndThenEveryTwoSeconds)
{
    struct FVerboseTravel
    {
        // Read before the constructor's body raises the level, so the destructor can put the old
        // one back even when an assertion ends the test early.
        ELogVerbosity Before = LogVornaTravel.GetVerbosity();
        FVerboseTravel() { LogVornaTravel.SetVerbosity(ELogVerbosity::Verbose); }
        ~FVerboseTravel() { LogVornaTravel.SetVerbosity(Before); }
    } Verbose;
    FLogCapture Log;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    auto Reports = [&] {
        int32 Count = 0;
        for (const FLogLine& Line : Log.Lines())
        {
            Count += Line.Category == "LogVornaTravel" && Line.Verbosity == ELogVerbosity::Verbose &&
                     Line.Message.starts_with("Trip to Far Gate at ");
        }
        return Count;
    };
    EXPECT_EQ(Reports(), 0) << "nothing before the trip has run a frame";
    Step();
    EXPECT_EQ(Reports(), 1) << "its first frame";
    // With the first frame this comes to just over 1.9 s, still short of the 2 s mark; the 0.2 s
    // after it cross that mark once.
    StepSeconds(1.9);
    EXPECT_EQ(Reports(), 1);
    StepSeconds(0.2);
    EXPECT_EQ(Reports(), 2) << "2 s in";
}
