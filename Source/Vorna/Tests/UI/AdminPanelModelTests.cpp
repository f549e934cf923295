// The admin panel without drawing: its faces, the password, the tabs and what
// each lists, the search, the changed count with the two-click "Put all back",
// the challenge presets, the gateway list and the array editor's selection.
#include "AdminTestChannel.h"
#include "Settings/SettingsTestSupport.h"

#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/UI/VNAdminPanelModel.h"

#include "Core/Clock.h"
#include "Core/StringUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// Holds everything the panel reads from outside: the admin channel, the gateway names, the net
// mode and the clock. The hooks read these members when called, so a test can change them after
// the panel is open and see it react. The hooks keep a pointer to the fixture, so a panel must not
// outlive its test.
class AdminPanelModel : public testing::Test
{
protected:
    FSettingsDefaultsScope Defaults{TestProjectIni};
    // Time starts at 500 and moves when a test advances it, so the poll and the arming of "Put all
    // back" can be checked just short of and just past their limits.
    FClockOverride Clock{500.0, 0};
    FAdminTestChannel Owner;
    std::vector<std::string> Gateways;
    std::optional<ENetMode> Mode = ENetMode::Client;
    bool bOwnerGone = false;
    int32 Closes = 0;

    // Tests write to the settings defaults, which are shared by the whole process, so they are put
    // back before the next test runs.
    void TearDown() override { RestoreAllSettings(); }

    std::unique_ptr<FVNAdminPanelModel> Open()
    {
        FVNAdminPanelHooks Hooks;
        // Asked anew on each call, so the owner can be missing from the start or go away later.
        Hooks.Channel = [this]() -> IVNAdminChannel* { return bOwnerGone ? nullptr : &Owner; };
        Hooks.Gateways = [this] { return Gateways; };
        Hooks.NetMode = [this] { return Mode; };
        Hooks.Close = [this] { ++Closes; };
        return std::make_unique<FVNAdminPanelModel>(std::move(Hooks));
    }
    // The flags are set before the panel is made, so it shows the settings from its first moment
    // and a test needs no login or poll.
    std::unique_ptr<FVNAdminPanelModel> OpenAsAdmin()
    {
        Owner.bAdmin = true;
        Owner.bApplies = true;
        return Open();
    }
    // One frame later: the poll (when due) and a refill asked for.
    static void NextFrame(FVNAdminPanelModel& Panel) { Panel.Tick(); }
};

// The list as lines: "# heading", a row's label (and "=key" when asked), "> note", "[a|b]" buttons.
std::vector<std::string> Lines(const FVNAdminPanelModel& Panel, bool bKeys = false)
{
    // Headings, notes and buttons read the same with or without bKeys; a setting row gives its key
    // in place of its label. Two calls on an unchanged list therefore match index by index, which
    // the tests use to pair labels with keys.
    std::vector<std::string> Out;
    for (const FVNAdminListItem& Item : Panel.GetList())
    {
        switch (Item.Kind)
        {
        case EVNAdminListItemKind::Heading:
            Out.push_back("# " + Item.Text);
            break;
        case EVNAdminListItemKind::Setting:
            Out.push_back(bKeys ? Item.Editor->GetKey() : Item.Editor->GetLabel());
            break;
        case EVNAdminListItemKind::Note:
            Out.push_back("> " + Item.Text);
            break;
        default:
        {
            std::string Buttons = "[";
            for (const std::string& Name : Item.Names)
            {
                // A size of 1 means that just the opening bracket is there, so the first name gets
                // no separator. An item without names gives "[]".
                Buttons += (Buttons.size() > 1 ? "|" : "") + Name;
            }
            Out.push_back(Buttons + "]");
        }
        }
    }
    return Out;
}

