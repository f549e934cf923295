// What the service tests share: a database of either kind made for one test
// (an SQLite file in a fresh folder, or a PostgreSQL database of its own on
// the private server the CTest fixture runs), the services answering on a
// free port of 127.0.0.1 inside the test's process with a clock the test
// moves, and a client speaking JSON to them.
#pragma once
#include "ServiceRequest.h"
#include "ServiceServer.h"

#include "TestTempDir.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

enum class EBackend
{
    Sqlite,
    Postgres,
};

std::string BackendName(EBackend Backend);

// One test's database, gone with the object.
class FTestDatabase
{
public:
    explicit FTestDatabase(EBackend InBackend);
    ~FTestDatabase();
    FTestDatabase(const FTestDatabase&) = delete;
    FTestDatabase& operator=(const FTestDatabase&) = delete;

    // What --database= takes.
    const std::string& Name() const { return DatabaseName; }
    // Empty when it is usable, else why not.
    const std::string& Problem() const { return Why; }
    // The SQLite file (empty for PostgreSQL).
    std::string File() const { return Backend == EBackend::Sqlite ? DatabaseName : std::string(); }

private:
    EBackend Backend;
    FTestTempDir Folder;
    std::string DatabaseName;
    std::string PostgresName;
    std::string Why;
};

struct FAnswer
{
    int Status = 0;
    std::string Body;
    FServiceJson Json;
    std::string RetryAfter;
};

// A JSON client of one base address; status 0 when nothing answered.
class FServiceClient
{
public:
    FServiceClient(std::string InHost, int InPort) : Host(std::move(InHost)), Port(InPort) {}

    FAnswer Send(const std::string& Method, const std::string& Path, const std::string& Body = std::string(),
                 const std::string& Bearer = std::string()) const;
    FAnswer Get(const std::string& Path, const std::string& Bearer = std::string()) const
    {
        return Send("GET", Path, std::string(), Bearer);
    }
    FAnswer Post(const std::string& Path, const FServiceJson& Body, const std::string& Bearer = std::string()) const
    {
        return Send("POST", Path, VNServiceJson::Text(Body), Bearer);
    }

    // Sent as X-Forwarded-For when not empty, as a proxy in front of the services would.
    std::string ForwardedFor;

private:
    std::string Host;
    int Port;
};

// The services inside the test's process, over a database named as on the command line.
class FRunningServices
{
public:
    static constexpr const char* ServerToken = "the-servers-token-for-tests";

    explicit FRunningServices(const std::string& Database);
    ~FRunningServices();
    FRunningServices(const FRunningServices&) = delete;
    FRunningServices& operator=(const FRunningServices&) = delete;

    bool IsRunning() const { return Server != nullptr && Server->GetPort() > 0; }
    const std::string& Problem() const { return Why; }
    FServiceClient Client() const { return FServiceClient("127.0.0.1", Server ? Server->GetPort() : -1); }
    FServiceStore& Store() { return *StoreHolder; }
    // Moves the services' clock on.
    void Advance(int64_t Seconds) { Clock += Seconds; }

    // Helpers that expect success (failures are reported where they happen).
    // A new account's session token.
    std::string SignUp(const std::string& Username, const std::string& Password = "a good password");
    // A new character's id on that session.
    std::string NewCharacter(const std::string& Token, const std::string& Name);
    FAnswer Redeem(const std::string& Ticket, const std::string& Token = ServerToken) const;

private:
    std::atomic<int64_t> Clock{1'800'000'000};
    std::unique_ptr<FServiceStore> StoreHolder;
    std::unique_ptr<FServiceContext> Context;
    std::unique_ptr<FServiceServer> Server;
    std::thread Answering;
    std::string Why;
};

// A record JSON as the game writes it (pretty, tabs and CR LF), at that level with the places given.
std::string GameRecord(const std::string& PlayerId, int Level, const std::vector<std::string>& Gateways = {},
                       const std::string& Zone = "Overworld", const std::string& SavedAt = "2026-01-31T18:05:09.042Z");
