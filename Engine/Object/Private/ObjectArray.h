// The table of live objects that weak pointers look up: a slot per object, and a
// serial number that changes whenever a slot is freed, so stale pointers miss.
#pragma once
#include "Core/CoreTypes.h"

class UObject;

namespace VNObjectArray
{
// Fills OutIndex and OutSerial for a new object.
void Register(UObject* Object, int32& OutIndex, uint32& OutSerial);
void Unregister(int32 Index);
// Where Index's slot lives, for loading it ahead of a batch of unregisters; null when out of range.
const void* SlotAddress(int32 Index);
int32 NumLiveObjects();
} // namespace VNObjectArray
