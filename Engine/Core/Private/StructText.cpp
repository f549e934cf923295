/*
 * Reads a nested text value into a tree of FTextValue and writes scalars in a form the reader
 * takes back. A value is a parenthesised group of comma-separated items with optional keys, a
 * quoted string or a bare scalar. Parse refuses oversized text and NULs, then runs one
 * FStructTextReader, whose ReadValue and ReadGroup call each other for nested groups. A failing
 * step records its message through Fail and returns false, and each caller passes that straight
 * up, so the first error is the one reported.
 */
#include "Core/StructText.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <algorithm>

const FTextValue* FTextValue::FindItem(std::string_view Key) const
{
    for (const FItem& Item : Items)
    {
        // Positional items have an empty key and are skipped, so looking up an empty Key finds
        // nothing. With duplicate keys the first item wins.
        if (!Item.Key.empty() && VNString::EqualsIgnoreCase(Item.Key, Key))
        {
            return &Item.Value;
        }
    }
    return nullptr;
}

bool FTextValue::IsPositionalGroup() const
{
    // An empty group counts as positional, because all_of is true for an empty range; a scalar
    // does not.
    return bGroup && std::all_of(Items.begin(), Items.end(), [](const FItem& Item) { return Item.Key.empty(); });
}

namespace
{
bool IsKeyChar(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

// Recursive-descent reader over one text; Pos only moves forward.
class FStructTextReader
{
public:
    explicit FStructTextReader(std::string_view InText) : Text(InText) {}

    bool ReadWhole(FTextValue& Out)
    {
        if (!ReadValue(Out, 0))
        {
            return false;
        }
        SkipBlanks();
        if (Pos != Text.size())
        {
            return Fail("unexpected text after the value");
        }
        return true;
    }

    std::string Error;

private:
    std::string_view Text;
    size_t Pos = 0;

    bool Fail(const char* Reason)
    {
        // Pos counts from 0 and the message from 1. Pos is where reading stopped, which for an
        // unterminated string is the end of the text.
        Error = VNPrintf("Struct text: %s at character %zu", Reason, Pos + 1);
        return false;
    }

    void SkipBlanks()
    {
        while (Pos < Text.size() && VNString::IsWhiteSpace(Text[Pos]))
        {
            ++Pos;
        }
    }

    bool ReadValue(FTextValue& Out, int Depth)
    {
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == '(')
        {
            // Only an opening parenthesis adds to the depth; ReadGroup hands its own depth
            // unchanged to its items.
            return ReadGroup(Out, Depth + 1);
        }
        if (Pos < Text.size() && Text[Pos] == '"')
        {
            return ReadQuoted(Out);
        }
        return ReadBare(Out);
    }

    bool ReadGroup(FTextValue& Out, int Depth)
    {
        // Each level of nesting uses stack for the recursion, so this limit keeps a long run of
        // '(' from exhausting it.
        if (Depth > VNStructText::MaxDepth)
        {
            return Fail("nesting is too deep");
        }
        Out.bGroup = true;
        ++Pos; // '('
        SkipBlanks();
        // Only a ')' right after the '(' makes an empty group. After a comma another item is
        // always read, so "(a,)" holds two items, the second an empty scalar.
        if (Pos < Text.size() && Text[Pos] == ')')
        {
            ++Pos;
            return true;
        }
        while (true)
        {
            FTextValue::FItem Item;
            ReadOptionalKey(Item.Key);
            if (!ReadValue(Item.Value, Depth))
            {
                return false;
            }
            Out.Items.push_back(std::move(Item));
            SkipBlanks();
            if (Pos >= Text.size())
            {
                return Fail("missing ')'");
            }
            if (Text[Pos] == ')')
            {
                ++Pos;
                return true;
            }
            if (Text[Pos] != ',')
            {
                return Fail("expected ',' or ')'");
            }
            ++Pos;
        }
    }

    // A key is an identifier directly followed (blanks allowed) by '='.
    void ReadOptionalKey(std::string& OutKey)
    {
        SkipBlanks();
        // End and Equals look ahead while Pos stays at the start of the word. Only a '=' makes it
        // a key: "(Size = 5)" gives the key "Size" and leaves Pos after the '=', while in "(Size)"
        // the same word is read again as a bare value.
        size_t End = Pos;
        while (End < Text.size() && IsKeyChar(Text[End]))
        {
            ++End;
        }
        size_t Equals = End;
        while (Equals < Text.size() && VNString::IsWhiteSpace(Text[Equals]))
        {
            ++Equals;
        }
        if (End > Pos && Equals < Text.size() && Text[Equals] == '=')
        {
            OutKey.assign(Text.substr(Pos, End - Pos));
            Pos = Equals + 1;
        }
    }

    bool ReadQuoted(FTextValue& Out)
    {
        Out.bQuoted = true;
        ++Pos; // opening quote
        while (Pos < Text.size())
        {
            const char C = Text[Pos++];
            if (C == '"')
            {
                return true;
            }
            if (C != '\\')
            {
                Out.Scalar.push_back(C);
                continue;
            }
            // A backslash as the very last character has nothing to escape, so it ends in the
            // unterminated error below.
            if (Pos >= Text.size())
            {
                break;
            }
            const char Escaped = Text[Pos++];
            switch (Escaped)
            {
            case 'n': Out.Scalar.push_back('\n'); break;
            case 'r': Out.Scalar.push_back('\r'); break;
            case 't': Out.Scalar.push_back('\t'); break;
            default: Out.Scalar.push_back(Escaped); break;
            }
        }
        return Fail("unterminated quoted string");
    }

    bool ReadBare(FTextValue& Out)
    {
        const size_t Start = Pos;
        // Blanks do not end a bare value; those inside are kept and the outer ones trimmed, so "(a
        // b , c)" gives "a b" and "c". Outside a group, a ',' or ')' also stops here and ReadWhole
        // then reports it as trailing text.
        while (Pos < Text.size() && Text[Pos] != ',' && Text[Pos] != ')' && Text[Pos] != '(' && Text[Pos] != '"' &&
               Text[Pos] != '=')
        {
            ++Pos;
        }
        if (Pos < Text.size() && (Text[Pos] == '(' || Text[Pos] == '"' || Text[Pos] == '='))
        {
            return Fail("unexpected character in a bare value");
        }
        Out.Scalar = VNString::Trim(Text.substr(Start, Pos - Start));
        return true;
    }
};
} // namespace

