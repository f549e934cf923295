// The admin panel's setting rows: the editor each catalogue row opens, the texts
// they send and read back through the override layer, the edit hold and the tooltip.
#include "AdminTestChannel.h"
#include "Settings/SettingsTestSupport.h"

#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/UI/VNSettingEditor.h"

#include "Core/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The tests drive a setting row's editor without drawing it: an edit goes through the editor to
// the test channel, which records the text and, while bApplies is set, carries it out on the
// settings. Reading the setting back then shows whether the text was understood. With bApplies off
// the edit stays unanswered, and the overridden clock decides how long the editor goes on showing
// it. Some tests walk the whole catalogue, so a new row is covered without a new test; others pin
// exact texts for chosen keys.
class SettingEditor : public testing::Test
{
protected:
    FSettingsDefaultsScope Defaults{TestProjectIni};
    FClockOverride Clock{1000.0, 0};
    FAdminTestChannel Server;

    // Changes take effect at once by default; the hold test switches this off to keep the server
    // silent.
    void SetUp() override { Server.bApplies = true; }
    // Overrides outlive the editor that made them, so they are dropped here. TearDown runs before
    // the members are destroyed, while the test project's defaults are still in place.
    void TearDown() override { RestoreAllSettings(); }

    // Key must name a catalogue row; for a list it includes the entry, as in "Kinds.1.MinLevel",
    // and the lookup gives that entry's index. The channel is passed as a function, which may also
    // return null for an editor without an owner.
    FVNSettingEditor EditorFor(const char* Key, const char* Label = "")
    {
        int32 Index = -1;
        const FVNSettingRow* Row = FindSettingRow(Key, &Index);
        EXPECT_NE(Row, nullptr) << Key;
        return FVNSettingEditor(*Row, Index, Label, [this] { return &Server; });
    }
    // Needs at least one recorded change, since back() of an empty vector is undefined.
    const std::string& LastSent() const { return Server.Changes.back().second; }
};

// Works out the expected result apart from the editor. A missing limit leaves its side open: with
// a minimum of 1 and no maximum, -4 becomes 1 and 720 stays 720.
float TypedLimits(float Value, const FVNSpinLimits& Limits)
{
    Value = Limits.Min ? std::max(Value, *Limits.Min) : Value;
    return Limits.Max ? std::min(Value, *Limits.Max) : Value;
}

// Index 0 of an array row: the test project has at least one entry in every list.
int32 IndexFor(const FVNSettingRow& Row)
{
    return FindSettingArrayByRowSection(Row.Section) ? 0 : -1;
}
} // namespace

TEST_F(SettingEditor, EveryCatalogueRowOpensTheEditorOfItsKindWithItsLimits)
{
    // An empty catalogue would let the loop below pass without checking a row.
    ASSERT_FALSE(SettingCatalogue().empty());
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        const FVNSettingEditor Editor(Row, IndexFor(Row), "", nullptr);
        SCOPED_TRACE(Editor.GetKey());
        // Indexed by Row.Kind, so the order of this list must match the numbers of the kinds; the
        // two asserts keep the index inside it.
        const EVNSettingEditorKind Expected[] = {EVNSettingEditorKind::Number, EVNSettingEditorKind::Integer,
                                                 EVNSettingEditorKind::Switch, EVNSettingEditorKind::Choice};
        ASSERT_GE(Row.Kind, 0);
        ASSERT_LE(Row.Kind, 3);
        EXPECT_EQ(Editor.GetKind(), Expected[Row.Kind]);
        const FVNSpinLimits& Limits = Editor.GetLimits();
        // Typed limits come from the clamps alone. A UI range by itself must not limit what may be
        // typed.
        EXPECT_EQ(Limits.Min.has_value(), IsSettingLimitSet(Row.ClampMin));
        EXPECT_EQ(Limits.Max.has_value(), IsSettingLimitSet(Row.ClampMax));
        // The slider prefers the UI range and falls back to the clamp, each end for itself. Where
        // both are unset the result is the unset mark, which is also what value_or gives for a
        // missing limit.
        const float SliderMin = IsSettingLimitSet(Row.UIMin) ? Row.UIMin : Row.ClampMin;
        const float SliderMax = IsSettingLimitSet(Row.UIMax) ? Row.UIMax : Row.ClampMax;
        EXPECT_EQ(Limits.SliderMin.value_or(VNSettingUnset), SliderMin);
        EXPECT_EQ(Limits.SliderMax.value_or(VNSettingUnset), SliderMax);
        const bool bInteger = Row.Kind == Vorna::SettingKind::Integer;
        EXPECT_EQ(Limits.MaxFractionalDigits, bInteger ? 0 : 4);
        EXPECT_EQ(Limits.Delta, bInteger ? 1.0f : 0.0f);
        EXPECT_EQ(GetSettingText(Editor.GetKey()).empty(), false) << "the row's key resolves";
    }
}

