// FReplicatedChangeAudit: stands in for the server's replication in a world
// without a net driver and catches a replicated field that changed without
// marking its object: the server reads such a field only on its mark, so a
// client would never hear of that change. Each Look ties the fields of new
// replicated actors, components and sub-objects to their objects (as the server
// does on its first look), compares every marked field's text with the last
// look and takes the marks. Fields holding object references are left out: the
// server reads those at every look. It holds objects weakly and owns its texts.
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

private:
    struct FWatched
    {
        TWeakObjectPtr<UObject> Object;
        std::vector<std::string> Texts;
    };

    void Check(UObject& Object);

    UWorld& World;
    std::unordered_map<const UObject*, FWatched> Watched;
    std::vector<std::string> Missed;
    std::set<std::string> Marked;
};
