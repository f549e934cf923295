// The one small interface between the service and where it keeps its tables:
// SQL statements run inside transactions, with numbered parameters ($1, $2...)
// and every result value as text. Two implementations: SQLite (one file, the
// default) and PostgreSQL (shared by several service processes). A failing
// database throws FDatabaseFailure; the transaction is rolled back then and
// nothing of it is kept. A transaction that returns is committed, durably,
// before Transaction returns.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using FSqlValue = std::variant<std::string, int64_t>;
// One result row; a NULL column reads as nullopt.
using FSqlRow = std::vector<std::optional<std::string>>;

class FDatabaseFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class ESqlDialect
{
    Sqlite,
    Postgres,
};

class ISqlRunner
{
public:
    virtual ~ISqlRunner() = default;
    virtual std::vector<FSqlRow> Run(std::string_view Sql, const std::vector<FSqlValue>& Parameters = {}) = 0;
};

class IServiceDatabase
{
public:
    virtual ~IServiceDatabase() = default;
    // Where the tables are, for the log: never a password.
    virtual std::string Describe() const = 0;
    virtual ESqlDialect Dialect() const = 0;
    // Work runs inside one transaction; it may be called from any thread.
    virtual void Transaction(const std::function<void(ISqlRunner&)>& Work) = 0;
};

// A database named as on the command line: a postgresql:// (or postgres://) address, else the path
// of an SQLite file (its folder is made when missing). Null with Error set when it can't be opened.
std::unique_ptr<IServiceDatabase> OpenServiceDatabase(const std::string& Name, std::string& Error);