TEST_F(SettingEditor, EveryRowsEditorSendsTextsTheCatalogueReadsBack)
{
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        FVNSettingEditor Editor(Row, IndexFor(Row), "", [this] { return &Server; });
        SCOPED_TRACE(Editor.GetKey());
        // The channel serves all rows, so a reply left by one row must not fail the next.
        Server.Reply.clear();
        bool bOutsideLimits = false;
        switch (Editor.GetKind())
        {
        case EVNSettingEditorKind::Switch:
            // Both values are read before the first click, so the box is flipped and then put back
            // to where it began.
            for (const bool bOn : {!Editor.IsChecked(), Editor.IsChecked()})
            {
                Editor.Check(bOn);
                EXPECT_EQ(GetSettingText(Editor.GetKey()), bOn ? "true" : "false");
            }
            break;
        case EVNSettingEditorKind::Choice:
        {
            std::vector<std::string> Choices = Editor.GetChoices();
            ASSERT_FALSE(Choices.empty());
            // Read before anything is chosen, so the last choice made is the one the setting
            // started with.
            Choices.push_back(Editor.ShownText()); // and back
            for (const std::string& Choice : Choices)
            {
                Editor.Choose(Choice);
                EXPECT_EQ(GetSettingText(Editor.GetKey()), Choice);
            }
            break;
        }
        default:
        {
            // The value as shown, and a value moved inside the slider's range.
            const float Shown = Editor.ShownNumber();
            const FVNSpinLimits& Limits = Editor.GetLimits();
            // A row without a slider end gets a range of 10 to either side of the shown value, so
            // there is still somewhere to move to.
            const float Low = Limits.SliderMin.value_or(Shown - 10.0f);
            const float High = Limits.SliderMax.value_or(Shown + 10.0f);
            const bool bInteger = Editor.GetKind() == EVNSettingEditorKind::Integer;
            // A project value outside the clamps cannot be typed back: a shown 0 under a minimum
            // of 1 would be committed as 1. Such a row stays overridden at the end, and the last
            // check expects that.
            bOutsideLimits = Shown != TypedLimits(Shown, Limits);
            // A third of the way along the range: -180 to 180 gives -60, and 1 to 100 gives 34.
            // Integer rows are rounded because the setting could not hold a fraction.
            const float Moved = bInteger ? std::round(Low + (High - Low) / 3.0f) : Low + (High - Low) / 3.0f;
            // The shown value goes last, so that the row ends at its project value.
            for (const float Value : {Moved, Shown})
            {
                Editor.Commit(Value);
                const float Kept = TypedLimits(Value, Limits);
                EXPECT_TRUE(Server.Reply.empty()) << LastSent() << ": " << Server.Reply;
                // Compared exactly: the text must carry enough digits to give back the very same
                // float.
                EXPECT_EQ(GetSettingNumber(Editor.GetKey()), Kept) << LastSent();
                if (!bInteger)
                {
                    EXPECT_NE(LastSent().find('.'), std::string::npos) << LastSent();
                }
            }
        }
        }
        // Back at the project value, unless that lies outside what may be typed (a class default of 0).
        EXPECT_EQ(IsSettingOverridden(Editor.GetKey()), bOutsideLimits) << "back at its project value";
    }
}

