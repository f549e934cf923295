/*
 * Turns a reflected property value into bytes and back, choosing the format from the property's
 * kind. Write and Read walk structs and arrays by recursion, hand object references to the
 * caller's INetReferenceMap, and leave the remaining kinds to WriteScalar and ReadScalar. No kind,
 * field name or option is put in the bytes, so both ends must hold the same property layout and
 * options, and a format change in one direction needs its twin in the other. Reading with a null
 * Value consumes the same bytes but stores nothing, which lets a caller step over a value it has
 * no place for. The two reference walkers at the end go through the same nesting without touching
 * a stream.
 */
#include "Net/NetValueCodec.h"

#include "Object/Enum.h"
#include "Object/Object.h"
#include "Object/SoftPath.h"

#include "Core/Color.h"
#include "Core/MathUtil.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <cmath>
#include <string>

namespace
{
// Far past any coordinate of the game, still exact in a double.
constexpr double MaxQuantized = 1.0e15;

// The cast is unchecked: the caller must already know from the property's kind that a T lives at
// this address.
template <class T>
T& As(void* Value)
{
    return *static_cast<T*>(Value);
}

template <class T>
const T& As(const void* Value)
{
    return *static_cast<const T*>(Value);
}

// NaN and infinity become zero on the way out, because the readers refuse them and mark the stream
// as failed; one bad number would otherwise cost the receiver the rest of the data.
double Finite(double Value)
{
    return std::isfinite(Value) ? Value : 0.0;
}

void WriteFiniteFloat(FNetWriter& Writer, float Value)
{
    Writer.WriteFloat(std::isfinite(Value) ? Value : 0.0f);
}

// Out may already hold the refused number when this returns false, so callers read into a local
// and copy it only on success.
bool ReadFiniteFloat(FNetReader& Reader, float& Out)
{
    if (!Reader.ReadFloat(Out) || !std::isfinite(Out))
    {
        Reader.SetError();
        return false;
    }
    return true;
}

bool ReadFiniteDouble(FNetReader& Reader, double& Out)
{
    if (!Reader.ReadDouble(Out) || !std::isfinite(Out))
    {
        Reader.SetError();
        return false;
    }
    return true;
}

// Quantized axes go out as whole units: 12.6 is sent as 13 and 0.4 as 0. Unquantized axes keep
// their full double.
void WriteVector(FNetWriter& Writer, const FVector& Vector, bool bQuantize)
{
    for (double Axis : {Vector.X, Vector.Y, Vector.Z})
    {
        if (bQuantize)
        {
            Writer.WriteVarInt(VNNetCodec::QuantizeAxis(Axis, 1.0));
        }
        else
        {
            Writer.WriteDouble(Finite(Axis));
        }
    }
}

// Out is written only after all three axes have been read, so a failure halfway leaves the old
// vector whole.
bool ReadVector(FNetReader& Reader, FVector* Out, bool bQuantize)
{
    double Axes[3] = {0.0, 0.0, 0.0};
    for (double& Axis : Axes)
    {
        if (bQuantize)
        {
            int64 Steps = 0;
            // The limit is the one QuantizeAxis clamps to, so what the writer produces passes.
            // Converting to double before fabs matters, since the absolute value of the smallest
            // int64 does not fit in an int64.
            if (!Reader.ReadVarInt(Steps) || std::fabs(static_cast<double>(Steps)) > MaxQuantized)
            {
                Reader.SetError();
                return false;
            }
            Axis = static_cast<double>(Steps);
        }
        else if (!ReadFiniteDouble(Reader, Axis))
        {
            return false;
        }
    }
    if (Out)
    {
        *Out = FVector(Axes[0], Axes[1], Axes[2]);
    }
    return true;
}

// Without a target the string is skipped under the same byte limit, so the reader ends up in the
// same place either way.
bool ReadStringValue(FNetReader& Reader, std::string* Out, uint64 MaxBytes)
{
    return Out ? Reader.ReadString(*Out, MaxBytes) : Reader.SkipString(MaxBytes);
}

// The order of this list is the order of the fields in the bytes. Write and Read both go through
// it, which keeps them in step.
std::vector<const FProperty*> FieldsOf(const FProperty& Property)
{
    std::vector<const FProperty*> Fields;
    for (const FProperty& Field : Property.GetStruct()->GetProperties())
    {
        Fields.push_back(&Field);
    }
    return Fields;
}

void WriteScalar(FNetWriter& Writer, const FProperty& Property, const FNetValueOptions& Options, const void* Value)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Bool:
        Writer.WriteByte(As<bool>(Value) ? 1 : 0);
        break;
    case EPropertyKind::Int32:
        Writer.WriteVarInt(As<int32>(Value));
        break;
    case EPropertyKind::UInt8:
        Writer.WriteByte(As<uint8>(Value));
        break;
    case EPropertyKind::Float:
        WriteFiniteFloat(Writer, As<float>(Value));
        break;
    case EPropertyKind::Double:
        Writer.WriteDouble(Finite(As<double>(Value)));
        break;
    case EPropertyKind::Enum:
    {
        // A negative value has no unsigned form; cast directly, -1 would become the largest uint64
        // and exceed the limit ReadScalar sets. It is sent as 0 instead.
        const int64 Choice = Property.GetEnumValue(Value);
        Writer.WriteVarUInt(Choice < 0 ? 0 : static_cast<uint64>(Choice));
        break;
    }
    case EPropertyKind::String:
        Writer.WriteString(As<std::string>(Value));
        break;
    case EPropertyKind::Name:
    {
        // A none name is sent as an empty string, not as whatever text ToString gives for it.
        const FName& Name = As<FName>(Value);
        Writer.WriteString(Name.IsNone() ? std::string() : Name.ToString());
        break;
    }
    case EPropertyKind::Vector:
        WriteVector(Writer, As<FVector>(Value), Options.bQuantize);
        break;
    case EPropertyKind::Rotator:
    {
        const FRotator& Rotator = As<FRotator>(Value);
        Writer.WriteDouble(Finite(Rotator.Pitch));
        Writer.WriteDouble(Finite(Rotator.Yaw));
        Writer.WriteDouble(Finite(Rotator.Roll));
        break;
    }
    case EPropertyKind::LinearColor:
    {
        const FLinearColor& Color = As<FLinearColor>(Value);
        for (float Channel : {Color.R, Color.G, Color.B, Color.A})
        {
            WriteFiniteFloat(Writer, Channel);
        }
        break;
    }
    case EPropertyKind::Color:
    {
        const FColor& Color = As<FColor>(Value);
        for (uint8 Channel : {Color.R, Color.G, Color.B, Color.A})
        {
            Writer.WriteByte(Channel);
        }
        break;
    }
    // Both soft kinds are accessed as FSoftObjectPath, here and in ReadScalar, so the value behind
    // a soft class path must be usable as that type.
    case EPropertyKind::SoftObjectPath:
    case EPropertyKind::SoftClassPath:
        Writer.WriteString(As<FSoftObjectPath>(Value).Path);
        break;
    default:
        break;
    }
}

