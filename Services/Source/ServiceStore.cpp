/*
 * Runs the SQL behind accounts, sessions, characters, tickets, records and runs, and turns the
 * rows that come back into plain structs. A store method hands Database->Transaction a lambda,
 * which leaves its outcome in a local captured by reference; that local is returned once
 * Transaction has come back, so a thrown failure never yields a half-made result. The constructor
 * makes the tables first, and the other methods rely on them. Text and Number read the columns,
 * which arrive as optional strings whatever their SQL type. The clock is not read here: callers
 * pass Now, in the same unit as the expiry times.
 */
#include "ServiceStore.h"

#include <charconv>

namespace
{
// Made in this order; IF NOT EXISTS lets every process of a shared database run them.
std::vector<std::string> TableStatements(ESqlDialect Dialect)
{
    // Gives rows a number that grows with insertion. Lists sort by it rather than by a timestamp,
    // because two rows made at the same Now would tie.
    const std::string Serial =
        Dialect == ESqlDialect::Postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    std::vector<std::string> Statements;
    // This lock lasts until its transaction ends, so it covers the statements after it only
    // because CreateTables runs the whole list in one transaction. It has to stay first in the
    // list.
    if (Dialect == ESqlDialect::Postgres)
    {
        // Two processes starting together would race on the catalogue; the first makes the tables.
        Statements.push_back("SELECT pg_advisory_xact_lock(7780)");
    }
    // An existing table is left exactly as it is, so a column added to one of these statements
    // won't reach a database that already has the table.
    Statements.insert(Statements.end(), {
        "CREATE TABLE IF NOT EXISTS accounts (login TEXT PRIMARY KEY, username TEXT NOT NULL, "
        "password_hash TEXT NOT NULL, created_at BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, account TEXT NOT NULL, "
        "expires_at BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions (account)",
        "CREATE TABLE IF NOT EXISTS characters (seq " + Serial + ", id TEXT NOT NULL UNIQUE, "
        "account TEXT NOT NULL, name TEXT NOT NULL, created_at BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS characters_by_account ON characters (account)",
        "CREATE TABLE IF NOT EXISTS tickets (ticket_hash TEXT PRIMARY KEY, account TEXT NOT NULL, "
        "character_id TEXT NOT NULL, expires_at BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS tickets_by_expiry ON tickets (expires_at)",
        "CREATE TABLE IF NOT EXISTS records (player_id TEXT PRIMARY KEY, body TEXT NOT NULL, "
        "level BIGINT NOT NULL, zone TEXT NOT NULL, saved_at TEXT NOT NULL, updated_at BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS obstacle_runs (seq " + Serial + ", received_at BIGINT NOT NULL, "
        "zone TEXT NOT NULL, trip_id TEXT NOT NULL, player_id TEXT NOT NULL, obstacle TEXT NOT NULL, "
        "run TEXT NOT NULL)",
    });
    return Statements;
}

// A NULL and a column past the end of the row both read as an empty string, so callers can't tell
// those apart from stored empty text.
std::string Text(const FSqlRow& Row, size_t Column)
{
    return Column < Row.size() && Row[Column] ? *Row[Column] : std::string();
}

// Accepts a value only when the whole text is a number: "12" gives 12, while "12x", an empty or
// NULL column and a number too large for 64 bits give Default.
int64_t Number(const FSqlRow& Row, size_t Column, int64_t Default)
{
    const std::string Value = Text(Row, Column);
    int64_t Parsed = Default;
    const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Parsed);
    return Error == std::errc() && End == Value.data() + Value.size() && !Value.empty() ? Parsed : Default;
}

// Columns id, account, name, then the record's level, zone and saved_at (NULL without a record).
const char* CharacterColumns = "SELECT c.id, c.account, c.name, r.level, r.zone, r.saved_at FROM characters c "
                               "LEFT JOIN records r ON r.player_id = c.id ";

