/*
 * Checks the default rule for party drops and how a party's level is blended from its members'
 * levels. PartyLevel starts at the mean and moves by PartyLevelTowardHighest toward the highest
 * level.
 */
#include "Vorna/Settings/VNGatewaySettings.h"

#include <gtest/gtest.h>

TEST(GatewaySettings, PartyDropRuleHasTwoChoicesAndStartsAsWholeParty)
{
    UVNGatewaySettings* Defaults = NewObject<UVNGatewaySettings>();
    EXPECT_EQ(Defaults->PartyDropRule, EVNPartyDropRule::WholeParty);
    EXPECT_EQ(VNEnum::Info<EVNPartyDropRule>().GetChoiceNames(),
              (std::vector<std::string>{"Individual", "WholeParty"}));
    Defaults->DestroyObject();
}

TEST(GatewaySettings, PartyLevelMovesTheMeanTowardTheHighestMember)
{
    UVNGatewaySettings* S = NewObject<UVNGatewaySettings>();
    struct FCase
    {
        float TowardHighest;
        std::vector<int32> Levels;
        float Expected;
    };
    // For levels 1 and 5 the mean is 3 and the highest 5, so 0.5 gives 3 + 0.5 x 2 = 4. The party
    // of four has mean 35 / 4 = 8.75, which is 11.25 below 20. Negative levels aren't raised to 1:
    // the mean of -3 moves halfway to -2.
    const FCase Cases[] = {
        {0.0f, {1, 5}, 3.0f},
        {1.0f, {1, 5}, 5.0f},
        {0.5f, {1, 5}, 4.0f},
        {2.0f, {1, 5}, 5.0f},   // above 1 counts as 1
        {-1.0f, {1, 5}, 3.0f},  // below 0 as 0
        {0.6f, {7}, 7.0f},      // one member: that level
        {0.6f, {}, 1.0f},       // nobody: level 1
        {0.6f, {20, 5, 5, 5}, 8.75f + 0.6f * 11.25f},
        {0.6f, {5, 20, 5, 5}, 8.75f + 0.6f * 11.25f}, // the highest anywhere in the list
        {0.5f, {-4, -2}, -2.5f},
    };
    for (const FCase& Case : Cases)
    {
        S->PartyLevelTowardHighest = Case.TowardHighest;
        EXPECT_NEAR(S->PartyLevel(Case.Levels), Case.Expected, 1e-5f)
            << "toward " << Case.TowardHighest << " with " << Case.Levels.size() << " members";
    }
    S->DestroyObject();
}