// Counts the lines between a heading and the next one, or -1 when the heading is not there, so a
// missing group differs from an empty one. Notes and button rows count as well as settings.
int32 CountRowsUnder(const std::vector<std::string>& Lines, const std::string& Heading)
{
    int32 Count = -1;
    for (const std::string& Line : Lines)
    {
        if (Count >= 0 && Line.rfind("# ", 0) == 0)
        {
            break;
        }
        // Count is both state and total: -1 until the heading is met, 0 on the heading itself,
        // then one more for each line. With "# A", "x", "> n", "# B" and heading "A" it goes 0, 1,
        // 2 and stops at "# B".
        Count += Count >= 0 ? 1 : (Line == "# " + Heading ? 1 : 0);
    }
    return Count;
}
} // namespace

TEST_F(AdminPanelModel, ALoginTheServerAcceptsSwitchesToTheBrowserWithinAPoll)
{
    const auto Panel = Open();
    EXPECT_FALSE(Panel->IsShowingSettings());
    EXPECT_EQ(Panel->GetTitle(), "Server admin");
    EXPECT_FALSE(Panel->GetBoxHeight().has_value()) << "the login form takes the height it needs";
    EXPECT_TRUE(Panel->GetList().empty());

    Panel->LogIn();
    Panel->CommitPassword("", true);
    EXPECT_TRUE(Owner.Logins.empty()) << "an empty password sends nothing";
    Panel->EditPassword(" staff only ");
    // The second argument tells Enter (true) from merely leaving the box (false).
    Panel->CommitPassword(" staff only ", false);
    EXPECT_TRUE(Owner.Logins.empty()) << "leaving the box only keeps the text";
    Panel->CommitPassword(" staff only ", true);
    EXPECT_EQ(Owner.Logins, std::vector<std::string>{" staff only "}) << "sent as typed, untrimmed";

    Owner.bAdmin = true;
    Owner.Reply = "Logged in";
    // 0.2 s after opening is still inside the poll interval. The further 0.06 s below makes 0.26
    // s, so the poll comes due counted from the opening and not from the last frame.
    Clock.Advance(0.2);
    NextFrame(*Panel);
    EXPECT_FALSE(Panel->IsShowingSettings()) << "the admin state is polled every 0.25 s, not every frame";
    Clock.Advance(0.06);
    NextFrame(*Panel);
    EXPECT_TRUE(Panel->IsShowingSettings());
    EXPECT_EQ(Panel->GetTitle(), "Server settings");
    EXPECT_EQ(Panel->GetBoxHeight(), 840.0f);
    EXPECT_EQ(Panel->GetReply(), "Logged in");
    EXPECT_EQ(Panel->GetCurrentTab(), 0);
    EXPECT_EQ(Lines(*Panel)[0], "# Go to a gateway");

    Owner.bAdmin = false; // the admin state went away
    // Longer than one poll interval, so the next frame notices the loss and goes back to the login
    // form with an empty list.
    Clock.Advance(0.3);
    NextFrame(*Panel);
    EXPECT_FALSE(Panel->IsShowingSettings());
    EXPECT_TRUE(Panel->GetList().empty());
}

TEST_F(AdminPanelModel, WithoutAnOwnerTheLoginFormStaysAndSendsNothing)
{
    // Set before opening, so the panel never sees a channel: committing, polling and counting must
    // each cope with null.
    bOwnerGone = true;
    const auto Panel = Open();
    Panel->CommitPassword("secret", true);
    // Well past the poll interval, so the frame below really polls with no owner.
    Clock.Advance(1.0);
    NextFrame(*Panel);
    EXPECT_FALSE(Panel->IsShowingSettings());
    EXPECT_EQ(Panel->GetReply(), "");
    EXPECT_EQ(Panel->ChangedCount(), 0);
    EXPECT_TRUE(Owner.Logins.empty());
}

