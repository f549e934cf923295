/*
 * Gathers the valid replicated actors of a world, with their replicated components and
 * sub-objects, and compares each one with the picture kept from the previous look. LookAt builds a
 * picture recursively, writing plain values as text and setting object references apart, so that
 * Changed can judge those by pointer. The first look at an object binds its markable fields and
 * stores a baseline without reporting anything. Later looks sort each difference into marked or
 * missed, so a change and its mark must fall between the same two looks to be matched.
 */
#include "ReplicatedChangeAudit.h"

#include "Net/NetClassInfo.h"
#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/World.h"

namespace
{
// Value's text with each object reference written as "@", the references' objects noted in order.
void LookAt(const FProperty& Property, const void* Value, FReplicatedChangeAudit::FFieldLook& Look)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Object:
    {
        // Compared, never followed: a raw pointer may dangle.
        const UObject* Held = Property.GetObjectValue(Value);
        Look.Text += "@";
        Look.Held.push_back(Held);
        Look.HeldWeak.emplace_back(Held);
        return;
    }
    case EPropertyKind::Array:
    {
        // The count is part of the text, so an array that grew or shrank differs even if its
        // elements print alike. Two references come out as "[2:@,@,]", with their pointers added
        // to Held in the same order.
        const size_t Count = Property.ArrayNum(Value);
        Look.Text += "[" + std::to_string(Count) + ":";
        for (size_t Index = 0; Index < Count; ++Index)
        {
            LookAt(*Property.GetInner(), Property.ArrayElement(Value, Index), Look);
            Look.Text += ",";
        }
        Look.Text += "]";
        return;
    }
    case EPropertyKind::Struct:
        Look.Text += "(";
        for (const FProperty& Field : Property.GetStruct()->GetProperties())
        {
            LookAt(Field, Field.ContainerPtrToValuePtr(Value), Look);
            Look.Text += ",";
        }
        Look.Text += ")";
        return;
    default:
        Look.Text += Property.ExportText(Value);
        return;
    }
}

FReplicatedChangeAudit::FFieldLook LookAt(const FRepProperty& Property, const UObject& Object)
{
    FReplicatedChangeAudit::FFieldLook Look;
    const FProperty& Field = Property.Value.Property;
    LookAt(Field, Field.ContainerPtrToValuePtr(&Object), Look);
    return Look;
}

// Whether Now differs from Before by more than references that became none with their objects.
bool Changed(const FReplicatedChangeAudit::FFieldLook& Before, const FReplicatedChangeAudit::FFieldLook& Now)
{
    if (Before.Text != Now.Text || Before.Held.size() != Now.Held.size())
    {
        return true;
    }
    for (size_t Index = 0; Index < Now.Held.size(); ++Index)
    {
        // The weak pointer can still tell that the old object is gone after the raw one has become
        // null. Clearing a reference to a living object, or pointing it at another, still counts
        // as a change.
        const bool bWentWithItsObject = Now.Held[Index] == nullptr && Before.HeldWeak[Index].IsStale();
        if (Before.Held[Index] != Now.Held[Index] && !bWentWithItsObject)
        {
            return true;
        }
    }
    return false;
}

std::string Describe(const FReplicatedChangeAudit::FFieldLook& Look)
{
    std::string Text = Look.Text;
    for (const TWeakObjectPtr<UObject>& Held : Look.HeldWeak)
    {
        Text += " " + UObject::GetNameSafe(Held.Get());
    }
    return Text;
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
    // An unknown address gets an empty entry here, whose weak pointer matches no object and so
    // leads into the first-look branch.
    FWatched& Watch = Watched[&Object];
    if (Watch.Object.Get() != &Object)
    {
        // New, or a new object where a destroyed one was.
        Watch.Object = &Object;
        // One slot for each property keeps the indices in step with Properties. A slot whose
        // property has no BindChanges stays empty, and later looks skip it.
        Watch.Fields.assign(Properties.size(), FFieldLook());
        for (size_t Index = 0; Index < Properties.size(); ++Index)
        {
            if (Properties[Index]->BindChanges)
            {
                Properties[Index]->BindChanges(Object, FNetClassInfo::ChangeBitOf(Index));
                Watch.Fields[Index] = LookAt(*Properties[Index], Object);
            }
            else
            {
                Unmarkable.insert(Object.GetClass()->GetName() + "." + Properties[Index]->GetName());
            }
        }
        // Marks from before the baseline are dropped, or they could vouch for a later change that
        // was made without one.
        Object.TakeReplicatedChanges();
        return;
    }
    const uint64 Marks = Object.TakeReplicatedChanges();
    for (size_t Index = 0; Index < Properties.size(); ++Index)
    {
        if (!Properties[Index]->BindChanges)
        {
            continue;
        }
        FFieldLook Now = LookAt(*Properties[Index], Object);
        FFieldLook& Before = Watch.Fields[Index];
        if (!Changed(Before, Now))
        {
            // The baseline moves on even without a reportable change, because a reference may have
            // become none. If the old pointer stayed, a new object at the same address would
            // compare as equal.
            Before = std::move(Now);
            continue;
        }
        const std::string Name = Object.GetClass()->GetName() + "." + Properties[Index]->GetName();
        if (Marks & FNetClassInfo::ChangeBitOf(Index))
        {
            Marked.insert(Name);
        }
        else
        {
            // Before must be described ahead of the move below. A field missed at several looks
            // gets an entry for each, while Marked holds a name once.
            Missed.push_back(Name + ": " + Describe(Before) + " -> " + Describe(Now));
        }
        Before = std::move(Now);
    }
}
