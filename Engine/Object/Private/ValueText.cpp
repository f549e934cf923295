/*
 * Turns settings text into typed values and typed values back into text. Import overloads read an
 * already parsed FTextValue, which is either a scalar or a group of keyed items: simple types go
 * through the scalar helpers, while vectors, rotators and colours go through ImportMembers. Every
 * Import overload returns false with a sentence in OutError when the text does not fit, and writes
 * Out only on success, so a failed read leaves the old value standing. Export overloads write the
 * matching form, with groups spelled as "(X=1,Y=2.5,Z=0)".
 */
#include "Object/ValueText.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace VNValueText
{
namespace
{
// What completes the message, so callers pass a phrase such as "a whole number". OutError is
// touched only on failure.
bool NeedScalar(const FTextValue& Text, const char* What, std::string& OutError)
{
    if (Text.bGroup)
    {
        OutError = VNPrintf("expected %s, found a group", What);
        return false;
    }
    return true;
}

// All of the scalar as a number: blanks around it and one leading '+' allowed, nothing else.
template <class T>
bool ReadNumberText(std::string_view Scalar, T& Out)
{
    std::string_view Digits = VNString::TrimView(Scalar);
    if (!Digits.empty() && Digits.front() == '+')
    {
        Digits.remove_prefix(1);
    }
    // from_chars skips no leading blanks and rejects a '+', hence the trimming above.
    const auto Result = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Out);
    // The end pointer must reach the end of the text: "12abc" stops after "12" and fails, as does
    // "1.5" when T is an integer. Empty or blank text fails too.
    return !Digits.empty() && Result.ec == std::errc() && Result.ptr == Digits.data() + Digits.size();
}

bool ParseDouble(const FTextValue& Text, double& Out, std::string& OutError)
{
    if (!NeedScalar(Text, "a number", OutError))
    {
        return false;
    }
    double Value = 0.0;
    // from_chars accepts "inf" and "nan" for floating types; the finite check turns them away, so
    // later range comparisons never meet a NaN.
    if (!ReadNumberText(Text.Scalar, Value) || !std::isfinite(Value))
    {
        OutError = VNPrintf("'%s' is not a number", Text.Scalar.c_str());
        return false;
    }
    Out = Value;
    return true;
}

// Parses at full 64-bit width and then applies the inclusive range, so "300" read for a uint8
// reports "out of range (0 to 255)" instead of wrapping to 44.
bool ParseWhole(const FTextValue& Text, int64 Min, int64 Max, int64& Out, std::string& OutError)
{
    if (!NeedScalar(Text, "a whole number", OutError))
    {
        return false;
    }
    int64 Value = 0;
    if (!ReadNumberText(Text.Scalar, Value))
    {
        OutError = VNPrintf("'%s' is not a whole number", Text.Scalar.c_str());
        return false;
    }
    if (Value < Min || Value > Max)
    {
        OutError = VNPrintf("'%s' is out of range (%lld to %lld)", Text.Scalar.c_str(), static_cast<long long>(Min),
                            static_cast<long long>(Max));
        return false;
    }
    Out = Value;
    return true;
}

// Reads the named members of a group into doubles; members left out keep their values.
bool ImportMembers(const FTextValue& Text, const char* TypeName, std::initializer_list<std::pair<const char*, double*>> Members,
                   std::string& OutError)
{
    if (!Text.bGroup)
    {
        OutError = VNPrintf("expected %s as (...), found '%s'", TypeName, Text.Scalar.c_str());
        return false;
    }
    // Room for four members, the most that the callers below pass. A type with more needs a larger
    // array, since the loops do not check Index against it.
    double Values[4] = {};
    size_t Index = 0;
    for (const auto& Member : Members)
    {
        // Starting from the current values is what lets members left out of the text be written
        // back unchanged.
        Values[Index++] = *Member.second;
    }
    // Items may come in any order. If a key is repeated, the later one overwrites the earlier. An
    // empty group succeeds and changes nothing.
    for (const FTextValue::FItem& Item : Text.Items)
    {
        Index = 0;
        bool bKnown = false;
        for (const auto& Member : Members)
        {
            if (VNString::EqualsIgnoreCase(Item.Key, Member.first))
            {
                bKnown = true;
                if (!ParseDouble(Item.Value, Values[Index], OutError))
                {
                    // Puts the place in front of the inner message, giving for example "FVector.X:
                    // 'abc' is not a number".
                    OutError = VNPrintf("%s.%s: %s", TypeName, Member.first, OutError.c_str());
                    return false;
                }
            }
            // Advances on a match as well, keeping Index in step with the member being compared.
            ++Index;
        }
        if (!bKnown)
        {
            OutError = VNPrintf("%s has no member '%s'", TypeName, Item.Key.c_str());
            return false;
        }
    }
    // The targets are written only after every item has been accepted, so an error in the last
    // item cannot leave a half-changed value.
    Index = 0;
    for (const auto& Member : Members)
    {
        *Member.second = Values[Index++];
    }
    return true;
}
} // namespace

