/*
 * Reads numbers from text through two scanners, ScanInteger and ScanDecimal, which report the
 * value, where it ended, and whether it had digits or overflowed. The Atoi and Atof family skips
 * leading white space and takes the value as it comes: text after the number is ignored, no digits
 * give 0 and large values saturate. The LexTryParse functions trim both ends, insist that the
 * whole text is one number in range, and write Out only on success.
 */
#include "Core/CString.h"

#include "Core/StringUtil.h"

#include <cfloat>
#include <charconv>
#include <limits>

namespace
{
struct FScannedInteger
{
    bool bHasDigits = false;
    bool bOverflow = false;
    int64 Value = 0;
    // Index just past the number, or past the sign when no digits follow; the strict parsers
    // compare it with the text's length.
    size_t End = 0;
};

struct FScannedDecimal
{
    bool bHasDigits = false;
    bool bOverflow = false;
    double Value = 0.0;
    size_t End = 0;
};

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

size_t SkipWhiteSpace(std::string_view Text)
{
    size_t Pos = 0;
    while (Pos < Text.size() && VNString::IsWhiteSpace(Text[Pos]))
    {
        ++Pos;
    }
    return Pos;
}

// Takes one sign at most and moves Pos past it, so "+-5" is left with no digits.
bool ReadSign(std::string_view Text, size_t& Pos)
{
    if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-'))
    {
        return Text[Pos++] == '-';
    }
    return false;
}

size_t SkipDigits(std::string_view Text, size_t Pos)
{
    while (Pos < Text.size() && IsDigit(Text[Pos]))
    {
        ++Pos;
    }
    return Pos;
}

// Sign and digits from Pos; the magnitude saturates at the int64 limits.
FScannedInteger ScanInteger(std::string_view Text, size_t Pos)
{
    FScannedInteger Result;
    const bool bNegative = ReadSign(Text, Pos);
    // The negative side reaches one further: 2^63 against 2^63 - 1.
    const uint64 Limit = bNegative ? uint64(std::numeric_limits<int64>::max()) + 1 : uint64(std::numeric_limits<int64>::max());
    uint64 Magnitude = 0;
    for (; Pos < Text.size() && IsDigit(Text[Pos]); ++Pos)
    {
        Result.bHasDigits = true;
        const uint64 Digit = uint64(Text[Pos] - '0');
        // Tested before multiplying so that Magnitude never passes Limit. With 922337203685477580
        // read and an 8 next, the positive bound is (Limit - 8) / 10 = 922337203685477579, which
        // is an overflow; the negative bound is one higher and the number fits.
        if (Result.bOverflow || Magnitude > (Limit - Digit) / 10)
        {
            Result.bOverflow = true;
            Magnitude = Limit;
            // Digits are still consumed after an overflow so that End lies past the whole number.
            continue;
        }
        Magnitude = Magnitude * 10 + Digit;
    }
    Result.End = Pos;
    if (!Result.bHasDigits)
    {
        return Result;
    }
    // A magnitude of 2^63 has no positive int64 to negate, so the minimum is returned directly.
    Result.Value = bNegative ? (Magnitude == Limit ? std::numeric_limits<int64>::min() : -int64(Magnitude)) : int64(Magnitude);
    return Result;
}

int32 ClampToInt32(int64 Value, bool& bOutClamped)
{
    bOutClamped = Value > std::numeric_limits<int32>::max() || Value < std::numeric_limits<int32>::min();
    if (Value > std::numeric_limits<int32>::max())
    {
        return std::numeric_limits<int32>::max();
    }
    if (Value < std::numeric_limits<int32>::min())
    {
        return std::numeric_limits<int32>::min();
    }
    return int32(Value);
}

// Decimal power of the leading significant digit of Digits ("123.4e5" gives 7),
// used only to tell overflow from underflow once the conversion says "out of range".
int64 LeadingDecimalPower(std::string_view Digits)
{
    const size_t Point = Digits.find('.');
    const size_t MantissaEnd = Digits.find_first_of("eE");
    const std::string_view Mantissa = Digits.substr(0, MantissaEnd);
    const size_t IntegerDigits = Point == std::string_view::npos ? Mantissa.size() : Point;
    const size_t FirstSignificant = Mantissa.find_first_of("123456789");
    int64 Power = 0;
    if (FirstSignificant != std::string_view::npos)
    {
        // The point takes up an index of its own, which makes the fraction case come out right: in
        // "0.001" the 1 is at index 4 and IntegerDigits is 1, giving -3. In "123.4" the first
        // digit gives 3 - 0 - 1 = 2.
        Power = FirstSignificant < IntegerDigits ? int64(IntegerDigits - FirstSignificant) - 1 : int64(IntegerDigits) - int64(FirstSignificant);
    }
    if (MantissaEnd != std::string_view::npos)
    {
        // The mantissa part is bounded by the text length; a saturated exponent
        // is cut to half the range so the sum cannot overflow.
        constexpr int64 Bound = std::numeric_limits<int64>::max() / 2;
        const int64 Exponent = ScanInteger(Digits, MantissaEnd + 1).Value;
        Power += Exponent > Bound ? Bound : (Exponent < -Bound ? -Bound : Exponent);
    }
    return Power;
}

// [sign] digits [. digits] [e [sign] digits] from Pos; at least one mantissa
// digit. An exponent mark without digits is not part of the number.
FScannedDecimal ScanDecimal(std::string_view Text, size_t Pos)
{
    FScannedDecimal Result;
    const bool bNegative = ReadSign(Text, Pos);
    const size_t Start = Pos;
    size_t End = SkipDigits(Text, Pos);
    bool bDigits = End > Start;
    if (End < Text.size() && Text[End] == '.')
    {
        const size_t FractionEnd = SkipDigits(Text, End + 1);
        // Digits on either side of the point are enough: "5." and ".5" are numbers, "." is not.
        bDigits = bDigits || FractionEnd > End + 1;
        End = FractionEnd;
    }
    if (!bDigits)
    {
        Result.End = Pos;
        return Result;
    }
    if (End < Text.size() && (Text[End] == 'e' || Text[End] == 'E'))
    {
        // A trial position: End moves only if exponent digits follow, so "2e+" ends right after
        // the 2.
        size_t ExponentStart = End + 1;
        ReadSign(Text, ExponentStart);
        const size_t ExponentEnd = SkipDigits(Text, ExponentStart);
        if (ExponentEnd > ExponentStart)
        {
            End = ExponentEnd;
        }
    }
    Result.bHasDigits = true;
    Result.End = End;

    // The sign is left out because from_chars does not accept a plus; it is put back on the result
    // below.
    const std::string_view Digits = Text.substr(Start, End - Start);
    double Magnitude = 0.0;
    const std::from_chars_result Converted = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Magnitude, std::chars_format::general);
    if (Converted.ec == std::errc::result_out_of_range)
    {
        // from_chars does not say which way the range was left. 1e400 has power 400 and becomes
        // DBL_MAX with the overflow flag; 1e-400 becomes 0 without it, so LexTryParseDouble
        // accepts it as zero.
        Result.bOverflow = LeadingDecimalPower(Digits) > 0;
        Magnitude = Result.bOverflow ? DBL_MAX : 0.0;
    }
    else if (Converted.ec != std::errc())
    {
        Magnitude = 0.0;
    }
    Result.Value = bNegative ? -Magnitude : Magnitude;
    return Result;
}