// Reads by position, so the indexes must follow the column order of CharacterColumns. A character
// without a record has NULL in the last three columns, which become level 1 and two empty strings.
FCharacterRow CharacterOf(const FSqlRow& Row)
{
    FCharacterRow Character;
    Character.Id = Text(Row, 0);
    Character.AccountKey = Text(Row, 1);
    Character.Name = Text(Row, 2);
    Character.Level = Number(Row, 3, 1);
    Character.Zone = Text(Row, 4);
    Character.LastPlayed = Text(Row, 5);
    return Character;
}
} // namespace

FServiceStore::FServiceStore(std::unique_ptr<IServiceDatabase> InDatabase) : Database(std::move(InDatabase))
{
    CreateTables();
}

void FServiceStore::CreateTables()
{
    // The list is built before the transaction opens. A statement that fails throws out of the
    // lambda and so out of the constructor, and no store exists without its tables.
    const std::vector<std::string> Statements = TableStatements(Database->Dialect());
    Database->Transaction([&](ISqlRunner& Sql) {
        for (const std::string& Statement : Statements)
        {
            Sql.Run(Statement);
        }
    });
}

bool FServiceStore::IsHealthy()
{
    // An FDatabaseFailure, whether from opening the transaction or from the query, is the answer
    // here and not an error for the caller.
    try
    {
        bool bAnswered = false;
        Database->Transaction([&](ISqlRunner& Sql) { bAnswered = Sql.Run("SELECT 1").size() == 1; });
        return bAnswered;
    }
    catch (const FDatabaseFailure&)
    {
        return false;
    }
}

bool FServiceStore::AddAccount(const FAccountRow& Account, int64_t Now)
{
    bool bAdded = false;
    Database->Transaction([&](ISqlRunner& Sql) {
        // With DO NOTHING, RETURNING gives a row only when one was really inserted. A second
        // account with the login "ann" therefore returns no rows and bAdded is false. The insert
        // itself decides, so there is no gap between a lookup and a write in which another process
        // could take the login.
        bAdded = !Sql.Run("INSERT INTO accounts (login, username, password_hash, created_at) VALUES ($1, $2, $3, $4) "
                          "ON CONFLICT (login) DO NOTHING RETURNING login",
                          {Account.Key, Account.Username, Account.PasswordHash, Now})
                      .empty();
    });
    return bAdded;
}

std::optional<FAccountRow> FServiceStore::FindAccount(const std::string& Key)
{
    std::optional<FAccountRow> Found;
    Database->Transaction([&](ISqlRunner& Sql) {
        const auto Rows = Sql.Run("SELECT login, username, password_hash FROM accounts WHERE login = $1", {Key});
        if (!Rows.empty())
        {
            Found = FAccountRow{Text(Rows[0], 0), Text(Rows[0], 1), Text(Rows[0], 2)};
        }
    });
    return Found;
}

void FServiceStore::AddSession(const std::string& Fingerprint, const std::string& AccountKey, int64_t ExpiresAt,
                               int64_t Now)
{
    Database->Transaction([&](ISqlRunner& Sql) {
        // Clears out only this account's expired sessions, found through sessions_by_account; its
        // live ones stay, so an account can hold several at once. A session with expires_at equal
        // to Now counts as expired, matching the strict comparison in FindSession.
        Sql.Run("DELETE FROM sessions WHERE account = $1 AND expires_at <= $2", {AccountKey, Now});
        Sql.Run("INSERT INTO sessions (token_hash, account, expires_at) VALUES ($1, $2, $3)",
                {Fingerprint, AccountKey, ExpiresAt});
    });
}

// An expired session gives the same empty result as an unknown one. Its row stays until AddSession
// next runs for that account or RemoveSession names it.
std::optional<std::string> FServiceStore::FindSession(const std::string& Fingerprint, int64_t Now)
{
    std::optional<std::string> Account;
    Database->Transaction([&](ISqlRunner& Sql) {
        const auto Rows =
            Sql.Run("SELECT account FROM sessions WHERE token_hash = $1 AND expires_at > $2", {Fingerprint, Now});
        if (!Rows.empty())
        {
            Account = Text(Rows[0], 0);
        }
    });
    return Account;
}

