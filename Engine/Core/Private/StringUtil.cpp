/*
 * Compares, searches, trims, splits and hashes text, treating only the ASCII letters A-Z and a-z
 * as having case; other bytes pass unchanged. The equality, search, prefix and suffix tests all
 * come down to CompareIgnoreCase, which folds each byte with ToLowerAscii. FCaseInsensitiveHash
 * folds with the same function, so texts that compare equal also hash equal, as a hashed container
 * requires. Change the folding there and not in one caller.
 */
#include "Core/StringUtil.h"

namespace VNString
{
char ToLowerAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

static char ToUpperAscii(char C)
{
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

std::string ToLower(std::string_view Text)
{
    std::string Out(Text);
    for (char& C : Out)
    {
        C = ToLowerAscii(C);
    }
    return Out;
}

std::string ToUpper(std::string_view Text)
{
    std::string Out(Text);
    for (char& C : Out)
    {
        C = ToUpperAscii(C);
    }
    return Out;
}

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && CompareIgnoreCase(A, B) == 0;
}

int CompareIgnoreCase(std::string_view A, std::string_view B)
{
    const size_t Count = A.size() < B.size() ? A.size() : B.size();
    for (size_t I = 0; I < Count; ++I)
    {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not the
        // platform's char is signed.
        const unsigned char X = static_cast<unsigned char>(ToLowerAscii(A[I]));
        const unsigned char Y = static_cast<unsigned char>(ToLowerAscii(B[I]));
        if (X != Y)
        {
            return X < Y ? -1 : 1;
        }
    }
    if (A.size() == B.size())
    {
        return 0;
    }
    return A.size() < B.size() ? -1 : 1;
}

size_t FindIgnoreCase(std::string_view Haystack, std::string_view Needle, size_t From)
{
    if (Needle.size() > Haystack.size())
    {
        return std::string_view::npos;
    }
    // A From beyond the last possible start skips the loop and gives npos. An empty Needle matches
    // at From itself as long as From is within Haystack.
    for (size_t I = From; I + Needle.size() <= Haystack.size(); ++I)
    {
        if (CompareIgnoreCase(Haystack.substr(I, Needle.size()), Needle) == 0)
        {
            return I;
        }
    }
    return std::string_view::npos;
}

bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size() && EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix);
}

bool EndsWithIgnoreCase(std::string_view Text, std::string_view Suffix)
{
    return Text.size() >= Suffix.size() && EqualsIgnoreCase(Text.substr(Text.size() - Suffix.size()), Suffix);
}

bool IsWhiteSpace(char C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\v' || C == '\f';
}

// The result points into Text's own characters, so it must not outlive them.
std::string_view TrimView(std::string_view Text)
{
    size_t Begin = 0;
    size_t End = Text.size();
    while (Begin < End && IsWhiteSpace(Text[Begin]))
    {
        ++Begin;
    }
    while (End > Begin && IsWhiteSpace(Text[End - 1]))
    {
        --End;
    }
    return Text.substr(Begin, End - Begin);
}

std::string Trim(std::string_view Text)
{
    return std::string(TrimView(Text));
}

std::vector<std::string> Split(std::string_view Text, std::string_view Delimiters)
{
    std::vector<std::string> Pieces;
    size_t Start = 0;
    for (size_t I = 0; I <= Text.size(); ++I)
    {
        if (I == Text.size() || Delimiters.find(Text[I]) != std::string_view::npos)
        {
            if (I > Start)
            {
                Pieces.emplace_back(Text.substr(Start, I - Start));
            }
            Start = I + 1;
        }
    }
    return Pieces;
}

size_t FCaseInsensitiveHash::operator()(std::string_view Text) const
{
    // FNV-1a over lower-cased bytes.
    size_t Hash = 1469598103934665603ull;
    for (char C : Text)
    {
        // Without the unsigned cast, a byte from 0x80 up could sign-extend and flip the high bits
        // of the hash.
        Hash ^= static_cast<unsigned char>(ToLowerAscii(C));
        Hash *= 1099511628211ull;
    }
    return Hash;
}
} // namespace VNString
