// Replicated sub-objects and components over the loopback: a component's
// sub-objects travel with it to every client (with their conditions), one a
// client lacks is reported and skipped, a component only the server has is
// made on the client by its class, and a reference into a component destroyed
// on its own is cleared.
#include "NetTestActors.h"

#include "Object/Reflection.h"
#include "Object/Replicated.h"

#include "Core/Log.h"

#include <gtest/gtest.h>

#include <functional>

// A sub-object with a value for everyone, one for the owner only and a notify on every arrival.
class UNetTestGauge : public UObject
{
    VN_CLASS(UNetTestGauge, UObject)
public:
    int32 Level = 0;
    int32 Secret = 0;
    int32 Arrivals = 0;
    void OnRep_Level() { ++Arrivals; }
};

// Holds a gauge made in its constructor on every machine, and a spare the server may add.
class UNetTestRack : public UActorComponent
{
    VN_CLASS(UNetTestRack, UActorComponent)
public:
    UNetTestRack()
    {
        bReplicates = true;
        Gauge = NewObject<UNetTestGauge>(this);
    }
    void GetReplicatedSubobjects(std::vector<UObject*>& Out) const override
    {
        Out.push_back(Gauge);
        if (Spare)
        {
            Out.push_back(Spare);
        }
    }
    // Added to the list later: the server is told the list changed.
    void AddSpare(UNetTestGauge* Added)
    {
        Spare = Added;
        NoteReplicatedSetChanged();
    }
    UNetTestGauge* Gauge = nullptr;
    UNetTestGauge* Spare = nullptr;
};

// A sub-object whose only field is marked: a look at its actor with nothing noted passes it by.
class UNetTestMeter : public UObject
{
    VN_CLASS(UNetTestMeter, UObject)
public:
    TReplicated<int32> Reading = 0;
};

// A component of marked fields only, whose list of meters may grow (on every machine alike).
class UNetTestPanel : public UActorComponent
{
    VN_CLASS(UNetTestPanel, UActorComponent)
public:
    UNetTestPanel() { bReplicates = true; }
    void GetReplicatedSubobjects(std::vector<UObject*>& Out) const override
    {
        Out.insert(Out.end(), Meters.begin(), Meters.end());
    }
    void AddMeter(UNetTestMeter* Meter)
    {
        Meters.push_back(Meter);
        NoteReplicatedSetChanged();
    }
    TReplicated<int32> Dial = 0;
    std::vector<UNetTestMeter*> Meters;
};

// Everything it replicates is marked; its second panel starts without replicating.
class ANetTestPanelActor : public AActor
{
    VN_CLASS(ANetTestPanelActor, AActor)
public:
    ANetTestPanelActor()
    {
        bReplicates = true;
        bAlwaysRelevant = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        Panel = CreateDefaultSubobject<UNetTestPanel>("Panel");
        Panel->AddMeter(NewObject<UNetTestMeter>(this));
        Idle = CreateDefaultSubobject<UNetTestPanel>("Idle");
        Idle->bReplicates = false;
    }
    UNetTestPanel* Panel = nullptr;
    UNetTestPanel* Idle = nullptr;
};

class ANetTestRackActor : public AActor
{
    VN_CLASS(ANetTestRackActor, AActor)
public:
    ANetTestRackActor()
    {
        bReplicates = true;
        bAlwaysRelevant = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        Rack = CreateDefaultSubobject<UNetTestRack>("Rack");
    }
    UNetTestRack* Rack = nullptr;
};

VN_IMPLEMENT_CLASS(UNetTestGauge)
VN_REPLICATION(UNetTestGauge,
    VN_REP(Level).Notify(&ThisClass::OnRep_Level, ERepNotify::Always),
    VN_REP(Secret).Condition(ERepCondition::OwnerOnly))
VN_IMPLEMENT_CLASS(UNetTestRack)
VN_IMPLEMENT_CLASS(ANetTestRackActor)
VN_IMPLEMENT_CLASS(UNetTestMeter)
VN_REPLICATION(UNetTestMeter, VN_REP(Reading))
VN_IMPLEMENT_CLASS(UNetTestPanel)
VN_REPLICATION(UNetTestPanel, VN_REP(Dial))
VN_IMPLEMENT_CLASS(ANetTestPanelActor)

