// The account and player services together, as a player and a server meet
// them: sign up, make a character, get a join ticket, have the server redeem
// it, keep the character's record, and leave.
#include "Vorna/Persistence/VNAccountPlayerStore.h"
#include "Vorna/Persistence/VNHttpPlayerStore.h"

#include "Persistence/AccountTestSupport.h"

#include <tuple>
#include <utility>

namespace
{
class ServicesEndToEnd : public FAccountServiceTest
{
protected:
    FFakePlayerService PlayerService{Service.SharedWorld()};
};
} // namespace

TEST_F(ServicesEndToEnd, ACharacterTravelsFromTheAccountToAServerAndKeepsItsRecord)
{
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateAccount("fresh", "pw", std::move(D)); }).bOk);
    EXPECT_FALSE(Client->Token.empty());
    UVNAccountClient* Wrong = MakeClient();
    const FDone Refused = Call([&](FVNOnDone D) { Wrong->SignIn("fresh", "nope", std::move(D)); });
    EXPECT_FALSE(Refused.bOk);
    EXPECT_EQ(Refused.Text, "Wrong username or password");
    EXPECT_TRUE(Wrong->Token.empty());

    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateCharacter("Wren", std::move(D)); }).bOk);
    const FVNCharacterSummary Wren = Client->Characters.front();
    EXPECT_EQ(Wren.Name, "Wren");
    EXPECT_EQ(Wren.Level, 1);
    const FDone Ticket = Call([&](FVNOnDone D) { Client->RequestJoinTicket(Wren.Id, std::move(D)); });
    ASSERT_TRUE(Ticket.bOk);
    ASSERT_FALSE(Ticket.Text.empty());

    // The server's side: the player service redeems the ticket once.
    UVNHttpPlayerStore* Server = Make<UVNHttpPlayerStore>();
    Server->Url = PlayerService.BaseUrl();
    Server->Token = "service-token";
    std::vector<std::tuple<bool, FVNSeat, std::string>> Seats;
    for (int I = 0; I < 2; ++I)
    {
        Server->Admit(Ticket.Text, [&](bool bOk, const FVNSeat& Seat, const std::string& Text)
                      { Seats.emplace_back(bOk, Seat, Text); });
    }
    ASSERT_TRUE(PumpHttpUntil([&] { return Seats.size() == 2; }));
    // Both redemptions are in flight at once; whichever the service answers first wins the seat.
    if (!std::get<0>(Seats[0]))
    {
        std::swap(Seats[0], Seats[1]);
    }
    const auto& [bAdmitted, Seat, Text] = Seats[0];
    EXPECT_TRUE(bAdmitted) << Text;
    EXPECT_EQ(Seat.CharacterId, Wren.Id);
    EXPECT_EQ(Seat.Name, "Wren");
    EXPECT_EQ(Seat.Username, "fresh");
    EXPECT_TRUE(Seat.bHasRecord);
    EXPECT_EQ(Seat.Record.Level, 1);
    EXPECT_EQ(Seat.Record.PlayerId, Wren.Id);
    EXPECT_FALSE(std::get<0>(Seats[1]));
    EXPECT_EQ(std::get<2>(Seats[1]), "That sign-in has run out: choose your character again");

    // The player's own copy through the account store.
    UVNAccountPlayerStore* Store = Make<UVNAccountPlayerStore>();
    Store->Client = Client;
    FVNPlayerRecord Record;
    Record.PlayerId = Wren.Id;
    Record.Level = 5;
    Record.Discovered = {{FName("Overworld"), FName("North")}};
    std::optional<bool> Saved;
    Store->Save(Record, [&](bool bKept) { Saved = bKept; });
    ASSERT_TRUE(PumpHttpUntil([&] { return Saved.has_value(); }));
    EXPECT_TRUE(*Saved);
    std::optional<std::pair<EVNLoadResult, FVNPlayerRecord>> Loaded;
    Store->Load(Wren.Id, [&](EVNLoadResult Result, const FVNPlayerRecord& R) { Loaded.emplace(Result, R); });
    ASSERT_TRUE(PumpHttpUntil([&] { return Loaded.has_value(); }));
    EXPECT_EQ(Loaded->first, EVNLoadResult::Found);
    EXPECT_EQ(Loaded->second, Record);

    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->RefreshAccount(std::move(D)); }).bOk);
    ASSERT_NE(Client->FindCharacter(Wren.Id), nullptr);
    EXPECT_EQ(Client->FindCharacter(Wren.Id)->Level, 5);
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->DeleteCharacter(Wren.Id, std::move(D)); }).bOk);
    EXPECT_EQ(Client->FindCharacter(Wren.Id), nullptr);
    Client->SignOut();
    EXPECT_TRUE(Client->Token.empty());
}
