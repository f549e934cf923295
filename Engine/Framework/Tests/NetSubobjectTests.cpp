// Replicated sub-objects and components over the loopback: a component's
// sub-objects travel with it to every client (with their conditions), one a
// client lacks is reported and skipped, a component only the server has is
// made on the client by its class, and a reference into a component destroyed
// on its own is cleared.
#include "NetTestActors.h"

#include "Object/Reflection.h"

#include "Core/Log.h"

#include <gtest/gtest.h>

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
    UNetTestGauge* Gauge = nullptr;
    UNetTestGauge* Spare = nullptr;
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
    Actor->Rack->Spare = NewObject<UNetTestGauge>(Actor->Rack);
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