namespace
{
class FNetSubobjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Harness = std::make_unique<FNetTestHarness>(NetTestOptions());
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Owner");
        Harness->AddClient("?Name=Other");
        ASSERT_TRUE(Harness->StepUntilJoined());
        FActorSpawnParameters Params;
        Params.Owner = Harness->ServerControllerOf(0);
        Actor = Harness->ServerWorld()->SpawnActor<ANetTestRackActor>(FTransform::Identity, Params);
        ASSERT_TRUE(Harness->StepUntil([&] { return Copy(0) && Copy(1); }));
    }

    ANetTestRackActor* Copy(int32 Client) { return ClientCopy<ANetTestRackActor>(*Harness, Client, Actor); }

    uint64 Malformed(int32 Client) const
    {
        return Harness->ClientDriver(Client)->GetServerConnection()->GetStats().MalformedPackets;
    }

    std::unique_ptr<FNetTestHarness> Harness;
    ANetTestRackActor* Actor = nullptr;
};
} // namespace

TEST_F(FNetSubobjectTest, ASubobjectsValuesFollowItsComponentToEveryClientWithTheirConditions)
{
    Actor->Rack->Gauge->Level = 7;
    Actor->Rack->Gauge->Secret = 3;
    Harness->Step(3);
    Actor->Rack->Gauge->Level = 8;
    Harness->Step(3);

    struct FExpected
    {
        int32 Client, Level, Secret;
    };
    for (const FExpected& Case : {FExpected{0, 8, 3}, FExpected{1, 8, 0}})
    {
        SCOPED_TRACE(Case.Client);
        const UNetTestGauge* Seen = Copy(Case.Client)->Rack->Gauge;
        EXPECT_EQ(Seen->Level, Case.Level);
        EXPECT_EQ(Seen->Secret, Case.Secret);
        // The opening's value, then each change.
        EXPECT_EQ(Seen->Arrivals, 3);
        EXPECT_EQ(Malformed(Case.Client), 0u);
    }
}

TEST_F(FNetSubobjectTest, ASubobjectTheClientLacksIsReportedAndTheOthersStillArrive)
{
    FLogCapture Log;
    Actor->Rack->AddSpare(NewObject<UNetTestGauge>(Actor->Rack));
    Actor->Rack->Spare->Level = 9;
    Actor->Rack->Gauge->Level = 5;
    Harness->Step(3);
    EXPECT_TRUE(Log.ContainsFragment("LogNet", "NetTestGauge in place 1"));
    for (int32 Client = 0; Client < 2; ++Client)
    {
        SCOPED_TRACE(Client);
        EXPECT_EQ(Copy(Client)->Rack->Gauge->Level, 5);
        EXPECT_EQ(Copy(Client)->Rack->Spare, nullptr);
        EXPECT_EQ(Malformed(Client), 0u);
    }
}

TEST_F(FNetSubobjectTest, AComponentOnlyTheServerHasIsMadeOnEachClientByItsClass)
{
    auto* Extra = NewObject<UNetTestBattery>(Actor, UNetTestBattery::StaticClass(), "Extra");
    Extra->SetNetAddressable();
    Actor->AddOwnedComponent(Extra);
    Extra->RegisterComponent();
    Extra->Charge = 21;
    Harness->Step(3);
    for (int32 Client = 0; Client < 2; ++Client)
    {
        SCOPED_TRACE(Client);
        const auto* Made = Cast<UNetTestBattery>(Copy(Client)->FindComponentByName(FName("Extra")));
        ASSERT_NE(Made, nullptr);
        EXPECT_EQ(Made->Charge, 21);
        EXPECT_TRUE(Made->IsRegistered());
    }
}

TEST_F(FNetSubobjectTest, AReferenceToAComponentDestroyedOnItsOwnIsClearedEverywhere)
{
    auto* Target = Harness->ServerWorld()->SpawnActor<ANetTestActor>();
    auto* Holder = Harness->ServerWorld()->SpawnActor<ANetTestHolder>();
    Holder->Target = Target;
    Holder->Cell = Target->Battery;
    auto Seen = [&](int32 Client) { return ClientCopy<ANetTestHolder>(*Harness, Client, Holder); };
    ASSERT_TRUE(Harness->StepUntil([&] { return Seen(0) && Seen(0)->Cell && Seen(1) && Seen(1)->Cell; }));

    Target->Battery->DestroyComponent();
    EXPECT_EQ(Holder->Cell, nullptr);
    EXPECT_EQ(Holder->Target, Target);
    Harness->Step(3);
    for (int32 Client = 0; Client < 2; ++Client)
    {
        SCOPED_TRACE(Client);
        EXPECT_EQ(Seen(Client)->Cell, nullptr);
        EXPECT_EQ(Seen(Client)->Target, ClientCopy<ANetTestActor>(*Harness, Client, Target));
    }
}

