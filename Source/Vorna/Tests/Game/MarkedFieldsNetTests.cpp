// Replicated fields that mark their object when written, across the loopback:
// the server reads such a field again only on its mark, so each change made
// after the server's first look at the object (references set, moved and
// cleared, a view written whole or in place) must still reach the client.
#include "Characters/GameLoopbackSetup.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"
#include "World/World.h"

#include "Core/NetworkVersion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Holds a server and its clients in one process, so a case can change an object on the server and
// look at its copy on the client. Player indices are 0 and 1, and the client watched here is
// number 1. The two worlds have separate objects, so pointers from one can't be compared with
// pointers from the other; ClientState and OnClient find the counterpart.
class FMarkedFieldsNetTest : public FTwoPlayerLoopbackTest
{
public:
    void SetUp() override
    {
        FTwoPlayerLoopbackTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the harness would be used half set up.
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_TRUE(Harness->StepUntil([&] { return ServerCharacter() && ClientCharacter(); }));
        // Every object below has had the server's first look before a case changes it.
        Harness->Step(10);
    }

    UWorld* Server() const { return Harness->ServerWorld(); }
    UWorld* Client() const { return Harness->ClientWorld(1); }
    AVNPlayerState* ServerState(int32 Player) const { return Cast<AVNPlayerState>(Harness->ServerControllerOf(Player)->PlayerState); }
    // Bob's own copies: his character, and each player's state.
    AVNCharacter* ServerCharacter() const { return Cast<AVNCharacter>(Harness->ServerControllerOf(1)->GetPawn()); }
    AVNCharacter* ClientCharacter() const { return Cast<AVNCharacter>(Harness->ClientController(1)->GetPawn()); }
    // Finds the client's copy through the replicated player id; null as long as no matching state
    // has arrived, which the cases must allow for.
    const AVNPlayerState* ClientState(int32 Player) const
    {
        for (const AVNPlayerState* State : Client()->GetActorsOfClass<AVNPlayerState>())
        {
            if (State->GetPlayerId() == ServerState(Player)->GetPlayerId())
            {
                return State;
            }
        }
        return nullptr;
    }
    // Finds the client's copy of a server actor by its place, within 1 cm. That works because the
    // actors looked up here stand still and well apart: the two smithies are 480 cm from each
    // other. A null server actor or a copy that hasn't arrived gives null.
    template <class T>
    T* OnClient(const T* OnServer) const
    {
        for (T* Copy : Client()->GetActorsOfClass<T>())
        {
            if (OnServer && FVector::Dist(Copy->GetActorLocation(), OnServer->GetActorLocation()) < 1.0)
            {
                return Copy;
            }
        }
        return nullptr;
    }

    // Filled in by the cases that spawn them and read by later ones; null until then.
    AVNSmithy* Near = nullptr;
    AVNSmithy* Far = nullptr;
    AVNPathway* Pathway = nullptr;
};

// One change and its proof: Make writes on the server, Seen reads the client's copy and changes
// nothing, so it can be asked every step.
struct FChangeCase
{
    const char* Change;
    std::function<void(FMarkedFieldsNetTest&)> Make;
    std::function<bool(const FMarkedFieldsNetTest&)> Seen;
};
} // namespace

