/*
 * Runs the real service inside the test process and talks to it over HTTP. A test database is made
 * first, and its name goes to the running services, which open a store on it, listen on a loopback
 * port and answer from a thread of their own. Database and start-up failures are kept as a reason
 * instead of failing the test here, so callers have to check for one before they send anything.
 * Teardown runs the other way: stop the server, join its thread, then drop the database.
 */
#include "ServiceTestSupport.h"

#include "ServiceLog.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <random>

namespace
{
// The fixture's server: a private PostgreSQL on a socket folder, trusting local connections.
std::string PostgresServer()
{
    const char* Address = std::getenv("VORNA_TEST_POSTGRES");
    return Address ? Address : "";
}

std::string WithDatabase(const std::string& Address, const std::string& Database)
{
    // postgresql://user@/postgres?host=... -> the same with another database.
    const size_t Slash = Address.find('/', Address.find("://") + 3);
    const size_t Query = Address.find('?', Slash);
    return Address.substr(0, Slash + 1) + Database + (Query == std::string::npos ? "" : Address.substr(Query));
}

bool RunAdmin(const std::string& Sql, std::string& Problem)
{
    PGconn* Connection = PQconnectdb(PostgresServer().c_str());
    // A failed connection is still an object that must be finished, and its message has to be
    // copied before that.
    if (PQstatus(Connection) != CONNECTION_OK)
    {
        Problem = std::string("the test PostgreSQL server isn't running (VORNA_TEST_POSTGRES): ") +
                  PQerrorMessage(Connection);
        PQfinish(Connection);
        return false;
    }
    PGresult* Result = PQexec(Connection, Sql.c_str());
    // Holds for statements that return no rows, such as CREATE and DROP. A SELECT would count as
    // failed here.
    const bool bOk = PQresultStatus(Result) == PGRES_COMMAND_OK;
    if (!bOk)
    {
        Problem = PQresultErrorMessage(Result);
    }
    PQclear(Result);
    PQfinish(Connection);
    return bOk;
}
} // namespace

std::string BackendName(EBackend Backend)
{
    return Backend == EBackend::Sqlite ? "Sqlite" : "Postgres";
}

FTestDatabase::FTestDatabase(EBackend InBackend) : Backend(InBackend)
{
    if (Backend == EBackend::Sqlite)
    {
        DatabaseName = Folder / "Services/vorna-services.db";
        return;
    }
    std::random_device Seed;
    // Two random numbers keep test runs on one server apart. The name has only lower-case letters,
    // digits and underscores, so the SQL needs no quotes.
    PostgresName = "test_" + std::to_string(Seed()) + "_" + std::to_string(Seed());
    if (RunAdmin("CREATE DATABASE " + PostgresName, Why))
    {
        DatabaseName = WithDatabase(PostgresServer(), PostgresName);
    }
}

FTestDatabase::~FTestDatabase()
{
    if (!PostgresName.empty())
    {
        std::string Ignored;
        // FORCE ends connections still open, which would otherwise block the drop. IF EXISTS
        // covers a database whose creation failed, since the name is set before that.
        RunAdmin("DROP DATABASE IF EXISTS " + PostgresName + " WITH (FORCE)", Ignored);
    }
}

FAnswer FServiceClient::Send(const std::string& Method, const std::string& Path, const std::string& Body,
                             const std::string& Bearer) const
{
    // A new client for each request, so calls from several threads share no connection.
    httplib::Client Http(Host, Port);
    Http.set_connection_timeout(5);
    Http.set_read_timeout(20);
    httplib::Headers Headers;
    if (!Bearer.empty())
    {
        Headers.emplace("Authorization", "Bearer " + Bearer);
    }
    if (!ForwardedFor.empty())
    {
        Headers.emplace("X-Forwarded-For", ForwardedFor);
    }
    // Whatever isn't GET, POST or PUT goes out as DELETE, and neither GET nor DELETE sends the
    // body.
    httplib::Result Result = Method == "GET"    ? Http.Get(Path, Headers)
                             : Method == "POST" ? Http.Post(Path, Headers, Body, "application/json")
                             : Method == "PUT"  ? Http.Put(Path, Headers, Body, "application/json")
                                                : Http.Delete(Path, Headers);
    FAnswer Answer;
    // Without a response the answer keeps its default values.
    if (Result)
    {
        Answer.Status = Result->status;
        Answer.Body = Result->body;
        Answer.Json = VNServiceJson::Parse(Result->body);
        Answer.RetryAfter = Result->get_header_value("Retry-After");
    }
    return Answer;
}

