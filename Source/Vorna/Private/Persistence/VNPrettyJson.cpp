/*
 * Turns an FJson value into indented text in one recursive pass. Write makes a fresh
 * FPrettyWriter, whose methods all append to the shared Out and track nesting only through the
 * Depth argument. Objects and arrays recurse through WriteValue, and scalars end the recursion. A
 * failure is noted in Error and tested once the whole pass is over, so no method has to hand a
 * result back up.
 */
#include "VNPrettyJson.h"

#include "Core/Format.h"

#include <cmath>

namespace
{
constexpr const char* LineEnd = "\r\n";

class FPrettyWriter
{
public:
    bool WriteDocument(const FJson& Value)
    {
        if (Value.is_object())
        {
            WriteObject(Value, 0);
        }
        else if (Value.is_array())
        {
            WriteArray(Value, 0);
        }
        else
        {
            WriteScalar(Value);
        }
        return Error.empty();
    }

    std::string Out;
    std::string Error;

private:
    void Indent(int Depth) { Out.append(static_cast<size_t>(Depth), '\t'); }

    // Writes from the opening brace, which the caller has placed and indented.
    void WriteObject(const FJson& Object, int Depth)
    {
        if (Object.empty())
        {
            Out += "{}";
            return;
        }
        Out += "{";
        Out += LineEnd;
        // Counts down so that a comma follows each member but the last: with two members Left
        // becomes 1 (comma), then 0 (none).
        size_t Left = Object.size();
        for (const auto& [Key, Member] : Object.items())
        {
            Indent(Depth + 1);
            Out += VNJson::DumpCondensed(FJson(Key));
            Out += ":";
            // An object with members starts on a new line at the key's own indentation:
            // {"a":{"b":1}} puts the inner brace one tab in and "b" two tabs in. An empty object
            // takes the other branch and stays on the key's line as "{}".
            if (Member.is_object() && !Member.empty())
            {
                Out += LineEnd;
                Indent(Depth + 1);
                WriteObject(Member, Depth + 1);
            }
            else
            {
                Out += " ";
                WriteValue(Member, Depth + 1);
            }
            Out += --Left > 0 ? "," : "";
            Out += LineEnd;
        }
        Indent(Depth);
        Out += "}";
    }

    // Depth is the indentation of the line the opening bracket stands on.
    void WriteArray(const FJson& Array, int Depth)
    {
        if (Array.empty())
        {
            Out += "[]";
            return;
        }
        Out += "[";
        Out += LineEnd;
        size_t Left = Array.size();
        for (const FJson& Element : Array)
        {
            Indent(Depth + 1);
            WriteValue(Element, Depth + 1);
            Out += --Left > 0 ? "," : "";
            Out += LineEnd;
        }
        Indent(Depth);
        Out += "]";
    }

    void WriteValue(const FJson& Value, int Depth)
    {
        if (Value.is_object())
        {
            WriteObject(Value, Depth);
        }
        else if (Value.is_array())
        {
            WriteArray(Value, Depth);
        }
        else
        {
            WriteScalar(Value);
        }
    }

    void WriteScalar(const FJson& Value)
    {
        // Integers aren't floats to FJson and go to DumpCondensed. 17 significant digits bring
        // back the same double, at the price of 0.1 appearing as 0.10000000000000001; 2.0 appears
        // as 2.
        if (Value.is_number_float())
        {
            const double Number = Value.get<double>();
            if (!std::isfinite(Number))
            {
                // The pass goes on with null as a placeholder; the non-empty Error makes
                // WriteDocument return false, and Write then leaves the caller's Out as it was.
                Error = "a number is not finite";
                Out += "null";
                return;
            }
            Out += VNPrintf("%.17g", Number);
            return;
        }
        Out += VNJson::DumpCondensed(Value);
    }
};
} // namespace

namespace Vorna::PrettyJson
{
bool Write(const FJson& Value, std::string& Out, std::string& OutError)
{
    FPrettyWriter Writer;
    if (!Writer.WriteDocument(Value))
    {
        OutError = Writer.Error;
        return false;
    }
    Out = std::move(Writer.Out);
    return true;
}
} // namespace Vorna::PrettyJson
