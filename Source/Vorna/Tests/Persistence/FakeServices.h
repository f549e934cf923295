// Fake account and player services for the persistence tests: real HTTP on
// 127.0.0.1, speaking the two protocols as the game expects them, with
// accounts, sessions, characters, stored records and single-use join tickets
// shared between the two (a ticket the account service hands out is the one
// the player service redeems). A test can script any route to answer
// otherwise (a status, a body, a delay) to reach the failures. State is
// guarded: the services answer on their own threads.
#pragma once
#include "FakeHttpServer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct FFakeCharacter
{
    std::string Id;
    std::string Name;
    int Level = 1;
    // The stored record as the game sent it; none until the first save.
    std::optional<std::string> RecordJson;
};

struct FFakeAccount
{
    std::string Password;
    std::vector<FFakeCharacter> Characters;
};

class FFakeServiceWorld
{
public:
    std::mutex Mutex;
    std::map<std::string, FFakeAccount> Accounts;
    std::map<std::string, std::string> Sessions;                            // token -> username
    std::map<std::string, std::pair<std::string, std::string>> Tickets;     // ticket -> username, character id
    std::map<std::string, std::string> PlayerRecords;                       // player id -> body as sent
    std::string PlayerServiceToken = "service-token";
    int NextNumber = 1;
    // Told of every record either service keeps (player id, body as sent), under the lock.
    std::function<void(const std::string&, const std::string&)> OnRecordKept;
    // The bodies of the obstacle-run batches the player service took, and who is told of each.
    std::vector<std::string> ObstacleRuns;
    std::function<void(const std::string&)> OnRunsKept;

    // Answers in place of the route (method and decoded path) until cleared.
    void Script(const std::string& Method, const std::string& Path, FFakeReply Reply);
    void ClearScripts();
    std::optional<FFakeReply> FindScript(const FFakeRequest& Request);

    std::string NewToken(const std::string& Username);
    FFakeCharacter* FindCharacter(const std::string& Username, const std::string& Id);
    // The character of that id on any account, or null.
    FFakeCharacter* FindCharacterById(const std::string& Id);
    // Keeps a character's record as one services' store does: the player service's copy is the one a
    // ticket's seat carries, and the account's list shows its level.
    void KeepRecord(const std::string& Id, const std::string& Body);

private:
    std::map<std::string, FFakeReply> Scripts;
};

class FFakeAccountService
{
public:
    explicit FFakeAccountService(std::shared_ptr<FFakeServiceWorld> InWorld = std::make_shared<FFakeServiceWorld>());

    std::string BaseUrl() const { return Server.BaseUrl(); }
    std::vector<FFakeRequest> Requests() const { return Server.Requests(); }
    size_t NumRequests() const { return Server.NumRequests(); }
    FFakeServiceWorld& GetWorld() { return *World; }
    std::shared_ptr<FFakeServiceWorld> SharedWorld() const { return World; }

private:
    FFakeReply Answer(const FFakeRequest& Request);

    std::shared_ptr<FFakeServiceWorld> World;
    FFakeHttpServer Server;
};

class FFakePlayerService
{
public:
    explicit FFakePlayerService(std::shared_ptr<FFakeServiceWorld> InWorld = std::make_shared<FFakeServiceWorld>());

    std::string BaseUrl() const { return Server.BaseUrl(); }
    std::vector<FFakeRequest> Requests() const { return Server.Requests(); }
    size_t NumRequests() const { return Server.NumRequests(); }
    FFakeServiceWorld& GetWorld() { return *World; }

private:
    FFakeReply Answer(const FFakeRequest& Request);

    std::shared_ptr<FFakeServiceWorld> World;
    FFakeHttpServer Server;
};