TEST_F(AdminPanelModel, TheNoteSaysHowLongChangesLastByNetMode)
{
    struct FCase
    {
        std::optional<ENetMode> Mode;
        const char* Start;
    };
    // An unknown net mode reads like playing alone.
    const FCase Cases[] = {{ENetMode::ListenServer, "You're hosting"},
                           {ENetMode::Client, "Changes apply to everyone on this server"},
                           {ENetMode::Standalone, "Playing alone"},
                           {std::nullopt, "Playing alone"}};
    for (const FCase& Case : Cases)
    {
        // The hook reads Mode, and each case opens a new panel, so no note is carried over from
        // the case before.
        Mode = Case.Mode;
        // rfind with position 0 looks for a match at the very start alone, which makes it a
        // "starts with" test; the wording after the opening words is left free.
        EXPECT_EQ(OpenAsAdmin()->GetNote().rfind(Case.Start, 0), 0u) << Case.Start;
    }
}

TEST_F(AdminPanelModel, TheQuickTabListsGatewaysPresetsAndFourGroups)
{
    // Neither sorted nor in one letter case: a plain byte sort would put "Beta" before "alpha".
    Gateways = {"gamma", "Beta", "alpha"};
    const auto Panel = OpenAsAdmin();
    const std::vector<std::string> Shown = Lines(*Panel);
    // Fatal, because the lines below index up to Shown[5].
    ASSERT_GE(Shown.size(), 6u);
    EXPECT_EQ(Shown[0], "# Go to a gateway");
    EXPECT_EQ(Shown[1], "[alpha|Beta|gamma]") << "sorted ignoring letter case";
    EXPECT_EQ(Shown[2].rfind("> Moves only you", 0), 0u);
    EXPECT_EQ(Shown[3], "# The pathway's challenge");
    EXPECT_EQ(Shown[4], "[Easy|Normal|Hard]");
    EXPECT_EQ(Shown[5], "Challenge (1 = as tuned)");
    // These counts pin how many settings each group offers, so adding or removing a quick setting
    // means changing the number here.
    EXPECT_EQ(CountRowsUnder(Shown, "Dangers"), 12);
    EXPECT_EQ(CountRowsUnder(Shown, "Gateways, portals and the pathway"), 14);
    EXPECT_EQ(CountRowsUnder(Shown, "Parties and landing"), 5);
    EXPECT_EQ(CountRowsUnder(Shown, "Forging"), 11);

    Panel->ClickGateway("Beta");
    EXPECT_EQ(Owner.GoTos, std::vector<std::string>{"Beta"});
    EXPECT_EQ(Closes, 1) << "a go-to closes the panel whatever the server answers";

    // Changed after the panel was opened: the Easy button has to send the setting's present value,
    // not a built-in number or one read at opening.
    ASSERT_TRUE(SetSetting("Pathway.ChallengeEasy", "0.6"));
    const std::pair<int32, std::string> Presets[] = {{0, "0.6"}, {1, "1"}, {2, GetSettingText("Pathway.ChallengeHard")}};
    for (const auto& [Preset, Sent] : Presets)
    {
        Panel->ClickChallengePreset(Preset);
        // All three presets write the same key, and just the value differs. The last recorded
        // change is the one this click sent.
        EXPECT_EQ(Owner.Changes.back(), (std::pair<std::string, std::string>{"Pathway.Challenge", Sent}));
    }
}