bool Import(const FTextValue& Text, bool& Out, std::string& OutError)
{
    if (!NeedScalar(Text, "true or false", OutError))
    {
        return false;
    }
    const std::string_view Word = VNString::TrimView(Text.Scalar);
    for (const char* Yes : {"true", "yes", "on", "1"})
    {
        if (VNString::EqualsIgnoreCase(Word, Yes))
        {
            Out = true;
            return true;
        }
    }
    for (const char* No : {"false", "no", "off", "0"})
    {
        if (VNString::EqualsIgnoreCase(Word, No))
        {
            Out = false;
            return true;
        }
    }
    OutError = VNPrintf("'%s' is not true or false", Text.Scalar.c_str());
    return false;
}

bool Import(const FTextValue& Text, int32& Out, std::string& OutError)
{
    int64 Value = 0;
    if (!ParseWhole(Text, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max(), Value, OutError))
    {
        return false;
    }
    // ParseWhole has already confined Value to the int32 range, so the cast loses nothing.
    Out = static_cast<int32>(Value);
    return true;
}

bool Import(const FTextValue& Text, uint8& Out, std::string& OutError)
{
    int64 Value = 0;
    if (!ParseWhole(Text, 0, 255, Value, OutError))
    {
        return false;
    }
    Out = static_cast<uint8>(Value);
    return true;
}

bool Import(const FTextValue& Text, float& Out, std::string& OutError)
{
    double Value = 0.0;
    if (!ParseDouble(Text, Value, OutError))
    {
        return false;
    }
    // "1e39" is finite as a double but beyond the largest float, about 3.4e38, so it is refused
    // here.
    if (std::fabs(Value) > static_cast<double>(std::numeric_limits<float>::max()))
    {
        OutError = VNPrintf("'%s' is too large for a float", Text.Scalar.c_str());
        return false;
    }
    // Read as float directly so the nearest float is chosen (no double rounding).
    std::string_view Digits = VNString::TrimView(Text.Scalar);
    if (!Digits.empty() && Digits.front() == '+')
    {
        Digits.remove_prefix(1);
    }
    // The zero matters: for a number too small for a float, such as "1e-50", from_chars reports an
    // error and leaves Single as it was, so the result is 0.
    float Single = 0.0f;
    std::from_chars(Digits.data(), Digits.data() + Digits.size(), Single);
    Out = Single;
    return true;
}

bool Import(const FTextValue& Text, double& Out, std::string& OutError)
{
    return ParseDouble(Text, Out, OutError);
}

bool Import(const FTextValue& Text, std::string& Out, std::string& OutError)
{
    if (!NeedScalar(Text, "text", OutError))
    {
        return false;
    }
    // Taken exactly as it stands: blanks at the ends are kept, unlike in numbers and booleans.
    Out = Text.Scalar;
    return true;
}

bool Import(const FTextValue& Text, FName& Out, std::string& OutError)
{
    if (!NeedScalar(Text, "a name", OutError))
    {
        return false;
    }
    Out = FName(Text.Scalar);
    return true;
}

bool Import(const FTextValue& Text, FVector& Out, std::string& OutError)
{
    return ImportMembers(Text, "FVector", {{"X", &Out.X}, {"Y", &Out.Y}, {"Z", &Out.Z}}, OutError);
}

bool Import(const FTextValue& Text, FRotator& Out, std::string& OutError)
{
    return ImportMembers(Text, "FRotator", {{"Pitch", &Out.Pitch}, {"Yaw", &Out.Yaw}, {"Roll", &Out.Roll}}, OutError);
}

