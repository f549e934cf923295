/*
 * Picks what to forge in two steps, a pattern and then a metal, and passes the pair to the
 * character's SmithComp. PickedPattern holds the step: -1 lists the patterns, a valid index the
 * metals. List has the rows of one step only, so each change of step needs a Rebuild. Clicks and
 * digit keys share ChooseForgeEntry, which takes the same index as a pattern or a metal by the
 * current step. The smithy's anvil tier limits the patterns and its furnace tier the metals.
 */
#include "Vorna/UI/VNForgeMenu.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/UI/VNHostedWidgets.h"

#include "Framework/PlayerController.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

namespace
{
// The HUD opens the picker through its maker.
[[maybe_unused]] const bool bMakerRegistered = [] {
    Vorna::HostedWidgets::ForgeMenuMaker() = [](const FVNHostedWidgetArgs& Hosted, TWeakObjectPtr<AVNSmithy> Smithy) {
        SVNForgeMenu::FArguments Args;
        Args.Owner = Hosted.OwningPlayer;
        Args.Smithy = Smithy;
        Args.OnClosed = Hosted.OnClosed;
        return std::static_pointer_cast<SWidget>(std::make_shared<SVNForgeMenu>(std::move(Args)));
    };
    return true;
}();

const UVNForgingSettings& Forging()
{
    return *GetDefault<UVNForgingSettings>();
}

// A tier without a row in the settings gives the caller's own wording: "furnace" in the footer,
// "better furnace" in a metal's needs.
std::string FurnaceName(int32 Tier, const char* Otherwise)
{
    const FVNFurnaceTier* Row = Forging().GetFurnaceTier(Tier);
    return Row ? VNString::ToLower(Row->Name) : std::string(Otherwise);
}

// The click is attached to a disabled row too; bEnabled sets only the row's flag and colour here,
// and ChooseForgeEntry tests the tier for itself.
FVNMenuItem& AddRow(FVNMenuList& List, std::string Text, bool bEnabled, std::function<void()> OnClick)
{
    FVNMenuItem& Row = List.AddButton(std::move(Text), std::move(OnClick));
    Row.Size = 14.0f;
    Row.PadAbove = 3.0f;
    Row.bEnabled = bEnabled;
    Row.Colour = bEnabled ? Vorna::MenuColours::White : Vorna::MenuColours::Note;
    return Row;
}
} // namespace

SVNForgeMenu::SVNForgeMenu(FArguments InArgs) : Args(std::move(InArgs))
{
    Rebuild();
}

// Checks the range as well as -1, because Rebuild indexes Patterns with the result. If the list
// has become shorter than the picked index, the menu shows patterns again instead of reading past
// the end.
bool SVNForgeMenu::IsChoosingMetal() const
{
    return PickedPattern >= 0 && static_cast<size_t>(PickedPattern) < Forging().Patterns.size();
}

void SVNForgeMenu::Rebuild()
{
    List.Clear();
    // DrawState outlives the rows, so the version goes up with each refill to mark them as new.
    ++DrawState.ListVersion;
    const AVNSmithy* Smithy = Args.Smithy.Get();
    // With the smithy gone, both tiers count as 1 for the rows and the footer.
    const int32 FurnaceTier = Smithy ? Smithy->FurnaceTier.Get() : 1;
    const int32 AnvilTier = Smithy ? Smithy->AnvilTier.Get() : 1;
    const bool bMetal = IsChoosingMetal();
    const std::string Heading =
        bMetal ? VNPrintf("A %s: in which metal?",
                          VNString::ToLower(Forging().Patterns[static_cast<size_t>(PickedPattern)].Name).c_str())
               : std::string("What will you make?");
    FVNMenuItem& Title = List.AddText(Heading, 22.0f, Vorna::MenuColours::White);
    Title.bBold = true;
    if (bMetal)
    {
        AddMetalRows(FurnaceTier);
    }
    else
    {
        AddPatternRows(AnvilTier);
    }
    List.AddText(VNPrintf("This smithy: a %s (tier %d), a tier %d anvil.  Click one or press its number. Esc or "
                          "Tab: %s.",
                          FurnaceName(FurnaceTier, "furnace").c_str(), FurnaceTier, AnvilTier,
                          bMetal ? "back" : "close"),
                 11.0f, Vorna::MenuColours::Note)
        .PadAbove = 14.0f;
}

