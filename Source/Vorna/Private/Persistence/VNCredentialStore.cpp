/*
 * Keeps tokens by service URL and user name, and picks the store that the rest of the program
 * uses. Get prefers an override, then the secret service when it is running, and otherwise a
 * memory store for this run.
 */
#include "Vorna/Persistence/VNCredentialStore.h"

#include "VNSecretServiceStore.h"

#include "Core/StringUtil.h"

namespace
{
IVNCredentialStore* GOverride = nullptr;

std::pair<std::string, std::string> MapKey(const FVNCredentialKey& Key)
{
    return {VNString::ToLower(Key.Url), Key.Username};
}
} // namespace

bool FVNMemoryCredentialStore::Put(const FVNCredentialKey& Key, const std::string& Token)
{
    Entries[MapKey(Key)] = Token;
    // The token is stored either way; the result tells whether it outlives the run.
    return bOutlivesRun;
}

std::optional<std::string> FVNMemoryCredentialStore::Get(const FVNCredentialKey& Key)
{
    const auto Found = Entries.find(MapKey(Key));
    return Found == Entries.end() ? std::nullopt : std::optional<std::string>(Found->second);
}

void FVNMemoryCredentialStore::Delete(const FVNCredentialKey& Key)
{
    Entries.erase(MapKey(Key));
}

namespace Vorna::Credentials
{
IVNCredentialStore& Get()
{
    if (GOverride)
    {
        return *GOverride;
    }
    static FVNSecretServiceStore SecretService;
    static FVNMemoryCredentialStore ThisRunOnly(false);
    // Decided once, at the first call without an override, and kept for the rest of the run.
    static const bool bSecretService = IsSecretServiceRunning();
    return bSecretService ? static_cast<IVNCredentialStore&>(SecretService) : ThisRunOnly;
}
} // namespace Vorna::Credentials

FVNCredentialStoreOverride::FVNCredentialStoreOverride(IVNCredentialStore& Store) : Previous(GOverride)
{
    GOverride = &Store;
}

FVNCredentialStoreOverride::~FVNCredentialStoreOverride()
{
    // Restoring the previous store lets overrides nest, provided they end in reverse order.
    GOverride = Previous;
}
