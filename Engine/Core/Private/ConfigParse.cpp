// One layer of ini text applied onto an FConfigFile, line by line.
#include "Core/ConfigFile.h"

#include "Core/StringUtil.h"
#include "Core/Utf16.h"

// Applies the lines of one text to a file in order, carrying the current section from header to
// header. ParseLine filters out unusable lines and sends the rest to ParseHeader or ParseKeyLine,
// which passes complete keys to Apply. Use one parser per text and call Finish after the last
// line, as it reports what the warnings left out. Source is a view, so the name must outlive the
// parser.
class FConfigLayerParser
{
public:
    FConfigLayerParser(FConfigFile& InFile, std::string_view InSource) : File(InFile), Source(InSource) {}

    void ParseLine(std::string_view Line, int32 LineNumber);
    void Finish() const;

private:
    void ParseHeader(std::string_view Trimmed);
    void ParseKeyLine(std::string_view Trimmed);
    void Apply(char Op, std::string_view Key, std::string_view Value);
    void Warn(const char* Reason);

    FConfigFile& File;
    std::string_view Source;
    // Null means there is nowhere to put keys. It points into File and is looked up again at each
    // readable header, so adding a section can't leave it stale.
    FConfigSection* Section = nullptr;
    int32 BadHeaderLine = 0; // the unreadable header that the following keys fall under, or 0
    int32 Line = 0;
    int32 Warnings = 0;
    // Lines past the bounds on sections and keys: the first is warned about, the rest counted.
    int32 SectionsSkipped = 0;
    int32 KeysSkipped = 0;
    bool bInSkippedSection = false;
};

void FConfigLayerParser::ParseLine(std::string_view Text, int32 LineNumber)
{
    // Stored first, because Warn prints it.
    Line = LineNumber;
    if (Text.size() > FConfigFile::MaxLineBytes)
    {
        Warn("line is longer than 65536 bytes");
        return;
    }
    if (Text.find('\0') != std::string_view::npos)
    {
        Warn("line holds a NUL byte");
        return;
    }
    // Settings text is UTF-8 everywhere after this; a Latin-1 file would otherwise pass bytes on unseen.
    if (!VNUtf16::IsValidUtf8(Text))
    {
        Warn("line is not valid UTF-8");
        return;
    }
    const std::string_view Trimmed = VNString::TrimView(Text);
    // The size, NUL and UTF-8 checks have already run, so a comment line that fails one of them is
    // warned about too.
    if (Trimmed.empty() || Trimmed.front() == ';' || Trimmed.front() == '#')
    {
        return;
    }
    if (Trimmed.front() == '[')
    {
        ParseHeader(Trimmed);
    }
    else
    {
        ParseKeyLine(Trimmed);
    }
}

void FConfigLayerParser::ParseHeader(std::string_view Trimmed)
{
    // A lone "[" has no closing bracket and fails here, so the length is at least 2 when 2 is
    // taken off. "[]" gives an empty name.
    const std::string_view Name = Trimmed.back() == ']' ? VNString::TrimView(Trimmed.substr(1, Trimmed.size() - 2))
                                                        : std::string_view();
    if (Name.empty())
    {
        Warn(Trimmed.back() == ']' ? "empty section name" : "section header has no closing ']'");
        // Without this, keys under the unreadable header would land in the section before it.
        Section = nullptr;
        BadHeaderLine = Line;
        return;
    }
    BadHeaderLine = 0;
    bInSkippedSection = false;
    // A section that already exists can still be reopened at the limit; only new names are turned
    // away.
    if (!File.FindSectionMutable(Name) && File.NumSections() >= FConfigFile::MaxSections)
    {
        if (SectionsSkipped++ == 0)
        {
            Warn("more sections than the 4096 allowed: this one and each later new one are skipped");
        }
        Section = nullptr;
        bInSkippedSection = true;
        return;
    }
    Section = &File.FindOrAddSection(Name);
}

void FConfigLayerParser::ParseKeyLine(std::string_view Trimmed)
{
    // The first '=' ends the key, so +Key=A=B adds the value A=B. Even '!' needs one: !Key=
    // removes the key, while !Key alone is refused.
    const size_t Equals = Trimmed.find('=');
    if (Equals == std::string_view::npos)
    {
        Warn("expected Key=Value");
        return;
    }
    const char First = Trimmed.front();
    const bool bPrefixed = First == '+' || First == '-' || First == '.' || First == '!';
    const size_t KeyStart = bPrefixed ? 1 : 0;
    const std::string_view Key = VNString::TrimView(Trimmed.substr(KeyStart, Equals - KeyStart));
    if (Key.empty())
    {
        Warn("empty key");
        return;
    }
    // WhyNotWritable refuses these same first characters, so a key accepted here can also be
    // written back.
    if (std::string_view("+-.!").find(Key.front()) != std::string_view::npos)
    {
        Warn("key starts with a second + - . or !");
        return;
    }
    if (bInSkippedSection)
    {
        return; // counted with its section
    }
    if (!Section)
    {
        if (BadHeaderLine > 0)
        {
            Warn("key under the unreadable section header above");
        }
        else
        {
            Warn("key before any section");
        }
        return;
    }
    Apply(bPrefixed ? First : '=', Key, VNString::TrimView(Trimmed.substr(Equals + 1)));
}