TEST_F(AdminPanelModel, EachTabListsItsSectionsByGroupInCatalogueOrder)
{
    const auto Panel = OpenAsAdmin();
    struct FCase
    {
        const char* Tab;
        const char* First;
        const char* Section;
    };
    // Each tab with the start of its first line and the one catalogue section its rows must come
    // from. Forging opens with a note rather than a heading.
    const FCase Cases[] = {
        {"Gateways & Trips", "# Go to a gateway", "Gateways"}, {"Pathway", "# Challenge", "Pathway"},
        {"Creatures", "# Emerging", "Creatures"},              {"Drop Points", "# Half circle", "Drops"},
        {"Player", "# Health", "Player"},                      {"Forging", "> The starting bar's", "Forging"},
    };
    for (const FCase& Case : Cases)
    {
        Panel->ClickTab(FindAdminTab(Case.Tab));
        // A click on a tab only asks for a new list; the frame after it builds the list.
        NextFrame(*Panel);
        const std::vector<std::string> Shown = Lines(*Panel);
        const std::vector<std::string> Keys = Lines(*Panel, true);
        ASSERT_FALSE(Shown.empty());
        EXPECT_EQ(Shown[0].rfind(Case.First, 0), 0u) << Case.Tab << ": " << Shown[0];
        int32 Rows = 0;
        std::vector<std::string> Headings;
        for (size_t At = 0; At < Keys.size(); ++At)
        {
            // Keys has one line for each list item, so the same index serves both.
            const auto& Item = Panel->GetList()[At];
            if (Item.Kind == EVNAdminListItemKind::Setting)
            {
                EXPECT_EQ(Item.Editor->GetRow().Section, std::string(Case.Section)) << Keys[At];
                ++Rows;
            }
            // The gateway heading stands above buttons, not above a group of the catalogue, so it
            // is left out of the comparison.
            if (Item.Kind == EVNAdminListItemKind::Heading && Item.Text != "Go to a gateway")
            {
                Headings.push_back(Item.Text);
            }
        }
        // Works out the expected result from the catalogue itself, so new settings need no change
        // here. Groups takes a group at its first row only: rows in groups A, B, A give A, B.
        int32 InCatalogue = 0;
        std::vector<std::string> Groups;
        for (const FVNSettingRow& Row : SettingCatalogue())
        {
            if (Row.Section == std::string(Case.Section))
            {
                ++InCatalogue;
                if (std::find(Groups.begin(), Groups.end(), Row.Group) == Groups.end())
                {
                    Groups.push_back(Row.Group);
                }
            }
        }
        // Together with the section check on each row, equal counts show that the tab neither
        // drops a setting nor borrows one from elsewhere.
        EXPECT_EQ(Rows, InCatalogue) << Case.Section;
        EXPECT_EQ(Headings, Groups) << Case.Section << ": one heading per group, in order of first entry";
    }
}

