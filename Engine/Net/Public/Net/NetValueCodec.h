// Values on the wire, by their reflection kind: the same field tables that
// read ini text write and read replicated properties and call arguments.
// Reading is checked: a count or length past its limit or past the bytes that
// are left, an enum value that is no choice, a non-finite number or an unknown
// reference is a fault, and the caller drops the whole message. Reading with
// no destination checks the bytes and keeps nothing (the first pass over an
// incoming message, so that a faulty one changes nothing).
#pragma once
#include "Net/NetBuffer.h"
#include "Net/NetTypes.h"

#include "Object/Property.h"

#include <functional>

class UObject;

// How references become bytes and back; the net driver implements it.
class INetReferenceMap
{
public:
    virtual ~INetReferenceMap() = default;
    virtual void WriteReference(FNetWriter& Writer, const UObject* Object) = 0;
    // False for malformed bytes. With Out null only checks. An object that has not arrived
    // (yet) reads as null; the map may note that it is awaited.
    virtual bool ReadReference(FNetReader& Reader, UObject** Out) = 0;
};

// How one value travels besides its kind.
struct FNetValueOptions
{
    // Vectors in whole centimetres.
    bool bQuantize = false;
    uint32 MaxStringBytes = VNNetLimits::DefaultMaxStringBytes;
    uint32 MaxArrayNum = VNNetLimits::DefaultMaxArrayNum;
};

namespace VNNetCodec
{
void Write(FNetWriter& Writer, const FProperty& Property, const FNetValueOptions& Options, const void* Value,
           INetReferenceMap& References);
bool Read(FNetReader& Reader, const FProperty& Property, const FNetValueOptions& Options, void* Value,
          INetReferenceMap& References);

// True when a value of this property can hold an object reference (inside structs and arrays too).
bool HasObjectReferences(const FProperty& Property);
// Calls Visit for every object reference inside Value (Reference is the reference's own
// property and value, for GetObjectValue/SetObjectValue).
void VisitReferences(const FProperty& Property, void* Value,
                     const std::function<void(const FProperty& Reference, void* ReferenceValue)>& Visit);

// Whole centimetres, guarded: a non-finite axis is 0, huge ones are clamped.
int64 QuantizeAxis(double Value, double Scale);
// 360 degrees in 65536 steps.
uint16 CompressAxis(double Degrees);
double DecompressAxis(uint16 Steps);
} // namespace VNNetCodec