void FConfigLayerParser::Apply(char Op, std::string_view Key, std::string_view Value)
{
    const bool bAdds = Op == '+' || Op == '.';
    // '-' and '!' can't add a key and keys already present don't raise the count, so neither is
    // held back by the limit.
    if (Op != '-' && Op != '!' && Section->CountValues(Key) == 0 && Section->NumKeys() >= FConfigFile::MaxKeysPerSection)
    {
        if (KeysSkipped++ == 0)
        {
            Warn("more keys in one section than the 4096 allowed: this one and each later new one are skipped");
        }
        return;
    }
    if (bAdds && Section->CountValues(Key) >= FConfigFile::MaxValuesPerKey)
    {
        // A '+' whose value is already there would change nothing even with room to spare, so it
        // passes without a warning.
        if (Op == '.' || !Section->HasValue(Key, Value))
        {
            Warn("key already has the most values allowed (1024)");
        }
        return;
    }
    switch (Op)
    {
    case '+':
        // This test is the whole difference from '.', which adds the value even if it is a repeat.
        if (!Section->HasValue(Key, Value))
        {
            Section->AddValue(Key, Value);
        }
        break;
    case '.':
        Section->AddValue(Key, Value);
        break;
    case '-':
        Section->RemoveValue(Key, Value);
        break;
    case '!':
        Section->RemoveKey(Key);
        break;
    default:
        Section->SetValue(Key, Value);
    }
}

void FConfigLayerParser::Warn(const char* Reason)
{
    // Counting goes on past the limit, so Finish can say how many warnings were not shown.
    ++Warnings;
    if (Warnings <= FConfigFile::MaxWarningsPerLayer)
    {
        const std::string SourceText(Source);
        VN_LOG(LogConfig, Warning, "%s:%d: %s", SourceText.c_str(), Line, Reason);
    }
}

void FConfigLayerParser::Finish() const
{
    const std::string Skipped(Source);
    // A count of 1 was already reported in full by its own warning, so a summary is due only from
    // the second on.
    if (SectionsSkipped > 1 || KeysSkipped > 1)
    {
        VN_LOG(LogConfig, Warning, "%s: %d sections and %d keys past the bounds were skipped", Skipped.c_str(),
               SectionsSkipped, KeysSkipped);
    }
    if (Warnings > FConfigFile::MaxWarningsPerLayer)
    {
        const std::string SourceText(Source);
        VN_LOG(LogConfig, Warning, "%s: %d more malformed lines were skipped", SourceText.c_str(),
               Warnings - FConfigFile::MaxWarningsPerLayer);
    }
}

void FConfigFile::ParseText(std::string_view Text, std::string_view SourceName)
{
    // Copied because %s needs terminated text, which a view doesn't promise.
    const std::string SourceText(SourceName);
    if (Text.size() > MaxFileBytes)
    {
        VN_LOG(LogConfig, Warning, "%s: larger than %zu bytes; not read", SourceText.c_str(), MaxFileBytes);
        return;
    }
    // A UTF-8 byte order mark is dropped, or the first line would not be seen to start with '['.
    if (Text.starts_with("\xEF\xBB\xBF"))
    {
        Text.remove_prefix(3);
    }
    FConfigLayerParser Parser(*this, SourceName);
    int32 LineNumber = 0;
    size_t Start = 0;
    while (Start < Text.size())
    {
        size_t End = Text.find('\n', Start);
        if (End == std::string_view::npos)
        {
            // The last line may lack a newline. Start then moves past the end and the loop stops;
            // a final newline doesn't produce an extra empty line.
            End = Text.size();
        }
        std::string_view Line = Text.substr(Start, End - Start);
        // Removes the other half of a CRLF ending, so it doesn't count towards the line length
        // limit.
        if (!Line.empty() && Line.back() == '\r')
        {
            Line.remove_suffix(1);
        }
        Parser.ParseLine(Line, ++LineNumber);
        Start = End + 1;
    }
    Parser.Finish();
}