FRunningServices::FRunningServices(const std::string& Database)
{
    // Setting the variable to anything, even to nothing, turns the log on.
    SetServiceLogQuiet(std::getenv("VORNA_TEST_LOGS") == nullptr);
    std::unique_ptr<IServiceDatabase> Opened = OpenServiceDatabase(Database, Why);
    if (!Opened)
    {
        return;
    }
    try
    {
        StoreHolder = std::make_unique<FServiceStore>(std::move(Opened));
    }
    catch (const FDatabaseFailure& Failure)
    {
        Why = Failure.what();
        return;
    }
    FServiceSettings Settings;
    Settings.ServerToken = ServerToken;
    // The service reads its time from here, which lets tests move it. The lambda holds this, so
    // the object must stay where it is.
    Settings.Now = [this] { return Clock.load(); };
    Context.reset(new FServiceContext{*StoreHolder, Settings, FSignInLimiter()});
    Server = std::make_unique<FServiceServer>(*Context, false);
    // Port 0 lets the system pick a free one, so several services can run side by side. Listening
    // comes before the thread starts, so a failure is known when the constructor returns.
    if (!Server->Listen("127.0.0.1", 0, Why))
    {
        return;
    }
    Answering = std::thread([this] { Server->Run(); });
}

FRunningServices::~FRunningServices()
{
    if (Server)
    {
        Server->Stop();
    }
    // Not joinable when start-up failed. A running thread must be joined, as destroying it
    // unjoined ends the process.
    if (Answering.joinable())
    {
        Answering.join();
    }
}

std::string FRunningServices::SignUp(const std::string& Username, const std::string& Password)
{
    const FAnswer Made = Client().Post("/accounts", {{"username", Username}, {"password", Password}});
    EXPECT_EQ(Made.Status, 201) << Made.Body;
    return VNServiceJson::StringMember(Made.Json, "token").value_or("");
}

std::string FRunningServices::NewCharacter(const std::string& Token, const std::string& Name)
{
    const FAnswer Made = Client().Post("/me/characters", {{"name", Name}}, Token);
    EXPECT_EQ(Made.Status, 201) << Made.Body;
    return Made.Json.is_object() && Made.Json.contains("character")
               ? VNServiceJson::StringMember(Made.Json["character"], "id").value_or("")
               : std::string();
}

FAnswer FRunningServices::Redeem(const std::string& Ticket, const std::string& Token) const
{
    return Client().Post("/join-tickets/redeem", {{"ticket", Ticket}}, Token);
}

// Builds the text by hand to fix each tab and line end. Nothing is escaped, so the arguments must
// not hold quotes or backslashes. Every gateway is listed under the one zone.
std::string GameRecord(const std::string& PlayerId, int Level, const std::vector<std::string>& Gateways,
                       const std::string& Zone, const std::string& SavedAt)
{
    std::string Places;
    for (size_t I = 0; I < Gateways.size(); ++I)
    {
        Places += "\t\t{\r\n\t\t\t\"zone\": \"" + Zone + "\",\r\n\t\t\t\"gateway\": \"" + Gateways[I] + "\"\r\n\t\t}" +
                  (I + 1 < Gateways.size() ? "," : "") + "\r\n";
    }
    return "{\r\n\t\"playerId\": \"" + PlayerId + "\",\r\n\t\"level\": " + std::to_string(Level) +
           ",\r\n\t\"discovered\": " + (Gateways.empty() ? "[]" : "[\r\n" + Places + "\t]") + ",\r\n\t\"zone\": \"" +
           Zone + "\",\r\n\t\"location\":\r\n\t{\r\n\t\t\"x\": 0,\r\n\t\t\"y\": 0,\r\n\t\t\"z\": 0\r\n\t},\r\n" +
           "\t\"bHasLocation\": false,\r\n\t\"savedAt\": \"" + SavedAt + "\"\r\n}";
}
