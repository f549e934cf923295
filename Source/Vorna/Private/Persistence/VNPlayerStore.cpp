/*
 * Answers every request at once with a refusal or a failure, so a store that leaves a method out
 * reports that it kept nothing instead of leaving its caller waiting.
 */
#include "Vorna/Persistence/VNPlayerStore.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNPlayerStore)

bool UVNPlayerStore::ChecksSignIns() const
{
    return false;
}

void UVNPlayerStore::Admit(const std::string&, FVNOnAdmitted OnAdmitted)
{
    OrNothing(std::move(OnAdmitted))(false, FVNSeat(), "This server can't check sign-ins");
}

void UVNPlayerStore::Load(const std::string&, FVNOnLoaded OnLoaded)
{
    OrNothing(std::move(OnLoaded))(EVNLoadResult::Failed, FVNPlayerRecord());
}

void UVNPlayerStore::Save(const FVNPlayerRecord&, FVNOnSaved OnSaved)
{
    OrNothing(std::move(OnSaved))(false);
}

// Nothing is ever queued here, so there is nothing to wait for.
void UVNPlayerStore::Flush(float)
{
}

std::string UVNPlayerStore::Describe() const
{
    return GetClass()->GetName();
}
