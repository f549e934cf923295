// The tuning aids an admin runs on its own character, and the use of a
// gateway by name or the nearest one.
#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithTuningWords.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "World/World.h"

#include "Core/CString.h"
#include "Core/Format.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr std::string_view SmithyPrefix = "Smithy ";

bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size() && VNString::EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix);
}

std::string Label(const char* Name, bool bOn)
{
    return VNPrintf("%s %s", Name, bOn ? "on" : "off");
}

// Furnace, anvil and wheel tiers from the words after "Smithy ": each at least 1, 1 when missing.
void ReadTiers(std::string_view Words, int32 (&Tiers)[3])
{
    const std::vector<std::string> Split = VNString::Split(Words, " ");
    for (size_t K = 0; K < 3; ++K)
    {
        Tiers[K] = K < Split.size() ? std::max(FCString::Atoi(Split[K]), 1) : 1;
    }
}

void SetSmithyTiers(UWorld& World, const int32 (&Tiers)[3])
{
    for (AVNSmithy* Smithy : World.GetActorsOfClass<AVNSmithy>())
    {
        Smithy->FurnaceTier = Tiers[0];
        Smithy->AnvilTier = Tiers[1];
        Smithy->WheelTier = Tiers[2];
    }
}
// The gateway of the world nearest to the character; the first one met wins a tie.
AVNGateway* NearestGateway(const AVNCharacter& Character)
{
    AVNGateway* Best = nullptr;
    double BestDistance = 0.0;
    for (AVNGateway* Gateway : Character.GetWorld()->GetActorsOfClass<AVNGateway>())
    {
        const double Distance = FVector::DistSquared(Character.GetActorLocation(), Gateway->GetActorLocation());
        if (!Best || Distance < BestDistance)
        {
            Best = Gateway;
            BestDistance = Distance;
        }
    }
    return Best;
}
} // namespace

void AVNPlayerController::ServerTuningAid_Implementation(const std::string& Aid)
{
    if (!IsAdmin())
    {
        ClientAdminSays(std::string(NotAnAdminReply));
        return;
    }
    if (AVNCharacter* Character = GetVNCharacter(); Character && VNUtf16::Utf16Length(Aid) <= MaxAdminTextUnits)
    {
        RunTuningAid(*Character, Aid);
    }
}

void AVNPlayerController::RunTuningAid(AVNCharacter& Character, const std::string& Aid)
{
    UVNTravellerComponent& Screen = *Character.TravelComp;
    if (VNString::EqualsIgnoreCase(Aid, "God"))
    {
        Character.SetGodMode(!Character.bGodMode);
        Screen.ShowMessage(Label("God mode", Character.bGodMode), 3.0f);
    }
    else if (VNString::EqualsIgnoreCase(Aid, "OneHitKills"))
    {
        Character.bOneHitKills = !Character.bOneHitKills;
        Screen.ShowMessage(Label("One-hit kills", Character.bOneHitKills), 3.0f);
    }
    else if (VNString::EqualsIgnoreCase(Aid, "DiscoverAll"))
    {
        for (AVNGateway* Gateway : GetWorld()->GetActorsOfClass<AVNGateway>())
        {
            Screen.Discover(Gateway);
        }
        Screen.ShowMessage("Every gateway discovered", 3.0f);
    }
    else if (RunForgingTuningWord(*Character.SmithComp, Aid))
    {
        // The smith component makes its own report.
    }
    else if (StartsWithIgnoreCase(Aid, SmithyPrefix))
    {
        int32 Tiers[3];
        ReadTiers(std::string_view(Aid).substr(SmithyPrefix.size()), Tiers);
        SetSmithyTiers(*GetWorld(), Tiers);
        Screen.ShowMessage(VNPrintf("Smithies: tier %d furnace, tier %d anvil, tier %d wheel", Tiers[0], Tiers[1],
                                    Tiers[2]),
                           4.0f);
    }
    else if (VNString::EqualsIgnoreCase(Aid, "KillMe"))
    {
        Character.SetGodMode(false);
        Character.HealthComp->ApplyDamage(Character.HealthComp->Current + 1.0f, &Character);
    }
    else if (VNString::EqualsIgnoreCase(Aid, "Abort"))
    {
        if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld()))
        {
            Travel->DropOut(&Character, true);
        }
    }
    else if (VNString::EqualsIgnoreCase(Aid, "ShowSpawns"))
    {
        bShowSpawns = !bShowSpawns;
        Screen.ShowMessage(Label("Spawn markers", bShowSpawns), 3.0f);
    }
    else if (VNString::EqualsIgnoreCase(Aid, "ShowDrops"))
    {
        bShowDrops = !bShowDrops;
        Screen.ShowMessage(Label("Drop drawings", bShowDrops), 3.0f);
    }
}

void AVNPlayerController::ServerUseGateway_Implementation(const std::string& Name)
{
    AVNCharacter* Character = GetVNCharacter();
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld());
    if (!Character || !Travel)
    {
        return;
    }
    // Capped like the admin texts; read only when short enough.
    if (VNUtf16::Utf16Length(Name) > MaxAdminTextUnits)
    {
        VN_LOG(LogVornaTravel, Warning, "%s: gateway name over %d characters refused", CallerName().c_str(),
               static_cast<int32>(MaxAdminTextUnits));
        return;
    }
    AVNGateway* Gateway =
        Name.empty() ? NearestGateway(*Character) : UVNTravelSubsystem::FindGatewayByName(GetWorld(), Name);
    if (!Gateway)
    {
        return;
    }
    // A player may use only the gateway it stands at, and never from a trip or while downed or held;
    // an admin may use any gateway, from where it stands.
    std::string Refusal;
    if (Travel->IsTravelling(Character))
    {
        Refusal = "Already in the pathway.";
    }
    else if (Character->IsHeldOrDowned())
    {
        Refusal = "You can't use a gateway right now.";
    }
    else if (!IsAdmin() && !Character->IsGatewayInServerReach(Gateway))
    {
        Refusal = "Move closer to the gateway.";
    }
    // The move follows an accepted request only; a trip already under way has placed the character.
    if (Refusal.empty() && Travel->TryStartTrip(Character, Gateway, Refusal, nullptr))
    {
        if (!Travel->IsTravelling(Character))
        {
            Character->SetActorLocation(Gateway->ExitPoint() + FVector(0.0, 0.0, 100.0));
        }
        return;
    }
    Character->TravelComp->ShowMessage(Refusal, 3.0f);
}
