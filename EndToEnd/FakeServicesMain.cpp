// The test fake account and player services as a process of their own, for
// the end-to-end suite: both on real HTTP at 127.0.0.1, sharing one world, so
// that a ticket the account service hands a client is the one a server's
// player service redeems. Prints both addresses, then a line for each record
// either service keeps (the player id and the record, condensed) and for each
// batch of obstacle runs the player service takes; stops on SIGTERM or SIGINT,
// listing the requests each service answered. The player service's token is
// PLAYER_SERVICE_TOKEN when set.
#include "Persistence/FakeServices.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
std::string Condensed(const std::string& Body)
{
    const nlohmann::ordered_json Parsed = nlohmann::ordered_json::parse(Body, nullptr, false);
    return Parsed.is_discarded() ? "(not JSON) " + Body.substr(0, 200) : Parsed.dump();
}

void PrintRequests(const char* Service, const std::vector<FFakeRequest>& Requests)
{
    for (const FFakeRequest& Request : Requests)
    {
        std::printf("%s answered %s %s\n", Service, Request.Method.c_str(), Request.Path.c_str());
    }
}
} // namespace

int main()
{
    sigset_t Stops;
    sigemptyset(&Stops);
    sigaddset(&Stops, SIGTERM);
    sigaddset(&Stops, SIGINT);
    // Blocked before the servers' threads start, so that only sigwait below takes them.
    pthread_sigmask(SIG_BLOCK, &Stops, nullptr);

    auto World = std::make_shared<FFakeServiceWorld>();
    if (const char* Token = std::getenv("PLAYER_SERVICE_TOKEN"); Token && *Token)
    {
        World->PlayerServiceToken = Token;
    }
    World->OnRecordKept = [](const std::string& Id, const std::string& Body) {
        std::printf("Kept the record of %s: %s\n", Id.c_str(), Condensed(Body).c_str());
        std::fflush(stdout);
    };
    World->OnRunsKept = [](const std::string& Body) {
        std::printf("Kept obstacle runs: %s\n", Condensed(Body).c_str());
        std::fflush(stdout);
    };
    FFakeAccountService Accounts(World);
    FFakePlayerService Players(World);
    if (Accounts.BaseUrl().ends_with(":-1") || Players.BaseUrl().ends_with(":-1"))
    {
        std::printf("Error: no port to listen on\n");
        return 1;
    }
    std::printf("Account service at %s\nPlayer service at %s\n", Accounts.BaseUrl().c_str(), Players.BaseUrl().c_str());
    std::fflush(stdout);

    int Signal = 0;
    sigwait(&Stops, &Signal);
    PrintRequests("The account service", Accounts.Requests());
    PrintRequests("The player service", Players.Requests());
    std::printf("Stopped\n");
    return 0;
}
