/*
 * Opens one SQLite connection and lends it to one transaction at a time. OpenSqliteDatabase makes
 * the folder, opens the file, applies the settings through Configure and hands the connection to
 * an FSqliteDatabase, which closes it at the end. Transaction locks the mutex, begins, lets the
 * caller's work run statements through an FSqliteRunner, then commits, or rolls back on any
 * exception. Opening reports failure through Error and a null result, while running statements
 * throws FDatabaseFailure.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>

namespace
{
// Borrows the connection and never closes it. A runner lives on the stack of Transaction, so work
// must not keep a reference to it afterwards.
class FSqliteRunner : public ISqlRunner
{
public:
    explicit FSqliteRunner(sqlite3* InDb) : Db(InDb) {}

    std::vector<FSqlRow> Run(std::string_view Sql, const std::vector<FSqlValue>& Parameters) override
    {
        sqlite3_stmt* Statement = nullptr;
        // The length is passed because a string_view need not end in a zero byte. Only the first
        // statement in the text is compiled, so callers send one at a time.
        if (sqlite3_prepare_v2(Db, Sql.data(), static_cast<int>(Sql.size()), &Statement, nullptr) != SQLITE_OK)
        {
            Fail("prepare");
        }
        std::vector<FSqlRow> Rows;
        const int Result = Execute(Statement, Parameters, Rows);
        // Finalized before the result is checked, so a failed statement is released too before
        // Fail throws.
        sqlite3_finalize(Statement);
        if (Result != SQLITE_DONE)
        {
            Fail("run");
        }
        return Rows;
    }

private:
    int Execute(sqlite3_stmt* Statement, const std::vector<FSqlValue>& Parameters, std::vector<FSqlRow>& Rows)
    {
        for (size_t I = 0; I < Parameters.size(); ++I)
        {
            // SQLite treats "$1" as a name and numbers parameters by first appearance: in "b = $2
            // AND a = $1", $2 has index 1. Looking the name up keeps the first value with $1
            // wherever it stands. An index of 0 means that the statement doesn't use the name, and
            // the value is skipped.
            const std::string Name = "$" + std::to_string(I + 1);
            const int Index = sqlite3_bind_parameter_index(Statement, Name.c_str());
            if (Index > 0 && Bind(Statement, Index, Parameters[I]) != SQLITE_OK)
            {
                return SQLITE_ERROR;
            }
        }
        int Result = SQLITE_ROW;
        while ((Result = sqlite3_step(Statement)) == SQLITE_ROW)
        {
            FSqlRow& Row = Rows.emplace_back();
            for (int Column = 0; Column < sqlite3_column_count(Statement); ++Column)
            {
                // The text has to be fetched before its byte count, because fetching may convert
                // the value, as it does for an integer column. A null pointer stands for SQL NULL,
                // and the count keeps any zero bytes inside the text.
                const unsigned char* Text = sqlite3_column_text(Statement, Column);
                Row.push_back(Text ? std::optional<std::string>(std::string(reinterpret_cast<const char*>(Text),
                                                                            sqlite3_column_bytes(Statement, Column)))
                                   : std::nullopt);
            }
        }
        return Result;
    }

    static int Bind(sqlite3_stmt* Statement, int Index, const FSqlValue& Value)
    {
        if (const int64_t* Number = std::get_if<int64_t>(&Value))
        {
            return sqlite3_bind_int64(Statement, Index, *Number);
        }
        const std::string& Text = std::get<std::string>(Value);
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the bound text doesn't depend on how
        // long the parameter lives.
        return sqlite3_bind_text(Statement, Index, Text.data(), static_cast<int>(Text.size()), SQLITE_TRANSIENT);
    }

    [[noreturn]] void Fail(const char* Step) const
    {
        throw FDatabaseFailure(std::string("SQLite couldn't ") + Step + " a statement: " + sqlite3_errmsg(Db));
    }

    sqlite3* Db;
};

class FSqliteDatabase : public IServiceDatabase
{
public:
    FSqliteDatabase(sqlite3* InDb, std::string InPath) : Db(InDb), Path(std::move(InPath)) {}
    ~FSqliteDatabase() override { sqlite3_close_v2(Db); }
    FSqliteDatabase(const FSqliteDatabase&) = delete;
    FSqliteDatabase& operator=(const FSqliteDatabase&) = delete;

    std::string Describe() const override { return "the SQLite database " + Path; }
    ESqlDialect Dialect() const override { return ESqlDialect::Sqlite; }

    void Transaction(const std::function<void(ISqlRunner&)>& Work) override
    {
        // Held from BEGIN to COMMIT, since threads share the one connection and their statements
        // would otherwise mix in one transaction. It isn't recursive: work must not call
        // Transaction on the same database again.
        std::lock_guard<std::mutex> Lock(Mutex);
        FSqliteRunner Runner(Db);
        // IMMEDIATE takes the write lock at once: two processes on one file never deadlock upgrading.
        Runner.Run("BEGIN IMMEDIATE", {});
        // BEGIN stays outside the try because there is nothing to roll back when it fails. COMMIT
        // is inside, so a failed commit is rolled back too.
        try
        {
            Work(Runner);
            Runner.Run("COMMIT", {});
        }
        catch (...)
        {
            // Called directly and its result ignored: Runner.Run could throw here and hide the
            // exception that caused the rollback.
            sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

private:
    std::mutex Mutex;
    sqlite3* Db;
    std::string Path;
};

bool MakeFolders(const std::filesystem::path& Folder, std::string& Error)
{
    // A bare file name such as "s.db" has no parent path, so there is no folder to make.
    if (Folder.empty())
    {
        return true;
    }
    std::error_code Code;
    std::filesystem::create_directories(Folder, Code);
    if (Code)
    {
        Error = "Couldn't make the folder " + Folder.string() + ": " + Code.message();
        return false;
    }
    return true;
}

bool Configure(sqlite3* Db, std::string& Error)
{
    // Readers of a busy file wait up to 10 s for a writer of another process rather than fail at once.
    sqlite3_busy_timeout(Db, 10000);
    // In write-ahead-log mode, FULL syncs the log at each commit; NORMAL would let the latest
    // commits be lost in a power cut.
    const char* Settings[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"};
    for (const char* Setting : Settings)
    {
        char* Message = nullptr;
        if (sqlite3_exec(Db, Setting, nullptr, nullptr, &Message) != SQLITE_OK)
        {
            Error = std::string(Setting) + " failed: " + (Message ? Message : sqlite3_errmsg(Db));
            sqlite3_free(Message);
            return false;
        }
    }
    // The journal mode is the one setting that can silently stay otherwise (a file system without shared memory).
    sqlite3_stmt* Statement = nullptr;
    sqlite3_prepare_v2(Db, "PRAGMA journal_mode", -1, &Statement, nullptr);
    const unsigned char* Mode =
        Statement && sqlite3_step(Statement) == SQLITE_ROW ? sqlite3_column_text(Statement, 0) : nullptr;
    // Compared before the statement is finalized, because Mode points into memory that the
    // statement owns. If the prepare or the step fails, Mode is null and counts as not in the
    // mode.
    const bool bWal = Mode && std::strcmp(reinterpret_cast<const char*>(Mode), "wal") == 0;
    sqlite3_finalize(Statement);
    if (!bWal)
    {
        Error = "the database could not be put in write-ahead-log mode";
    }
    return bWal;
}
} // namespace

std::unique_ptr<IServiceDatabase> OpenSqliteDatabase(const std::string& Path, std::string& Error)
{
    const std::filesystem::path Folder = std::filesystem::path(Path).parent_path();
    // Has to be asked before MakeFolders, after which the folder exists either way. A folder that
    // was there already keeps its permissions.
    const bool bNewFolder = !Folder.empty() && !std::filesystem::exists(Folder);
    if (!MakeFolders(Folder, Error))
    {
        return nullptr;
    }
    if (bNewFolder)
    {
        // Accounts live here: only their owner reads the folder.
        chmod(Folder.c_str(), 0700);
    }
    sqlite3* Db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, which leaves the mutex in
    // FSqliteDatabase to keep threads apart.
    const int Flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(Path.c_str(), &Db, Flags, nullptr) != SQLITE_OK)
    {
        Error = "Couldn't open the SQLite database " + Path + ": " + (Db ? sqlite3_errmsg(Db) : std::strerror(errno));
        // A failed open usually still gives a handle, which holds the message and must be closed
        // after that is read. Closing a null handle does nothing.
        sqlite3_close_v2(Db);
        return nullptr;
    }
    if (!Configure(Db, Error))
    {
        Error = "Couldn't use the SQLite database " + Path + ": " + Error;
        sqlite3_close_v2(Db);
        return nullptr;
    }
    return std::make_unique<FSqliteDatabase>(Db, Path);
}