namespace VNStructText
{
bool Parse(std::string_view Text, FTextValue& Out, std::string& OutError)
{
    Out = FTextValue();
    if (Text.size() > MaxTextBytes)
    {
        OutError = "Struct text: the text is too long";
        return false;
    }
    if (Text.find('\0') != std::string_view::npos)
    {
        OutError = "Struct text: the text holds a NUL character";
        return false;
    }
    FStructTextReader Reader(Text);
    if (!Reader.ReadWhole(Out))
    {
        OutError = Reader.Error;
        // Drops the items read before the error, so a failed parse leaves an empty value and not
        // half a tree.
        Out = FTextValue();
        return false;
    }
    return true;
}

// Escapes just what ReadQuoted turns back, so quoting and then parsing returns the same text,
// provided it has no NUL and fits the size limit.
std::string Quote(std::string_view Text)
{
    std::string Out = "\"";
    for (char C : Text)
    {
        switch (C)
        {
        case '"': Out += "\\\""; break;
        case '\\': Out += "\\\\"; break;
        case '\n': Out += "\\n"; break;
        case '\r': Out += "\\r"; break;
        case '\t': Out += "\\t"; break;
        default: Out.push_back(C); break;
        }
    }
    Out.push_back('"');
    return Out;
}

std::string QuoteIfNeeded(std::string_view Text)
{
    // None of these characters can end a bare value or be trimmed from it. Empty text is quoted so
    // that it stays visible as "".
    const bool bSafe = !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char C) {
        return IsKeyChar(C) || C == '.' || C == '/' || C == '-' || C == '+' || C == ':';
    });
    return bSafe ? std::string(Text) : Quote(Text);
}
} // namespace VNStructText