TEST_F(SettingEditor, SentNumbersAreFiniteAndInTheCatalogueTextForm)
{
    struct FCase
    {
        float Value;
        bool bInteger;
        const char* Sent; // nullptr: nothing is sent
    };
    // Fractions use no more digits than needed, so 0.1f is "0.1", and 1e12f shows the float
    // nearest to it. Minus zero loses its sign. Integer halves go upwards: 2.5 gives 3 and -2.5
    // gives -2, where std::round would give -3. NaN and the infinities give no text.
    const FCase Cases[] = {
        {3.0f, false, "3.0"},
        {0.25f, false, "0.25"},
        {0.1f, false, "0.1"},
        {-0.0f, false, "0.0"},
        {0.0000001f, false, "0.0000001"}, // six decimals would have sent 0
        {-2.75f, false, "-2.75"},
        {1e12f, false, "999999995904.0"},
        {2.5f, true, "3"},
        {-2.5f, true, "-2"},
        {7.0f, true, "7"},
        {-0.0f, true, "0"},
        {std::numeric_limits<float>::quiet_NaN(), false, nullptr},
        {std::numeric_limits<float>::infinity(), false, nullptr},
        {-std::numeric_limits<float>::infinity(), true, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        const std::optional<std::string> Text = Vorna::SettingEditor::ValueText(Case.Value, Case.bInteger);
        EXPECT_EQ(Text.has_value(), Case.Sent != nullptr) << Case.Value;
        if (Text && Case.Sent)
        {
            EXPECT_EQ(*Text, Case.Sent) << Case.Value;
        }
    }
    FVNSettingEditor Speed = EditorFor("Player.WalkSpeed");
    Speed.Commit(std::numeric_limits<float>::quiet_NaN());
    Speed.Commit(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(Server.Changes.empty()) << "a value that is no number never leaves the row";
    // The rejected values must not be held either, or the row would show them as if they had been
    // sent.
    EXPECT_FALSE(Speed.GetHold().Number.has_value());
}

TEST_F(SettingEditor, LabelsAreTheNamesAsPeopleReadThem)
{
    struct FCase
    {
        const char* Name;
        bool bBool;
        const char* Shown;
    };
    // The leading b goes only for a bool and only before a capital, so "bitter" keeps its b and
    // "bA" as a non-bool becomes "B A". A run of capitals stays together up to the one that starts
    // a word, as in "UI Min". Digits stand apart, and an underscore becomes a blank without
    // raising the next letter.
    const FCase Cases[] = {
        {"bSpawnCreatures", true, "Spawn Creatures"}, {"WalkSpeed", false, "Walk Speed"},
        {"WholeParty", false, "Whole Party"},         {"bitter", true, "Bitter"},
        {"UIMin", false, "UI Min"},                   {"Clip2Speed", false, "Clip 2 Speed"},
        {"bool_value", false, "Bool value"},          {"bA", false, "B A"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Vorna::SettingEditor::DisplayName(Case.Name, Case.bBool), Case.Shown) << Case.Name;
    }
    // With an empty label the name is derived from the last part of the key; a label that is given
    // is used word for word.
    EXPECT_EQ(EditorFor("Pathway.bWaves").GetLabel(), "Waves");
    EXPECT_EQ(EditorFor("Pathway.Challenge", "Challenge (1 = as tuned)").GetLabel(), "Challenge (1 = as tuned)");
}

TEST_F(SettingEditor, TypedValuesKeepToTheClampsWhileTheSliderSpansTheUIRange)
{
    FVNSettingEditor Yaw = EditorFor("Kinds.0.ModelYaw");
    EXPECT_EQ(Yaw.GetLimits().SliderMin, -180.0f);
    EXPECT_EQ(Yaw.GetLimits().SliderMax, 180.0f);
    EXPECT_FALSE(Yaw.GetLimits().Min.has_value());
    // Four times the slider's end, yet sent as typed, because this row has no clamps.
    Yaw.Commit(720.0f);
    EXPECT_EQ(LastSent(), "720.0") << "a typed yaw is not limited";

    FVNSettingEditor MinLevel = EditorFor("Kinds.1.MinLevel");
    EXPECT_EQ(MinLevel.GetLimits().SliderMin, 1.0f);
    EXPECT_EQ(MinLevel.GetLimits().SliderMax, 100.0f);
    EXPECT_FALSE(MinLevel.GetLimits().Max.has_value());
    // The minimum is applied before sending, so the server gets "1" and not "-4". The 100 belongs
    // to the slider alone, as the missing maximum shows.
    MinLevel.Commit(-4.0f);
    EXPECT_EQ(Server.Changes.back(), (std::pair<std::string, std::string>{"Kinds.1.MinLevel", "1"}));
}

TEST_F(SettingEditor, AnEditStaysShownUntilTheServerAgreesOrTheHoldRunsOut)
{
    Server.bApplies = false; // the change is still on its way
    FVNSettingEditor Speed = EditorFor("Player.WalkSpeed");
    Speed.Commit(9.0f);
    EXPECT_EQ(Speed.ShownNumber(), 9.0f);
    // The hold lasts 1.5 s: after 1.4 s the edit still shows, and after 1.6 s the server's 6 is
    // back.
    Clock.Advance(1.4);
    EXPECT_EQ(Speed.ShownNumber(), 9.0f);
    Clock.Advance(0.2);
    EXPECT_EQ(Speed.ShownNumber(), 6.0f) << "1.5 s without an answer shows the server's value again";

    // While a slide is open the clock does not end the hold. EndSlide starts the 1.5 s afresh, so
    // 7.5 survives 1.0 s more and is gone at 1.6 s.
    Speed.BeginSlide();
    Speed.Slide(7.5f);
    Clock.Advance(30.0);
    EXPECT_EQ(Speed.ShownNumber(), 7.5f) << "held for as long as the drag lasts";
    Speed.EndSlide();
    Clock.Advance(1.0);
    EXPECT_EQ(Speed.ShownNumber(), 7.5f);
    Clock.Advance(0.6);
    EXPECT_EQ(Speed.ShownNumber(), 6.0f);

    // An answer that matches ends the hold at once, so a later change shows without waiting.
    Speed.Commit(9.0f);
    // Plays the server's answer. As a float, 9.000001 is one step above 9, so the match has to
    // allow a small difference, and the row then shows the server's number, not the typed one.
    ASSERT_TRUE(SetSetting("Player.WalkSpeed", "9.000001"));
    EXPECT_EQ(Speed.ShownNumber(), GetSettingNumber("Player.WalkSpeed"));
    // The clock has not moved since the commit, so the 5 can show only if the hold ended with the
    // matching answer and not by time.
    ASSERT_TRUE(SetSetting("Player.WalkSpeed", "5"));
    EXPECT_EQ(Speed.ShownNumber(), 5.0f);

    FVNSettingEditor Waves = EditorFor("Pathway.bWaves");
    Waves.Check(false);
    EXPECT_FALSE(Waves.IsChecked()) << "the box shows the click before the server answers";
    Clock.Advance(1.6);
    EXPECT_TRUE(Waves.IsChecked());

    FVNSettingEditor Rule = EditorFor("Gateways.PartyDropRule");
    ASSERT_GE(Rule.GetChoices().size(), 2u);
    // Picks a choice that differs from the current WholeParty, whatever order the list has.
    const std::string Other = Rule.GetChoices()[0] == "WholeParty" ? Rule.GetChoices()[1] : Rule.GetChoices()[0];
    // Choices are compared without regard to letter case.
    EXPECT_TRUE(Rule.IsShownChoice("wholeparty"));
    Rule.Choose(Other);
    EXPECT_TRUE(Rule.IsShownChoice(Other));
    EXPECT_FALSE(Rule.IsShownChoice("WholeParty"));
    EXPECT_EQ(LastSent(), Other) << "the choice's own name, not its display form";
}

TEST_F(SettingEditor, ResetPutsTheSettingBackAndTheTooltipTellsBothValues)
{
    FVNSettingEditor Challenge = EditorFor("Pathway.Challenge");
    EXPECT_FALSE(Challenge.IsOverridden());
    Challenge.Commit(1.5f);
    EXPECT_TRUE(Challenge.IsOverridden());
    const std::string Tip = Challenge.Tooltip();
    // The project value stays at 1 while the override shows as 1.5. The tooltip writes a plain
    // "1", unlike the "1.0" form used for sending.
    EXPECT_NE(Tip.find("\n\nProject Settings: 1\nNow: 1.5\n(Pathway.Challenge)"), std::string::npos) << Tip;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // tooltip opens with the description.
    EXPECT_EQ(Tip.rfind(FindSettingRow("Pathway.Challenge")->Description, 0), 0u);

    Challenge.Reset();
    EXPECT_EQ(Server.Resets, std::vector<std::string>{"Pathway.Challenge"});
    EXPECT_FALSE(Challenge.IsOverridden());
    // Reset must drop the hold as well; otherwise the row would go on showing 1.5 until the hold
    // ran out.
    EXPECT_FALSE(Challenge.GetHold().Number.has_value());
    EXPECT_EQ(Challenge.ShownNumber(), 1.0f);
}

TEST_F(SettingEditor, WithoutAnOwnerEditsShowButNothingIsSent)
{
    int32 Index = -1;
    const FVNSettingRow& Row = *FindSettingRow("Player.WalkSpeed", &Index);
    FVNSettingEditor Orphan(Row, Index, "", [] { return nullptr; });
    // With no channel the commit still sets the hold, which is why 8 shows below. The reset and
    // second commit check that both calls cope with a null owner and that an edit can be held
    // again afterwards.
    Orphan.Commit(8.0f);
    Orphan.Reset();
    Orphan.Commit(8.0f);
    EXPECT_EQ(Orphan.ShownNumber(), 8.0f);
    EXPECT_TRUE(Server.Changes.empty());
    EXPECT_TRUE(Server.Resets.empty());
}
