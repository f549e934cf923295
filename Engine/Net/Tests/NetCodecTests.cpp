// Values on the wire: every reflection kind comes back as it went, and the
// reader refuses what a peer should never send.
#include "Net/NetBuffer.h"
#include "Net/NetClassInfo.h"
#include "Net/NetValueCodec.h"

#include "Object/Reflection.h"

#include "Core/Color.h"
#include "Core/Rotator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Takes values through the wire format and back, from raw varints up to reflected properties. One
// object class holds a field of each kind under test; the codec tests find its properties through
// StaticClass, write a field's memory into an FNetWriter and read the bytes back with an
// FNetReader. Object pointers cross as indices from a reference map that both directions share.
// The refusal test feeds the reader mostly handmade bytes instead of a written field.
VN_ENUM(ENetTestMood, uint8, Calm, Angry, Asleep)

struct FNetTestEntry
{
    VN_STRUCT(FNetTestEntry)
    std::string Label;
    int32 Count = 0;
    TArray<float> Weights;
};

class UNetTestTarget : public UObject
{
    VN_CLASS(UNetTestTarget, UObject)
};

// The round trip test reads into a fresh object of this class, so its sample values must differ
// from the defaults here: a field left at its default would compare equal even if nothing had
// arrived.
class UNetTestValues : public UObject
{
    VN_CLASS(UNetTestValues, UObject)
public:
    bool bFlag = false;
    int32 Signed = 0;
    uint8 Byte = 0;
    float Single = 0.0f;
    double Precise = 0.0;
    ENetTestMood Mood = ENetTestMood::Calm;
    std::string Text;
    FName Zone;
    FVector Where = FVector(0.0, 0.0, 0.0);
    FRotator Facing = FRotator(0.0, 0.0, 0.0);
    FLinearColor Light = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
    FColor Tint = FColor(0, 0, 0, 0);
    FSoftObjectPath Mesh;
    FNetTestEntry Entry;
    TArray<FNetTestEntry> Entries;
    UNetTestTarget* Target = nullptr;
    TWeakObjectPtr<UNetTestTarget> WeakTarget;
    TArray<UNetTestTarget*> Targets;
};

VN_IMPLEMENT_STRUCT(FNetTestEntry, VN_FIELD(Label), VN_FIELD(Count), VN_FIELD(Weights))
VN_IMPLEMENT_CLASS(UNetTestTarget)
VN_IMPLEMENT_CLASS(UNetTestValues, VN_FIELD(bFlag), VN_FIELD(Signed), VN_FIELD(Byte), VN_FIELD(Single),
                   VN_FIELD(Precise), VN_FIELD(Mood), VN_FIELD(Text), VN_FIELD(Zone), VN_FIELD(Where), VN_FIELD(Facing),
                   VN_FIELD(Light),
                   VN_FIELD(Tint), VN_FIELD(Mesh), VN_FIELD(Entry), VN_FIELD(Entries), VN_FIELD(Target),
                   VN_FIELD(WeakTarget), VN_FIELD(Targets))

namespace
{
// References as indices into a list both ends share.
class FListReferences : public INetReferenceMap
{
public:
    // Position i travels as i + 1 and 0 stands for null. The order must stay the same between a
    // write and its read, or an index names another object.
    std::vector<UObject*> Known;
    // Searches from the front and sends the first match: with {First, Second} known, Second goes
    // out as 2. An object that is not listed goes out as 0 and so arrives as null.
    void WriteReference(FNetWriter& Writer, const UObject* Object) override
    {
        for (size_t Index = 0; Index < Known.size(); ++Index)
        {
            if (Known[Index] == Object)
            {
                Writer.WriteVarUInt(Index + 1);
                return;
            }
        }
        Writer.WriteVarUInt(0);
    }
    // The size bound is inclusive: with two objects known, 0 to 2 pass and 3 fails, which keeps
    // Index - 1 inside the list.
    bool ReadReference(FNetReader& Reader, UObject** Out) override
    {
        uint64 Index = 0;
        if (!Reader.ReadVarUInt(Index, Known.size()))
        {
            return false;
        }
        // Out is null when a value is checked without being stored; the index has been consumed by
        // then all the same.
        if (Out)
        {
            *Out = Index == 0 ? nullptr : Known[Index - 1];
        }
        return true;
    }
};

std::vector<uint8> Bytes(std::initializer_list<int> Values)
{
    std::vector<uint8> Out;
    for (int Value : Values)
    {
        Out.push_back(static_cast<uint8>(Value));
    }
    return Out;
}
} // namespace

