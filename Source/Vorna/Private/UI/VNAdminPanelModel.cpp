/*
 * Keeps the admin panel's state and turns clicks and edits into calls on the admin channel, with
 * no drawing of its own. Whether the channel says the player is an admin decides between login
 * form and settings; Tick polls for that, so a login shows up at a later poll. The settings page
 * is a flat list of items, refilled from the current tab or, if there is search text, from matches
 * across all tabs. Tab and entry clicks only mark the list for the next Tick, while a search edit
 * refills it at once and invalidates references into it.
 */
#include "Vorna/UI/VNAdminPanelModel.h"

#include "VNAdminQuickPage.h"

#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/UI/VNAdminChannel.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* ListenNote =
    "You're hosting: changes apply to everyone at once and last until you stop hosting. Never saved.";
constexpr const char* ClientNote = "Changes apply to everyone on this server at once and last until it restarts or "
                                   "updates. Never saved: for good, change Project Settings and push.";
constexpr const char* AloneNote =
    "Playing alone: changes apply at once and last until you quit. Never saved: for good, change Project Settings.";
constexpr const char* GatewayHint = "Moves only you, in front of it facing away, as if you'd arrived (and so "
                                    "discovers it). Not from inside the pathway. The console: VornaAdminGoto B.";

// Overwrites the text's bytes before letting it go, so no copy of a secret lingers in freed memory.
void Wipe(std::string& Secret)
{
    if (!Secret.empty())
    {
        // The bytes go first, because clear() sets the size to zero and the loop would then have
        // nothing to cover.
        volatile char* Bytes = Secret.data();
        for (size_t At = 0; At < Secret.size(); ++At)
        {
            Bytes[At] = 0;
        }
    }
    Secret.clear();
    Secret.shrink_to_fit();
}
} // namespace

// There is one remembered selection per tab, indexed by tab number. The first check for admin
// rights happens here, so the poll timer can start from now.
FVNAdminPanelModel::FVNAdminPanelModel(FVNAdminPanelHooks InHooks)
    : Hooks(std::move(InHooks)), Selections(AdminTabs().size())
{
    LastPollAt = FPlatformTime::Seconds();
    RebuildPanel();
}

FVNAdminPanelModel::~FVNAdminPanelModel()
{
    Wipe(Password);
}

void FVNAdminPanelModel::Tick()
{
    if (bRefreshPending)
    {
        // Cleared before the refill, so a request made during it would survive to the next Tick.
        bRefreshPending = false;
        RefreshList();
    }
    const double Now = FPlatformTime::Seconds();
    if (Now - LastPollAt < PollSeconds)
    {
        return;
    }
    LastPollAt = Now;
    const IVNAdminChannel* Admin = GetChannel();
    // With no channel, for instance when the player has gone, the panel keeps showing what it had.
    if (Admin && Admin->IsAdmin() != bShowingSettings)
    {
        RebuildPanel();
    }
}

std::optional<float> FVNAdminPanelModel::GetBoxHeight() const
{
    // No value means the login form, whose height the view measures for itself.
    return bShowingSettings ? std::optional<float>(BrowserHeight) : std::nullopt;
}

std::string FVNAdminPanelModel::GetReply() const
{
    const IVNAdminChannel* Admin = GetChannel();
    return Admin ? Admin->GetAdminReply() : std::string();
}

void FVNAdminPanelModel::Close()
{
    if (Hooks.Close)
    {
        Hooks.Close();
    }
}

// Clearing the list first leaves no setting rows behind when admin rights are lost. The tab,
// search text and selections are kept, so logging in again returns to the same page.
void FVNAdminPanelModel::RebuildPanel()
{
    const IVNAdminChannel* Admin = GetChannel();
    bShowingSettings = Admin && Admin->IsAdmin();
    List.clear();
    if (bShowingSettings)
    {
        ChooseNote();
        RefreshList();
    }
}

void FVNAdminPanelModel::ChooseNote()
{
    const std::optional<ENetMode> Mode = Hooks.NetMode ? Hooks.NetMode() : std::nullopt;
    if (Mode == ENetMode::ListenServer)
    {
        Note = ListenNote;
    }
    else if (Mode && *Mode != ENetMode::Standalone)
    {
        // A known mode that is neither listen server nor standalone gets the client's note; an
        // unknown mode falls through to the playing-alone one.
        Note = ClientNote;
    }
    else
    {
        Note = AloneNote;
    }
}

