// FSnapshotWatch: what the server keeps beside an actor's snapshot so that a
// look at an actor with nothing noted on it (Object.h's replication notes)
// reads none of its components: the class info of each object the snapshot
// holds, in the snapshot's order, the actor's component list as last walked,
// and whether the objects need a look for other reasons (fields without
// marks, references whose bytes move with other objects). Owned by the
// snapshot; filled by each whole walk of the actor.
#pragma once
#include "Core/CoreTypes.h"

#include <vector>

class FNetClassInfo;

struct FSnapshotWatch
{
    const FNetClassInfo* ActorInfo = nullptr;
    // Beside the snapshot's components and sub-objects, one for one.
    std::vector<const FNetClassInfo*> ComponentInfos;
    std::vector<const FNetClassInfo*> SubobjectInfos;
    // The component list as last walked: both move when it changes.
    uint32 ComponentsAdded = 0;
    size_t ComponentCount = 0;
    // Every object held notes its marks on the actor (the actor is its replication root): without
    // that, each look walks the actor whole.
    bool bTracked = false;
    // Some object held has fields without marks, read again at every look.
    bool bReadsEveryLook = false;
    // Some object held has reference fields, read again when references may have moved.
    bool bHoldsReferences = false;
};