TEST(NetBuffer, VarintsAndFixedWidthsComeBackAndAFaultSticks)
{
    FNetWriter Writer;
    // These sit at the edges of the seven-bit groups: 127 takes one byte and 128 two, 16383 two
    // and 16384 three, UINT64_MAX ten.
    const uint64 Unsigned[] = {0, 1, 127, 128, 16383, 16384, UINT32_MAX, UINT64_MAX};
    const int64 Signed[] = {0, -1, 1, -64, 64, INT64_MIN, INT64_MAX};
    for (uint64 Value : Unsigned)
    {
        Writer.WriteVarUInt(Value);
    }
    for (int64 Value : Signed)
    {
        Writer.WriteVarInt(Value);
    }
    Writer.WriteDouble(-0.125);
    Writer.WriteString("héllo");
    FNetReader Reader(Writer.GetData());
    for (uint64 Value : Unsigned)
    {
        uint64 Read = 0;
        ASSERT_TRUE(Reader.ReadVarUInt(Read));
        EXPECT_EQ(Read, Value);
    }
    for (int64 Value : Signed)
    {
        int64 Read = 0;
        ASSERT_TRUE(Reader.ReadVarInt(Read));
        EXPECT_EQ(Read, Value);
    }
    double Number = 0.0;
    std::string Text;
    EXPECT_TRUE(Reader.ReadDouble(Number));
    EXPECT_EQ(Number, -0.125);
    // In UTF-8 the é takes two bytes, so the text is six bytes long: a length counted in
    // characters would cut it short.
    EXPECT_TRUE(Reader.ReadString(Text, 16));
    EXPECT_EQ(Text, "héllo");
    EXPECT_TRUE(Reader.AtEnd());

    // Past the end, the fault stays even for reads that would fit.
    uint8 Byte = 0;
    EXPECT_FALSE(Reader.ReadByte(Byte));
    EXPECT_TRUE(Reader.IsError());

    // Eleven continuation bytes, a tenth byte with too many bits, a string over its limit.
    const std::vector<uint8> TooLong(11, 0x80);
    FNetReader Endless(TooLong);
    uint64 Ignored = 0;
    EXPECT_FALSE(Endless.ReadVarUInt(Ignored));
    // Nine bytes carry 63 bits, which leaves one bit for the tenth. A last byte of 0x01 would make
    // UINT64_MAX; 0x02 sets bit 64, which a uint64 has no room for.
    const std::vector<uint8> Overflow = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02});
    FNetReader Wide(Overflow);
    EXPECT_FALSE(Wide.ReadVarUInt(Ignored));
    FNetWriter Long;
    Long.WriteString(std::string(20, 'x'));
    FNetReader Limited(Long.GetData());
    EXPECT_FALSE(Limited.ReadString(Text, 19));
}

// An actor's update has its length written before its id and body are: the count of a varint's
// bytes must be what writing it takes, at every width.
TEST(NetBuffer, AVarintTakesTheBytesItsCountSays)
{
    for (const uint64 Value : {uint64(0), uint64(127), uint64(128), uint64(16383), uint64(16384), uint64(UINT32_MAX),
                               uint64(UINT64_MAX)})
    {
        FNetWriter Writer;
        Writer.WriteVarUInt(Value);
        EXPECT_EQ(FNetWriter::VarUIntBytes(Value), Writer.Num()) << Value;
    }
}