void FVNAdminPanelModel::EditPassword(std::string_view Text)
{
    // Wiping before assigning matters: a longer text may make the string reallocate and free the
    // old bytes as they were. Text must therefore not point into Password itself.
    Wipe(Password);
    Password = Text;
}

void FVNAdminPanelModel::CommitPassword(std::string_view Text, bool bByEnter)
{
    EditPassword(Text);
    if (bByEnter)
    {
        LogIn();
    }
}

void FVNAdminPanelModel::LogIn()
{
    // An empty password or a missing channel sends nothing. The password is kept afterwards, so
    // the button can send it again.
    if (IVNAdminChannel* Admin = GetChannel(); Admin && !Password.empty())
    {
        Admin->AdminLogin(Password);
    }
}

void FVNAdminPanelModel::ClickTab(int32 Tab)
{
    if (Tab < 0 || Tab >= static_cast<int32>(AdminTabs().size()))
    {
        return;
    }
    CurrentTab = Tab;
    // The revision tells the view to reload its search box, so it has to be judged before the text
    // is cleared.
    if (!SearchText.empty())
    {
        ++SearchBoxRevision;
    }
    SearchText.clear();
    ScheduleRefresh();
}

void FVNAdminPanelModel::EditSearch(std::string_view Text)
{
    SearchText = VNString::Trim(Text);
    RefreshList();
}

int32 FVNAdminPanelModel::ChangedCount() const
{
    const IVNAdminChannel* Admin = GetChannel();
    return Admin ? Admin->GetChangedSettingCount() : 0;
}

std::string FVNAdminPanelModel::GetPutAllBackLabel() const
{
    // The label falls back by itself once ConfirmSeconds have passed. Both formats take exactly
    // one integer, as they share the argument.
    const bool bArmed = FPlatformTime::Seconds() - ResetAllArmedAt < ConfirmSeconds;
    return VNPrintf(bArmed ? "Click again: put all %d back" : "Put all back (%d changed)", ChangedCount());
}

void FVNAdminPanelModel::ClickPutAllBack()
{
    const double Now = FPlatformTime::Seconds();
    // The first click only arms. A second within ConfirmSeconds goes through, while a later one
    // counts as a first click again. Disarming before the reset means a third click has to be
    // confirmed anew.
    if (Now - ResetAllArmedAt >= ConfirmSeconds)
    {
        ResetAllArmedAt = Now;
        return;
    }
    ResetAllArmedAt = Unarmed;
    if (IVNAdminChannel* Admin = GetChannel())
    {
        Admin->AdminReset(std::string());
    }
}

void FVNAdminPanelModel::ClickGateway(const std::string& Name)
{
    if (IVNAdminChannel* Admin = GetChannel())
    {
        Admin->AdminGoTo(Name);
    }
    Close();
}

void FVNAdminPanelModel::ClickChallengePreset(int32 Preset)
{
    IVNAdminChannel* Admin = GetChannel();
    if (!Admin || Preset < 0 || Preset > 2)
    {
        return;
    }
    // Presets 0, 1 and 2 follow the order of the names in AddQuickPage. Easy and Hard are read
    // from their settings at the click, while Normal is a plain 1.
    const std::string Value = Preset == 0 ? GetSettingText("Pathway.ChallengeEasy")
                              : Preset == 1 ? std::string("1")
                                            : GetSettingText("Pathway.ChallengeHard");
    Admin->AdminChange("Pathway.Challenge", Value);
}

// Arrays edited on the same tab share one selection, so choosing an entry in one drops the choice
// in the other. Null if no tab edits the section.
FVNArraySelection* FVNAdminPanelModel::SelectionOf(std::string_view RowSection)
{
    const int32 Tab = FindAdminTabEditing(RowSection);
    return Tab < 0 ? nullptr : &Selections[Tab];
}

const FVNArraySelection* FVNAdminPanelModel::SelectionOf(std::string_view RowSection) const
{
    const int32 Tab = FindAdminTabEditing(RowSection);
    return Tab < 0 ? nullptr : &Selections[Tab];
}