// One after another on the same server, each a change from the one before.
TEST_F(FMarkedFieldsNetTest, EachChangeOfAMarkedFieldReachesTheClient)
{
    // The order matters. A cleared reference proves something only because the case before it
    // showed the reference set, and the later smithy and corridor cases use actors spawned by
    // earlier ones.
    const FChangeCase Cases[] = {
        {"an invitation is made (VNPlayerState.InviteFrom)",
         [](FMarkedFieldsNetTest& T) { T.ServerState(1)->SetInviteFrom(T.ServerState(0)); },
         [](const FMarkedFieldsNetTest& T) {
             const AVNPlayerState* Bob = T.ClientState(1);
             return Bob && Bob->GetInviteFrom() && Bob->GetInviteFrom()->GetPlayerId() == T.ServerState(0)->GetPlayerId();
         }},
        {"the invitation is withdrawn", [](FMarkedFieldsNetTest& T) { T.ServerState(1)->SetInviteFrom(nullptr); },
         [](const FMarkedFieldsNetTest& T) { return T.ClientState(1) && !T.ClientState(1)->GetInviteFrom(); }},
        {"a message line is shown (VNTravellerComponent.Shown)",
         [](FMarkedFieldsNetTest& T) { T.ServerCharacter()->TravelComp->ShowMessage("The bridge is out", 30.0f); },
         [](const FMarkedFieldsNetTest& T) { return T.ClientCharacter()->TravelComp->Shown->Message == "The bridge is out"; }},
        {"the view is changed in place",
         [](FMarkedFieldsNetTest& T) { T.ServerCharacter()->TravelComp->Shown.Edit().GatherTo = "Old Mill"; },
         [](const FMarkedFieldsNetTest& T) { return T.ClientCharacter()->TravelComp->Shown->GatherTo == "Old Mill"; }},
        {"the view is set whole", [](FMarkedFieldsNetTest& T) { T.ServerCharacter()->TravelComp->ResetView(); },
         [](const FMarkedFieldsNetTest& T) {
             // The two cases before this one filled Message and GatherTo, so both being empty
             // shows that the whole view was replaced.
             const FVNTravelView& View = T.ClientCharacter()->TravelComp->Shown;
             return View.Message.empty() && View.GatherTo.empty();
         }},
        {"a bar is picked up (VNSmithComponent.Workpiece, VNWorkpiece.Smithy)",
         [](FMarkedFieldsNetTest& T) {
             // The pawn's location is taken as 90 cm above its feet, so the smithies stand on the
             // floor: Near 80 cm away for the bar to be picked up, Far 4 m to the other side.
             const FVector Feet = T.ServerCharacter()->GetActorLocation() - FVector(0.0, 0.0, 90.0);
             T.Near = T.Server()->SpawnActor<AVNSmithy>(FTransform(Feet + FVector(80.0, 0.0, 0.0)));
             T.Far = T.Server()->SpawnActor<AVNSmithy>(FTransform(Feet + FVector(-400.0, 0.0, 0.0)));
             ASSERT_TRUE(T.ServerCharacter()->SmithComp->PickBar(T.Near, 0, 0));
         },
         [](const FMarkedFieldsNetTest& T) {
             const AVNWorkpiece* Bar = T.ClientCharacter()->SmithComp->Workpiece.Get();
             // Two references must arrive, the character's to the bar and the bar's to its smithy.
             // The test for a set smithy comes first because OnClient may return null, and two
             // nulls would otherwise count as equal.
             return Bar && Bar->GetSmithy() && Bar->GetSmithy() == T.OnClient(T.Near);
         }},
        {"the bar moves to another smithy",
         [](FMarkedFieldsNetTest& T) { T.ServerCharacter()->SmithComp->Workpiece->SetSmithy(T.Far); },
         [](const FMarkedFieldsNetTest& T) {
             // The character still holds the same bar, so here only the bar's own field has
             // changed and its mark alone must carry the update.
             const AVNWorkpiece* Bar = T.ClientCharacter()->SmithComp->Workpiece.Get();
             return Bar && Bar->GetSmithy() && Bar->GetSmithy() == T.OnClient(T.Far);
         }},
        {"the bar is let go", [](FMarkedFieldsNetTest& T) { T.ServerCharacter()->SmithComp->Workpiece = nullptr; },
         [](const FMarkedFieldsNetTest& T) { return !T.ClientCharacter()->SmithComp->Workpiece; }},
        {"a corridor is named its far gateway (VNPathway.LeadsTo)",
         [](FMarkedFieldsNetTest& T) {
             // Spawned 2 km below the rest, where OnClient can't mistake anything else for it.
             T.Pathway = T.Server()->SpawnActor<AVNPathway>(FTransform(FVector(0.0, 0.0, -200000.0)));
             T.Pathway->BuildCorridor(6000.0f, 1, FVNCorridorRequest());
             // Waits for the client's copy and then a few steps more, so the server has already
             // looked at the new corridor. Named at once, the gateway could travel with the
             // corridor's first state and the mark would not be tested.
             T.Harness->StepUntil([&] { return T.OnClient(T.Pathway) != nullptr; });
             T.Harness->Step(5);
             T.Pathway->SetLeadsTo(UVNTravelSubsystem::FindGatewayByName(T.Server(), "Old Mill"));
         },
         [](const FMarkedFieldsNetTest& T) {
             const AVNPathway* Copy = T.OnClient(T.Pathway);
             // Each world has its own gateway objects, so the name is looked up again on the
             // client and the result compared there.
             return Copy && Copy->GetLeadsTo() == UVNTravelSubsystem::FindGatewayByName(T.Client(), "Old Mill");
         }},
        {"the corridor is named another",
         [](FMarkedFieldsNetTest& T) { T.Pathway->SetLeadsTo(UVNTravelSubsystem::FindGatewayByName(T.Server(), "Stonegate")); },
         [](const FMarkedFieldsNetTest& T) {
             const AVNPathway* Copy = T.OnClient(T.Pathway);
             return Copy && Copy->GetLeadsTo() == UVNTravelSubsystem::FindGatewayByName(T.Client(), "Stonegate");
         }},
    };
    for (const FChangeCase& Case : Cases)
    {
        Case.Make(*this);
        // Gives the change up to 120 steps to arrive. A miss is reported without ending the loop,
        // so the remaining cases still run.
        EXPECT_TRUE(Harness->StepUntil([&] { return Case.Seen(*this); }, 120)) << Case.Change;
        // Past the first update: a change must not depend on the turn it happened to share.
        Harness->Step(5);
        // Asked again after five more steps, so a value that arrived once and was then overwritten
        // by an older one fails.
        EXPECT_TRUE(Case.Seen(*this)) << Case.Change << ": stays";
    }
}
