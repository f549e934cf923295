// The interact key's order, the reach searches and the server's own reach test
// for a trip request, on a standalone world with gateways placed round the player.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNCharacterMenus.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/HUD.h"
#include "Framework/PlayerController.h"

#include "Object/Reflection.h"

#include <gtest/gtest.h>

namespace
{
// Records the destination picker instead of opening it.
class ARecordingMenusHUD : public AHUD, public IVNCharacterMenus
{
    VN_CLASS(ARecordingMenusHUD, AHUD)
public:
    void OpenMenu() override {}
    void OpenAdminPanel() override {}
    // Keeps its own copy of the list, so a test can check both the gateway and the order of the
    // choices after the key press; no trip starts from here.
    void OpenDestinationMenu(AVNGateway* Gateway, const std::vector<AVNGateway*>& Destinations) override
    {
        PickerGateway = Gateway;
        PickerChoices = Destinations;
    }
    AVNGateway* PickerGateway = nullptr;
    std::vector<AVNGateway*> PickerChoices;
};

class FInteractTest : public FCharacterTest
{
protected:
    // The case loops also call this by hand after TearDown, so it has to build all that a case
    // needs: settings, a controller and a possessed character, replacing the pointers into the old
    // world.
    void SetUp() override
    {
        FCharacterTest::SetUp();
        // Ranges are in metres while positions are in centimetres: 3.0 reaches 300 and 2.5 reaches
        // 250.
        GetMutableDefault<UVNGatewaySettings>()->InteractRange = 3.0f;
        GetMutableDefault<UVNGatewaySettings>()->ReviveRange = 2.5f;
        // Every gateway leads on at once: these cases are about the key, not about discovering.
        GetMutableDefault<UVNGatewaySettings>()->bDiscovery = false;
        Player = World->SpawnActor<APlayerController>();
        Character = SpawnCharacter();
        Player->Possess(Character);
    }

    // A started trip greets its member with the corridor's length; anything else shows Expected.
    void ExpectLine(bool bStarted, const char* Expected) const
    {
        const std::string& Line = Character->TravelComp->Shown->Message;
        if (bStarted)
        {
            // Searching backwards from position 0 can match only at the very start, so 0 means the
            // line has this prefix; the rest, which differs by trip, is not compared.
            EXPECT_EQ(Line.rfind("The pathway to ", 0), 0u) << Line;
        }
        else
        {
            EXPECT_EQ(Line, Expected);
        }
    }

    AVNGateway* AddGateway(const FVector& Where, AVNGateway* LeadsTo = nullptr)
    {
        AVNGateway* Gateway = World->SpawnActor<AVNGateway>(FTransform(Where));
        Gateway->Destination = LeadsTo;
        return Gateway;
    }
    bool IsTravelling() const { return UVNTravelSubsystem::Get(World)->IsTravelling(Character); }
    // The revive hold as the server's trip keeps it.
    bool IsHoldingRevive() const
    {
        // The subsystem hands back the trip itself, or null when the character is in none;
        // IsTravelling above uses the same pointer as a yes or no.
        const FVNTrip* Trip = UVNTravelSubsystem::Get(World)->IsTravelling(Character);
        return Trip && Trip->Find(Character)->bReviveHeld;
    }

    APlayerController* Player = nullptr;
    AVNCharacter* Character = nullptr;
};
} // namespace

VN_IMPLEMENT_CLASS(ARecordingMenusHUD)

TEST_F(FInteractTest, TheKeyServesTheFirstMatchOfItsOrder)
{
    struct FCase
    {
        const char* Name;
        bool bSelfDowned;
        bool bDownedMateNear;
        double GatewayHeight; // the gateway 2 m away, this far above the character
        bool bInATripAlready;
        bool bRevivesHold;
        bool bTravels;
        // An empty text means two things: with bTravels it asks for the greeting of a started
        // trip, without it for no line at all.
        const char* Message;
    };
    // The gateway stands 200 cm away on the flat, inside the 300 reach, and height is judged apart
    // from that: at 990 below, the straight distance is about 1010, yet it still counts, while
    // 1000 above does not.
    const FCase Cases[] = {
        {"a downed player does nothing", true, true, 0.0, false, false, false, ""},
        // Mates are downed only inside trips, so the reviver is in one: its greeting stays, no refusal.
        {"a downed mate comes before the gateway", false, true, 0.0, true, true, true, ""},
        {"the gateway in reach", false, false, 0.0, false, false, true, ""},
        {"a gateway 10 m above is out of reach", false, false, 1000.0, false, false, false, ""},
        {"a gateway 9.9 m below is in reach", false, false, -990.0, false, false, true, ""},
        {"a refused trip says why", false, false, 0.0, true, false, true, "Already in the pathway."},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each case gets a fresh world, so no trip, message or downed flag carries over. The test
        // framework's own SetUp before the body and TearDown after it keep the calls in pairs.
        TearDown();
        SetUp();
        AVNGateway* Elsewhere = AddGateway(FVector(40000.0, 0.0, 0.0));
        const double Above = Character->GetActorLocation().Z + Case.GatewayHeight;
        AddGateway(FVector(200.0, 0.0, Above), Elsewhere);
        AVNCharacter* Mate = Case.bDownedMateNear ? SpawnCharacter(FVector(0.0, 150.0, 0.0)) : nullptr;
        if (Case.bInATripAlready)
        {
            UVNTravelSubsystem::Get(World)->AddTripMembers({Character, Mate});
        }
        if (Mate)
        {
            Mate->CombatComp->bDowned = true;
        }
        Character->CombatComp->bDowned = Case.bSelfDowned;

        Character->Interact();

        EXPECT_EQ(Character->IsReviveHeld(), Case.bRevivesHold);
        EXPECT_EQ(IsHoldingRevive(), Case.bRevivesHold);
        EXPECT_EQ(IsTravelling(), Case.bTravels);
        // The refused case has bTravels set because of the trip it was already in; its non-empty
        // text turns the greeting check off and asks for the exact refusal.
        ExpectLine(Case.bTravels && Case.Message[0] == '\0', Case.Message);
    }
}

