// The token entries in the Secret Service through libsecret: schema
// "org.vorna.AccountSession" with the attributes "url" and "username".
#pragma once
#include "Vorna/Persistence/VNCredentialStore.h"

class FVNSecretServiceStore : public IVNCredentialStore
{
public:
    bool Put(const FVNCredentialKey& Key, const std::string& Token) override;
    std::optional<std::string> Get(const FVNCredentialKey& Key) override;
    void Delete(const FVNCredentialKey& Key) override;
};
