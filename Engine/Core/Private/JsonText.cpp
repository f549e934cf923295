#include "Core/Format.h"
#include "Core/Json.h"

#include <algorithm>
#include <exception>

namespace
{
// First pass over the text: nlohmann's SAX parser is iterative, so this bounds the depth
// and finds the error position without building anything or recursing.
class FJsonChecker final : public nlohmann::json_sax<FJson>
{
public:
    explicit FJsonChecker(size_t InTextSize) : TextSize(InTextSize) {}

    const std::string& GetError() const { return Error; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_object() override { return Leave(); }
    bool end_array() override { return Leave(); }

    bool parse_error(std::size_t Position, const std::string&, const nlohmann::json::exception& Exception) override
    {
        // Position is the 1-based byte at which the parser gave up; past the end means truncated.
        constexpr int NumberOverflowId = 406;
        if (Exception.id == NumberOverflowId)
        {
            Error = VNPrintf("JSON number is out of range at byte %zu", Position);
        }
        else if (Position > TextSize)
        {
            Error = "JSON ends too early";
        }
        else
        {
            Error = VNPrintf("JSON is not valid at byte %zu", Position);
        }
        return false;
    }

private:
    bool Enter()
    {
        if (++Depth > VNJson::MaxDepth)
        {
            Error = "JSON is nested too deeply";
            return false;
        }
        return true;
    }

    bool Leave()
    {
        --Depth;
        return true;
    }

    size_t TextSize = 0;
    int32 Depth = 0;
    std::string Error;
};

// JSON's own white space (no vertical tab or form feed).
bool IsBlank(std::string_view Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; });
}

std::string Dump(const FJson& Value, int Indent)
{
    try
    {
        return Value.dump(Indent, ' ', false, FJson::error_handler_t::replace);
    }
    catch (const std::exception&)
    {
        // Only running out of memory gets here: replace mode has no UTF-8 errors to throw.
        return std::string();
    }
}
bool IsUtf16ByteOrderMark(std::string_view Text)
{
    return Text.starts_with("\xFF\xFE") || Text.starts_with("\xFE\xFF");
}

std::string ExplainFailure(std::string_view Text, const FJsonChecker& Checker)
{
    // JSON never holds a NUL: a file saved as UTF-16 without its byte-order mark does.
    const size_t Nul = Text.substr(0, 64).find('\0');
    return Nul == std::string_view::npos
               ? Checker.GetError()
               : VNPrintf("JSON holds a NUL byte at byte %zu: text in UTF-16 without a byte-order mark? Save it as UTF-8",
                          Nul + 1);
}
} // namespace

namespace VNJson
{
bool Parse(std::string_view Text, FJson& Out, std::string& OutError, size_t MaxBytes)
{
    if (Text.size() > MaxBytes)
    {
        OutError = "JSON text is too large";
        return false;
    }
    if (IsBlank(Text))
    {
        OutError = "JSON text is empty";
        return false;
    }
    try
    {
        FJsonChecker Checker(Text.size());
        if (!FJson::sax_parse(Text.begin(), Text.end(), &Checker))
        {
            OutError = IsUtf16ByteOrderMark(Text) ? std::string("JSON text is UTF-16 (it starts with a UTF-16 "
                                                                "byte-order mark): save it as UTF-8")
                                                    : ExplainFailure(Text, Checker);
            return false;
        }
        FJson Parsed = FJson::parse(Text.begin(), Text.end(), nullptr, false);
        if (Parsed.is_discarded())
        {
            OutError = "JSON is not valid";
            return false;
        }
        Out = std::move(Parsed);
        return true;
    }
    catch (const std::exception&)
    {
        OutError = "JSON text could not be read (out of memory)";
        return false;
    }
}

std::string DumpCondensed(const FJson& Value)
{
    return Dump(Value, -1);
}

std::string DumpPretty(const FJson& Value, int Indent)
{
    return Dump(Value, std::max(Indent, 0));
}
} // namespace VNJson
