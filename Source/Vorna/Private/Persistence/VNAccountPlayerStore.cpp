/*
 * Loads and saves player records through an account client, and on each save also writes a copy to
 * the JSON store when one is set. Client and backup are looked up at each call, and with no client
 * both calls report failure at once.
 */
#include "Vorna/Persistence/VNAccountPlayerStore.h"

#include "Http/HttpUrl.h"

#include "Object/Reflection.h"

#include "Core/Format.h"

VN_IMPLEMENT_CLASS(UVNAccountPlayerStore)

void UVNAccountPlayerStore::Load(const std::string& PlayerId, FVNOnLoaded OnLoaded)
{
    OnLoaded = OrNothing(std::move(OnLoaded));
    UVNAccountClient* Account = Client.Get();
    if (!Account)
    {
        OnLoaded(EVNLoadResult::Failed, FVNPlayerRecord());
        return;
    }
    Account->FetchRecord(PlayerId, std::move(OnLoaded));
}

void UVNAccountPlayerStore::Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved)
{
    OnSaved = OrNothing(std::move(OnSaved));
    // The copy is written before the account is even looked for, so it exists whether or not the
    // upload succeeds. Its outcome doesn't affect what OnSaved is told.
    if (UVNJsonPlayerStore* Copy = Backup.Get())
    {
        Copy->WriteRecordFile(Record);
    }
    UVNAccountClient* Account = Client.Get();
    if (!Account)
    {
        OnSaved(false);
        return;
    }
    Account->PutRecord(Record, std::move(OnSaved));
}

void UVNAccountPlayerStore::Flush(float Seconds)
{
    if (UVNAccountClient* Account = Client.Get())
    {
        Account->Flush(Seconds);
    }
}

std::string UVNAccountPlayerStore::Describe() const
{
    const UVNAccountClient* Account = Client.Get();
    if (!Account)
    {
        return "an account (none)";
    }
    return VNPrintf("the account %s at %s", Account->Username.c_str(),
                    VNHttp::RedactUserInfo(Account->BaseUrl).c_str());
}