TEST_F(FInteractTest, ManyDestinationsOpenThePickerOnlyOnTheMachineWithTheHUD)
{
    AVNGateway* Near = AddGateway(FVector(200.0, 0.0, 0.0));
    // Spawned before Middle but expected after it, so the picker's list does not follow spawn
    // order.
    AVNGateway* Far = AddGateway(FVector(90000.0, 0.0, 0.0));
    AVNGateway* Middle = AddGateway(FVector(30000.0, 0.0, 0.0));
    Near->Destination = Middle;
    auto* HUD = World->SpawnActor<ARecordingMenusHUD>();
    Player->SetHUD(HUD);

    Character->Interact();

    EXPECT_EQ(HUD->PickerGateway, Near);
    EXPECT_EQ(HUD->PickerChoices, (std::vector<AVNGateway*>{Middle, Far}));
    // Near has a Destination set, yet with two choices the key alone must not start a trip.
    EXPECT_FALSE(IsTravelling());

    // The choice comes back as a travel request.
    Character->TravelComp->UseGateway(Near, Far);
    EXPECT_TRUE(IsTravelling());
}

TEST_F(FInteractTest, TheGatewayInReachIsTheNearestAndOfEqualDistancesTheLaterOne)
{
    EXPECT_EQ(Character->FindGatewayInReach(), nullptr);
    AVNGateway* First = AddGateway(FVector(250.0, 0.0, 0.0));
    EXPECT_EQ(Character->FindGatewayInReach(), First);
    AVNGateway* Nearer = AddGateway(FVector(0.0, 120.0, 0.0));
    EXPECT_EQ(Character->FindGatewayInReach(), Nearer);
    // Also 120 cm away, on the other side: the tie goes to the gateway spawned last.
    AVNGateway* AsNear = AddGateway(FVector(0.0, -120.0, 0.0));
    EXPECT_EQ(Character->FindGatewayInReach(), AsNear);
    AddGateway(FVector(301.0, 0.0, 0.0));
    EXPECT_EQ(Character->FindGatewayInReach(), AsNear);
}

TEST_F(FInteractTest, TheServerActsOnATripRequestOnlyWithinReachAndSaysSoOtherwise)
{
    struct FCase
    {
        const char* Name;
        double Distance; // flat, cm, from the character
        bool bTravels;
        const char* Message;
    };
    // InteractRange is 3 m; the server allows a little more, for a client whose prediction runs ahead.
    const FCase Cases[] = {
        {"well in reach", 150.0, true, ""},
        {"at the edge of the client's reach, a frame ahead", 330.0, true, ""},
        {"out of reach", 400.0, false, "Move closer to the gateway."},
        {"across the map", 40000.0, false, "Move closer to the gateway."},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TearDown();
        SetUp();
        AVNGateway* Elsewhere = AddGateway(FVector(-60000.0, 0.0, 0.0));
        AVNGateway* Asked = AddGateway(FVector(Case.Distance, 0.0, 0.0), Elsewhere);

        // Runs the server's half directly, without the client's own search for a gateway, so the
        // distance check seen here is the server's. The null names no chosen destination; Asked
        // itself leads to Elsewhere.
        Character->TravelComp->ServerUseGateway_Implementation(Asked, nullptr);

        EXPECT_EQ(IsTravelling(), Case.bTravels);
        ExpectLine(Case.bTravels, Case.Message);
    }
    // The last case was refused, so nobody is travelling here, and a request without a gateway
    // must leave it so.
    Character->TravelComp->ServerUseGateway_Implementation(nullptr, nullptr);
    EXPECT_FALSE(IsTravelling());
}
