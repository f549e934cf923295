// The smith component at a smithy's stations: using a station, taking a stock bar,
// leaving a station, and finishing the piece at the workbench. Server only.
#include "Vorna/Crafting/VNSmithComponent.h"

#include "Vorna/Crafting/BarGrid/VNBarScoring.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "VNSmithName.h"

#include "World/World.h"

#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/StringUtil.h"

#include <algorithm>

namespace
{
// Carries a bar from stock to finished piece. PickBar spawns it, UseStation makes the checks the
// stations share and hands over to one station, and FinishPiece turns the bar into an item and
// destroys it. WorkingAt, the bar's spot and the smithy's user fields together say who is where,
// and LeaveStation undoes them. The anvil and the grinder hold the smith until LeaveStation; the
// furnace, the quench and the bench act at once and leave WorkingAt at None.
const UVNForgingSettings& Forging()
{
    return *GetDefault<UVNForgingSettings>();
}

std::string Lower(const std::string& Name)
{
    return VNString::ToLower(Name);
}

// Whether someone other than Self holds the station. A user whose actor is gone counts as nobody,
// so a smith who vanished doesn't block the anvil or the wheel.
bool IsLive(const TWeakObjectPtr<AActor>& User, const AActor* Self)
{
    const AActor* Held = User.Get();
    return Held && Held != Self;
}

} // namespace

// False means the station was not used; in most such cases the owner has been shown why.
bool UVNSmithComponent::UseStation(AVNSmithy* Smithy, EVNStation Station)
{
    if (!Smithy || !GetOwner())
    {
        return false;
    }
    if (!Forging().bForging)
    {
        ShowToOwner("Forging is switched off (Project Settings > Vorna > Forging)", 4.0f);
        return false;
    }
    // Using the bench without a bar only shows a line; the bar itself comes from PickBar.
    if (!Workpiece)
    {
        ShowToOwner(Station == EVNStation::Bench ? "Pick what to make here (E)" : "Get a bar at the workbench first", 4.0f);
        return false;
    }
    // The station methods below use the material and the pattern without testing them, so both
    // must be known by here.
    if (!Workpiece->GetMaterial() || !Workpiece->GetPattern())
    {
        return false;
    }
    // A smith still at the anvil or the wheel leaves it first, so the bar is never in two places.
    if (WorkingAt != EVNStation::None)
    {
        LeaveStation();
    }
    Workpiece->SetSmithy(Smithy);
    // A bar in the furnace comes out only by using the furnace again, so no other station can work
    // on it, not even the bench.
    if (Workpiece->Spot == EVNWorkSpot::Furnace && Station != EVNStation::Furnace)
    {
        ShowToOwner("Take the bar out of the furnace first", 4.0f);
        return false;
    }
    switch (Station)
    {
    // FinishPiece destroys the bar, so nothing after it in this call may touch the workpiece.
    case EVNStation::Bench: FinishPiece(); return true;
    case EVNStation::Furnace: return UseFurnace(*Smithy);
    case EVNStation::Anvil: return UseAnvil(*Smithy);
    case EVNStation::Quench: return UseQuench(*Smithy);
    case EVNStation::Grinder: return UseGrinder(*Smithy);
    default: return false;
    }
}