void FVNAdminPanelModel::ClickEntry(const std::string& RowSection, int32 Index)
{
    FVNArraySelection* Selection = SelectionOf(RowSection);
    if (!Selection)
    {
        return;
    }
    // The index isn't checked here; BuildArrayEditor does that when the list is refilled.
    Selection->RowSection = RowSection;
    Selection->Index = Index;
    ScheduleRefresh();
}

bool FVNAdminPanelModel::IsEntrySelected(std::string_view RowSection, int32 Index) const
{
    const FVNArraySelection* Selection = SelectionOf(RowSection);
    // The section has to match as well, or entry 2 of one array would also light up entry 2 of its
    // neighbour on the same tab.
    return Selection && Selection->Index == Index && VNString::EqualsIgnoreCase(Selection->RowSection, RowSection);
}

void FVNAdminPanelModel::RefreshList()
{
    if (!bShowingSettings)
    {
        return;
    }
    List.clear();
    if (SearchText.empty())
    {
        FillTab();
    }
    else
    {
        FillSearch();
    }
}

void FVNAdminPanelModel::FillTab()
{
    const FVNAdminTab& Tab = AdminTabs()[CurrentTab];
    if (Tab.bGateways)
    {
        AddGatewayList();
    }
    if (Tab.bQuickPage)
    {
        AddQuickPage();
    }
    if (Tab.Note)
    {
        AddNote(Tab.Note, 11);
    }
    if (Tab.Section)
    {
        // An index of -1 marks settings that belong to no array entry.
        AddSection(Tab.Section, -1, "", "");
    }
    if (!Tab.Arrays.empty())
    {
        BuildArrayEditor(Tab.Arrays, Selections[CurrentTab]);
    }
}

void FVNAdminPanelModel::FillSearch()
{
    // Plain sections of all tabs come first, then array entries. Search results have no headings,
    // so the prefix says where each row belongs.
    for (const FVNAdminTab& Tab : AdminTabs())
    {
        if (Tab.Section)
        {
            AddSection(Tab.Section, -1, SearchText, std::string(Tab.Label) + ": ");
        }
    }
    for (const FVNAdminTab& Tab : AdminTabs())
    {
        for (const FVNArrayTab& Array : Tab.Arrays)
        {
            const std::vector<std::string> Names = GetSettingArrayEntryNames(Array.RowSection);
            for (size_t Index = 0; Index < Names.size(); ++Index)
            {
                AddSection(Array.RowSection, static_cast<int32>(Index), SearchText, Names[Index] + ": ");
            }
        }
    }
    if (List.empty())
    {
        AddNote(NoMatchText, 13);
    }
}

void FVNAdminPanelModel::AddHeading(std::string Text)
{
    List.push_back({EVNAdminListItemKind::Heading, std::move(Text), 13, nullptr, {}});
}

void FVNAdminPanelModel::AddNote(std::string Text, int32 FontSize)
{
    List.push_back({EVNAdminListItemKind::Note, std::move(Text), FontSize, nullptr, {}});
}

void FVNAdminPanelModel::AddSettingRow(const FVNSettingRow& Row, int32 Index, std::string_view Label)
{
    auto Editor = std::make_shared<FVNSettingEditor>(Row, Index, Label, Hooks.Channel);
    List.push_back({EVNAdminListItemKind::Setting, {}, 12, std::move(Editor), {}});
}

void FVNAdminPanelModel::AddSection(std::string_view Section, int32 Index, std::string_view Filter,
                                    std::string_view Prefix)
{
    const std::span<const FVNSettingRow> Catalogue = SettingCatalogue();
    std::vector<std::string_view> Groups;
    for (const FVNSettingRow& Row : Catalogue)
    {
        // Collects the section's groups in order of first appearance, ignoring case, so rows
        // scattered through the catalogue still share a heading. Groups A, B, a give A with both
        // its rows, then B.
        const bool bNoted = std::any_of(Groups.begin(), Groups.end(),
                                        [&](std::string_view Group) { return VNString::EqualsIgnoreCase(Group, Row.Group); });
        if (Row.Section == Section && !bNoted)
        {
            Groups.push_back(Row.Group);
        }
    }
    for (std::string_view Group : Groups)
    {
        bool bHeaded = false;
        for (const FVNSettingRow& Row : Catalogue)
        {
            if (Row.Section != Section || !VNString::EqualsIgnoreCase(Row.Group, Group))
            {
                continue;
            }
            const std::string Display = Vorna::SettingEditor::DisplayName(Row.Name, Row.Kind == Vorna::SettingKind::Bool);
            const std::string Labelled = std::string(Prefix) + Display;
            const auto Has = [&](std::string_view Text) { return VNString::FindIgnoreCase(Text, Filter) != std::string::npos; };
            // The prefixed label is searched too, so typing an array entry's name finds all of
            // that entry's settings.
            if (!Filter.empty() && !Has(Display) && !Has(Row.Name) && !Has(Row.Group) && !Has(Labelled))
            {
                continue;
            }
            if (!bHeaded && Filter.empty())
            {
                AddHeading(std::string(Group));
            }
            bHeaded = true;
            AddSettingRow(Row, Index, Prefix.empty() ? std::string_view() : std::string_view(Labelled));
        }
    }
}