// Removing a fingerprint that isn't stored deletes nothing and is no error.
void FServiceStore::RemoveSession(const std::string& Fingerprint)
{
    Database->Transaction([&](ISqlRunner& Sql) { Sql.Run("DELETE FROM sessions WHERE token_hash = $1", {Fingerprint}); });
}

std::vector<FCharacterRow> FServiceStore::ListCharacters(const std::string& AccountKey)
{
    std::vector<FCharacterRow> Characters;
    Database->Transaction([&](ISqlRunner& Sql) {
        // Sorting by seq keeps newest first even for characters made at the same Now. The LEFT
        // JOIN keeps characters that have no record yet.
        for (const FSqlRow& Row :
             Sql.Run(std::string(CharacterColumns) + "WHERE c.account = $1 ORDER BY c.seq DESC", {AccountKey}))
        {
            Characters.push_back(CharacterOf(Row));
        }
    });
    return Characters;
}

FServiceStore::EAdded FServiceStore::AddCharacter(const FCharacterRow& Character, int64_t Now, int64_t Limit)
{
    EAdded Outcome = EAdded::Added;
    Database->Transaction([&](ISqlRunner& Sql) {
        const auto Count = Sql.Run("SELECT count(*) FROM characters WHERE account = $1", {Character.AccountKey});
        // Limit is also the fallback for an unreadable count, so doubt counts as full. With a
        // Limit of 8, a count of 7 goes on to the insert and a count of 8 stops here. The return
        // leaves only the lambda: the transaction ends normally with nothing written.
        if (Count.empty() || Number(Count[0], 0, Limit) >= Limit)
        {
            Outcome = EAdded::Full;
            return;
        }
        // The unique id column settles a clash: no returned row means the id exists already, under
        // this account or another, and the existing character is untouched.
        const bool bInserted = !Sql.Run("INSERT INTO characters (id, account, name, created_at) VALUES ($1, $2, $3, $4) "
                                        "ON CONFLICT (id) DO NOTHING RETURNING id",
                                        {Character.Id, Character.AccountKey, Character.Name, Now})
                                    .empty();
        Outcome = bInserted ? EAdded::Added : EAdded::IdTaken;
    });
    return Outcome;
}

bool FServiceStore::RemoveCharacter(const std::string& AccountKey, const std::string& Id)
{
    bool bRemoved = false;
    Database->Transaction([&](ISqlRunner& Sql) {
        // Matching on account as well as id keeps one account from deleting another's character.
        // The deletes below depend on this one having found a row; otherwise a wrong id could wipe
        // a record that belongs to someone else.
        bRemoved =
            !Sql.Run("DELETE FROM characters WHERE account = $1 AND id = $2 RETURNING id", {AccountKey, Id}).empty();
        if (bRemoved)
        {
            Sql.Run("DELETE FROM records WHERE player_id = $1", {Id});
            Sql.Run("DELETE FROM tickets WHERE character_id = $1", {Id});
        }
    });
    return bRemoved;
}

// Looks across all accounts, so a caller that needs ownership has to compare the AccountKey in the
// result.
std::optional<FCharacterRow> FServiceStore::FindCharacter(const std::string& Id)
{
    std::optional<FCharacterRow> Found;
    Database->Transaction([&](ISqlRunner& Sql) {
        const auto Rows = Sql.Run(std::string(CharacterColumns) + "WHERE c.id = $1", {Id});
        if (!Rows.empty())
        {
            Found = CharacterOf(Rows[0]);
        }
    });
    return Found;
}

