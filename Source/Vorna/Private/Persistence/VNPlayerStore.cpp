#include "Persistence/VNPlayerStore.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNPlayerStore)

void UVNPlayerStore::Load(const std::string& PlayerId, FLoadDone Done)
{
    if (Done)
    {
        FVNPlayerRecord Empty;
        Empty.PlayerId = PlayerId;
        Done(EVNLoadResult::Failed, Empty);
    }
}

void UVNPlayerStore::Save(const FVNPlayerRecord&, FSaveDone Done)
{
    if (Done)
    {
        Done(false);
    }
}

void UVNPlayerStore::Admit(const std::string&, FAdmitDone Done)
{
    if (Done)
    {
        Done(false, FVNSeat(), "This server can't check sign-ins");
    }
}

void UVNPlayerStore::Flush(float)
{
}

std::string UVNPlayerStore::Describe() const
{
    return GetClass()->GetName();
}
