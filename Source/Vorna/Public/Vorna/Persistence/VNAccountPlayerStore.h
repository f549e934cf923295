// UVNAccountPlayerStore: the chosen account character's record kept in the
// account service through the account subsystem's client, with a local file
// copy of every save (Backup) whatever the service says. The persistence
// subsystem makes it and owns it; the client belongs to the account subsystem
// and is held weakly. It checks no sign-ins.
#pragma once
#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNPlayerStore.h"

#include "Object/WeakObjectPtr.h"

class UVNAccountPlayerStore : public UVNPlayerStore
{
    VN_CLASS(UVNAccountPlayerStore, UVNPlayerStore)
public:
    TWeakObjectPtr<UVNAccountClient> Client;
    TWeakObjectPtr<UVNJsonPlayerStore> Backup;

    // The record of character PlayerId; Failed at once without a client.
    void Load(const std::string& PlayerId, FVNOnLoaded OnLoaded) override;
    // The backup file first, then the service; false at once without a client.
    void Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved) override;
    void Flush(float Seconds) override;
    // "the account <username> at <address>", or "an account (none)" without a client.
    std::string Describe() const override;
};
