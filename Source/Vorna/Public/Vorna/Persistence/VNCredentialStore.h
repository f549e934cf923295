// Where the account session's token is kept between runs: the operating
// system's per-user credential store, one entry per account server address
// (letter case ignored) and username. On Linux that is the Secret Service
// when one runs on the session bus; without one the token is kept in memory
// for this run only — never in a file. Tokens are never logged here.
// Tests install their own store with FVNCredentialStoreOverride.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>

struct FVNCredentialKey
{
    std::string Url;
    std::string Username;
};

class IVNCredentialStore
{
public:
    virtual ~IVNCredentialStore() = default;
    // Replaces an earlier entry. True only when the token will outlive this run.
    virtual bool Put(const FVNCredentialKey& Key, const std::string& Token) = 0;
    virtual std::optional<std::string> Get(const FVNCredentialKey& Key) = 0;
    // No error when there is no such entry.
    virtual void Delete(const FVNCredentialKey& Key) = 0;
    // Whether this store keeps entries past this run at all: a false Put from one that does is
    // a failure, from one that doesn't it is what the store is.
    virtual bool OutlivesRun() const { return true; }
};

// Entries in this process only. Put and OutlivesRun answer bOutlivesRun: false for the real
// fall-back (the caller then notes that the sign-in lasts this run only), true for tests
// that stand in for a lasting store.
class FVNMemoryCredentialStore : public IVNCredentialStore
{
public:
    explicit FVNMemoryCredentialStore(bool bInOutlivesRun = false) : bOutlivesRun(bInOutlivesRun) {}

    bool Put(const FVNCredentialKey& Key, const std::string& Token) override;
    std::optional<std::string> Get(const FVNCredentialKey& Key) override;
    void Delete(const FVNCredentialKey& Key) override;
    bool OutlivesRun() const override { return bOutlivesRun; }
    size_t Num() const { return Entries.size(); }

private:
    bool bOutlivesRun;
    std::map<std::pair<std::string, std::string>, std::string> Entries;
};

namespace Vorna::Credentials
{
// The installed override, else the Secret Service when one runs (asked once per process),
// else the in-memory fall-back.
IVNCredentialStore& Get();
// Whether a Secret Service answers on the session bus now. Never starts a bus of its own.
bool IsSecretServiceRunning();
} // namespace Vorna::Credentials

// Makes Vorna::Credentials::Get() answer Store while it lives; the previous choice comes back after.
class FVNCredentialStoreOverride
{
public:
    explicit FVNCredentialStoreOverride(IVNCredentialStore& Store);
    ~FVNCredentialStoreOverride();
    FVNCredentialStoreOverride(const FVNCredentialStoreOverride&) = delete;
    FVNCredentialStoreOverride& operator=(const FVNCredentialStoreOverride&) = delete;

private:
    IVNCredentialStore* Previous;
};
