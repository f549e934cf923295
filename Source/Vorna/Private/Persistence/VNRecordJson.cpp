/*
 * Converts a player record to and from JSON, as a document or as text. Reading runs a chain of
 * small readers over a local record; each returns true when its member is missing or null, leaving
 * the default in place, and false with a reason when the kind is wrong. The first failure ends the
 * chain, and the caller's record is replaced only after every reader has succeeded. Writing builds
 * the whole document first and leaves the layout to PrettyJson.
 */
#include "Vorna/Persistence/VNRecordJson.h"

#include "VNPrettyJson.h"

#include "Core/Format.h"

namespace
{
// The member named Key (any case), or nullptr when it is missing or null.
const FJson* Member(const FJson& Object, std::string_view Key)
{
    const FJson* Found = VNJson::FindField(Object, Key);
    return Found && !Found->is_null() ? Found : nullptr;
}

// Returns false in every case, so a reader can report and fail in one statement. The length is
// passed along with the text because a string_view need not end in a zero byte.
bool WrongKind(std::string_view Key, const char* Wanted, std::string& OutError)
{
    OutError = VNPrintf("\"%.*s\" is not %s", static_cast<int>(Key.size()), Key.data(), Wanted);
    return false;
}

bool ReadString(const FJson& Object, std::string_view Key, std::string& Out, std::string& OutError)
{
    const FJson* Found = Member(Object, Key);
    if (!Found)
    {
        return true;
    }
    if (!Found->is_string())
    {
        return WrongKind(Key, "a string", OutError);
    }
    Out = Found->get<std::string>();
    return true;
}

// The member is looked up here first because ReadString also returns true for a missing one.
// Without that test, Out would be overwritten with a name made from empty text instead of keeping
// its default.
bool ReadName(const FJson& Object, std::string_view Key, FName& Out, std::string& OutError)
{
    std::string Text;
    if (!Member(Object, Key))
    {
        return true;
    }
    if (!ReadString(Object, Key, Text, OutError))
    {
        return false;
    }
    Out = FName(Text);
    return true;
}

// Accepts integers and fractions alike, both converted to double, so 5 and 5.0 give the same
// value.
bool ReadNumber(const FJson& Object, std::string_view Key, double& Out, std::string& OutError)
{
    const FJson* Found = Member(Object, Key);
    if (!Found)
    {
        return true;
    }
    if (!Found->is_number())
    {
        return WrongKind(Key, "a number", OutError);
    }
    Out = Found->get<double>();
    return true;
}

bool ReadLevel(const FJson& Object, FVNPlayerRecord& Record, std::string& OutError)
{
    const FJson* Found = Member(Object, "level");
    if (!Found)
    {
        return true;
    }
    // The kind is tested before the conversion, so a level given as the text "5" is refused
    // however TryGetNumberField treats strings. When the conversion itself fails, the same message
    // is given.
    if (!Found->is_number() || !VNJson::TryGetNumberField(Object, "level", Record.Level))
    {
        return WrongKind("level", "a whole number in range", OutError);
    }
    return true;
}

bool ReadBool(const FJson& Object, std::string_view Key, bool& Out, std::string& OutError)
{
    const FJson* Found = Member(Object, Key);
    if (!Found)
    {
        return true;
    }
    if (!Found->is_boolean())
    {
        return WrongKind(Key, "true or false", OutError);
    }
    Out = Found->get<bool>();
    return true;
}

// Places are appended as they are read, so a bad element leaves the earlier ones in Record;
// FromJson drops that local record on failure.
bool ReadDiscovered(const FJson& Object, FVNPlayerRecord& Record, std::string& OutError)
{
    const FJson* Found = Member(Object, "discovered");
    if (!Found)
    {
        return true;
    }
    if (!Found->is_array())
    {
        return WrongKind("discovered", "an array", OutError);
    }
    for (const FJson& Element : *Found)
    {
        // A null element is refused here, unlike a null member, which counts as missing.
        if (!Element.is_object())
        {
            return WrongKind("discovered", "an array of places", OutError);
        }
        FVNPlaceRef Place;
        // An object without "zone" or "gateway" is still added, with the default name for what is
        // missing.
        if (!ReadName(Element, "zone", Place.Zone, OutError) || !ReadName(Element, "gateway", Place.Gateway, OutError))
        {
            return false;
        }
        Record.Discovered.push_back(Place);
    }
    return true;
}

bool ReadLocation(const FJson& Object, FVNPlayerRecord& Record, std::string& OutError)
{
    const FJson* Found = Member(Object, "location");
    if (!Found)
    {
        return true;
    }
    if (!Found->is_object())
    {
        return WrongKind("location", "an object", OutError);
    }
    // Each coordinate is optional by itself: {"x":3} sets X and leaves Y and Z at their defaults.
    // Whether the location counts is a separate member, bHasLocation, which isn't derived from
    // this one.
    return ReadNumber(*Found, "x", Record.Location.X, OutError) &&
           ReadNumber(*Found, "y", Record.Location.Y, OutError) && ReadNumber(*Found, "z", Record.Location.Z, OutError);
}
} // namespace