TEST_F(AdminPanelModel, TheSearchListsEveryMatchAcrossSectionsAndEntriesWithoutHeadings)
{
    const auto Panel = OpenAsAdmin();
    // The blanks around the text are dropped before matching.
    Panel->EditSearch("  drop points ");
    EXPECT_EQ(Panel->GetSearchText(), "drop points");
    const std::vector<std::string> Shown = Lines(*Panel);
    // The words match the section's title, so every setting of the section is expected, whatever
    // its own label says.
    int32 Drops = 0;
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        Drops += Row.Section == std::string("Drops") ? 1 : 0;
    }
    ASSERT_EQ(static_cast<int32>(Shown.size()), Drops);
    for (const std::string& Line : Shown)
    {
        // With no headings in the results, the label itself carries the section's title.
        EXPECT_EQ(Line.rfind("Drop Points: ", 0), 0u) << Line;
    }
    for (int32 Tab = 0; Tab < static_cast<int32>(AdminTabs().size()); ++Tab)
    {
        EXPECT_FALSE(Panel->IsTabHighlighted(Tab)) << "no tab is chosen while a search shows";
    }

    // Capitals find "Health" in any letter case, both in a plain section and in the entries of an
    // array.
    Panel->EditSearch("HEALTH");
    const std::vector<std::string> Keys = Lines(*Panel, true);
    EXPECT_NE(std::find(Keys.begin(), Keys.end(), "Player.MaxHealth"), Keys.end());
    EXPECT_NE(std::find(Keys.begin(), Keys.end(), "Kinds.0.Health"), Keys.end());
    EXPECT_NE(std::find(Keys.begin(), Keys.end(), "Kinds.1.Health"), Keys.end());
    const std::vector<std::string> Labels = Lines(*Panel);
    EXPECT_NE(std::find(Labels.begin(), Labels.end(), "Kind 1: Health"), Labels.end()) << "an unnamed kind by its index";
    for (const FVNAdminListItem& Item : Panel->GetList())
    {
        EXPECT_EQ(Item.Kind, EVNAdminListItemKind::Setting);
    }

    // This is the name of kind 0 and not of a setting, so the results must all be fields of that
    // entry.
    Panel->EditSearch("Husk");
    const std::vector<std::string> Husk = Lines(*Panel, true);
    ASSERT_FALSE(Husk.empty());
    for (const std::string& Key : Husk)
    {
        EXPECT_EQ(Key.rfind("Kinds.0.", 0), 0u) << "an entry's name lists its every field: " << Key;
    }

    // A search without results shows a note instead of an empty list.
    Panel->EditSearch("no such setting at all");
    EXPECT_EQ(Lines(*Panel), std::vector<std::string>{"> No setting matches."});

    // Taken before the click, because the test needs a change in the number and not a particular
    // value.
    const uint32 Revision = Panel->GetSearchBoxRevision();
    // The click clears the search text at once, but the old results stay until the next frame.
    // EditSearch differs: the list is already new when it returns.
    Panel->ClickTab(FindAdminTab("Player"));
    EXPECT_EQ(Panel->GetSearchText(), "");
    EXPECT_NE(Panel->GetSearchBoxRevision(), Revision) << "the search box is emptied";
    EXPECT_EQ(Lines(*Panel), std::vector<std::string>{"> No setting matches."}) << "refilled on the next frame";
    NextFrame(*Panel);
    EXPECT_EQ(Lines(*Panel)[0], "# Health");
    EXPECT_TRUE(Panel->IsTabHighlighted(FindAdminTab("Player")));

    // A search of blanks counts as none, so the tab's highlight and list stay as they were.
    Panel->EditSearch("   ");
    EXPECT_TRUE(Panel->IsTabHighlighted(FindAdminTab("Player"))) << "blanks are no search";
    EXPECT_EQ(Lines(*Panel)[0], "# Health");
}

TEST_F(AdminPanelModel, PutAllBackCountsTheChangesAndWantsASecondClickWithinFourSeconds)
{
    const auto Panel = OpenAsAdmin();
    EXPECT_FALSE(Panel->CanPutAllBack());
    // Two plain settings from different sections and one field of an array entry, so the count has
    // to cover both kinds.
    for (const char* Key : {"Player.WalkSpeed", "Pathway.Challenge", "Kinds.0.Health"})
    {
        ASSERT_TRUE(SetSetting(Key, "2"));
    }
    EXPECT_EQ(Panel->ChangedCount(), 3);
    EXPECT_EQ(Panel->GetPutAllBackLabel(), "Put all back (3 changed)");

    Panel->ClickPutAllBack();
    EXPECT_EQ(Panel->GetPutAllBackLabel(), "Click again: put all 3 back");
    EXPECT_TRUE(Owner.Resets.empty()) << "the first click only arms";
    // Exactly 4.0 s is already too late, while 3.9 s after the next arming still counts. No frame
    // runs in between: the label is worked out from the clock when asked for.
    Clock.Advance(4.0);
    EXPECT_EQ(Panel->GetPutAllBackLabel(), "Put all back (3 changed)") << "the arming runs out";
    // The first arming has run out, so this click arms again instead of resetting, and the single
    // entry in Resets below confirms it.
    Panel->ClickPutAllBack();
    Clock.Advance(3.9);
    Panel->ClickPutAllBack();
    EXPECT_EQ(Owner.Resets, std::vector<std::string>{""}) << "the empty key puts every setting back, once";
    EXPECT_EQ(Panel->ChangedCount(), 0);
    EXPECT_EQ(Panel->GetPutAllBackLabel(), "Put all back (0 changed)");
    EXPECT_FALSE(Panel->CanPutAllBack());
}

