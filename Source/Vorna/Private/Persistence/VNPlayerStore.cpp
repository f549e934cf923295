#include "Persistence/VNPlayerStore.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNPlayerStore)

bool UVNPlayerStore::ChecksSignIns() const
{
    return false;
}

void UVNPlayerStore::Admit(const std::string&, FVNOnAdmitted OnAdmitted)
{
    OnAdmitted(false, FVNSeat(), "This server can't check sign-ins");
}

void UVNPlayerStore::Flush(float)
{
}

std::string UVNPlayerStore::Describe() const
{
    return GetClass()->GetCppName();
}