// Each property is written on its own and read twice, first with no destination and then into
// Copy, where Identical compares it with the source field.
TEST(NetCodec, EveryKindComesBackAsItWent)
{
    UNetTestTarget* First = NewObject<UNetTestTarget>();
    UNetTestTarget* Second = NewObject<UNetTestTarget>();
    FListReferences References;
    References.Known = {First, Second};

    UNetTestValues* Source = NewObject<UNetTestValues>();
    Source->bFlag = true;
    Source->Signed = INT32_MIN;
    Source->Byte = 250;
    Source->Single = -1.5f;
    Source->Precise = 1.0 / 3.0;
    Source->Mood = ENetTestMood::Asleep;
    Source->Text = std::string(300, 't');
    Source->Zone = FName("North Reach");
    Source->Where = FVector(-1.0e6, 0.25, 3.0);
    Source->Facing = FRotator(10.0, -90.0, 45.5);
    Source->Light = FLinearColor(0.1f, 0.2f, 0.3f, 1.0f);
    Source->Tint = FColor(1, 2, 3, 4);
    Source->Mesh = FSoftObjectPath("/Game/Forging/M_Metal.M_Metal");
    Source->Entry = FNetTestEntry{"entry", 3, {0.5f, 2.0f}};
    Source->Entries = {FNetTestEntry{"a", 1, {}}, FNetTestEntry{"", -2, {1.0f}}};
    Source->Target = Second;
    Source->WeakTarget = First;
    // The null in the middle must keep its place: the indices sent are 1, 0, 2.
    Source->Targets = {First, nullptr, Second};

    UNetTestValues* Copy = NewObject<UNetTestValues>();
    for (const FProperty* Property : UNetTestValues::StaticClass()->GetAllProperties())
    {
        FNetWriter Writer;
        VNNetCodec::Write(Writer, *Property, FNetValueOptions(), Property->ContainerPtrToValuePtr(Source), References);
        // With a null destination the read still has to check the value and step over the same
        // bytes as a storing read; AtEnd shows that nothing was left behind.
        FNetReader Check(Writer.GetData());
        EXPECT_TRUE(VNNetCodec::Read(Check, *Property, FNetValueOptions(), nullptr, References)) << Property->GetName();
        EXPECT_TRUE(Check.AtEnd()) << Property->GetName();
        FNetReader Reader(Writer.GetData());
        void* Into = Property->ContainerPtrToValuePtr(Copy);
        EXPECT_TRUE(VNNetCodec::Read(Reader, *Property, FNetValueOptions(), Into, References)) << Property->GetName();
        EXPECT_TRUE(Property->Identical(Property->ContainerPtrToValuePtr(Source), Into)) << Property->GetName();
    }
    // The holders go before the targets, so no live object is left pointing at a destroyed one.
    Source->DestroyObject();
    Copy->DestroyObject();
    First->DestroyObject();
    Second->DestroyObject();
}