// One use puts the bar in, the next takes it out, and the bar's own spot tells which. Neither sets
// WorkingAt, so the smith is free to walk off while it heats.
bool UVNSmithComponent::UseFurnace(AVNSmithy& Smithy)
{
    AVNWorkpiece& Bar = *Workpiece;
    const FVNForgeMaterial& Metal = *Bar.GetMaterial();
    if (Bar.Spot == EVNWorkSpot::Furnace)
    {
        Bar.SetSpot(EVNWorkSpot::Hand);
        ShowToOwner(VNPrintf("Out of the furnace at %.0f C", Bar.Heat.Get()), 4.0f);
        VN_LOG(LogVornaForge, Verbose, "%s took the bar out of the furnace at %.0f C",
               Vorna::Smithing::SmithName(GetOwner()).c_str(), Bar.Heat.Get());
        return true;
    }
    // Tested after the taking out, so a bar that became scrap in the furnace can still be fetched
    // for the bench.
    if (Bar.bScrap)
    {
        ShowToOwner("It's scrap: melt it down at the workbench", 4.0f);
        return false;
    }
    ++Bar.FurnaceVisits;
    // Every trip into the furnace costs metal, paid before the bar heats; taking it out costs
    // nothing.
    Bar.Grid.Edit().LoseScale(Forging().ScaleLossPerHeat);
    // The lost scale may have made the bar too poor to go on, so it is judged again before it goes
    // in.
    Bar.CheckScrap();
    if (Bar.bScrap)
    {
        // The scale took the last of it: the scrap line stays up and the bar stays in hand for the bench.
        return true;
    }
    Bar.bBurnWarned = false;
    Bar.SetSpot(EVNWorkSpot::Furnace);
    const FVNFurnaceTier* Tier = Forging().GetFurnaceTier(Smithy.FurnaceTier);
    // A warning, not a refusal: the bar is already in the furnace. A furnace whose top heat just
    // equals the work heat counts as too weak.
    if (Tier && Metal.WorkHeat >= Tier->MaxHeat)
    {
        ShowToOwner(VNPrintf("The %s can't get %s hot enough to work (it needs a tier %d furnace)", Lower(Tier->Name).c_str(),
                             Lower(Metal.Name).c_str(), Metal.FurnaceTier),
                    6.0f);
    }
    else if (Bar.bQuenched)
    {
        Bar.bQuenched = false;
        Bar.Hardness = 0.0f;
        ShowToOwner("Heating it again undoes the quench", 4.0f);
    }
    else
    {
        ShowToOwner(VNPrintf("In the furnace: it works from %.0f C, best from %.0f C, burns above %.0f C", Metal.WorkHeat,
                             Metal.IdealHeat, Metal.BurnHeat),
                    6.0f);
    }
    return true;
}

bool UVNSmithComponent::UseAnvil(AVNSmithy& Smithy)
{
    AVNWorkpiece& Bar = *Workpiece;
    const FVNForgePattern& Pattern = *Bar.GetPattern();
    if (Bar.bQuenched)
    {
        ShowToOwner("It's hardened now: grind it, or finish it at the workbench", 4.0f);
        return false;
    }
    if (Bar.bScrap)
    {
        ShowToOwner("It's scrap: melt it down at the workbench", 4.0f);
        return false;
    }
    // An anvil of a higher tier than the pattern asks for will do.
    if (Pattern.AnvilTier > Smithy.AnvilTier)
    {
        ShowToOwner(VNPrintf("A %s needs a tier %d anvil", Lower(Pattern.Name).c_str(), Pattern.AnvilTier), 4.0f);
        return false;
    }
    if (IsLive(Smithy.AnvilUser, GetOwner()))
    {
        ShowToOwner("Someone else is at the anvil", 4.0f);
        return false;
    }
    // Claimed after the last refusal, so a smith who was turned away never holds the anvil.
    Smithy.AnvilUser = GetOwner();
    // LeaveStation finds the smithy through the guard, and without it could not clear the user
    // field set above.
    Guard.TakeStationAt(Smithy);
    WorkingAt = EVNStation::Anvil;
    // The bar and the controls start from one pose, and ResetInputState takes StartPose for the
    // owner's own copy, so both sides begin alike.
    Bar.Pose = StartPose(Bar);
    Controls.StartAtPose(Bar.Pose);
    Bar.SetSpot(EVNWorkSpot::Anvil);
    VN_LOG(LogVornaForge, Verbose, "%s put the bar on the anvil at %.0f C", Vorna::Smithing::SmithName(GetOwner()).c_str(),
           Bar.Heat.Get());
    ShowToOwner("At the anvil: hammer it out to the wireframe, leaving it a little thick for the grinder", 3.0f);
    return true;
}

