// What the services keep, over either database: accounts (a username and a
// password hash), sessions and join tickets (by their fingerprints, with
// their expiry), characters, one record per player id (a character's, or a
// player a server keeps by name), and the obstacle runs the servers send.
// Every call is one transaction; FDatabaseFailure leaves everything as it was.
// The tables are made at start when missing, by whichever service process of
// a shared database comes first.
#pragma once
#include "ServiceDatabase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FAccountRow
{
    // The username in lower case: what sign-ins are matched by.
    std::string Key;
    // As it was typed when the account was made.
    std::string Username;
    std::string PasswordHash;
};

struct FCharacterRow
{
    std::string Id;
    std::string AccountKey;
    std::string Name;
    // From the character's stored record: level 1, no zone and never played without one.
    int64_t Level = 1;
    std::string Zone;
    std::string LastPlayed;
};

struct FTicketRow
{
    std::string AccountKey;
    std::string CharacterId;
    int64_t ExpiresAt = 0;
};

struct FRecordRow
{
    // The record JSON as the game sent it.
    std::string Body;
    int64_t Level = 1;
    std::string Zone;
    std::string SavedAt;
};

struct FRunRow
{
    std::string Zone;
    std::string TripId;
    std::string PlayerId;
    std::string Obstacle;
    // The run's JSON object, condensed.
    std::string Json;
};

class FServiceStore
{
public:
    // Makes the tables that are missing; throws FDatabaseFailure when it can't.
    explicit FServiceStore(std::unique_ptr<IServiceDatabase> InDatabase);

    std::string Describe() const { return Database->Describe(); }
    // Whether the database answers a query now (never throws).
    bool IsHealthy();

    // False when an account of that key exists already.
    bool AddAccount(const FAccountRow& Account, int64_t Now);
    std::optional<FAccountRow> FindAccount(const std::string& Key);

    void AddSession(const std::string& Fingerprint, const std::string& AccountKey, int64_t ExpiresAt, int64_t Now);
    // The account key of a session that has not run out.
    std::optional<std::string> FindSession(const std::string& Fingerprint, int64_t Now);
    void RemoveSession(const std::string& Fingerprint);

    // Newest first.
    std::vector<FCharacterRow> ListCharacters(const std::string& AccountKey);
    enum class EAdded
    {
        Added,
        // The account holds its limit of characters already.
        Full,
        // Another character has that id (the caller draws another).
        IdTaken,
    };
    EAdded AddCharacter(const FCharacterRow& Character, int64_t Now, int64_t Limit);
    // False when the account holds no character of that id; its record and tickets go with it.
    bool RemoveCharacter(const std::string& AccountKey, const std::string& Id);
    std::optional<FCharacterRow> FindCharacter(const std::string& Id);

    void AddTicket(const std::string& Fingerprint, const FTicketRow& Ticket, int64_t Now);
    // Single use: a ticket found is gone from the store in the same transaction, expired or not.
    std::optional<FTicketRow> TakeTicket(const std::string& Fingerprint);

    std::optional<FRecordRow> LoadRecord(const std::string& PlayerId);
    void SaveRecord(const std::string& PlayerId, const FRecordRow& Record, int64_t Now);

    void AddRuns(const std::vector<FRunRow>& Runs, int64_t Now);
    // The last Limit runs kept, newest first.
    std::vector<FRunRow> RecentRuns(int64_t Limit);

private:
    void CreateTables();

    std::unique_ptr<IServiceDatabase> Database;
};
