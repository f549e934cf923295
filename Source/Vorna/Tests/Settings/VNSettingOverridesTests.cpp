/*
 * Drives FVNOverrideLayer, which changes settings and remembers the project value of what it
 * changed, so that it can be put back. The tests change a setting through the layer, then compare
 * three views of it: the current value, the remembered project text and the list of overrides.
 * Later ones hand the layer whole sets, as a client receives them, and check which keys it reports
 * as moved. Most work on a layer of their own; the last uses the one shared by the process.
 */
#include "Vorna/Settings/VNSettingOverrides.h"

#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/Settings/VNSettingsProcess.h"
#include "SettingsTestSupport.h"

#include "Object/Object.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest builds a new fixture object for each test, so no test sees another's overrides.
class SettingOverrides : public testing::Test
{
protected:
    // Declared before Layer, so the project values are in place before the layer exists and
    // outlast it.
    FSettingsDefaultsScope Defaults{TestProjectIni};
    FVNOverrideLayer Layer;

    void Set(const char* Key, const char* Text)
    {
        std::string Error;
        // A failed ASSERT leaves only this helper: the test is marked as failed, but its body runs
        // on after the call.
        ASSERT_TRUE(Layer.SetSetting(Key, Text, &Error)) << Key << ": " << Error;
    }
};

using FTexts = std::vector<std::pair<std::string, std::string>>;

// Keeps the order of the texts, so the comparisons below also check the order of the list.
FTexts AsPairs(const FVNSettingTexts& Texts)
{
    return FTexts(Texts.begin(), Texts.end());
}
} // namespace

TEST_F(SettingOverrides, AChangedKeyRemembersItsProjectValueUntilItIsBack)
{
    EXPECT_TRUE(Layer.CurrentOverrides().empty());
    EXPECT_FALSE(Layer.IsSettingOverridden("Pathway.Challenge"));

    Set("Pathway.Challenge", "1.6");
    EXPECT_TRUE(Layer.IsSettingOverridden("pathway.challenge"));
    // The first change stores the value found before it, here 1.
    EXPECT_EQ(Layer.GetProjectSettingText("Pathway.Challenge"), "1");
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1.6");
    EXPECT_EQ(AsPairs(Layer.CurrentOverrides()), (FTexts{{"Pathway.Challenge", "1.6"}}));

    Set("Pathway.Challenge", "2"); // the project value stays the first one
    EXPECT_EQ(Layer.GetProjectSettingText("Pathway.Challenge"), "1");

    // The comparison is by value, not by spelling: "1.0" reads as 1, the project value, so the
    // override is dropped.
    Set("Pathway.Challenge", "1.0"); // by hand back at the project value
    EXPECT_FALSE(Layer.IsSettingOverridden("Pathway.Challenge"));
    EXPECT_TRUE(Layer.CurrentOverrides().empty());
    // Without an override the project text is still answered, now equal to the current value.
    EXPECT_EQ(Layer.GetProjectSettingText("Pathway.Challenge"), "1");
}

TEST_F(SettingOverrides, SettingTheValueItAlreadyHasRemembersNothing)
{
    // The value is already true, so another spelling of it leaves no entry.
    Set("Pathway.bWaves", "TRUE");
    // 5 differs from the project value 1 and makes an entry; the next call sets 1 and removes it
    // again.
    Set("Pathway.Challenge", "0.5e1"); // 5
    Set("Pathway.Challenge", "1");
    EXPECT_EQ(Layer.NumOverrides(), 0);
}

TEST_F(SettingOverrides, RefusalsChangeAndRememberNothing)
{
    std::string Error;
    EXPECT_FALSE(Layer.SetSetting("Pathway.Nope", "2", &Error));
    EXPECT_EQ(Error, "No setting Pathway.Nope");
    // The key is well formed and finds a catalogue row, but the list has no entry 7, so it is
    // refused like an unknown name.
    EXPECT_FALSE(Layer.SetSetting("Kinds.7.Health", "2", &Error));
    EXPECT_EQ(Error, "No setting Kinds.7.Health");
    EXPECT_FALSE(Layer.SetSetting("Pathway.Challenge", "nonsense", &Error));
    EXPECT_EQ(Error, "Challenge: \"nonsense\" isn't a number");
    // The error text is optional; a refusal works without it.
    EXPECT_FALSE(Layer.SetSetting("Pathway.bWaves", "maybe"));
    EXPECT_EQ(Layer.NumOverrides(), 0);
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");
}

