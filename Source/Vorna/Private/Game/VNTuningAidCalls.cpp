// The tuning aids an admin runs on its own character, its world and its trip.
#include "Vorna/Game/VNTuningAidCalls.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithTuningWords.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Game/VNAdminCalls.h"
#include "Vorna/Game/VNPlayerController.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/CString.h"
#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <string_view>

VN_IMPLEMENT_CLASS(UVNTuningAidCalls)

namespace
{
constexpr std::string_view SmithyPrefix = "Smithy ";

// The length is tested first, so the comparison is between two texts of equal length. "smithy 2"
// matches "Smithy ", while "Smithy" alone is one character short and does not.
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
    // The words "3 0" give tiers 3, 1, 1: the 0 is raised to 1 and the third word is missing. A
    // word that isn't a number reads as 0 and so becomes 1 too.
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
} // namespace

AVNPlayerController* UVNTuningAidCalls::Controller() const
{
    return Cast<AVNPlayerController>(GetOwner());
}

// Admin rights are checked here on every call, before the aid's text is looked at. The refusal can
// be sent only when the owner has admin calls to send it through; otherwise the call ends
// silently. An admin without a character, or with text that IsReadable rejects, gets no reply
// either.
void UVNTuningAidCalls::ServerTuningAid_Implementation(const std::string& Aid)
{
    AVNPlayerController* Owner = Controller();
    UVNAdminCalls* Admin = Owner ? Owner->GetAdminCalls() : nullptr;
    if (!Admin || !Admin->IsAdmin())
    {
        if (Admin)
        {
            Admin->ClientAdminSays(std::string(UVNAdminCalls::NotAnAdminReply));
        }
        return;
    }
    if (AVNCharacter* Character = Owner->GetVNCharacter(); Character && UVNAdminCalls::IsReadable(Aid))
    {
        Run(*Character, Aid);
    }
}

// Compares the word with each aid in turn, ignoring case, and the first match ends the search. A
// word that nobody knows changes nothing and shows no message. The character must have its travel
// and smith components, since both are dereferenced without a check.
void UVNTuningAidCalls::Run(AVNCharacter& Character, const std::string& Aid)
{
    UVNTravellerComponent& Screen = *Character.TravelComp;
    if (VNString::EqualsIgnoreCase(Aid, "God"))
    {
        Character.SetGodMode(!Character.IsGodMode());
        // The state is read back after the switch, so the message tells what now holds.
        Screen.ShowMessage(Label("God mode", Character.IsGodMode()), 3.0f);
    }
    else if (VNString::EqualsIgnoreCase(Aid, "OneHitKills"))
    {
        UVNBoltLauncher& Launcher = *Character.GetLauncher();
        Launcher.SetOneHitKills(!Launcher.HasOneHitKills());
        Screen.ShowMessage(Label("One-hit kills", Launcher.HasOneHitKills()), 3.0f);
    }
    else if (RunForgingTuningWord(*Character.SmithComp, Aid) || RunOnWorld(Character, Aid))
    {
        // Each makes its own report.
    }
    else if (VNString::EqualsIgnoreCase(Aid, "KillMe"))
    {
        // God mode goes off first so that it can't stand in the way of the damage, and it stays
        // off afterwards. One point more than the current health is dealt: at 80 health, 81.
        Character.SetGodMode(false);
        Character.HealthComp->ApplyDamage(Character.HealthComp->Current + 1.0f, &Character);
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

// True means the word was one of these, not that it had an effect: "Abort" returns true even when
// the world has no travel subsystem. False sends Run on to its remaining words.
bool UVNTuningAidCalls::RunOnWorld(AVNCharacter& Character, const std::string& Aid)
{
    UWorld& World = *GetWorld();
    UVNTravellerComponent& Screen = *Character.TravelComp;
    if (VNString::EqualsIgnoreCase(Aid, "DiscoverAll"))
    {
        for (AVNGateway* Gateway : World.GetActorsOfClass<AVNGateway>())
        {
            Screen.Discover(Gateway);
        }
        Screen.ShowMessage("Every gateway discovered", 3.0f);
    }
    else if (StartsWithIgnoreCase(Aid, SmithyPrefix))
    {
        int32 Tiers[3];
        // Going through a string_view makes the cut a view into Aid, which outlives the call,
        // rather than a copy.
        ReadTiers(std::string_view(Aid).substr(SmithyPrefix.size()), Tiers);
        SetSmithyTiers(World, Tiers);
        Screen.ShowMessage(VNPrintf("Smithies: tier %d furnace, tier %d anvil, tier %d wheel", Tiers[0], Tiers[1],
                                    Tiers[2]),
                           4.0f);
    }
    else if (VNString::EqualsIgnoreCase(Aid, "Abort"))
    {
        if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(&World))
        {
            Travel->DropOut(&Character, true);
        }
    }
    else
    {
        return false;
    }
    return true;
}