// Mirrors WriteScalar case by case. Numbers are read into locals and checked first, so a refused
// one never reaches Value; a null Value still goes through the same reads and checks.
bool ReadScalar(FNetReader& Reader, const FProperty& Property, const FNetValueOptions& Options, void* Value)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Bool:
    {
        uint8 Byte = 0;
        // Only 0 and 1 are accepted, the two bytes WriteScalar can produce for a bool.
        if (!Reader.ReadByte(Byte) || Byte > 1)
        {
            Reader.SetError();
            return false;
        }
        if (Value)
        {
            As<bool>(Value) = Byte == 1;
        }
        return true;
    }
    case EPropertyKind::Int32:
    {
        int64 Number = 0;
        // The varint carries 64 bits, so the range is checked before narrowing: 2147483648 is
        // refused here, where the cast would turn it into a negative number.
        if (!Reader.ReadVarInt(Number) || Number < INT32_MIN || Number > INT32_MAX)
        {
            Reader.SetError();
            return false;
        }
        if (Value)
        {
            As<int32>(Value) = static_cast<int32>(Number);
        }
        return true;
    }
    case EPropertyKind::UInt8:
    {
        uint8 Byte = 0;
        if (!Reader.ReadByte(Byte))
        {
            return false;
        }
        if (Value)
        {
            As<uint8>(Value) = Byte;
        }
        return true;
    }
    case EPropertyKind::Float:
    {
        float Number = 0.0f;
        if (!ReadFiniteFloat(Reader, Number))
        {
            return false;
        }
        if (Value)
        {
            As<float>(Value) = Number;
        }
        return true;
    }
    case EPropertyKind::Double:
    {
        double Number = 0.0;
        if (!ReadFiniteDouble(Reader, Number))
        {
            return false;
        }
        if (Value)
        {
            As<double>(Value) = Number;
        }
        return true;
    }
    case EPropertyKind::Enum:
    {
        // The hidden end marker is a value the game may hold, so it may travel too.
        uint64 Choice = 0;
        // The highest value of the enum is passed as the limit, which bounds the number before it
        // is cast and stored.
        if (!Reader.ReadVarUInt(Choice, static_cast<uint64>(Property.GetEnum()->GetMaxValue())))
        {
            return false;
        }
        if (Value)
        {
            Property.SetEnumValue(Value, static_cast<int64>(Choice));
        }
        return true;
    }
    case EPropertyKind::String:
        return ReadStringValue(Reader, Value ? &As<std::string>(Value) : nullptr, Options.MaxStringBytes);
    case EPropertyKind::Name:
    {
        std::string Text;
        if (!Reader.ReadString(Text, VNNetLimits::MaxNameBytes))
        {
            return false;
        }
        if (Value)
        {
            As<FName>(Value) = FName(Text);
        }
        return true;
    }
    case EPropertyKind::Vector:
        return ReadVector(Reader, Value ? &As<FVector>(Value) : nullptr, Options.bQuantize);
    case EPropertyKind::Rotator:
    {
        // The axes arrive in the order they were written: pitch, yaw, roll.
        double Axes[3] = {0.0, 0.0, 0.0};
        for (double& Axis : Axes)
        {
            if (!ReadFiniteDouble(Reader, Axis))
            {
                return false;
            }
        }
        if (Value)
        {
            As<FRotator>(Value) = FRotator(Axes[0], Axes[1], Axes[2]);
        }
        return true;
    }
    case EPropertyKind::LinearColor:
    {
        float Channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (float& Channel : Channels)
        {
            if (!ReadFiniteFloat(Reader, Channel))
            {
                return false;
            }
        }
        if (Value)
        {
            FLinearColor& Color = As<FLinearColor>(Value);
            Color.R = Channels[0];
            Color.G = Channels[1];
            Color.B = Channels[2];
            Color.A = Channels[3];
        }
        return true;
    }
    case EPropertyKind::Color:
    {
        uint8 Channels[4] = {0, 0, 0, 0};
        for (uint8& Channel : Channels)
        {
            if (!Reader.ReadByte(Channel))
            {
                return false;
            }
        }
        if (Value)
        {
            FColor& Color = As<FColor>(Value);
            Color.R = Channels[0];
            Color.G = Channels[1];
            Color.B = Channels[2];
            Color.A = Channels[3];
        }
        return true;
    }
    case EPropertyKind::SoftObjectPath:
    case EPropertyKind::SoftClassPath:
        return ReadStringValue(Reader, Value ? &As<FSoftObjectPath>(Value).Path : nullptr, Options.MaxStringBytes);
    // With an unknown kind there is no telling how many bytes to pass over, so reading cannot go
    // on from here.
    default:
        Reader.SetError();
        return false;
    }
}
} // namespace

