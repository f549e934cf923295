/*
 * Finds map files by name, parses their JSON into actor entries and spawns those entries into a
 * world. LoadMapIntoWorld runs the whole path: read, parse, spawn, log. A file that can't be read
 * or isn't a JSON object fails with an error, while a bad member or entry becomes a warning and
 * the rest goes on. Callers that spawn piecemeal use ReadMapFile and SpawnMapEntry themselves,
 * with their own transform and name prefix.
 */
#include "Framework/MapLoader.h"

#include "World/Actor.h"
#include "World/World.h"

#include "Core/FileHelper.h"
#include "Core/Format.h"
#include "Core/Json.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StringUtil.h"

#include <cmath>
#include <map>

VN_DEFINE_LOG_CATEGORY(LogMaps, Log, VeryVerbose);

namespace VNMaps
{
namespace
{
// 16 << 20 is 16,777,216 bytes. Both the file read and the JSON parser get this limit, so text
// parsed without a file is bound by it as well.
constexpr size_t MaxMapBytes = 16 << 20;
constexpr size_t MaxActors = 100000;

// How far each of an actor's three numbers may go: a world is some kilometres across, and a
// scale or an angle past these is a typo that would break every transform made from it.
struct FTripleRule
{
    const char* Key;
    // The largest absolute value accepted; the limit itself passes.
    double Limit;
    // Wording for the warnings only. The real defaults are the entry's initial values, which
    // ReadTriple leaves untouched on failure, so the two must agree.
    const char* Default;
};
constexpr FTripleRule LocationRule{"location", 1.0e7, "0, 0, 0"};
constexpr FTripleRule RotationRule{"rotation", 1.0e5, "0, 0, 0"};
constexpr FTripleRule ScaleRule{"scale", 1.0e4, "1, 1, 1"};

// A member of the wrong type is no member at all to the readers below: say so.
bool HasWrongType(const FJson& Object, const char* Key, bool (FJson::*IsWanted)() const)
{
    // A missing member and an explicit null both give false: neither is reported as a wrong type.
    const FJson* Found = VNJson::FindField(Object, Key);
    return Found && !Found->is_null() && !(Found->*IsWanted)();
}

// False means there is a warning to report; a member left out is true, with Out untouched. The
// three numbers are taken together or not at all.
bool ReadTriple(const FJson& Entry, const FTripleRule& Rule, double (&Out)[3], std::string& OutWarning)
{
    const FJson* Array = nullptr;
    if (!VNJson::TryGetArrayField(Entry, Rule.Key, Array))
    {
        if (HasWrongType(Entry, Rule.Key, &FJson::is_array))
        {
            OutWarning = VNPrintf("\"%s\" needs three numbers: left at %s", Rule.Key, Rule.Default);
            return false;
        }
        return true; // left out: the default stays
    }
    // Collected here first, so that a bad third number can't leave Out half written.
    double Values[3];
    for (size_t I = 0; I < 3; ++I)
    {
        const FJson* Item = I < Array->size() ? &(*Array)[I] : nullptr;
        // The size test must stay first: for an array of two it fails at I = 0, before the null
        // Item of a missing element could be used. An array of four fails the same way.
        if (Array->size() != 3 || !Item->is_number() || !std::isfinite(Item->get<double>()))
        {
            OutWarning = VNPrintf("\"%s\" needs three numbers: left at %s", Rule.Key, Rule.Default);
            return false;
        }
        Values[I] = Item->get<double>();
        // One number too far refuses the whole triple: a location of 0, 2e7, 0 exceeds 1e7 and
        // leaves the actor at the default.
        if (std::abs(Values[I]) > Rule.Limit)
        {
            OutWarning = VNPrintf("\"%s\" is out of range (at most %g either way): left at %s", Rule.Key, Rule.Limit,
                                  Rule.Default);
            return false;
        }
    }
    std::copy(Values, Values + 3, Out);
    return true;
}

void ReadActor(const FJson& Entry, size_t Index, FMapFile& Out, std::vector<std::string>& OutWarnings)
{
    FMapFile::FActorEntry Actor;
    // Without a class there is nothing to spawn, so the whole entry is dropped. Faults found
    // further down cost only the member concerned.
    if (!Entry.is_object() || !VNJson::TryGetStringField(Entry, "class", Actor.Class) || Actor.Class.empty())
    {
        OutWarnings.push_back(VNPrintf("actor %zu has no \"class\"", Index));
        return;
    }
    if (!VNJson::TryGetStringField(Entry, "name", Actor.Name) && HasWrongType(Entry, "name", &FJson::is_string))
    {
        OutWarnings.push_back(VNPrintf("actor %zu: \"name\" is not a string: named after its class", Index));
    }
    std::string Warning;
    // Pairs each rule with the array it fills, so the three members share one check and one form
    // of warning.
    for (auto [Rule, Target] : {std::pair{&LocationRule, &Actor.Location}, std::pair{&RotationRule, &Actor.Rotation},
                                std::pair{&ScaleRule, &Actor.Scale}})
    {
        if (!ReadTriple(Entry, *Rule, *Target, Warning))
        {
            OutWarnings.push_back(VNPrintf("actor %zu: %s", Index, Warning.c_str()));
        }
    }
    const FJson* Properties = nullptr;
    if (!VNJson::TryGetObjectField(Entry, "properties", Properties))
    {
        if (HasWrongType(Entry, "properties", &FJson::is_object))
        {
            OutWarnings.push_back(VNPrintf("actor %zu: \"properties\" is not an object: none set", Index));
        }
    }
    else
    {
        for (auto It = Properties->begin(); It != Properties->end(); ++It)
        {
            if (It.value().is_string())
            {
                // Values stay text here; SpawnMapEntry converts them once the class and the types
                // of its fields are known.
                Actor.Properties.emplace_back(It.key(), It.value().get<std::string>());
            }
            else
            {
                OutWarnings.push_back(VNPrintf("actor %zu: property \"%s\" must be struct text in a string", Index,
                                               It.key().c_str()));
            }
        }
    }
    Out.Actors.push_back(std::move(Actor));
}

// Clients find a map's actors by name: two of one name would be one actor to them. A later
// actor of a name taken already keeps its place in the file but is named after its class.
void RenameRepeatedNames(FMapFile& Map, std::vector<std::string>& OutWarnings)
{
    // Names are compared without case, so "Door" and "door" clash. The value is the index of the
    // first holder, which the warning quotes.
    std::map<std::string, size_t, VNString::FCaseInsensitiveLess> FirstOfName;
    for (size_t Index = 0; Index < Map.Actors.size(); ++Index)
    {
        std::string& Name = Map.Actors[Index].Name;
        // Unnamed entries can't repeat a given name: SpawnMapEntry builds theirs from class and
        // index.
        if (Name.empty())
        {
            continue;
        }
        const auto [Found, bNew] = FirstOfName.emplace(Name, Index);
        if (!bNew)
        {
            OutWarnings.push_back(VNPrintf("actor %zu: the name \"%s\" is actor %zu's already: named after its class",
                                           Index, Name.c_str(), Found->second));
            // Cleared only after the warning has quoted it. The empty name is what makes
            // SpawnMapEntry build one.
            Name.clear();
        }
    }
}
} // namespace

// Reduces a map path to its bare name: "/Game/Maps/Arena.Arena" becomes "Arena". The folders go
// first, so a dot in a folder name does no harm. The result ends up in a file path, so a remaining
// character outside ASCII letters, digits, '_' and '-' gives an empty string, as does a name over
// 128 characters. Callers must treat empty as no map.
std::string NormaliseMapName(const std::string& MapText)
{
    std::string Name = MapText;
    const size_t Slash = Name.find_last_of('/');
    if (Slash != std::string::npos)
    {
        Name = Name.substr(Slash + 1);
    }
    const size_t Dot = Name.find('.');
    if (Dot != std::string::npos)
    {
        Name = Name.substr(0, Dot);
    }
    for (char C : Name)
    {
        const bool bSafe = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
        if (!bSafe)
        {
            return std::string();
        }
    }
    return Name.size() <= 128 ? Name : std::string();
}

// Joins MapName in as it stands, so it should have been through NormaliseMapName.
std::string MapFilePath(const std::string& MapName)
{
    return FPaths::Combine(FPaths::Combine(FPaths::ProjectContentDir(), "Maps"), MapName + ".json");
}

bool MapExists(const std::string& MapName)
{
    return !MapName.empty() && FFileHelper::FileExists(MapFilePath(MapName));
}

bool ParseMapFile(const std::string& Text, FMapFile& Out, std::vector<std::string>& OutWarnings, std::string& OutError)
{
    FJson Root;
    if (!VNJson::Parse(Text, Root, OutError, MaxMapBytes))
    {
        return false;
    }
    if (!Root.is_object())
    {
        OutError = "a map file is a JSON object";
        return false;
    }
    if (!VNJson::TryGetStringField(Root, "gameMode", Out.GameMode) && HasWrongType(Root, "gameMode", &FJson::is_string))
    {
        OutWarnings.push_back("\"gameMode\" is not a string: the map's game mode is the settings'");
    }
    const FJson* Actors = nullptr;
    if (!VNJson::TryGetArrayField(Root, "actors", Actors))
    {
        if (HasWrongType(Root, "actors", &FJson::is_array))
        {
            OutWarnings.push_back("\"actors\" is not an array: the map is empty");
        }
        // A map without actors is still a valid map.
        return true;
    }
    for (size_t I = 0; I < Actors->size() && I < MaxActors; ++I)
    {
        ReadActor((*Actors)[I], I, Out, OutWarnings);
    }
    if (Actors->size() > MaxActors)
    {
        OutWarnings.push_back(VNPrintf("only the first %zu actors were read", MaxActors));
    }
    RenameRepeatedNames(Out, OutWarnings);
    return true;
}

bool ReadMapFile(const std::string& MapName, FMapFile& Out, std::vector<std::string>& OutWarnings, std::string& OutError)
{
    std::string Text;
    // The text is parsed only if the file could be read; whichever step fails fills OutError.
    return FFileHelper::LoadFileToString(MapFilePath(MapName), Text, OutError, MaxMapBytes) &&
           ParseMapFile(Text, Out, OutWarnings, OutError);
}

// Returns null when no live actor came of the entry. Only an unusable class is warned about in
// that case; a replicated class skipped on request or a spawn the world refused adds no warning.
AActor* SpawnMapEntry(UWorld& World, const FMapFile::FActorEntry& Entry, size_t Index, const FMapSpawnOptions& Options,
                      std::vector<std::string>& Warnings)
{
    UClass* Class = UClass::FindClass(Entry.Class);
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->IsAbstract())
    {
        Warnings.push_back(VNPrintf("no actor class named \"%s\"", Entry.Class.c_str()));
        return nullptr;
    }
    // No instance exists yet, so the class's default object is asked. A client streaming an
    // instance in sets this option, since the server sends it those actors and a local one would
    // be a second copy.
    if (Options.bSkipReplicated && static_cast<const AActor*>(Class->GetDefaultObject())->GetIsReplicated())
    {
        return nullptr;
    }
    FActorSpawnParameters Params;
    // Holds construction back until FinishSpawning, so that it runs with the file's properties
    // already set.
    Params.bDeferConstruction = true;
    // Every machine loads the same file: the names (given or made from the place in the file)
    // are how a client finds the server's copy of a placed actor.
    const std::string Own = Entry.Name.empty() ? VNPrintf("%s_Map%zu", Class->GetName().c_str(), Index) : Entry.Name;
    // An unnamed entry 4 of class Door becomes Door_Map4, or Cave_Door_Map4 under the prefix
    // "Cave". The prefix keeps two instances of one map from sharing names.
    Params.Name = FName(Options.NamePrefix.empty() ? Own : Options.NamePrefix + "_" + Own);
    const FTransform InMap(FRotator(Entry.Rotation[0], Entry.Rotation[1], Entry.Rotation[2]),
                           FVector(Entry.Location[0], Entry.Location[1], Entry.Location[2]),
                           FVector(Entry.Scale[0], Entry.Scale[1], Entry.Scale[2]));
    // Places the entry within the instance: at 100, 0, 0 in the map, under an unrotated instance
    // at 1000, 0, 0, it ends up at 1100, 0, 0.
    const FTransform Transform = InMap * Options.Transform;
    AActor* Actor = World.SpawnActor(Class, Transform, Params);
    if (!Actor)
    {
        return nullptr;
    }
    Actor->bNetStartup = Options.bStartup;
    for (const auto& [Field, Value] : Entry.Properties)
    {
        // An unknown field or text that won't convert costs a warning; the actor still spawns with
        // its other fields.
        const FProperty* Property = Class->FindProperty(Field);
        std::string Error;
        if (!Property)
        {
            Warnings.push_back(VNPrintf("%s has no field \"%s\"", Entry.Class.c_str(), Field.c_str()));
        }
        else if (!Property->ImportText(std::string_view(Value), Property->ContainerPtrToValuePtr(Actor), Error))
        {
            Warnings.push_back(VNPrintf("%s.%s: %s", Entry.Class.c_str(), Field.c_str(), Error.c_str()));
        }
    }
    World.FinishSpawning(Actor, Transform);
    // Finishing can run code that destroys the actor, and callers should not be handed one that is
    // going away.
    return Actor->IsActorBeingDestroyed() ? nullptr : Actor;
}