// Hardens the bar in one step, without taking a station. The furnace's tier matters here too,
// since it is passed to QuenchHardness.
bool UVNSmithComponent::UseQuench(AVNSmithy& Smithy)
{
    AVNWorkpiece& Bar = *Workpiece;
    const UVNForgingSettings& Settings = Forging();
    const FVNFurnaceTier* Tier = Settings.GetFurnaceTier(Smithy.FurnaceTier);
    if (!Tier)
    {
        return false;
    }
    if (Bar.bScrap)
    {
        ShowToOwner("It's scrap: melt it down at the workbench", 4.0f);
        return false;
    }
    const FVNForgeMaterial& Metal = *Bar.GetMaterial();
    // Kept aside because the bar's heat drops to room heat below, while the line to the owner
    // still tells the heat it was quenched at.
    const float QuenchedAt = Bar.Heat;
    bool bRisky = false;
    Bar.Hardness = Metal.QuenchHardness(Tier, QuenchedAt, Settings, bRisky);
    Bar.bQuenched = true;
    // The shape is scored now and kept. FinishPiece uses this score for a quenched bar, so later
    // grinding no longer changes the shape part of its quality.
    Bar.QuenchedShape = ScoreShape(Bar.Grid, *Bar.GetPattern(), Settings, true).Score;
    Bar.Heat = Settings.RoomHeat;
    std::string Suffix;
    // The roll is drawn only for a risky quench, so other quenches leave the bar's random stream
    // where it was. A chance of 0.25 cracks about one risky quench in four.
    if (bRisky && Bar.Stream.FRand() < Settings.QuenchCrackChance)
    {
        ++Bar.Cracks;
        Suffix = " Too hot: it cracked!";
    }
    ShowToOwner(VNPrintf("Quenched at %.0f C (best at %.0f C): hardness %.0f of %.0f. The shape is set: %.0f%%.%s", QuenchedAt,
                         Metal.QuenchHeat, Bar.Hardness.Get(), std::min(Tier->HardnessCap, Metal.MaxHardness),
                         Bar.QuenchedShape * 100.0f, Suffix.c_str()),
                6.0f);
    return true;
}

// Takes both hardened and unhardened bars. An unhardened one also gets the pattern's outline laid
// on it, fixed from the metal as it lies on arrival.
bool UVNSmithComponent::UseGrinder(AVNSmithy& Smithy)
{
    AVNWorkpiece& Bar = *Workpiece;
    if (Bar.bScrap)
    {
        ShowToOwner("It's scrap: melt it down at the workbench", 4.0f);
        return false;
    }
    if (IsLive(Smithy.WheelUser, GetOwner()))
    {
        ShowToOwner("Someone else is at the grinding wheel", 4.0f);
        return false;
    }
    Smithy.WheelUser = GetOwner();
    Guard.TakeStationAt(Smithy);
    WorkingAt = EVNStation::Grinder;
    if (!Bar.bQuenched)
    {
        const FVNMetalSpan Span = Bar.Grid->FindMetalSpan(Forging().MinThickness);
        // With no metal as thick as MinThickness there is nothing to lay the pattern on, and any
        // earlier layout stays.
        if (Span.bAny)
        {
            const FVector2D Origin = Bar.Grid->PatternOrigin(Span, *Bar.GetPattern(), Forging());
            Bar.GrindLayout = FVector(Origin.X, Origin.Y, 0.0);
            Bar.bGrindLayout = true;
            Bar.CheckScrap();
        }
    }
    Bar.SetSpot(EVNWorkSpot::Grinder);
    ShowToOwner("At the grinding wheel", 3.0f);
    return true;
}