TEST_F(AdminPanelModel, TheArrayEditorChoosesAnEntryAndListsItsFields)
{
    const auto Panel = OpenAsAdmin();
    // A tab over an array: its first line holds one button for each entry, and the rows below
    // belong to the chosen entry alone.
    Panel->ClickTab(FindAdminTab("Kinds"));
    NextFrame(*Panel);
    std::vector<std::string> Shown = Lines(*Panel);
    ASSERT_GE(Shown.size(), 2u);
    EXPECT_EQ(Shown[0], "[Husk|Kind 1]") << "no heading above a single array's buttons";
    EXPECT_EQ(Shown[1], "# Kind") << "then the first kind's groups";
    EXPECT_TRUE(Panel->IsEntrySelected("Kind", 0));
    for (const std::string& Key : Lines(*Panel, true))
    {
        // Rows must belong to entry 0; headings and button rows carry no key, so they are let
        // through by their first character.
        EXPECT_TRUE(Key.rfind("Kinds.0.", 0) == 0 || Key[0] == '#' || Key[0] == '[') << Key;
    }

    Panel->ClickEntry("Kind", 1);
    EXPECT_TRUE(Panel->IsEntrySelected("Kind", 1)) << "the highlight moves at once";
    // The highlight has moved already, but the rows of the new entry need this frame to be built.
    NextFrame(*Panel);
    const std::vector<std::string> Keys = Lines(*Panel, true);
    EXPECT_NE(std::find(Keys.begin(), Keys.end(), "Kinds.1.Health"), Keys.end());

    Panel->ClickTab(FindAdminTab("Forge items"));
    NextFrame(*Panel);
    Shown = Lines(*Panel);
    // The checks below read up to index 9, the first group heading of the chosen entry.
    ASSERT_GE(Shown.size(), 10u);
    const std::vector<std::string> Head(Shown.begin(), Shown.begin() + 9);
    EXPECT_EQ(Head, (std::vector<std::string>{"# Patterns", "[Gladius|Knife|Axe head]", "# Metals", "[Bronze|Iron]",
                                              "# Furnaces", Shown[5], "# Wheels", Shown[7], "# Patterns: Gladius"}));

    Panel->ClickEntry("Material", 1);
    NextFrame(*Panel);
    Shown = Lines(*Panel);
    EXPECT_EQ(Shown[8], "# Metals: Iron");
    EXPECT_EQ(Shown[9], "# Material");
    const std::vector<std::string> MetalKeys = Lines(*Panel, true);
    EXPECT_EQ(MetalKeys[10].rfind("Materials.1.", 0), 0u) << MetalKeys[10];

    // Goes to the other tab and back, to show that neither selection is lost when its tab is left.
    Panel->ClickTab(FindAdminTab("Kinds"));
    NextFrame(*Panel);
    EXPECT_TRUE(Panel->IsEntrySelected("Kind", 1)) << "each tab keeps its selection";
    Panel->ClickTab(FindAdminTab("Forge items"));
    NextFrame(*Panel);
    EXPECT_TRUE(Panel->IsEntrySelected("Material", 1));
}

TEST_F(AdminPanelModel, ASelectionThatNoLongerFitsFallsBackToTheFirstEntryThatExists)
{
    const auto Panel = OpenAsAdmin();
    Panel->ClickTab(FindAdminTab("Forge items"));
    // The last of three patterns, chosen before the tab's list has been built; the one frame below
    // serves both clicks.
    Panel->ClickEntry("Pattern", 2);
    NextFrame(*Panel);
    ASSERT_TRUE(Panel->IsEntrySelected("Pattern", 2));
    // The project's patterns go away: the list falls back to the first metal.
    GetMutableDefault<UVNForgingSettings>()->Patterns.clear();
    // Clicking the tab already shown asks for its list again, and this time it is built from the
    // emptied array.
    Panel->ClickTab(FindAdminTab("Forge items"));
    NextFrame(*Panel);
    const std::vector<std::string> Shown = Lines(*Panel);
    EXPECT_EQ(Shown[0], "# Patterns");
    EXPECT_EQ(Shown[1], "[]") << "an empty array keeps its empty button row";
    // The stored choice, pattern 2, no longer exists and there is no pattern 0 to use instead, so
    // the selection moves on to the next array that has an entry.
    EXPECT_TRUE(Panel->IsEntrySelected("Material", 0));
}

