// The game's own clients against the real account and player services
// (vorna-services, on a database of the test's own), as a player and a server
// meet them: sign up, make a character, get a join ticket, have the server
// redeem it, keep the character's record, and leave.
#include "Vorna/Persistence/VNAccountPlayerStore.h"
#include "Vorna/Persistence/VNHttpPlayerStore.h"

#include "Persistence/AccountTestSupport.h"
#include "ServiceProcess.h"

#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>

namespace
{
// Given to the service process at its start and to the server's store later; the two have to agree
// for the store's calls to be accepted.
constexpr const char* ServerToken = "a-servers-token-for-the-game-tests";
// Has to meet the service's minimum of 8 characters, which the test below probes with a password
// of five.
constexpr const char* Password = "a good password";

// Starts a service process for each test, with its database in that test's temporary folder, so
// that no account carries over from one test to another.
class ServicesEndToEnd : public FStoreTestBase
{
protected:
    void SetUp() override
    {
        FStoreTestBase::SetUp();
        const char* Program = std::getenv("VORNA_SERVICES_PROGRAM");
        // A missing program fails the test instead of skipping it, and the assertion leaves SetUp
        // before a null pointer can be used as a path.
        ASSERT_TRUE(Program && *Program) << "VORNA_SERVICES_PROGRAM names no vorna-services";
        // Port 0 lets the system pick a free port. The real one is known only after WaitForPort,
        // which is why the client is made after that.
        Services = std::make_unique<FServiceProcess>(
            Program, std::vector<std::string>{"--listen=127.0.0.1:0", "--database=" + Temp / "Services/vorna-services.db"},
            std::vector<std::string>{std::string("PLAYER_SERVICE_TOKEN=") + ServerToken});
        ASSERT_GT(Services->WaitForPort(), 0) << Services->Output();
        Client = MakeClient();
    }

    // Needs the service to be running already, because the URL is copied into the client here.
    UVNAccountClient* MakeClient()
    {
        UVNAccountClient* Made = Make<UVNAccountClient>();
        Made->BaseUrl = Services->BaseUrl();
        Made->Timeout = 10.0f;
        return Made;
    }
    // Sign-ups and sign-ins hash a password on purpose slowly.
    static FDone Call(const std::function<void(FVNOnDone)>& Start) { return CallAndWait(Start, 20.0); }

    std::unique_ptr<FServiceProcess> Services;
    UVNAccountClient* Client = nullptr;
};
} // namespace