namespace Vorna::RecordJson
{
// Every member is written, even when it holds its default. The keys must stay in step with those
// FromJson reads, since a missing key is no error there and a mismatch would silently lose the
// value.
FJson ToJson(const FVNPlayerRecord& Record)
{
    FJson Places = FJson::array();
    for (const FVNPlaceRef& Place : Record.Discovered)
    {
        FJson Entry = FJson::object();
        Entry["zone"] = Place.Zone.ToString();
        Entry["gateway"] = Place.Gateway.ToString();
        Places.push_back(std::move(Entry));
    }
    FJson Location = FJson::object();
    Location["x"] = Record.Location.X;
    Location["y"] = Record.Location.Y;
    Location["z"] = Record.Location.Z;

    FJson Document = FJson::object();
    Document["playerId"] = Record.PlayerId;
    Document["level"] = Record.Level;
    Document["discovered"] = std::move(Places);
    Document["zone"] = Record.Zone.ToString();
    Document["location"] = std::move(Location);
    Document["bHasLocation"] = Record.bHasLocation;
    Document["savedAt"] = Record.SavedAt;
    return Document;
}

// Fails when a location coordinate is infinite or NaN, because PrettyJson refuses such numbers;
// Out then keeps its old content.
bool ToText(const FVNPlayerRecord& Record, std::string& Out, std::string& OutError)
{
    return Vorna::PrettyJson::Write(ToJson(Record), Out, OutError);
}

bool FromJson(const FJson& Object, FVNPlayerRecord& Out, std::string& OutError)
{
    if (!Object.is_object())
    {
        OutError = "the record is not a JSON object";
        return false;
    }
    FVNPlayerRecord Record;
    // && stops at the first false, so OutError holds the reason from the reader that failed and no
    // later one can overwrite it.
    const bool bRead = ReadString(Object, "playerId", Record.PlayerId, OutError) &&
                       ReadLevel(Object, Record, OutError) && ReadDiscovered(Object, Record, OutError) &&
                       ReadName(Object, "zone", Record.Zone, OutError) && ReadLocation(Object, Record, OutError) &&
                       ReadBool(Object, "bHasLocation", Record.bHasLocation, OutError) &&
                       ReadString(Object, "savedAt", Record.SavedAt, OutError);
    if (!bRead)
    {
        return false;
    }
    Out = std::move(Record);
    return true;
}

// MaxTextBytes is handed to the parser as its limit. Text that doesn't parse and a document of the
// wrong shape both return false with Out unchanged.
bool FromText(std::string_view Text, FVNPlayerRecord& Out, std::string& OutError)
{
    FJson Document;
    if (!VNJson::Parse(Text, Document, OutError, MaxTextBytes))
    {
        return false;
    }
    return FromJson(Document, Out, OutError);
}
} // namespace Vorna::RecordJson