// The server passes over an actor with nothing noted on it without reading its components: each way
// a component's or sub-object's value changes, or the set of them does, still reaches every client.
TEST_F(FNetSubobjectTest, EveryChangeBelowAnActorReachesEveryClientThoughQuietActorsArePassedBy)
{
    auto* Panels = Harness->ServerWorld()->SpawnActor<ANetTestPanelActor>();
    const auto Seen = [&](int32 Client) { return ClientCopy<ANetTestPanelActor>(*Harness, Client, Panels); };
    ASSERT_TRUE(Harness->StepUntil([&] { return Seen(0) && Seen(1); }));
    // A meter on every machine; on the server made where only the given outer holds it.
    const auto AddMeter = [&](UObject* ServerOuter) {
        auto* Meter = NewObject<UNetTestMeter>(ServerOuter);
        Panels->Panel->AddMeter(Meter);
        for (int32 Client = 0; Client < 2; ++Client)
        {
            Seen(Client)->Panel->AddMeter(NewObject<UNetTestMeter>(Seen(Client)));
        }
        return Meter;
    };
    const auto Reading = [](const ANetTestPanelActor& Copy, size_t Index) {
        return Index < Copy.Panel->Meters.size() ? Copy.Panel->Meters[Index]->Reading.Get() : -1;
    };

    struct FStep
    {
        const char* Name;
        std::function<void()> Change;
        std::function<bool(const ANetTestPanelActor&)> Arrived;
    };
    UNetTestMeter* Outside = nullptr;
    const FStep Steps[] = {
        {"a component's field", [&] { Panels->Panel->Dial = 3; },
         [](const ANetTestPanelActor& C) { return C.Panel->Dial == 3; }},
        {"a sub-object's field", [&] { Panels->Panel->Meters[0]->Reading = 4; },
         [&](const ANetTestPanelActor& C) { return Reading(C, 0) == 4; }},
        {"a sub-object added to the list", [&] { AddMeter(Panels)->Reading = 5; },
         [&](const ANetTestPanelActor& C) { return Reading(C, 1) == 5; }},
        {"a sub-object held outside the actor", [&] { Outside = AddMeter(nullptr); Outside->Reading = 6; },
         [&](const ANetTestPanelActor& C) { return Reading(C, 2) == 6; }},
        {"that sub-object's field later", [&] { Outside->Reading = 7; },
         [&](const ANetTestPanelActor& C) { return Reading(C, 2) == 7; }},
        {"a component made to replicate",
         [&] {
             Panels->Idle->SetIsReplicated(true);
             Panels->Idle->Dial = 8;
         },
         [](const ANetTestPanelActor& C) { return C.Idle->Dial == 8; }},
        {"that component's field later", [&] { Panels->Idle->Dial = 9; },
         [](const ANetTestPanelActor& C) { return C.Idle->Dial == 9; }},
        // Past the seventh held object, marks share one note.
        {"sub-objects added past the seventh held",
         [&] {
             for (int32 Added = 0; Added < 6; ++Added)
             {
                 AddMeter(Panels);
             }
             Panels->Panel->Meters.back()->Reading = 10;
         },
         [&](const ANetTestPanelActor& C) { return Reading(C, 8) == 10; }},
        {"the last one's field later", [&] { Panels->Panel->Meters.back()->Reading = 11; },
         [&](const ANetTestPanelActor& C) { return Reading(C, 8) == 11; }},
        {"the one before it", [&] { Panels->Panel->Meters[7]->Reading = 12; },
         [&](const ANetTestPanelActor& C) { return Reading(C, 7) == 12; }},
    };
    for (const FStep& Step : Steps)
    {
        Step.Change();
        EXPECT_TRUE(Harness->StepUntil([&] { return Step.Arrived(*Seen(0)) && Step.Arrived(*Seen(1)); })) << Step.Name;
    }
    EXPECT_EQ(Seen(1)->Panel->Dial, 3) << "nothing earlier was lost on the way";
    EXPECT_EQ(Reading(*Seen(1), 0), 4);
    EXPECT_EQ(Malformed(0), 0u);
}
