/*
 * Runs the store's transactions on PostgreSQL through a small pool of libpq connections.
 * Transaction takes a free slot, makes sure its connection is up, runs the work between BEGIN and
 * COMMIT, and gives the slot back whether the work returned or threw. The first connection is made
 * at start-up to check the address; the other slots open theirs at first use. The mutex guards
 * only the in-use marks, because a connection is touched just by the thread that holds its slot.
 */
#include "PostgresDatabase.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

namespace
{
// At most this many transactions run at once; a fifth caller waits in Acquire.
constexpr size_t PoolSize = 4;

// Replaces libpq's default processor, which prints server notices to stderr.
void IgnoreNotice(void*, const char*) {}

// Ends of libpq messages carry a line break, which would split the one-line errors built from
// them.
std::string Trimmed(const char* Message)
{
    std::string Text = Message ? Message : "";
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
    {
        Text.pop_back();
    }
    return Text;
}

// Borrows the connection for one transaction and doesn't close it, so it must not be used after
// Transaction returns.
class FPostgresRunner : public ISqlRunner
{
public:
    explicit FPostgresRunner(PGconn* InConnection) : Connection(InConnection) {}

    std::vector<FSqlRow> Run(std::string_view Sql, const std::vector<FSqlValue>& Parameters) override
    {
        std::vector<std::string> Texts;
        Texts.reserve(Parameters.size());
        for (const FSqlValue& Value : Parameters)
        {
            const int64_t* Number = std::get_if<int64_t>(&Value);
            Texts.push_back(Number ? std::to_string(*Number) : std::get<std::string>(Value));
        }
        // Filled only once Texts is complete: these pointers point into its strings, and growing
        // that vector could move them.
        std::vector<const char*> Values;
        for (const std::string& Text : Texts)
        {
            Values.push_back(Text.c_str());
        }
        const std::string Statement(Sql);
        // Parameters travel apart from the SQL text, so they need no quoting. The null type list
        // leaves the types to the server, and the final 0 asks for results as text.
        PGresult* Result = PQexecParams(Connection, Statement.c_str(), static_cast<int>(Values.size()), nullptr,
                                        Values.data(), nullptr, nullptr, 0);
        const ExecStatusType Status = PQresultStatus(Result);
        if (Status != PGRES_TUPLES_OK && Status != PGRES_COMMAND_OK)
        {
            // Copied before PQclear, which frees the result's message. Result is null when libpq
            // couldn't make one, and then the connection holds the reason.
            const std::string Message = Trimmed(Result ? PQresultErrorMessage(Result) : PQerrorMessage(Connection));
            PQclear(Result);
            throw FDatabaseFailure("PostgreSQL refused a statement: " + Message);
        }
        // A statement that returns no rows has zero tuples, so it gives an empty list.
        std::vector<FSqlRow> Rows(static_cast<size_t>(PQntuples(Result)));
        for (int Row = 0; Row < PQntuples(Result); ++Row)
        {
            for (int Column = 0; Column < PQnfields(Result); ++Column)
            {
                // SQL NULL becomes nullopt and stays apart from an empty string, for which
                // PQgetvalue alone would look the same.
                Rows[Row].push_back(PQgetisnull(Result, Row, Column)
                                        ? std::nullopt
                                        : std::optional<std::string>(std::string(PQgetvalue(Result, Row, Column),
                                                                                 PQgetlength(Result, Row, Column))));
            }
        }
        PQclear(Result);
        return Rows;
    }

private:
    PGconn* Connection;
};

class FPostgresDatabase : public IServiceDatabase
{
public:
    FPostgresDatabase(std::string InAddress, std::string InDescription)
        : Address(std::move(InAddress)), Description(std::move(InDescription)), Connections(PoolSize, nullptr),
          bInUse(PoolSize, false)
    {
    }
    ~FPostgresDatabase() override
    {
        // Slots that were never used hold null, which PQfinish ignores.
        for (PGconn* Connection : Connections)
        {
            PQfinish(Connection);
        }
    }
    FPostgresDatabase(const FPostgresDatabase&) = delete;
    FPostgresDatabase& operator=(const FPostgresDatabase&) = delete;

