#include "World/PrimitiveComponent.h"

#include "World/Actor.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <unordered_map>

VN_IMPLEMENT_CLASS(UPrimitiveComponent)

namespace
{
std::unordered_map<FName, UPrimitiveComponent::FProfile>& Profiles()
{
    static std::unordered_map<FName, UPrimitiveComponent::FProfile> Table;
    return Table;
}
} // namespace

bool UPrimitiveComponent::GetCollisionGeometry(FCollisionGeometry&) const
{
    return false;
}

void UPrimitiveComponent::RegisterProfile(FName Name, const FProfile& Profile)
{
    Profiles()[Name] = Profile;
}

const UPrimitiveComponent::FProfile* UPrimitiveComponent::FindProfile(FName Name)
{
    auto Found = Profiles().find(Name);
    return Found == Profiles().end() ? nullptr : &Found->second;
}

bool UPrimitiveComponent::SetCollisionProfileName(FName Profile)
{
    const FProfile* Found = FindProfile(Profile);
    if (!Found)
    {
        return false;
    }
    CollisionProfileName = Profile;
    CollisionEnabled = Found->Enabled;
    ObjectType = Found->ObjectType;
    Responses = Found->Responses;
    return true;
}

void UPrimitiveComponent::IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore)
{
    std::erase_if(MoveIgnoreActors, [Actor](const TWeakObjectPtr<AActor>& Entry) { return !Entry.IsValid() || Entry.Get() == Actor; });
    if (bShouldIgnore && Actor)
    {
        MoveIgnoreActors.emplace_back(Actor);
    }
}

bool UPrimitiveComponent::IsIgnoringActorWhenMoving(const AActor* Actor) const
{
    return std::any_of(MoveIgnoreActors.begin(), MoveIgnoreActors.end(),
                       [Actor](const TWeakObjectPtr<AActor>& Entry) { return Entry.Get() == Actor; });
}