// Makes every check before spawning, so a refusal leaves no bar behind. A smith can hold one bar
// at a time.
bool UVNSmithComponent::PickBar(AVNSmithy* Smithy, int32 PatternIndex, int32 MaterialIndex)
{
    const UVNForgingSettings& Settings = Forging();
    AActor* Owner = GetOwner();
    if (!Settings.bForging || !Smithy || !Owner)
    {
        return false;
    }
    if (Workpiece)
    {
        ShowToOwner("You already have a bar: finish it (or melt it down) at the workbench first", 4.0f);
        return false;
    }
    // The numbers arrive from the menu through a server call, so they are held to the lists' sizes
    // before they index them.
    if (PatternIndex < 0 || PatternIndex >= static_cast<int32>(Settings.Patterns.size()) || MaterialIndex < 0 ||
        MaterialIndex >= static_cast<int32>(Settings.Materials.size()))
    {
        return false;
    }
    const FVNForgePattern& Pattern = Settings.Patterns[static_cast<size_t>(PatternIndex)];
    const FVNForgeMaterial& Metal = Settings.Materials[static_cast<size_t>(MaterialIndex)];
    // Refused now, while it costs nothing, rather than after the smith has a bar this furnace
    // can't work.
    if (Metal.FurnaceTier > Smithy->FurnaceTier)
    {
        const FVNFurnaceTier* Needed = Settings.GetFurnaceTier(Metal.FurnaceTier);
        ShowToOwner(VNPrintf("%s needs a tier %d furnace (%s): this one is tier %d", Metal.Name.c_str(), Metal.FurnaceTier,
                             Needed ? Needed->Name.c_str() : "?", Smithy->FurnaceTier.Get()),
                    4.0f);
        return false;
    }
    if (Pattern.AnvilTier > Smithy->AnvilTier)
    {
        ShowToOwner(VNPrintf("A %s needs a tier %d anvil: this one is tier %d", Lower(Pattern.Name).c_str(), Pattern.AnvilTier,
                             Smithy->AnvilTier.Get()),
                    4.0f);
        return false;
    }
    FActorSpawnParameters Params;
    Params.Owner = Owner;
    // The bar spawns at the smith's own place, where a collision test could otherwise refuse it.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    Workpiece = Owner->GetWorld()->SpawnActor<AVNWorkpiece>(Owner->GetActorTransform(), Params);
    if (!Workpiece)
    {
        return false;
    }
    Workpiece->StartBar(PatternIndex, MaterialIndex, Smithy);
    Workpiece->SetSpot(EVNWorkSpot::Hand);
    // Both texts take the metal first and the pattern second, so the same arguments serve either.
    // A changed text must keep that order.
    ShowToOwner(VNPrintf(Smithy->bPractice ? "A %s bar for a %s: this smithy keeps it hot. Shape it on the anvil"
                                           : "A %s bar for a %s: heat it in the furnace",
                         Metal.Name.c_str(), Lower(Pattern.Name).c_str()),
                4.0f);
    return true;
}

// Can be called when the smith is at no station: the user fields are cleared only where they name
// this smith, and the bar's spot is left alone.
void UVNSmithComponent::LeaveStation()
{
    // The smithy has to be fetched before Guard.Leave is called further down.
    if (AVNSmithy* Smithy = Guard.GetWorkSmithy())
    {
        if (Smithy->AnvilUser.Get() == GetOwner())
        {
            Smithy->AnvilUser = nullptr;
        }
        if (Smithy->WheelUser.Get() == GetOwner())
        {
            Smithy->WheelUser = nullptr;
        }
    }
    // Remembered before WorkingAt is cleared, since the bar goes back to the hand only if the
    // smith was really working.
    const bool bWasWorking = WorkingAt != EVNStation::None;
    WorkingAt = EVNStation::None;
    Guard.Leave();
    // A bar in the furnace stays there when its smith leaves.
    if (bWasWorking && Workpiece && Workpiece->Spot != EVNWorkSpot::Furnace)
    {
        Workpiece->SetSpot(EVNWorkSpot::Hand);
    }
}