namespace VNNetCodec
{
// Scale is the number of steps per unit: 12.3456 at scale 100 gives 1234.56, which rounds to 1235.
// The clamp comes before the conversion because a double outside the int64 range has no defined
// integer result.
int64 QuantizeAxis(double Value, double Scale)
{
    const double Scaled = Finite(Value) * Scale;
    return FMath::RoundToInt64(FMath::Clamp(Scaled, -MaxQuantized, MaxQuantized));
}

// Maps an angle to one of 65536 steps of a turn. Taking off the floor wraps it into 0 to 1,
// negative angles included: 90 gives 0.25 and step 16384, while -90 gives -0.25, wraps to 0.75 and
// becomes step 49152.
uint16 CompressAxis(double Degrees)
{
    const double Turns = Finite(Degrees) / 360.0;
    const double Fraction = Turns - std::floor(Turns);
    // Rounding can reach 65536, one past the last step: 359.999 degrees comes to about 65535.8.
    // The mask turns that into 0, which is the same direction.
    return static_cast<uint16>(FMath::RoundToInt64(Fraction * 65536.0) & 0xFFFF);
}

// The result lies from 0 up to just under 360, so an angle compressed as -90 comes back as 270.
// Code that needs signed angles has to wrap it itself.
double DecompressAxis(uint16 Steps)
{
    return static_cast<double>(Steps) * (360.0 / 65536.0);
}

void Write(FNetWriter& Writer, const FProperty& Property, const FNetValueOptions& Options, const void* Value,
           INetReferenceMap& References)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Struct:
        for (const FProperty* Field : FieldsOf(Property))
        {
            // Fields get default options rather than those of the struct property. Read does the
            // same, and the two must change together, since quantizing on one side only would
            // misread the bytes that follow.
            Write(Writer, *Field, FNetValueOptions(), Field->ContainerPtrToValuePtr(Value), References);
        }
        return;
    case EPropertyKind::Array:
    {
        const size_t Count = Property.ArrayNum(Value);
        Writer.WriteVarUInt(Count);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            // Elements inherit the array's options, so a quantized array of vectors has its
            // elements quantized.
            Write(Writer, *Property.GetInner(), Options, Property.ArrayElement(Value, Index), References);
        }
        return;
    }
    case EPropertyKind::Object:
        References.WriteReference(Writer, Property.GetObjectValue(Value));
        return;
    default:
        WriteScalar(Writer, Property, Options, Value);
        return;
    }
}