void SVNForgeMenu::AddPatternRows(int32 AnvilTier)
{
    const std::vector<FVNForgePattern>& Patterns = Forging().Patterns;
    for (size_t Index = 0; Index < Patterns.size(); ++Index)
    {
        const FVNForgePattern& Pattern = Patterns[Index];
        // A pattern the anvil can't take stays in the list, greyed and with its need, so the
        // numbers don't shift. On a tier 1 anvil, a pattern of tier 2 reads "needs a tier 2
        // anvil".
        const bool bCan = AnvilTier >= Pattern.AnvilTier;
        const std::string Need = bCan ? std::string() : VNPrintf("    needs a tier %d anvil", Pattern.AnvilTier);
        AddRow(List,
               VNPrintf("%d.  %s    %.0f cm long%s", static_cast<int>(Index) + 1, Pattern.Name.c_str(),
                        Pattern.Length * 100.0f, Need.c_str()),
               bCan, [this, Index] { ChooseForgeEntry(static_cast<int32>(Index)); });
    }
}

void SVNForgeMenu::AddMetalRows(int32 FurnaceTier)
{
    const std::vector<FVNForgeMaterial>& Metals = Forging().Materials;
    for (size_t Index = 0; Index < Metals.size(); ++Index)
    {
        const FVNForgeMaterial& Metal = Metals[Index];
        const bool bCan = FurnaceTier >= Metal.FurnaceTier;
        const std::string Need =
            bCan ? std::string()
                 : VNPrintf("    needs a %s (tier %d)", FurnaceName(Metal.FurnaceTier, "better furnace").c_str(),
                            Metal.FurnaceTier);
        AddRow(List,
               VNPrintf("%d.  %s    works from %.0f C, up to hardness %.0f%s", static_cast<int>(Index) + 1,
                        Metal.Name.c_str(), Metal.WorkHeat, Metal.MaxHardness, Need.c_str()),
               bCan, [this, Index] { ChooseForgeEntry(static_cast<int32>(Index)); });
    }
}

void SVNForgeMenu::ChooseForgeEntry(int32 Index)
{
    const UVNForgingSettings& Settings = Forging();
    const AVNSmithy* Smithy = Args.Smithy.Get();
    if (!IsChoosingMetal())
    {
        // A digit key doesn't pass through the row's bEnabled, so range and tier are tested again
        // here; a refused entry leaves the menu as it was.
        if (Index < 0 || static_cast<size_t>(Index) >= Settings.Patterns.size() ||
            (Smithy && Smithy->AnvilTier < Settings.Patterns[static_cast<size_t>(Index)].AnvilTier))
        {
            return;
        }
        PickedPattern = Index;
        Rebuild();
        return;
    }
    if (Index < 0 || static_cast<size_t>(Index) >= Settings.Materials.size() ||
        (Smithy && Smithy->FurnaceTier < Settings.Materials[static_cast<size_t>(Index)].FurnaceTier))
    {
        return;
    }
    const APlayerController* Owner = Args.Owner.Get();
    const AVNCharacter* Character = Owner ? Owner->GetPawn<AVNCharacter>() : nullptr;
    // Copied along with the character because Close may destroy this widget, and PickedPattern
    // with it.
    const int32 Pattern = PickedPattern;
    Close();
    if (Character && Character->SmithComp)
    {
        Character->SmithComp->Pick(Pattern, Index);
    }
}

bool SVNForgeMenu::OnKeyDown(const FKey& Key)
{
    if (Key == EKeys::Escape || Key == EKeys::Tab)
    {
        // Esc and Tab go back one step at a time: from the metals to the patterns, and only from
        // there out of the menu.
        if (PickedPattern == -1)
        {
            Close();
        }
        else
        {
            PickedPattern = -1;
            Rebuild();
        }
        return true;
    }
    const int Digit = EKeys::DigitOf(Key);
    if (Digit >= 1)
    {
        // The key counts as handled even if the entry is refused, unlike in the destination
        // picker, where a number beyond the list returns false.
        ChooseForgeEntry(Digit - 1);
        return true;
    }
    return false;
}

void SVNForgeMenu::Draw(const FWidgetDrawContext& Context)
{
    FVNMenuPanelStyle Style;
    Style.Id = "ForgeMenu";
    Style.Width = 620.0f;
    Vorna::MenuDraw::DrawPanel(Style, List, DrawState, Context.SizeX, Context.SizeY);
}

void SVNForgeMenu::Close() const
{
    if (Args.OnClosed)
    {
        // Copied first, since the callback may destroy Args and the very function being run.
        const std::function<void()> OnClosed = Args.OnClosed;
        OnClosed();
    }
}
