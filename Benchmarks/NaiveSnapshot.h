// The yardstick the replication benchmarks compare with: what a naive server
// would send a client every frame, each replicated actor the client has with
// its id, full transform and every replicated property.
#pragma once
#include "Net/NetBuffer.h"
#include "Net/NetClassInfo.h"
#include "Net/NetReplication.h"
#include "Net/NetValueCodec.h"

#include "World/World.h"

inline size_t NaiveSnapshotBytes(UWorld& ClientWorld)
{
    struct FNoReferences : INetReferenceMap
    {
        void WriteReference(FNetWriter& Writer, const UObject*) override { Writer.WriteByte(0); }
        bool ReadReference(FNetReader&, UObject**) override { return true; }
    } References;
    FNetWriter Snapshot;
    for (const AActor* Actor : ClientWorld.GetActors())
    {
        if (!Actor->GetIsReplicated() || Actor->GetLocalRole() == ENetRole::Authority)
        {
            continue;
        }
        Snapshot.WriteUInt32(static_cast<uint32>(Actor->GetUniqueID()));
        for (int32 Value = 0; Value < 6; ++Value)
        {
            Snapshot.WriteDouble(0.0);
        }
        for (const FRepProperty* Property : FNetClassInfo::Get(Actor->GetClass()).GetProperties())
        {
            VNNetCodec::Write(Snapshot, Property->Value.Property, Property->Value.Options,
                              Property->Value.Property.ContainerPtrToValuePtr(Actor), References);
        }
    }
    return Snapshot.Num();
}
