/*
 * Stores ini settings as a list of sections plus an index from name to position, and turns them
 * back into text. Reads find a section and then a key, and the typed getters build on GetString,
 * which builds on GetValue. Writes are checked first, so that text which would not survive a trip
 * through ToText and ParseText is refused with a warning. Loading applies a file on top of what is
 * already held; call Clear first to start afresh.
 */
#include "Core/ConfigFile.h"

#include "ConfigValueText.h"
#include "Core/FileHelper.h"

#include <algorithm>
#include <optional>

VN_DEFINE_LOG_CATEGORY(LogConfig, Log, VeryVerbose);

namespace
{
bool HasLineBreakOrNul(std::string_view Text)
{
    // The length is given because a view built from the bare literal would stop at the NUL and
    // never look for it.
    return Text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Why a section, key or raw value would not read back from ToText as given, or nullptr.
const char* WhyNotWritable(std::string_view Section, std::string_view Key, std::string_view Value)
{
    // The parser trims section names, keys and values, so padding would be lost on reading back.
    if (Section.empty() || VNString::TrimView(Section) != Section || HasLineBreakOrNul(Section))
    {
        return "the section name is empty, padded or holds a line break";
    }
    if (Key.empty() || VNString::TrimView(Key) != Key || HasLineBreakOrNul(Key) ||
        Key.find('=') != std::string_view::npos)
    {
        return "the key is empty, padded, or holds '=' or a line break";
    }
    // At the start of a line + - . and ! are operators, ; and # open a comment, and [ opens a
    // section header.
    if (std::string_view("+-.!;#[").find(Key.front()) != std::string_view::npos)
    {
        return "the key starts with a character that means something else at the start of a line";
    }
    if (HasLineBreakOrNul(Value))
    {
        return "the value holds a line break or NUL";
    }
    // The 2 covers an operator and the '=' on a key line, and the two brackets on a header. The
    // parser drops lines above the same limit.
    if (Key.size() + Value.size() + 2 > FConfigFile::MaxLineBytes || Section.size() + 2 > FConfigFile::MaxLineBytes)
    {
        return "the line would be longer than 65536 bytes";
    }
    return nullptr;
}

void WarnNotWritten(std::string_view Section, std::string_view Key, const char* Reason)
{
    const std::string SectionText(Section);
    const std::string KeyText(Key);
    VN_LOG(LogConfig, Warning, "Not setting [%s] %s: %s", SectionText.c_str(), KeyText.c_str(), Reason);
}

void AppendKeyLines(std::string& Out, const std::string& Key, const std::vector<std::string>& Values)
{
    // A single value is written plainly as Key=Value, and an empty list writes nothing.
    if (Values.size() == 1)
    {
        Out += Key + "=" + Values.front() + "\n";
        return;
    }
    for (size_t I = 0; I < Values.size(); ++I)
    {
        // The parser's '+' skips a value the key already has, so a repeat needs '.' to survive.
        // The values a, b, a are written as +Key=a, +Key=b, .Key=a.
        const bool bRepeat = std::find(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(I), Values[I]) !=
                             Values.begin() + static_cast<std::ptrdiff_t>(I);
        Out += (bRepeat ? "." : "+") + Key + "=" + Values[I] + "\n";
    }
}
} // namespace

bool FConfigFile::LoadFile(const std::string& Path)
{
    if (FFileHelper::GetPathKind(Path) == EPathKind::Nothing)
    {
        VN_LOG(LogConfig, Log, "%s does not exist; nothing read", Path.c_str());
        return false;
    }
    std::string Text;
    std::string Error;
    if (!FFileHelper::LoadFileToString(Path, Text, Error, MaxFileBytes))
    {
        VN_LOG(LogConfig, Warning, "%s", Error.c_str());
        return false;
    }
    // Existing sections are kept and the text is applied over them. Malformed lines are warned
    // about and don't turn the result into false.
    ParseText(Text, Path);
    return true;
}

const FConfigSection* FConfigFile::FindSection(std::string_view Name) const
{
    const auto Found = SectionIndex.find(Name);
    // Treat the pointer as short-lived: Clear destroys the section, and adding another may move
    // it.
    return Found == SectionIndex.end() ? nullptr : &Sections[Found->second];
}

std::vector<std::string> FConfigFile::GetSectionNames() const
{
    std::vector<std::string> Names;
    Names.reserve(Sections.size());
    for (const FConfigSection& Section : Sections)
    {
        Names.push_back(Section.GetName());
    }
    return Names;
}

void FConfigFile::Clear()
{
    // Both go together, since the index holds positions in Sections.
    Sections.clear();
    SectionIndex.clear();
}

bool FConfigFile::GetValue(std::string_view Section, std::string_view Key, std::string& OutRaw) const
{
    const FConfigSection* Found = FindSection(Section);
    const std::string* Value = Found ? Found->FindValue(Key) : nullptr;
    // A missing section and a missing key look the same to the caller, and OutRaw is left as it
    // was.
    if (!Value)
    {
        return false;
    }
    OutRaw = *Value;
    return true;
}

bool FConfigFile::GetString(std::string_view Section, std::string_view Key, std::string& Out) const
{
    std::string Raw;
    if (!GetValue(Section, Key, Raw))
    {
        return false;
    }
    // Text that is not one whole quoted value is returned raw rather than treated as an error.
    if (!VNConfigText::UnquoteWhole(Raw, Out))
    {
        Out = std::move(Raw);
    }
    return true;
}

std::vector<std::string> FConfigFile::GetArray(std::string_view Section, std::string_view Key) const
{
    const FConfigSection* Found = FindSection(Section);
    // The values come back as stored; unlike GetString, nothing is unquoted here.
    return Found ? Found->FindValues(Key) : std::vector<std::string>();
}

namespace
{
// Shared by the typed getters. Out is written only when the key exists and its text parses, so a
// caller can put its default in Out and ignore the result.
template <typename T, typename FParse>
bool GetParsed(const FConfigFile& File, std::string_view Section, std::string_view Key, T& Out, FParse Parse)
{
    std::string Text;
    if (!File.GetString(Section, Key, Text))
    {
        return false;
    }
    const std::optional<T> Value = Parse(Text);
    if (!Value)
    {
        return false;
    }
    Out = *Value;
    return true;
}
} // namespace

bool FConfigFile::GetBool(std::string_view Section, std::string_view Key, bool& Out) const
{
    return GetParsed(*this, Section, Key, Out, VNConfigText::ParseBool);
}

bool FConfigFile::GetInt(std::string_view Section, std::string_view Key, int32& Out) const
{
    return GetParsed(*this, Section, Key, Out, VNConfigText::ParseInt32);
}

bool FConfigFile::GetFloat(std::string_view Section, std::string_view Key, float& Out) const
{
    return GetParsed(*this, Section, Key, Out, VNConfigText::ParseFloat);
}

bool FConfigFile::GetDouble(std::string_view Section, std::string_view Key, double& Out) const
{
    return GetParsed(*this, Section, Key, Out, VNConfigText::ParseDouble);
}

void FConfigFile::SetString(std::string_view Section, std::string_view Key, std::string_view Value)
{
    // NUL is refused before quoting. A line break that is still there after quoting is refused by
    // SectionForWrite.
    if (Value.find('\0') != std::string_view::npos)
    {
        WarnNotWritten(Section, Key, "the value holds a NUL");
        return;
    }
    SetValue(Section, Key, QuoteIfNeeded(Value));
}

void FConfigFile::SetValue(std::string_view Section, std::string_view Key, std::string_view RawValue)
{
    const std::string_view Value = VNString::TrimView(RawValue);
    // The check runs before the section is looked up, so a refused write doesn't leave a new empty
    // section behind.
    if (FConfigSection* Found = SectionForWrite(Section, Key, Value))
    {
        Found->SetValue(Key, Value);
    }
}

void FConfigFile::SetArray(std::string_view Section, std::string_view Key, const std::vector<std::string>& RawValues)
{
    // The whole list is checked before anything is changed, so one bad value leaves the key's old
    // values in place.
    std::vector<std::string> Values;
    for (const std::string& Raw : RawValues)
    {
        const std::string_view Value = VNString::TrimView(Raw);
        if (const char* Reason = WhyNotWritable(Section, Key, Value))
        {
            WarnNotWritten(Section, Key, Reason);
            return;
        }
        Values.emplace_back(Value);
    }
    if (Values.size() > MaxValuesPerKey)
    {
        WarnNotWritten(Section, Key, "more than 1024 values");
        return;
    }
    // An empty list never enters the loop above, so this call is what checks its section and key.
    // The value passed is empty because the real ones have been checked.
    if (FConfigSection* Found = SectionForWrite(Section, Key, std::string_view()))
    {
        Found->SetValues(Key, std::move(Values));
    }
}

bool FConfigFile::RemoveKey(std::string_view Section, std::string_view Key)
{
    FConfigSection* Found = FindSectionMutable(Section);
    // A missing section gives false and is not created.
    return Found && Found->RemoveKey(Key);
}

std::string FConfigFile::ToText() const
{
    std::string Out;
    for (const FConfigSection& Section : Sections)
    {
        if (!Out.empty())
        {
            Out += '\n';
        }
        Out += "[" + Section.GetName() + "]\n";
        const std::vector<FConfigEntry>& Entries = Section.GetEntries();
        for (size_t I = 0; I < Entries.size();)
        {
            // Entries of one key are adjacent.
            std::vector<std::string> Values;
            size_t End = I;
            // One key's values must be gathered in a single run, because the count decides the
            // line form. A run of one is written as Key=Value, which reads back through SetValue
            // rather than AddValue.
            for (; End < Entries.size() && Entries[End].Key == Entries[I].Key; ++End)
            {
                Values.push_back(Entries[End].Value);
            }
            AppendKeyLines(Out, Entries[I].Key, Values);
            I = End;
        }
    }
    return Out;
}

bool FConfigFile::Write(const std::string& Path, std::string& OutError) const
{
    return FFileHelper::SaveStringToFile(ToText(), Path, OutError);
}

std::string FConfigFile::QuoteIfNeeded(std::string_view Value)
{
    return VNConfigText::QuoteIfNeeded(Value);
}

FConfigSection* FConfigFile::FindSectionMutable(std::string_view Name)
{
    const auto Found = SectionIndex.find(Name);
    return Found == SectionIndex.end() ? nullptr : &Sections[Found->second];
}

FConfigSection& FConfigFile::FindOrAddSection(std::string_view Name)
{
    if (FConfigSection* Found = FindSectionMutable(Name))
    {
        return *Found;
    }
    // The size before the append is the position the new section will take, so the index entry has
    // to be made first.
    SectionIndex.emplace(std::string(Name), Sections.size());
    return Sections.emplace_back(std::string(Name));
}

FConfigSection* FConfigFile::SectionForWrite(std::string_view Section, std::string_view Key, std::string_view Value)
{
    if (const char* Reason = WhyNotWritable(Section, Key, Value))
    {
        WarnNotWritten(Section, Key, Reason);
        return nullptr;
    }
    return &FindOrAddSection(Section);
}
