// FReplicatedChangeAudit: stands in for the server's replication in a world
// without a net driver and catches a replicated field that changed without
// marking its object: the server reads such a field only on its mark, so a
// client would never hear of that change. Each Look ties the fields of new
// replicated actors, components and sub-objects to their objects (as the server
// does on its first look), compares every marked field with the last look and
// takes the marks. A field is compared as text, its object references by the
// objects they hold: a reference that turned to none because its object went
// needs no mark (the server reads references again after every destroy). It
// holds objects weakly and owns its texts.
#pragma once
#include "Object/WeakObjectPtr.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class UObject;
class UWorld;

class FReplicatedChangeAudit
{
public:
    explicit FReplicatedChangeAudit(UWorld& InWorld) : World(InWorld) {}

    void Look();

    // "Class.Field: old -> new" of every change seen without its mark.
    const std::vector<std::string>& GetMissed() const { return Missed; }
    // "Class.Field" of every field seen changing with its mark.
    const std::set<std::string>& GetMarked() const { return Marked; }
    // "Class.Field" of every field seen that cannot mark (a plain field): the server reads such a
    // field at every look of its object.
    const std::set<std::string>& GetUnmarkable() const { return Unmarkable; }

    // One field as the audit compares it: its text with each reference as a place holder, and the
    // objects those references hold, in order.
    struct FFieldLook
    {
        std::string Text;
        std::vector<const UObject*> Held;
        std::vector<TWeakObjectPtr<UObject>> HeldWeak;
    };

private:
    struct FWatched
    {
        TWeakObjectPtr<UObject> Object;
        std::vector<FFieldLook> Fields;
    };

    void Check(UObject& Object);

    UWorld& World;
    std::unordered_map<const UObject*, FWatched> Watched;
    std::vector<std::string> Missed;
    std::set<std::string> Marked;
    std::set<std::string> Unmarkable;
};