TEST_F(SettingOverrides, RestoreBringsProjectValuesBack)
{
    Set("Pathway.bWaves", "false");
    Layer.RestoreSetting("PATHWAY.BWAVES");
    EXPECT_EQ(GetSettingText("Pathway.bWaves"), "true");
    EXPECT_FALSE(Layer.IsSettingOverridden("Pathway.bWaves"));

    Layer.RestoreSetting("Pathway.Challenge"); // not overridden: nothing happens
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");

    Set("Pathway.Challenge", "2.5");
    Set("Gateways.PartyDropRule", "Individual");
    Set("Kinds.0.Attack", "Cast");
    Set("Patterns.1.StockExtra", "1.9");
    // Four and not five, because bWaves was restored above and no longer counts.
    EXPECT_EQ(Layer.NumOverrides(), 4);
    Layer.RestoreAllSettings();
    EXPECT_TRUE(Layer.CurrentOverrides().empty());
    EXPECT_EQ(GetSettingText("Gateways.PartyDropRule"), "WholeParty");
    EXPECT_EQ(GetSettingText("Gateways.PartyDropRule"), Layer.GetProjectSettingText("Gateways.PartyDropRule"));
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");
    EXPECT_EQ(GetSettingText("Kinds.0.Attack"), "Melee");
    EXPECT_EQ(GetSettingText("Patterns.1.StockExtra"), "1.2");
}

TEST_F(SettingOverrides, RestoreDoesNotClampAProjectValue)
{
    std::string Ini = TestProjectIni;
    // The 12 characters replaced are exactly "Challenge=1\n", line end included. If the text were
    // missing, replace would throw instead of testing the wrong value.
    Ini.replace(Ini.find("Challenge=1\n"), 12, "Challenge=7\n");
    // Takes over from the fixture's defaults until the end of the test, with a project value above
    // the upper limit of 5.
    FSettingsDefaultsScope OutOfRange(Ini);
    Set("Pathway.Challenge", "2");
    EXPECT_EQ(Layer.GetProjectSettingText("Pathway.Challenge"), "7");
    // The limits hold for values being set, not for the way back: 7 returns as 7 and not as 5.
    Layer.RestoreSetting("Pathway.Challenge");
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "7");
}

TEST_F(SettingOverrides, OneValueHasOneProjectValueHoweverItsIndexIsSpelled)
{
    Set("Kinds.0.Health", "100");
    // 0 and 00 name the same entry, so this changes the existing override. The project value stays
    // 50 and does not become the 100 set in between.
    Set("Kinds.00.Health", "200");
    EXPECT_EQ(Layer.NumOverrides(), 1);
    EXPECT_TRUE(Layer.IsSettingOverridden("KINDS.0000.HEALTH"));
    EXPECT_EQ(Layer.GetProjectSettingText("kinds.000.health"), "50");
    // The first spelling is kept and published.
    EXPECT_EQ(AsPairs(Layer.CurrentOverrides()), (FTexts{{"Kinds.0.Health", "200"}}));

    Layer.RestoreAllSettings();
    EXPECT_EQ(GetSettingText("Kinds.0.Health"), "50");
    EXPECT_TRUE(Layer.CurrentOverrides().empty());

    Set("Kinds.01.Health", "99");
    Set("kinds.1.HEALTH", "30"); // back at the project value under another spelling
    EXPECT_EQ(Layer.NumOverrides(), 0);
}

TEST_F(SettingOverrides, ThePublishedListIsSortedByKeyIgnoringCase)
{
    Set("Pathway.Challenge", "2");
    Set("Patterns.1.StockExtra", "1.3");
    Set("kinds.0.Health", "123");
    Set("Creatures.bElites", "false");
    // A case-sensitive sort would put "kinds.0.Health" last, since small letters follow capitals
    // in ASCII.
    const std::vector<FVNSettingOverride> Expected = {
        {"Creatures.bElites", "false"},
        {"kinds.0.Health", "123"},
        {"Pathway.Challenge", "2"},
        {"Patterns.1.StockExtra", "1.3"},
    };
    EXPECT_EQ(Layer.GetPublishedOverrides(), Expected);
}

TEST_F(SettingOverrides, AKeyThatStopsResolvingIsForgottenOnRestore)
{
    Set("Kinds.1.Health", "77");
    UObject* Creatures = UClass::FindClass("VNCreatureSettings")->GetDefaultObject();
    const FProperty* List = Creatures->GetClass()->FindProperty("Kinds");
    // Shortens the list from two entries to one behind the layer's back, so the key with index 1
    // no longer leads to a value.
    List->ArrayResize(List->ContainerPtrToValuePtr(Creatures), 1);

    // The override is still listed, with an empty text because there is nothing left to read.
    EXPECT_EQ(AsPairs(Layer.CurrentOverrides()), (FTexts{{"Kinds.1.Health", ""}}));
    // Nothing can be written back, yet the entry must go, or it would stay in the list for good.
    Layer.RestoreSetting("Kinds.1.Health");
    EXPECT_EQ(Layer.NumOverrides(), 0);
}