void FVNAdminPanelModel::AddGatewayList()
{
    std::vector<std::string> Names = Hooks.Gateways ? Hooks.Gateways() : std::vector<std::string>();
    // Names that differ only in case keep the order the world gave them.
    std::stable_sort(Names.begin(), Names.end(), VNString::FCaseInsensitiveLess());
    AddHeading("Go to a gateway");
    if (Names.empty())
    {
        AddNote("No gateways in this world.", 12);
        return;
    }
    List.push_back({EVNAdminListItemKind::Gateways, {}, 12, nullptr, std::move(Names)});
    AddNote(GatewayHint, 10);
}

void FVNAdminPanelModel::AddQuickPage()
{
    AddHeading("The pathway's challenge");
    List.push_back({EVNAdminListItemKind::ChallengePresets, {}, 12, nullptr, {"Easy", "Normal", "Hard"}});
    int32 Index = -1;
    // Index is an output of the lookup. Keys not found in the catalogue add no row, though a
    // group's heading still appears.
    if (const FVNSettingRow* Challenge = FindSettingRow("Pathway.Challenge", &Index))
    {
        AddSettingRow(*Challenge, -1, "Challenge (1 = as tuned)");
    }
    for (const FVNQuickGroup& Group : AdminQuickGroups())
    {
        AddHeading(Group.Heading);
        for (const FVNQuickRow& Quick : Group.Rows)
        {
            if (const FVNSettingRow* Row = FindSettingRow(Quick.Key, &Index))
            {
                AddSettingRow(*Row, Index, Quick.Label);
            }
        }
    }
}

void FVNAdminPanelModel::BuildArrayEditor(std::span<const FVNArrayTab> Arrays, FVNArraySelection& Selection)
{
    std::vector<std::vector<std::string>> Names;
    bool bValid = false;
    for (const FVNArrayTab& Array : Arrays)
    {
        Names.push_back(GetSettingArrayEntryNames(Array.RowSection));
        // Checks that the remembered entry still exists, since arrays can differ in length: index
        // 5 is no longer valid once there are only three names.
        bValid = bValid || (VNString::EqualsIgnoreCase(Selection.RowSection, Array.RowSection) && Selection.Index >= 0 &&
                            Selection.Index < static_cast<int32>(Names.back().size()));
    }
    for (size_t At = 0; At < Arrays.size() && !bValid; ++At)
    {
        if (!Names[At].empty())
        {
            // Falls back to the first entry of the first array that has one. Selection refers to
            // the tab's stored choice, so the highlight follows.
            Selection = {Arrays[At].RowSection, 0};
            bValid = true;
        }
    }
    const bool bSeveral = Arrays.size() > 1;
    std::string Title;
    for (size_t At = 0; At < Arrays.size(); ++At)
    {
        if (bSeveral)
        {
            AddHeading(Arrays[At].Label);
        }
        if (bValid && VNString::EqualsIgnoreCase(Selection.RowSection, Arrays[At].RowSection))
        {
            // The title has to be made before the names are moved into the list item below.
            Title = VNPrintf("%s: %s", Arrays[At].Label, Names[At][Selection.Index].c_str());
        }
        List.push_back({EVNAdminListItemKind::Entries, Arrays[At].RowSection, 12, nullptr, std::move(Names[At])});
    }
    // With all arrays empty, there is no entry whose settings could be listed.
    if (!bValid)
    {
        return;
    }
    if (bSeveral)
    {
        AddHeading(Title);
    }
    AddSection(Selection.RowSection, Selection.Index, "", "");
}