    std::string Describe() const override { return Description; }
    ESqlDialect Dialect() const override { return ESqlDialect::Postgres; }

    // Hands over a connection made elsewhere (the one that checked the address).
    void Adopt(PGconn* Connection) { Connections[0] = Connection; }

    void Transaction(const std::function<void(ISqlRunner&)>& Work) override
    {
        const size_t Slot = Acquire();
        try
        {
            PGconn* Connection = Connected(Slot);
            FPostgresRunner Runner(Connection);
            Runner.Run("BEGIN", {});
            try
            {
                Work(Runner);
                Runner.Run("COMMIT", {});
            }
            catch (...)
            {
                // The result is dropped so that the caller gets the first failure, even if the
                // connection is gone and the rollback fails too.
                PQclear(PQexec(Connection, "ROLLBACK"));
                throw;
            }
        }
        catch (...)
        {
            // Also reached when Connected throws, so a database that is down doesn't use up the
            // slots.
            Release(Slot);
            throw;
        }
        Release(Slot);
    }

private:
    size_t Acquire()
    {
        std::unique_lock<std::mutex> Lock(Mutex);
        size_t Slot = PoolSize;
        Free.wait(Lock, [&] {
            // Stops at the first free slot: with 0 and 1 in use it leaves Slot at 2. With all in
            // use Slot ends at PoolSize and the wait goes on.
            for (Slot = 0; Slot < PoolSize && bInUse[Slot]; ++Slot)
            {
            }
            return Slot < PoolSize;
        });
        bInUse[Slot] = true;
        return Slot;
    }

    void Release(size_t Slot)
    {
        {
            std::lock_guard<std::mutex> Lock(Mutex);
            // Needs the lock even though each caller clears its own slot, because vector<bool>
            // packs its marks into shared words.
            bInUse[Slot] = false;
        }
        Free.notify_one();
    }

    // The slot's connection, opened (or opened again after the server dropped it); throws when it can't be.
    PGconn* Connected(size_t Slot)
    {
        // A reference, so a newly opened connection stays in the pool. One that failed to open
        // stays too, and the next use takes the PQreset branch.
        PGconn*& Connection = Connections[Slot];
        if (!Connection)
        {
            Connection = PQconnectdb(Address.c_str());
            if (Connection)
            {
                PQsetNoticeProcessor(Connection, &IgnoreNotice, nullptr);
            }
        }
        else if (PQstatus(Connection) != CONNECTION_OK)
        {
            PQreset(Connection);
        }
        if (!Connection || PQstatus(Connection) != CONNECTION_OK)
        {
            throw FDatabaseFailure("PostgreSQL isn't answering: " +
                                   Trimmed(Connection ? PQerrorMessage(Connection) : "out of memory"));
        }
        return Connection;
    }

    std::string Address;
    std::string Description;
    std::mutex Mutex;
    std::condition_variable Free;
    std::vector<PGconn*> Connections;
    std::vector<bool> bInUse;
};

// Names only database, host and port, not the address itself, which may hold a password; the text
// is shown in the start-up log.
std::string DescribeConnection(PGconn* Connection)
{
    const char* Host = PQhost(Connection);
    const char* Port = PQport(Connection);
    return std::string("the PostgreSQL database ") + PQdb(Connection) + " at " + (Host ? Host : "?") + ":" +
           (Port ? Port : "?");
}
} // namespace

std::unique_ptr<IServiceDatabase> OpenPostgresDatabase(const std::string& Address, std::string& Error)
{
    PGconn* Connection = PQconnectdb(Address.c_str());
    if (!Connection || PQstatus(Connection) != CONNECTION_OK)
    {
        Error = "Couldn't reach the PostgreSQL database: " +
                Trimmed(Connection ? PQerrorMessage(Connection) : "out of memory");
        // libpq wants PQfinish even after a failed connection, and the message above must be
        // copied before it.
        PQfinish(Connection);
        return nullptr;
    }
    PQsetNoticeProcessor(Connection, &IgnoreNotice, nullptr);
    auto Database = std::make_unique<FPostgresDatabase>(Address, DescribeConnection(Connection));
    // The pool owns the connection from here on and closes it in its destructor.
    Database->Adopt(Connection);
    return Database;
}
