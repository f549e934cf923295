/*
 * Turns player names into ids made of letters, digits, hyphens and underscores, and checks or
 * cleans ids that come from elsewhere. ForName escapes a name piece by piece and, if the result is
 * too long, cuts it between pieces and adds a hash of the whole name. Guests get ids of a form
 * that no escaped name takes.
 */
#include "Vorna/Persistence/VNPlayerIds.h"

#include "Core/Format.h"
#include "Core/Utf16.h"

#include <cstdint>
#include <vector>

namespace Vorna::PlayerIds
{
namespace
{
bool IsKeptAsIs(char32_t C)
{
    // The underscore is left out because it marks escapes: a literal one becomes _5f_ and can't
    // pass for the start of an escape.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-';
}

// FNV-1a over the name's bytes: a cut id still tells names apart that share their beginning.
uint64_t HashOf(std::string_view Name)
{
    uint64_t Hash = 14695981039346656037ull;
    for (char C : Name)
    {
        // Without the cast a signed char above 0x7F would be sign-extended and change the hash
        // from platform to platform.
        Hash = (Hash ^ static_cast<unsigned char>(C)) * 1099511628211ull;
    }
    return Hash;
}

// One piece per code point, so a cut never splits an escape.
std::string EncodeOne(char32_t C)
{
    return IsKeptAsIs(C) ? std::string(1, static_cast<char>(C)) : VNPrintf("_%x_", static_cast<unsigned>(C));
}
} // namespace

bool IsUsableAsFileName(std::string_view Id)
{
    if (Id.empty() || Id == "." || Id == ".." || Id.size() > MaxBytes || !VNUtf16::IsValidUtf8(Id))
    {
        return false;
    }
    for (char C : Id)
    {
        const unsigned char Byte = static_cast<unsigned char>(C);
        if (Byte < 0x20 || Byte == 0x7F || C == '/' || C == '\\' || C == ':')
        {
            return false;
        }
    }
    return true;
}

std::string ForLog(std::string_view Id)
{
    // The cut at 64 bytes may split a character, so the cleaning has to come after it.
    std::string Out = VNUtf16::SanitizeUtf8(Id.substr(0, 64));
    for (char& C : Out)
    {
        const unsigned char Byte = static_cast<unsigned char>(C);
        if (Byte < 0x20 || Byte == 0x7F)
        {
            C = '?';
        }
    }
    return Out;
}

std::string ForName(std::string_view Name)
{
    if (Name.empty())
    {
        return "Player";
    }
    std::string Whole;
    std::vector<size_t> PieceEnds;
    for (size_t Pos = 0; Pos < Name.size();)
    {
        const VNUtf16::FDecodedCodePoint Decoded = VNUtf16::DecodeUtf8At(Name, Pos);
        // A byte that is no UTF-8 is kept apart by its own value, never merged with U+FFFD.
        Whole += Decoded.bValid ? EncodeOne(Decoded.CodePoint)
                                : VNPrintf("_x%02x_", static_cast<unsigned char>(Name[Pos]));
        PieceEnds.push_back(Whole.size());
        Pos += Decoded.bValid ? Decoded.ByteCount : 1;
    }
    if (Whole.size() <= MaxNameIdLength)
    {
        return Whole;
    }
    const std::string Tail = VNPrintf("_h%016llx", static_cast<unsigned long long>(HashOf(Name)));
    size_t Keep = 0;
    for (size_t End : PieceEnds)
    {
        // The tail is always 18 characters, so Keep ends at the last whole piece that leaves room
        // for it.
        if (End + Tail.size() > MaxNameIdLength)
        {
            break;
        }
        Keep = End;
    }
    return Whole.substr(0, Keep) + Tail;
}

std::string ForGuest(int32_t EnginePlayerId)
{
    // The g after the underscore is no hex digit, so no escape starts this way.
    return "_guest-" + std::to_string(EnginePlayerId);
}
} // namespace Vorna::PlayerIds
