/*
 * Chooses the backend from the start of the name alone. The match is case-sensitive, and whatever
 * else isn't empty is taken as an SQLite path.
 */
#include "ServiceDatabase.h"

#include "PostgresDatabase.h"
#include "SqliteDatabase.h"

std::unique_ptr<IServiceDatabase> OpenServiceDatabase(const std::string& Name, std::string& Error)
{
    if (Name.starts_with("postgresql://") || Name.starts_with("postgres://"))
    {
        return OpenPostgresDatabase(Name, Error);
    }
    if (Name.empty())
    {
        Error = "No database named";
        return nullptr;
    }
    return OpenSqliteDatabase(Name, Error);
}