void UVNSmithComponent::FinishPiece()
{
    const FVNForgeMaterial* Metal = Workpiece ? Workpiece->GetMaterial() : nullptr;
    const FVNForgePattern* Pattern = Workpiece ? Workpiece->GetPattern() : nullptr;
    if (!Metal || !Pattern)
    {
        return;
    }
    AVNWorkpiece& Bar = *Workpiece;
    // Scrap makes no item; destroying it is what frees the smith to pick a new bar.
    if (Bar.bScrap)
    {
        ShowToOwner("Scrap: melted down. Pick another bar here (E)", 6.0f);
        DestroyWorkpiece();
        return;
    }
    const UVNForgingSettings& Settings = Forging();
    // Scored from the grid as it is now. The log reports these misses even when the item's shape
    // comes from the quench.
    const FVNShapeScore Score = ScoreShape(Bar.Grid, *Pattern, Settings, true);
    FVNForgedItem Item;
    Item.Pattern = Pattern->Id;
    Item.Material = Metal->Id;
    Item.Name = Metal->Name + " " + Lower(Pattern->Name);
    Item.Maker = Vorna::Smithing::SmithName(GetOwner());
    Item.Shape = Bar.bQuenched.Get() ? Bar.QuenchedShape.Get() : Score.Score;
    // The mean bevel angle over the time spent: a sum of 330 over 15 s gives 22 degrees. A piece
    // that was never bevelled gets 0 instead of a division by zero.
    Item.EdgeAngle = Bar.BevelSeconds > 0.0f ? Bar.BevelAngleSum / Bar.BevelSeconds : 0.0f;
    // Needs the shape and the edge angle set above, and the grade below needs this quality, so the
    // order of these lines matters.
    Item.Quality = PieceQuality(Item.Shape, Bar.Cracks, Bar.Burn, Settings) * Pattern->EdgeAngleFactor(Item.EdgeAngle, Settings);
    Item.Grade = GradeName(Item.Quality, Settings);
    // An unquenched piece can be finished too, but counts as having no hardness.
    Item.Hardness = Bar.bQuenched.Get() ? Bar.Hardness.Get() : 0.0f;
    Item.Sharpness = EdgeSharpness(Bar.Grid, *Pattern, Settings);
    Item.Cracks = Bar.Cracks;
    std::vector<FVNForgedItem>& Kept = Forged.Edit();
    if (static_cast<int32>(Kept.size()) >= MaxForged)
    {
        // Drops the oldest pieces until one place is free: with a limit of 10 and 12 kept, three
        // go and nine stay, and the new one makes ten.
        Kept.erase(Kept.begin(), Kept.end() - (MaxForged - 1));
    }
    Kept.push_back(Item);
    VN_LOG(LogVornaForge, Log,
           "%s made a %s: %s, quality %.2f (shape %.2f: width off %.2f, length off %.2f, thickness off %.2f), hardness %.0f, "
           "sharpness %.2f, %d cracks, burn %.2f",
           Item.Maker.c_str(), Item.Name.c_str(), Item.Grade.c_str(), Item.Quality, Item.Shape, Score.OutlineMiss,
           Score.LengthMiss, Score.ThicknessMiss, Item.Hardness, Item.Sharpness, Item.Cracks, Bar.Burn.Get());
    ShowToOwner(VNPrintf("Made: %s, %s (%.0f%%). Shape %.0f%%, hardness %.0f, sharpness %.0f%% at %.0f deg (the recipe: %.0f)%s",
                         Item.Name.c_str(), Item.Grade.c_str(), Item.Quality * 100.0f, Item.Shape * 100.0f, Item.Hardness,
                         Item.Sharpness * 100.0f, Item.EdgeAngle, Pattern->RecipeAngle(Settings),
                         Item.Cracks >= 1 ? VNPrintf(", %d cracks", Item.Cracks).c_str() : ""),
                12.0f);
    // Comes last because the log line above still reads the bar's burn.
    DestroyWorkpiece();
}