TEST_F(ServicesEndToEnd, ACharacterTravelsFromTheAccountToAServerAndKeepsItsRecord)
{
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateAccount("fresh", Password, std::move(D)); }).bOk);
    EXPECT_FALSE(Client->Token.empty());
    EXPECT_EQ(Client->Username, "fresh");
    // A second client, so that the refused calls leave the session held by Client alone.
    UVNAccountClient* Wrong = MakeClient();
    const FDone Refused = Call([&](FVNOnDone D) { Wrong->SignIn("fresh", "not the password", std::move(D)); });
    EXPECT_FALSE(Refused.bOk);
    EXPECT_EQ(Refused.Text, "Wrong username or password");
    EXPECT_TRUE(Wrong->Token.empty());
    const FDone Short = Call([&](FVNOnDone D) { Wrong->CreateAccount("other", "short", std::move(D)); });
    EXPECT_FALSE(Short.bOk);
    EXPECT_EQ(Short.Text, "A password is 8 or more characters");

    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateCharacter("Wren", std::move(D)); }).bOk);
    // A copy and not a reference, because the client's list changes with the refresh and the
    // deletion below while the id is still needed.
    const FVNCharacterSummary Wren = Client->Characters.front();
    EXPECT_EQ(Wren.Name, "Wren");
    EXPECT_EQ(Wren.Level, 1);
    // On success the text passed to the completion is the ticket itself and not a message.
    const FDone Ticket = Call([&](FVNOnDone D) { Client->RequestJoinTicket(Wren.Id, std::move(D)); });
    ASSERT_TRUE(Ticket.bOk);
    ASSERT_FALSE(Ticket.Text.empty());

    // The server's side: the player service redeems the ticket once.
    UVNHttpPlayerStore* Server = Make<UVNHttpPlayerStore>();
    Server->Url = Services->BaseUrl();
    Server->Token = ServerToken;
    std::vector<std::tuple<bool, FVNSeat, std::string>> Seats;
    // Sends the same ticket twice without waiting in between; only one of the two may be admitted.
    for (int I = 0; I < 2; ++I)
    {
        Server->Admit(Ticket.Text, [&](bool bOk, const FVNSeat& Seat, const std::string& Text)
                      { Seats.emplace_back(bOk, Seat, Text); });
    }
    ASSERT_TRUE(PumpHttpUntil([&] { return Seats.size() == 2; }, 20.0));
    // Both redemptions are in flight at once; whichever the service answers first wins the seat.
    if (!std::get<0>(Seats[0]))
    {
        // Puts the admitted answer first whatever the order of arrival. If both were refused, the
        // check on bAdmitted fails and prints the service's text.
        std::swap(Seats[0], Seats[1]);
    }
    const auto& [bAdmitted, Seat, Text] = Seats[0];
    EXPECT_TRUE(bAdmitted) << Text;
    EXPECT_EQ(Seat.CharacterId, Wren.Id);
    EXPECT_EQ(Seat.Name, "Wren");
    EXPECT_EQ(Seat.Username, "fresh");
    // Nothing has been saved for this character yet, but the seat already brings a record at level
    // 1 under the character's id.
    EXPECT_TRUE(Seat.bHasRecord);
    EXPECT_EQ(Seat.Record.Level, 1);
    EXPECT_EQ(Seat.Record.PlayerId, Wren.Id);
    EXPECT_FALSE(std::get<0>(Seats[1]));
    EXPECT_EQ(std::get<2>(Seats[1]), "That sign-in has run out: choose your character again");

    // The player's own copy through the account store, and the server's through the player service.
    UVNAccountPlayerStore* Store = Make<UVNAccountPlayerStore>();
    Store->Client = Client;
    FVNPlayerRecord Record;
    Record.PlayerId = Wren.Id;
    Record.Level = 5;
    // Gives the record a nested list as well, so that comparing whole records below covers more
    // than the level.
    Record.Discovered = {{FName("Overworld"), FName("North")}};
    std::optional<bool> Saved;
    Store->Save(Record, [&](bool bKept) { Saved = bKept; });
    // The callback writes to a local variable, so the test has to wait for it here before going
    // on.
    ASSERT_TRUE(PumpHttpUntil([&] { return Saved.has_value(); }, 20.0));
    EXPECT_TRUE(*Saved);
    std::optional<std::pair<EVNLoadResult, FVNPlayerRecord>> Loaded;
    Store->Load(Wren.Id, [&](EVNLoadResult Result, const FVNPlayerRecord& R) { Loaded.emplace(Result, R); });
    ASSERT_TRUE(PumpHttpUntil([&] { return Loaded.has_value(); }, 20.0));
    EXPECT_EQ(Loaded->first, EVNLoadResult::Found);
    EXPECT_EQ(Loaded->second, Record);
    // Without this the next wait would end at once on the answer already held from the account
    // store.
    Loaded.reset();
    // Reads through the player service what was saved through the account service, so both have to
    // show the same record.
    Server->Load(Wren.Id, [&](EVNLoadResult Result, const FVNPlayerRecord& R) { Loaded.emplace(Result, R); });
    ASSERT_TRUE(PumpHttpUntil([&] { return Loaded.has_value(); }, 20.0));
    EXPECT_EQ(Loaded->first, EVNLoadResult::Found);
    EXPECT_EQ(Loaded->second, Record);

    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->RefreshAccount(std::move(D)); }).bOk);
    ASSERT_NE(Client->FindCharacter(Wren.Id), nullptr);
    // Nothing here sets the level on the character itself; the 5 follows from the saved record.
    EXPECT_EQ(Client->FindCharacter(Wren.Id)->Level, 5);
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->DeleteCharacter(Wren.Id, std::move(D)); }).bOk);
    EXPECT_EQ(Client->FindCharacter(Wren.Id), nullptr);
    // Takes no completion: the token is gone from the client as soon as the call returns.
    Client->SignOut();
    EXPECT_TRUE(Client->Token.empty());
}