std::string_view ViewOf(const char* Text)
{
    // Building a string_view from a null pointer is undefined, so null reads as empty text and the
    // callers return 0.
    return Text ? std::string_view(Text) : std::string_view();
}
} // namespace

int32 FCString::Atoi(const char* Text)
{
    return Atoi(ViewOf(Text));
}

int32 FCString::Atoi(std::string_view Text)
{
    bool bClamped = false;
    // The clamp flag is ignored here: "9999999999" gives 2147483647. LexTryParseInt32 refuses the
    // same text.
    return ClampToInt32(Atoi64(Text), bClamped);
}

int64 FCString::Atoi64(const char* Text)
{
    return Atoi64(ViewOf(Text));
}

int64 FCString::Atoi64(std::string_view Text)
{
    return ScanInteger(Text, SkipWhiteSpace(Text)).Value;
}

double FCString::Atof(const char* Text)
{
    return Atof(ViewOf(Text));
}

double FCString::Atof(std::string_view Text)
{
    return ScanDecimal(Text, SkipWhiteSpace(Text)).Value;
}

bool LexTryParseInt64(std::string_view Text, int64& Out)
{
    const std::string_view Trimmed = VNString::TrimView(Text);
    const FScannedInteger Scanned = ScanInteger(Trimmed, 0);
    // Comparing End with the length refuses trailing text such as "12x", which Atoi64 reads as 12.
    if (!Scanned.bHasDigits || Scanned.bOverflow || Scanned.End != Trimmed.size())
    {
        return false;
    }
    Out = Scanned.Value;
    return true;
}

bool LexTryParseInt32(std::string_view Text, int32& Out)
{
    int64 Wide = 0;
    bool bClamped = false;
    if (!LexTryParseInt64(Text, Wide))
    {
        return false;
    }
    // Narrowed into a local first, so Out keeps its old value when the number fits 64 bits but not
    // 32.
    const int32 Narrow = ClampToInt32(Wide, bClamped);
    if (bClamped)
    {
        return false;
    }
    Out = Narrow;
    return true;
}

bool LexTryParseDouble(std::string_view Text, double& Out)
{
    const std::string_view Trimmed = VNString::TrimView(Text);
    const FScannedDecimal Scanned = ScanDecimal(Trimmed, 0);
    if (!Scanned.bHasDigits || Scanned.bOverflow || Scanned.End != Trimmed.size())
    {
        return false;
    }
    Out = Scanned.Value;
    return true;
}

float ToFloatClamped(double Value)
{
    // Converting a double beyond float's range is undefined, hence the limits first. NaN fails
    // both comparisons and passes through as NaN.
    if (Value > FLT_MAX)
    {
        return FLT_MAX;
    }
    if (Value < -FLT_MAX)
    {
        return -FLT_MAX;
    }
    return float(Value);
}
