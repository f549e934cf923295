/*
 * Turns the Kinds array of one ini section into FShippedKind records, stopping at the first bad
 * entry. ReadShippedKinds hands each entry's text to ReadKind, which parses it into a tree of
 * fields and copies them over the record's defaults. A failing helper leaves its reason in a
 * string, to which ReadShippedKinds adds the ini path and the kind's name. Mesh paths go through
 * ContentFileOf, where an empty result means the path was rejected.
 */
#include "ShippedKinds.h"

#include "Core/ConfigFile.h"
#include "Core/StructText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace VNBody
{
namespace
{
constexpr const char* Section = "/Script/Vorna.VNCreatureSettings";

// An absent optional key leaves Out alone, so ModelScale, for one, stays at 1.
bool ReadNumber(const FTextValue& Kind, const char* Key, bool bRequired, float& Out, std::string& OutError)
{
    const FTextValue* Value = Kind.FindItem(Key);
    if (!Value)
    {
        if (bRequired)
        {
            OutError = std::string("no ") + Key;
        }
        return !bRequired;
    }
    char* End = nullptr;
    const float Number = std::strtof(Value->Scalar.c_str(), &End);
    // strtof on empty text leaves End at the terminator, so emptiness needs its own test. The
    // negated comparison also rejects NaN.
    if (Value->bGroup || Value->Scalar.empty() || *End != '\0' || !(Number > 0.0f))
    {
        OutError = std::string(Key) + " is not a number above 0: " + Value->Scalar;
        return false;
    }
    Out = Number;
    return true;
}

bool ReadColour(const FTextValue& Kind, FColour& Out, std::string& OutError)
{
    const FTextValue* Colour = Kind.FindItem("Colour");
    if (!Colour || !Colour->bGroup)
    {
        OutError = "no Colour";
        return false;
    }
    const char* Keys[] = {"R", "G", "B"};
    for (int Index = 0; Index < 3; ++Index)
    {
        const FTextValue* Part = Colour->FindItem(Keys[Index]);
        char* End = nullptr;
        const float Value = Part ? std::strtof(Part->Scalar.c_str(), &End) : -1.0f;
        // End is still null when Part is missing, so !Part has to come first.
        if (!Part || *End != '\0' || !(Value >= 0.0f && Value <= 1.0f))
        {
            OutError = std::string("Colour's ") + Keys[Index] + " is not a number from 0 to 1";
            return false;
        }
        Out[static_cast<size_t>(Index)] = Value;
    }
    return true;
}

bool ReadKind(const std::string& Text, FShippedKind& Out, std::string& OutError)
{
    FTextValue Kind;
    if (!VNStructText::Parse(Text, Kind, OutError) || !Kind.bGroup)
    {
        OutError = OutError.empty() ? "not a group of fields" : OutError;
        return false;
    }
    // Read before the field checks, so that their errors can name the kind.
    const FTextValue* Name = Kind.FindItem("Name");
    Out.Name = Name ? Name->Scalar : "";
    if (const FTextValue* Attack = Kind.FindItem("Attack"))
    {
        Out.Attack = Attack->Scalar;
    }
    const FTextValue* Mesh = Kind.FindItem("Mesh");
    Out.MeshFile = Mesh ? ContentFileOf(Mesh->Scalar) : "";
    // A kind may leave out Mesh, but one that is present must convert.
    if (Mesh && Out.MeshFile.empty())
    {
        OutError = "its Mesh is no content path: " + Mesh->Scalar;
        return false;
    }
    return ReadNumber(Kind, "Height", true, Out.Height, OutError) && ReadNumber(Kind, "Radius", true, Out.Radius, OutError) &&
           ReadNumber(Kind, "ModelScale", false, Out.ModelScale, OutError) &&
           ReadNumber(Kind, "RunClipSpeed", false, Out.RunClipSpeed, OutError) && ReadColour(Kind, Out.Colour, OutError);
}

bool IsSafeName(const std::string& Part)
{
    if (Part.empty())
    {
        return false;
    }
    for (const char C : Part)
    {
        // isalnum is undefined for negative values, which a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(C)) && C != '_')
        {
            return false;
        }
    }
    return true;
}
} // namespace

// For "/Game/Creatures/Husk.Husk" the last dot is at 20, so Folders is the 14 characters from 6,
// "Creatures/Husk". The name after the dot is checked but not compared with the file's.
std::string ContentFileOf(const std::string& AssetPath)
{
    const std::string Root = "/Game/";
    const size_t Dot = AssetPath.rfind('.');
    if (AssetPath.rfind(Root, 0) != 0 || Dot == std::string::npos || !IsSafeName(AssetPath.substr(Dot + 1)))
    {
        return "";
    }
    const std::string Folders = AssetPath.substr(Root.size(), Dot - Root.size());
    size_t Start = 0;
    // The <= lets an empty last part, as in "Creatures/", reach the check and be rejected.
    while (Start <= Folders.size())
    {
        const size_t Slash = std::min(Folders.find('/', Start), Folders.size());
        if (!IsSafeName(Folders.substr(Start, Slash - Start)))
        {
            return "";
        }
        Start = Slash + 1;
    }
    return Folders + ".gltf";
}

bool ReadShippedKinds(const std::string& IniPath, std::vector<FShippedKind>& Out, std::string& OutError)
{
    FConfigFile Ini;
    if (!Ini.LoadFile(IniPath))
    {
        OutError = "cannot read " + IniPath;
        return false;
    }
    for (const std::string& Text : Ini.GetArray(Section, "Kinds"))
    {
        FShippedKind Kind;
        std::string Why;
        if (!ReadKind(Text, Kind, Why))
        {
            OutError = IniPath + ": the creature kind \"" + Kind.Name + "\": " + Why;
            return false;
        }
        // Kinds without a mesh are dropped only here, so their other fields must still be valid.
        if (!Kind.MeshFile.empty())
        {
            Out.push_back(Kind);
        }
    }
    return true;
}
} // namespace VNBody