// On failure the value may be left partly updated: an array has already been resized and earlier
// elements or fields already stored. Callers should not rely on the old value surviving a false
// return.
bool Read(FNetReader& Reader, const FProperty& Property, const FNetValueOptions& Options, void* Value,
          INetReferenceMap& References)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Struct:
        for (const FProperty* Field : FieldsOf(Property))
        {
            if (!Read(Reader, *Field, FNetValueOptions(), Value ? Field->ContainerPtrToValuePtr(Value) : nullptr,
                      References))
            {
                return false;
            }
        }
        return true;
    case EPropertyKind::Array:
    {
        // Every element takes at least one byte, so what is left bounds the count as well.
        uint64 Count = 0;
        // The count is checked before ArrayResize, so a few bytes claiming a huge array cannot
        // cause a huge allocation. With 10 bytes left, a count of 11 is refused.
        if (!Reader.ReadVarUInt(Count, Options.MaxArrayNum) || Count > Reader.Remaining())
        {
            Reader.SetError();
            return false;
        }
        if (Value)
        {
            Property.ArrayResize(Value, static_cast<size_t>(Count));
        }
        for (uint64 Index = 0; Index < Count; ++Index)
        {
            // When skipping there is no array to index, so the null is passed down and the
            // elements are skipped too.
            void* Element = Value ? Property.ArrayElement(Value, static_cast<size_t>(Index)) : nullptr;
            if (!Read(Reader, *Property.GetInner(), Options, Element, References))
            {
                return false;
            }
        }
        return true;
    }
    case EPropertyKind::Object:
    {
        UObject* Object = nullptr;
        if (!References.ReadReference(Reader, Value ? &Object : nullptr))
        {
            Reader.SetError();
            return false;
        }
        if (Value)
        {
            const UClass* Expected = Property.ObjectClass ? Property.ObjectClass() : nullptr;
            // An object of the wrong class is stored as null, yet the read succeeds: its bytes
            // were consumed properly, so the values after it can still be read. Without an
            // expected class the object is taken as it is.
            Property.SetObjectValue(Value, Object && Expected && !Object->IsA(Expected) ? nullptr : Object);
        }
        return true;
    }
    default:
        return ReadScalar(Reader, Property, Options, Value);
    }
}

// Answers from the property's type alone, without a value, so an empty array of objects still
// counts as having references.
bool HasObjectReferences(const FProperty& Property)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Object:
        return true;
    case EPropertyKind::Array:
        return HasObjectReferences(*Property.GetInner());
    case EPropertyKind::Struct:
        for (const FProperty& Field : Property.GetStruct()->GetProperties())
        {
            if (HasObjectReferences(Field))
            {
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// Visit receives the address of the reference itself, not the object, so it can replace what is
// stored there. It is called for null references as well. Value must not be null, because array
// sizes and elements are read from it.
void VisitReferences(const FProperty& Property, void* Value,
                     const std::function<void(const FProperty& Reference, void* ReferenceValue)>& Visit)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Object:
        Visit(Property, Value);
        return;
    case EPropertyKind::Array:
        // Asking the element type once spares a walk over long arrays, such as numbers or strings,
        // that cannot hold a reference.
        if (HasObjectReferences(*Property.GetInner()))
        {
            const size_t Count = Property.ArrayNum(Value);
            for (size_t Index = 0; Index < Count; ++Index)
            {
                VisitReferences(*Property.GetInner(), Property.ArrayElement(Value, Index), Visit);
            }
        }
        return;
    case EPropertyKind::Struct:
        for (const FProperty& Field : Property.GetStruct()->GetProperties())
        {
            VisitReferences(Field, Field.ContainerPtrToValuePtr(Value), Visit);
        }
        return;
    default:
        return;
    }
}
} // namespace VNNetCodec