void FServiceStore::AddTicket(const std::string& Fingerprint, const FTicketRow& Ticket, int64_t Now)
{
    Database->Transaction([&](ISqlRunner& Sql) {
        // Expired tickets of every account go here, through tickets_by_expiry, since a ticket that
        // is never redeemed has no other routine clean-up.
        Sql.Run("DELETE FROM tickets WHERE expires_at <= $1", {Now});
        Sql.Run("INSERT INTO tickets (ticket_hash, account, character_id, expires_at) VALUES ($1, $2, $3, $4)",
                {Fingerprint, Ticket.AccountKey, Ticket.CharacterId, Ticket.ExpiresAt});
    });
}

std::optional<FTicketRow> FServiceStore::TakeTicket(const std::string& Fingerprint)
{
    std::optional<FTicketRow> Taken;
    Database->Transaction([&](ISqlRunner& Sql) {
        // Reading and deleting in one statement means two requests with the same ticket can't both
        // get it. The expiry isn't checked here: it is handed back for the caller to compare, and
        // an expired ticket is used up all the same.
        const auto Rows = Sql.Run(
            "DELETE FROM tickets WHERE ticket_hash = $1 RETURNING account, character_id, expires_at", {Fingerprint});
        if (!Rows.empty())
        {
            Taken = FTicketRow{Text(Rows[0], 0), Text(Rows[0], 1), Number(Rows[0], 2, 0)};
        }
    });
    return Taken;
}

std::optional<FRecordRow> FServiceStore::LoadRecord(const std::string& PlayerId)
{
    std::optional<FRecordRow> Found;
    Database->Transaction([&](ISqlRunner& Sql) {
        const auto Rows = Sql.Run("SELECT body, level, zone, saved_at FROM records WHERE player_id = $1", {PlayerId});
        if (!Rows.empty())
        {
            // A level that can't be read as a number becomes 1, the same fallback that CharacterOf
            // uses.
            Found = FRecordRow{Text(Rows[0], 0), Number(Rows[0], 1, 1), Text(Rows[0], 2), Text(Rows[0], 3)};
        }
    });
    return Found;
}

void FServiceStore::SaveRecord(const std::string& PlayerId, const FRecordRow& Record, int64_t Now)
{
    Database->Transaction([&](ISqlRunner& Sql) {
        // The first save inserts and later ones replace every column except the key. The last save
        // to run wins: saved_at is stored but not compared, so a record with an older saved_at
        // overwrites a newer one.
        Sql.Run("INSERT INTO records (player_id, body, level, zone, saved_at, updated_at) "
                "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (player_id) DO UPDATE SET body = excluded.body, "
                "level = excluded.level, zone = excluded.zone, saved_at = excluded.saved_at, "
                "updated_at = excluded.updated_at",
                {PlayerId, Record.Body, Record.Level, Record.Zone, Record.SavedAt, Now});
    });
}

void FServiceStore::AddRuns(const std::vector<FRunRow>& Runs, int64_t Now)
{
    Database->Transaction([&](ISqlRunner& Sql) {
        // The batch shares one transaction, so a failure on any run keeps none of them. Rows get
        // their seq in list order, which makes the last run of the batch the first that RecentRuns
        // returns.
        for (const FRunRow& Run : Runs)
        {
            Sql.Run("INSERT INTO obstacle_runs (received_at, zone, trip_id, player_id, obstacle, run) "
                    "VALUES ($1, $2, $3, $4, $5, $6)",
                    {Now, Run.Zone, Run.TripId, Run.PlayerId, Run.Obstacle, Run.Json});
        }
    });
}

std::vector<FRunRow> FServiceStore::RecentRuns(int64_t Limit)
{
    std::vector<FRunRow> Runs;
    Database->Transaction([&](ISqlRunner& Sql) {
        for (const FSqlRow& Row : Sql.Run("SELECT zone, trip_id, player_id, obstacle, run FROM obstacle_runs "
                                          "ORDER BY seq DESC LIMIT $1",
                                          {Limit}))
        {
            // The fields are filled by position, so the SELECT list and the member order of
            // FRunRow have to change together.
            Runs.push_back(FRunRow{Text(Row, 0), Text(Row, 1), Text(Row, 2), Text(Row, 3), Text(Row, 4)});
        }
    });
    return Runs;
}