bool Import(const FTextValue& Text, FLinearColor& Out, std::string& OutError)
{
    // ImportMembers works through double pointers, so the float channels pass through locals
    // seeded with the current colour; a channel left out keeps its value.
    double R = Out.R, G = Out.G, B = Out.B, A = Out.A;
    if (!ImportMembers(Text, "FLinearColor", {{"R", &R}, {"G", &G}, {"B", &B}, {"A", &A}}, OutError))
    {
        return false;
    }
    Out = FLinearColor(static_cast<float>(R), static_cast<float>(G), static_cast<float>(B), static_cast<float>(A));
    return true;
}

bool Import(const FTextValue& Text, FColor& Out, std::string& OutError)
{
    double Channels[4] = {double(Out.R), double(Out.G), double(Out.B), double(Out.A)};
    if (!ImportMembers(Text, "FColor", {{"R", &Channels[0]}, {"G", &Channels[1]}, {"B", &Channels[2]}, {"A", &Channels[3]}},
                       OutError))
    {
        return false;
    }
    for (double Channel : Channels)
    {
        // Refuses "-1", "256" and "127.5" alike. Checking before the casts below keeps a channel
        // from being truncated or wrapped.
        if (Channel < 0.0 || Channel > 255.0 || Channel != std::floor(Channel))
        {
            OutError = "FColor channels are whole numbers from 0 to 255";
            return false;
        }
    }
    Out = FColor(static_cast<uint8>(Channels[0]), static_cast<uint8>(Channels[1]), static_cast<uint8>(Channels[2]),
                 static_cast<uint8>(Channels[3]));
    return true;
}

bool Import(const FTextValue& Text, FSoftObjectPath& Out, std::string& OutError)
{
    if (!NeedScalar(Text, "an asset path", OutError))
    {
        return false;
    }
    // Unquoted None, in any case, means no asset and gives an empty path; quoted "None" is kept as
    // literal text.
    Out.Path = (VNString::EqualsIgnoreCase(Text.Scalar, "None") && !Text.bQuoted) ? std::string() : Text.Scalar;
    return true;
}

std::string ShortestFloat(float Value)
{
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    return std::string(Buffer, Result.ptr);
}

std::string ShortestDouble(double Value)
{
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    return std::string(Buffer, Result.ptr);
}

std::string Export(bool Value)
{
    return Value ? "True" : "False";
}

std::string Export(int32 Value)
{
    return std::to_string(Value);
}

std::string Export(uint8 Value)
{
    // The uint8 is promoted to int, so 65 is written as "65" and not as the letter 'A'.
    return std::to_string(Value);
}

std::string Export(float Value)
{
    return ShortestFloat(Value);
}

std::string Export(double Value)
{
    return ShortestDouble(Value);
}

std::string Export(const std::string& Value)
{
    // Quoted whatever it contains, while names and asset paths are quoted only if needed.
    return VNStructText::Quote(Value);
}

std::string Export(const FName& Value)
{
    return VNStructText::QuoteIfNeeded(Value.ToString());
}

std::string Export(const FVector& Value)
{
    return "(X=" + ShortestDouble(Value.X) + ",Y=" + ShortestDouble(Value.Y) + ",Z=" + ShortestDouble(Value.Z) + ")";
}

std::string Export(const FRotator& Value)
{
    return "(Pitch=" + ShortestDouble(Value.Pitch) + ",Yaw=" + ShortestDouble(Value.Yaw) + ",Roll=" +
           ShortestDouble(Value.Roll) + ")";
}

std::string Export(const FLinearColor& Value)
{
    // Channels are floats, so they use ShortestFloat to avoid the extra digits of a widened value.
    return "(R=" + ShortestFloat(Value.R) + ",G=" + ShortestFloat(Value.G) + ",B=" + ShortestFloat(Value.B) +
           ",A=" + ShortestFloat(Value.A) + ")";
}

std::string Export(const FColor& Value)
{
    return VNPrintf("(R=%d,G=%d,B=%d,A=%d)", Value.R, Value.G, Value.B, Value.A);
}

std::string Export(const FSoftObjectPath& Value)
{
    // A null path is written as the bare word that the FSoftObjectPath import turns back into an
    // empty path.
    return Value.IsNull() ? std::string("None") : VNStructText::QuoteIfNeeded(Value.Path);
}
} // namespace VNValueText
