/*
 * Checks and normalises names, passwords and ids before they reach the store. Lengths of passwords
 * and character names are counted in code points by CountCharacters, whose -1 for malformed text
 * fails each caller's lower bound, so bad UTF-8 needs no check of its own.
 */
#include "AccountRules.h"

#include <cctype>

namespace
{
bool IsAsciiLetterOrDigit(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}

// Goes through unsigned char because, where char is signed, bytes from 0x80 up would be negative
// and pass for control characters.
bool HasControlCharacter(const std::string& Text)
{
    for (unsigned char C : Text)
    {
        if (C < 0x20 || C == 0x7f)
        {
            return true;
        }
    }
    return false;
}

// Blanks (spaces, tabs, line ends) around dropped, every run between as one space.
std::string Collapsed(const std::string& Text)
{
    std::string Out;
    bool bBlank = false;
    for (char C : Text)
    {
        if (C == ' ' || C == '\t' || C == '\r' || C == '\n')
        {
            // Stays false while nothing is kept, which drops leading blanks; a trailing run sets
            // it but no character follows to write the space. "  Ann   Lee " becomes "Ann Lee".
            bBlank = !Out.empty();
            continue;
        }
        if (bBlank)
        {
            Out += ' ';
            bBlank = false;
        }
        Out += C;
    }
    return Out;
}
} // namespace

int VNAccountRules::CountCharacters(const std::string& Text)
{
    int Count = 0;
    for (size_t I = 0; I < Text.size();)
    {
        const unsigned char Lead = static_cast<unsigned char>(Text[I]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so "é" (C3 A9) takes 2 bytes
        // and counts once. A stray A9 gives 0.
        const size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 0x6 ? 2 : (Lead >> 4) == 0xe ? 3 : (Lead >> 3) == 0x1e ? 4 : 0;
        // The second test stops a sequence cut off at the end from being read past the text.
        if (Length == 0 || I + Length > Text.size())
        {
            return -1;
        }
        for (size_t K = 1; K < Length; ++K)
        {
            if ((static_cast<unsigned char>(Text[I + K]) >> 6) != 0x2)
            {
                return -1;
            }
        }
        I += Length;
        ++Count;
    }
    return Count;
}

std::optional<std::string> VNAccountRules::CheckNewAccount(const std::string& Username, const std::string& Password)
{
    // Bytes serve as characters here, since the loop refuses anything outside ASCII.
    bool bPlain = Username.size() >= 3 && Username.size() <= 24;
    for (char C : Username)
    {
        bPlain = bPlain && IsAsciiLetterOrDigit(C);
    }
    if (!bPlain)
    {
        return "A username is 3 to 24 letters or digits";
    }
    const int Length = CountCharacters(Password);
    // Malformed UTF-8 counts as -1 and is refused here too.
    if (Length < 8)
    {
        return "A password is 8 or more characters";
    }
    if (Length > 128)
    {
        return "A password is at most 128 characters";
    }
    return std::nullopt;
}

std::string VNAccountRules::LoginKey(const std::string& Username)
{
    std::string Key = Username;
    for (char& C : Key)
    {
        // The cast matters: tolower is undefined for negative values other than EOF.
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    }
    return Key;
}

std::optional<std::string> VNAccountRules::CheckCharacterName(const std::string& Name, std::string& Error)
{
    const std::string Kept = Collapsed(Name);
    const int Length = CountCharacters(Kept);
    // Checked after collapsing, so tabs and line ends have already become spaces, and a name of
    // blanks alone has length 0.
    if (Length < 1 || Length > 24 || HasControlCharacter(Kept))
    {
        Error = "A character's name is 1 to 24 characters";
        return std::nullopt;
    }
    return Kept;
}

bool VNAccountRules::IsUsableId(const std::string& Id)
{
    return !Id.empty() && Id.size() <= 128 && CountCharacters(Id) > 0 && !HasControlCharacter(Id);
}
