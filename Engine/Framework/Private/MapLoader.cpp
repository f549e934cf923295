#include "Framework/MapLoader.h"

#include "World/Actor.h"
#include "World/World.h"

#include "Core/FileHelper.h"
#include "Core/Format.h"
#include "Core/Json.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <cmath>

VN_DEFINE_LOG_CATEGORY(LogMaps, Log, VeryVerbose);

namespace VNMaps
{
namespace
{
constexpr size_t MaxMapBytes = 16 << 20;
constexpr size_t MaxActors = 100000;

bool ReadTriple(const FJson& Entry, const char* Key, double (&Out)[3], std::string& OutWarning)
{
    const FJson* Array = nullptr;
    if (!VNJson::TryGetArrayField(Entry, Key, Array))
    {
        return true; // left out: the default stays
    }
    if (Array->size() != 3)
    {
        OutWarning = VNPrintf("\"%s\" needs three numbers", Key);
        return false;
    }
    double Values[3];
    for (size_t I = 0; I < 3; ++I)
    {
        const FJson& Item = (*Array)[I];
        if (!Item.is_number() || !std::isfinite(Item.get<double>()))
        {
            OutWarning = VNPrintf("\"%s\" needs three numbers", Key);
            return false;
        }
        Values[I] = Item.get<double>();
    }
    std::copy(Values, Values + 3, Out);
    return true;
}

void ReadActor(const FJson& Entry, size_t Index, FMapFile& Out, std::vector<std::string>& OutWarnings)
{
    FMapFile::FActorEntry Actor;
    if (!Entry.is_object() || !VNJson::TryGetStringField(Entry, "class", Actor.Class) || Actor.Class.empty())
    {
        OutWarnings.push_back(VNPrintf("actor %zu has no \"class\"", Index));
        return;
    }
    VNJson::TryGetStringField(Entry, "name", Actor.Name);
    std::string Warning;
    for (auto [Key, Target] : {std::pair{"location", &Actor.Location}, std::pair{"rotation", &Actor.Rotation},
                               std::pair{"scale", &Actor.Scale}})
    {
        if (!ReadTriple(Entry, Key, *Target, Warning))
        {
            OutWarnings.push_back(VNPrintf("actor %zu: %s", Index, Warning.c_str()));
        }
    }
    const FJson* Properties = nullptr;
    if (VNJson::TryGetObjectField(Entry, "properties", Properties))
    {
        for (auto It = Properties->begin(); It != Properties->end(); ++It)
        {
            if (It.value().is_string())
            {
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

} // namespace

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
    VNJson::TryGetStringField(Root, "gameMode", Out.GameMode);
    const FJson* Actors = nullptr;
    if (!VNJson::TryGetArrayField(Root, "actors", Actors))
    {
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
    return true;
}

bool ReadMapFile(const std::string& MapName, FMapFile& Out, std::vector<std::string>& OutWarnings, std::string& OutError)
{
    std::string Text;
    return FFileHelper::LoadFileToString(MapFilePath(MapName), Text, OutError, MaxMapBytes) &&
           ParseMapFile(Text, Out, OutWarnings, OutError);
}

AActor* SpawnMapEntry(UWorld& World, const FMapFile::FActorEntry& Entry, size_t Index, const FMapSpawnOptions& Options,
                      std::vector<std::string>& Warnings)
{
    UClass* Class = UClass::FindClass(Entry.Class);
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->IsAbstract())
    {
        Warnings.push_back(VNPrintf("no actor class named \"%s\"", Entry.Class.c_str()));
        return nullptr;
    }
    if (Options.bSkipReplicated && static_cast<const AActor*>(Class->GetDefaultObject())->GetIsReplicated())
    {
        return nullptr;
    }
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    // Every machine loads the same file: the names (given or made from the place in the file)
    // are how a client finds the server's copy of a placed actor.
    const std::string Own = Entry.Name.empty() ? VNPrintf("%s_Map%zu", Class->GetName().c_str(), Index) : Entry.Name;
    Params.Name = FName(Options.NamePrefix.empty() ? Own : Options.NamePrefix + "_" + Own);
    const FTransform InMap(FRotator(Entry.Rotation[0], Entry.Rotation[1], Entry.Rotation[2]),
                           FVector(Entry.Location[0], Entry.Location[1], Entry.Location[2]),
                           FVector(Entry.Scale[0], Entry.Scale[1], Entry.Scale[2]));
    const FTransform Transform = InMap * Options.Transform;
    AActor* Actor = World.SpawnActor(Class, Transform, Params);
    if (!Actor)
    {
        return nullptr;
    }
    Actor->bNetStartup = Options.bStartup;
    for (const auto& [Field, Value] : Entry.Properties)
    {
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
    return Actor->IsActorBeingDestroyed() ? nullptr : Actor;
}

void LogMapWarnings(const std::string& MapName, const std::vector<std::string>& Warnings)
{
    for (const std::string& Warning : Warnings)
    {
        VN_LOG(LogMaps, Warning, "Map %s: %s", MapName.c_str(), Warning.c_str());
    }
}

void SpawnMapActors(UWorld& World, const std::string& MapName, const FMapFile& Map, std::vector<std::string> Warnings)
{
    for (size_t Index = 0; Index < Map.Actors.size(); ++Index)
    {
        SpawnMapEntry(World, Map.Actors[Index], Index, FMapSpawnOptions(), Warnings);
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
    OutGameMode = Map.GameMode;
    SpawnMapActors(World, MapName, Map, std::move(Warnings));
    return true;
}
} // namespace VNMaps