void LogMapWarnings(const std::string& MapName, const std::vector<std::string>& Warnings)
{
    for (const std::string& Warning : Warnings)
    {
        VN_LOG(LogMaps, Warning, "Map %s: %s", MapName.c_str(), Warning.c_str());
    }
}

// Warnings comes by value because spawning adds to those from reading, and they are logged
// together at the end.
void SpawnMapActors(UWorld& World, const std::string& MapName, const FMapFile& Map, std::vector<std::string> Warnings)
{
    for (size_t Index = 0; Index < Map.Actors.size(); ++Index)
    {
        const AActor* Actor = SpawnMapEntry(World, Map.Actors[Index], Index, FMapSpawnOptions(), Warnings);
        // The world's own map decides how far down a fall goes before it is caught.
        FBox Bounds;
        if (Actor && FWorldFloor::CollisionBounds(*Actor, Bounds))
        {
            World.GetFloor().KeepUnderMap(Bounds.Min.Z);
        }
    }
    LogMapWarnings(MapName, Warnings);
}

bool LoadMapIntoWorld(UWorld& World, const std::string& MapName, std::string& OutGameMode, std::string& OutError)
{
    FMapFile Map;
    std::vector<std::string> Warnings;
    if (!ReadMapFile(MapName, Map, Warnings, OutError))
    {
        return false;
    }
    // Set only once the map has been read: on failure OutGameMode is left alone and nothing has
    // been spawned.
    OutGameMode = Map.GameMode;
    SpawnMapActors(World, MapName, Map, std::move(Warnings));
    return true;
}
} // namespace VNMaps
