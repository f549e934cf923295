#include "ReplicatedChangeAudit.h"

#include "Net/NetClassInfo.h"
#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/World.h"

namespace
{
bool IsMarkedField(const FRepProperty& Property)
{
    return Property.BindChanges && !Property.bHasObjectReferences;
}

std::string TextOf(const FRepProperty& Property, const UObject& Object)
{
    const FProperty& Field = Property.Value.Property;
    return Field.ExportText(Field.ContainerPtrToValuePtr(&Object));
}
} // namespace

void FReplicatedChangeAudit::Look()
{
    std::vector<UObject*> Objects;
    for (AActor* Actor : World.GetActors())
    {
        if (!IsValid(Actor) || !Actor->GetIsReplicated())
        {
            continue;
        }
        Objects.push_back(Actor);
        for (UActorComponent* Component : Actor->GetComponents())
        {
            if (IsValid(Component) && Component->bReplicates)
            {
                Objects.push_back(Component);
                Component->GetReplicatedSubobjects(Objects);
            }
        }
    }
    for (UObject* Object : Objects)
    {
        if (IsValid(Object))
        {
            Check(*Object);
        }
    }
}

void FReplicatedChangeAudit::Check(UObject& Object)
{
    const std::vector<const FRepProperty*>& Properties = FNetClassInfo::Get(Object.GetClass()).GetProperties();
    FWatched& Watch = Watched[&Object];
    if (Watch.Object.Get() != &Object)
    {
        // New, or a new object where a destroyed one was.
        Watch.Object = &Object;
        Watch.Texts.assign(Properties.size(), std::string());
        for (size_t Index = 0; Index < Properties.size(); ++Index)
        {
            if (IsMarkedField(*Properties[Index]))
            {
                Properties[Index]->BindChanges(Object, FNetClassInfo::ChangeBitOf(Index));
                Watch.Texts[Index] = TextOf(*Properties[Index], Object);
            }
        }
        Object.TakeReplicatedChanges();
        return;
    }
    const uint64 Marks = Object.TakeReplicatedChanges();
    for (size_t Index = 0; Index < Properties.size(); ++Index)
    {
        if (!IsMarkedField(*Properties[Index]))
        {
            continue;
        }
        std::string Now = TextOf(*Properties[Index], Object);
        if (Now == Watch.Texts[Index])
        {
            continue;
        }
        const std::string Name = Object.GetClass()->GetName() + "." + Properties[Index]->GetName();
        if (Marks & FNetClassInfo::ChangeBitOf(Index))
        {
            Marked.insert(Name);
        }
        else
        {
            Missed.push_back(Name + ": " + Watch.Texts[Index] + " -> " + Now);
        }
        Watch.Texts[Index] = std::move(Now);
    }
}
