// UVNHttpPlayerStore: player records kept by the player service over HTTP,
// and join tickets redeemed there. Every request carries "Bearer " and Token
// (PLAYER_SERVICE_TOKEN, never logged or written anywhere). Every record sent
// is first written to Backup, a local file store, whatever the service then
// says. Completions are called even when the store is gone by then; Pending
// counts the requests still out. Made and configured by the persistence
// subsystem, which owns it; it owns its Backup.
#pragma once
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNPlayerStore.h"

#include "Http/HttpRequest.h"

#include "Object/WeakObjectPtr.h"

class UVNHttpPlayerStore : public UVNPlayerStore
{
    VN_CLASS(UVNHttpPlayerStore, UVNPlayerStore)
public:
    // Scheme, host and port (a trailing '/' is fine).
    std::string Url;
    std::string Token;
    float Timeout = 5.0f;
    TWeakObjectPtr<UVNJsonPlayerStore> Backup;
    int32 Pending = 0;

    // PLAYER_SERVICE_TOKEN without blanks round it; empty when unset or when it holds a
    // control character (a line break would otherwise end up in a header).
    static std::string TokenFromEnvironment();

    // Url and Token both set.
    bool ChecksSignIns() const override;
    void Admit(const std::string& Ticket, FVNOnAdmitted OnAdmitted) override;
    void Load(const std::string& PlayerId, FVNOnLoaded OnLoaded) override;
    void Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved) override;
    // Ticks the HTTP layer until nothing is pending or Seconds have passed.
    void Flush(float Seconds) override;
    std::string Describe() const override;

private:
    void Send(EHttpVerb Verb, const std::string& Path, std::string Body, FHttpCompletion OnAnswer);
    void WarnOnceIfUnencrypted();

    bool bWarnedUnencrypted = false;
    bool bBackupFailing = false;
};