TEST(NetCodec, QuantizedVectorsTravelInWholeCentimetresAndNonFiniteNumbersAsZero)
{
    const FProperty* Where = UNetTestValues::StaticClass()->FindProperty("Where");
    FListReferences References;
    FNetValueOptions Quantized;
    Quantized.bQuantize = true;
    FVector Value(10.4, -10.5, 2.5e7);
    FNetWriter Writer;
    VNNetCodec::Write(Writer, *Where, Quantized, &Value, References);
    EXPECT_LT(Writer.Num(), 3u * sizeof(double));
    FVector Read;
    FNetReader Reader(Writer.GetData());
    ASSERT_TRUE(VNNetCodec::Read(Reader, *Where, Quantized, &Read, References));
    // 10.4 rounds to 10, and the half in -10.5 goes to -10: rounding halves away from zero, as
    // std::round does, would give -11.
    EXPECT_EQ(Read, FVector(10.0, -10.0, 2.5e7));

    Value = FVector(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e300);
    Writer.Reset();
    VNNetCodec::Write(Writer, *Where, Quantized, &Value, References);
    FNetReader Guarded(Writer.GetData());
    ASSERT_TRUE(VNNetCodec::Read(Guarded, *Where, Quantized, &Read, References));
    EXPECT_EQ(Read.X, 0.0);
    EXPECT_EQ(Read.Y, 0.0);
    // 1.0e300 is finite, so it is clamped to 1.0e15 and not zeroed; converted unclamped it would
    // overflow a 64-bit integer.
    EXPECT_EQ(Read.Z, 1.0e15);

    EXPECT_EQ(VNNetCodec::CompressAxis(-90.0), VNNetCodec::CompressAxis(270.0));
    // A turn has 65536 steps, so one step, about 0.0055 degrees, is the error allowed.
    EXPECT_NEAR(VNNetCodec::DecompressAxis(VNNetCodec::CompressAxis(123.4)), 123.4, 360.0 / 65536.0);
    EXPECT_EQ(VNNetCodec::CompressAxis(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(NetCodec, ValuesAPeerShouldNeverSendAreRefused)
{
    struct FCase
    {
        const char* Field;
        std::vector<uint8> Wire;
    };
    FNetWriter LongText;
    LongText.WriteString(std::string(VNNetLimits::DefaultMaxStringBytes + 1, 'x'));
    FNetWriter ManyEntries;
    ManyEntries.WriteVarUInt(VNNetLimits::DefaultMaxArrayNum + 1);
    // Nothing on the wire names the kind, so the field read decides what the bytes mean. Fixed
    // widths go low byte first: 00 00 C0 7F is 0x7FC00000. Entries with {3, 0} claims three
    // entries with one byte left, and an entry takes at least one.
    const FCase Cases[] = {
        {"bFlag", Bytes({2})},
        {"Signed", Bytes({0x80, 0x80, 0x80, 0x80, 0x10})},        // 2^32: past int32
        {"Single", Bytes({0x00, 0x00, 0xC0, 0x7F})},              // NaN
        {"Precise", Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x7F})},       // infinity
        {"Precise", Bytes({0, 0, 0, 0})},                         // cut short
        {"Mood", Bytes({4})},                                     // past the end marker (3)
        {"Text", LongText.GetData()},                             // over the limit: refused unread
        {"Text", Bytes({5, 'a', 'b'})},                           // longer than what is left
        {"Entries", Bytes({3, 0})},                               // more entries than bytes
        {"Entries", ManyEntries.GetData()},
        {"Target", Bytes({9})},                                   // no such object
    };
    FListReferences References;
    // One entry, even a null one, makes 1 the highest index accepted, so the 9 above is out of
    // range.
    References.Known = {nullptr};
    UNetTestValues* Target = NewObject<UNetTestValues>();
    for (const FCase& Case : Cases)
    {
        const FProperty* Property = UNetTestValues::StaticClass()->FindProperty(Case.Field);
        FNetReader Reader(Case.Wire);
        void* Into = Property->ContainerPtrToValuePtr(Target);
        EXPECT_FALSE(VNNetCodec::Read(Reader, *Property, FNetValueOptions(), Into, References)) << Case.Field;
        // Returning false is not enough: the reader must stay in its error state, so that later
        // reads from the same packet fail as well.
        EXPECT_TRUE(Reader.IsError()) << Case.Field;
    }
    // The end marker itself may travel: the game may hold it.
    const FProperty* Mood = UNetTestValues::StaticClass()->FindProperty("Mood");
    const std::vector<uint8> Marker = Bytes({3});
    FNetReader Reader(Marker);
    EXPECT_TRUE(VNNetCodec::Read(Reader, *Mood, FNetValueOptions(), &Target->Mood, References));
    Target->DestroyObject();
}

TEST(NetCodec, ReferencesAreFoundInsideStructsAndArrays)
{
    const UClass* Class = UNetTestValues::StaticClass();
    EXPECT_TRUE(VNNetCodec::HasObjectReferences(*Class->FindProperty("Targets")));
    EXPECT_TRUE(VNNetCodec::HasObjectReferences(*Class->FindProperty("WeakTarget")));
    // An array of structs is searched down to the struct's fields; FNetTestEntry has a string, a
    // number and floats, so nothing is found.
    EXPECT_FALSE(VNNetCodec::HasObjectReferences(*Class->FindProperty("Entries")));

    UNetTestTarget* Thing = NewObject<UNetTestTarget>();
    UNetTestValues* Values = NewObject<UNetTestValues>();
    Values->Targets = {Thing, nullptr, Thing};
    int Seen = 0;
    const FProperty* Targets = Class->FindProperty("Targets");
    // The visitor is handed the element's property and a pointer to the element itself, so setting
    // null through Slot changes the array in place.
    VNNetCodec::VisitReferences(*Targets, &Values->Targets, [&](const FProperty& Reference, void* Slot) {
        if (Reference.GetObjectValue(Slot) == Thing)
        {
            ++Seen;
            Reference.SetObjectValue(Slot, nullptr);
        }
    });
    EXPECT_EQ(Seen, 2);
    EXPECT_EQ(Values->Targets, (TArray<UNetTestTarget*>{nullptr, nullptr, nullptr}));
    Values->DestroyObject();
    Thing->DestroyObject();
}