TEST_F(SettingOverrides, AClientFollowsTheSetsItsServerPublishes)
{
    Set("Pathway.bBarriers", "false"); // a change of the client's own
    const FVNSettingTexts FirstSet = {{"Pathway.Challenge", "2.5"}, {"Gateways.UseCooldown", "12"}};
    std::vector<std::string> Changed = Layer.ApplyOverrideSet(FirstSet);
    // Three keys move: the client's own bBarriers goes back to its project value because the set
    // lacks it, and the two keys of the set take new values. The one undone comes first.
    EXPECT_EQ(Changed.size(), 3u);
    EXPECT_EQ(Changed.front(), "Pathway.bBarriers");
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "2.5");
    EXPECT_EQ(GetSettingText("Gateways.UseCooldown"), "12");
    EXPECT_EQ(GetSettingText("Pathway.bBarriers"), "true");
    EXPECT_FALSE(Layer.IsSettingOverridden("Pathway.bBarriers"));

    // The same set again moves nothing.
    EXPECT_TRUE(Layer.ApplyOverrideSet(FirstSet).empty());

    const FVNSettingTexts SecondSet = {{"Pathway.Challenge", "2.5"}};
    Changed = Layer.ApplyOverrideSet(SecondSet);
    // Only the key missing from the new set is reported; Challenge is in both sets with the same
    // value and does not move.
    EXPECT_EQ(Changed, (std::vector<std::string>{"Gateways.UseCooldown"}));
    EXPECT_EQ(GetSettingText("Gateways.UseCooldown"), "5");
    EXPECT_FALSE(Layer.IsSettingOverridden("Gateways.UseCooldown"));
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "2.5");

    // An empty set restores whatever is still overridden.
    Changed = Layer.ApplyOverrideSet({});
    EXPECT_EQ(Changed, (std::vector<std::string>{"Pathway.Challenge"}));
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");
    EXPECT_EQ(Layer.NumOverrides(), 0);
}

TEST_F(SettingOverrides, AReceivedSetSkipsWhatItCannotApply)
{
    // An unknown name, a text that is no number and a missing list entry are passed over one by
    // one; they don't stop the valid key after them.
    const FVNSettingTexts Received = {
        {"Pathway.Nope", "1"}, {"Pathway.Challenge", "lots"}, {"Kinds.9.Health", "5"}, {"Pathway.MaxPerTrip", "9"}};
    EXPECT_EQ(Layer.ApplyOverrideSet(Received), (std::vector<std::string>{"Pathway.MaxPerTrip"}));
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");
    EXPECT_EQ(AsPairs(Layer.CurrentOverrides()), (FTexts{{"Pathway.MaxPerTrip", "9"}}));

    // A received spelling of an overridden key keeps it: it is the same value.
    Set("Kinds.0.Health", "80");
    // The set lacks MaxPerTrip, so that goes back to 40, while Kinds.0.Health stays overridden
    // under its first spelling.
    Layer.ApplyOverrideSet({{"Kinds.00.Health", "80"}});
    EXPECT_EQ(AsPairs(Layer.CurrentOverrides()), (FTexts{{"Kinds.0.Health", "80"}}));
    EXPECT_EQ(GetSettingText("Pathway.MaxPerTrip"), "40");
}

TEST_F(SettingOverrides, TheFreeFunctionsWorkOnTheProcessLayer)
{
    // This layer outlives the test, so it must be empty at the start, and the restore at the end
    // has to leave it empty for the tests that follow.
    ASSERT_EQ(FVNSettingsProcess::Get().Overrides.NumOverrides(), 0);
    EXPECT_TRUE(SetSetting("Pathway.Challenge", "3"));
    EXPECT_TRUE(IsSettingOverridden("Pathway.Challenge"));
    EXPECT_EQ(GetProjectSettingText("Pathway.Challenge"), "1");
    EXPECT_EQ(AsPairs(CurrentOverrides()), (FTexts{{"Pathway.Challenge", "3"}}));
    // Challenge is already 3, so bWaves is the one key that moves.
    EXPECT_EQ(ApplyOverrideSet({{"Pathway.Challenge", "3"}, {"Pathway.bWaves", "false"}}),
              (std::vector<std::string>{"Pathway.bWaves"}));
    RestoreSetting("Pathway.bWaves");
    EXPECT_EQ(GetSettingText("Pathway.bWaves"), "true");
    RestoreAllSettings();
    EXPECT_EQ(FVNSettingsProcess::Get().Overrides.NumOverrides(), 0);
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");
}
