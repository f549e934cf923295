/*
 * Checks the account subsystem in a standalone world: the notice it keeps with a time, the chosen
 * character that shows while the client holds a session, and the answers given when no account
 * service is set. Each test opens its world before asking for Accounts().
 */
#include "Game/GameModeTestSupport.h"

#include "Core/Clock.h"

#include <string>
#include <vector>

using FAccountTest = FGameModeTest;

TEST_F(FAccountTest, ANoticeIsKeptWithTheTimeItWasSet)
{
    OpenWorld(ENetMode::Standalone);
    EXPECT_EQ(Accounts()->GetNotice(), "");
    EXPECT_EQ(Accounts()->GetNoticeTime(), -100.0);
    // The clock is replaced before SetNotice, which stamps the notice with the time at that
    // moment.
    FClockOverride Clock(42.5, 0);
    Accounts()->SetNotice("The server turned you away: full");
    EXPECT_EQ(Accounts()->GetNotice(), "The server turned you away: full");
    EXPECT_EQ(Accounts()->GetNoticeTime(), 42.5);
    EXPECT_EQ(GetAccountSubsystem(World), Accounts());
}

TEST_F(FAccountTest, AChosenCharacterCountsOnlyWhileASessionIsHeld)
{
    OpenWorld(ENetMode::Standalone);
    Accounts()->ChooseCharacter({"c-1", "Aria", 1, "", ""});
    EXPECT_FALSE(Accounts()->GetChosenCharacter().has_value());
    Accounts()->GetClient()->AdoptSession("token", "ann");
    // The earlier choice was kept though hidden: adopting a session reveals it without choosing
    // again.
    ASSERT_TRUE(Accounts()->GetChosenCharacter().has_value());
    EXPECT_EQ(Accounts()->GetChosenCharacter()->Name, "Aria");
    Accounts()->GetClient()->ForgetSession();
    EXPECT_FALSE(Accounts()->GetChosenCharacter().has_value());
    EXPECT_EQ(Accounts()->GetClient()->GetUsername(), "ann");
}

TEST_F(FAccountTest, WithoutAnAccountServiceEveryRequestAnswersAtOnceAsUnreachable)
{
    OpenWorld(ENetMode::Standalone);
    AVNPlayerController* Player = Join("?Name=Ann");
    std::vector<std::string> Answers;
    // The answers must arrive inside each call, as nothing pumps requests before they are
    // compared.
    const auto Keep = [&](bool bOk, const std::string& Text) { Answers.push_back((bOk ? "ok " : "no ") + Text); };
    UVNAccountClient* Client = Accounts()->GetClient();
    ASSERT_EQ(Client->BaseUrl, "");
    Client->SignIn("ann", "secret", Keep);
    Client->CreateAccount("ann", "secret", Keep);
    Client->CreateCharacter("Aria", Keep);
    // The address is checked before the service is tried: a blank one and one carrying options get
    // the address message. Spaces around " host:7777 " are tolerated, so that call gets as far as
    // the missing service.
    Accounts()->JoinServer(Player, {"c-1", "Aria", 1, "", ""}, "  ", Keep);
    Accounts()->JoinServer(Player, {"c-1", "Aria", 1, "", ""}, "host?Ticket=x", Keep);
    Accounts()->JoinServer(Player, {"c-1", "Aria", 1, "", ""}, " host:7777 ", Keep);
    const std::string NoService = "no Can't reach the account server: check your connection and try again";
    const std::string BadAddress = "no Type the server's address, e.g. play.vorna.game:7777";
    EXPECT_EQ(Answers, (std::vector<std::string>{NoService, NoService, NoService, BadAddress, BadAddress, NoService}));
    EXPECT_FALSE(Accounts()->GetChosenCharacter().has_value());
    EXPECT_EQ(Client->Pending, 0);
}