TEST_F(AdminPanelModel, ARefillDropsTheRowsWithTheirEditHolds)
{
    const auto Panel = OpenAsAdmin();
    // The channel now leaves settings unchanged, so a committed number can show only through the
    // row's own hold.
    Owner.bApplies = false;
    Panel->ClickTab(FindAdminTab("Player"));
    NextFrame(*Panel);
    // Index 0 is the heading, so this is the first setting. The weak pointer watches the row
    // without keeping it alive, which the expiry check below depends on.
    std::weak_ptr<FVNSettingEditor> Row = Panel->GetList()[1].Editor;
    Row.lock()->Commit(9.0f);
    EXPECT_EQ(Row.lock()->ShownNumber(), 9.0f);
    // The same tab again: even then the rows are made anew and not kept.
    Panel->ClickTab(FindAdminTab("Player"));
    NextFrame(*Panel);
    EXPECT_TRUE(Row.expired());
    // The new row shows the setting's real value, so the 9 held by the old row has not been
    // carried over.
    EXPECT_EQ(Panel->GetList()[1].Editor->ShownNumber(), GetSettingNumber(Panel->GetList()[1].Editor->GetKey()));
}

// Every tab's list, every entry of the two array editors and a search across
// sections and entries, as the checked-in fixture holds them: headings, notes,
// buttons and each row's label with its key. After an intended change, rewrite it
// with VORNA_UPDATE_FIXTURES=1 and review the diff.
TEST_F(AdminPanelModel, EveryTabListsWhatItsFixtureHolds)
{
    Gateways = {"Beta", "alpha"};
    const auto Panel = OpenAsAdmin();
    std::string Text;
    // Adds one titled block to Text for the list as it stands. The caller must have brought the
    // list up to date first.
    const auto Describe = [&](const std::string& Title) {
        Text += "== " + Title + "\n";
        const std::vector<std::string> Shown = Lines(*Panel);
        const std::vector<std::string> Keys = Lines(*Panel, true);
        for (size_t At = 0; At < Shown.size(); ++At)
        {
            // Label and key differ for a setting, which is written as "label = key"; headings,
            // notes and buttons are the same in both lists and are written once.
            Text += Shown[At] + (Shown[At] == Keys[At] ? "" : " = " + Keys[At]) + "\n";
        }
    };
    for (int32 Tab = 0; Tab < static_cast<int32>(AdminTabs().size()); ++Tab)
    {
        Panel->ClickTab(Tab);
        NextFrame(*Panel);
        Describe(AdminTabs()[Tab].Label);
    }
    struct FEntry
    {
        const char* Tab;
        const char* RowSection;
        int32 Index;
    };
    // Entries other than the first, which the loop over the tabs has already described as the
    // default choice.
    const FEntry Entries[] = {{"Kinds", "Kind", 1}, {"Forge items", "Pattern", 2}, {"Forge items", "Material", 1}};
    for (const auto& [Tab, RowSection, Index] : Entries)
    {
        Panel->ClickTab(FindAdminTab(Tab));
        // No frame is needed between the two clicks, because the selection is kept by the model
        // and read when the list is next built.
        Panel->ClickEntry(RowSection, Index);
        NextFrame(*Panel);
        Describe(std::string(RowSection) + " " + std::to_string(Index));
    }
    for (const char* Search : {"heat", "Speed"})
    {
        // No frame follows, since a search fills the list at once.
        Panel->EditSearch(Search);
        Describe(std::string("search ") + Search);
    }
    ExpectMatchesFixture("Source/Vorna/Tests/UI/Fixtures/AdminPanelTabs.txt", Text);
}
