// Map files: Content/Maps/<Name>.json lists the actors of a map.
//   {"gameMode": "VNGameMode",                        (optional)
//    "actors": [{"class": "PlayerStart", "name": "Start",
//                "location": [0, 0, 100], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                "properties": {"Health": "60", "Tags": "(Spawn)"}}]}
// Properties are the actor's reflected fields in struct text. A map file is
// outside input: unknown classes or fields are warnings, never a crash.
#pragma once
#include "Core/Transform.h"

#include <string>
#include <vector>

class AActor;
class UWorld;

namespace VNMaps
{
// "Overworld", "/Game/Maps/Overworld" and "/Game/Maps/Overworld.Overworld" all name "Overworld".
// Empty when the text is no safe map name.
std::string NormaliseMapName(const std::string& MapText);
std::string MapFilePath(const std::string& MapName);
bool MapExists(const std::string& MapName);

struct FMapFile
{
    std::string GameMode;
    struct FActorEntry
    {
        std::string Class;
        std::string Name;
        double Location[3] = {0, 0, 0};
        double Rotation[3] = {0, 0, 0};
        double Scale[3] = {1, 1, 1};
        std::vector<std::pair<std::string, std::string>> Properties;
    };
    std::vector<FActorEntry> Actors;
};

// How a map's actors are placed. A map opened as the world's own is placed as written and
// its actors are found by name on clients; a level instance moves every actor by
// Transform, names it after the instance, and leaves its replicated actors to the server.
struct FMapSpawnOptions
{
    FTransform Transform = FTransform::Identity;
    // Leads every actor's name ("VNTestCourse_0_Ground"); empty keeps the map's names.
    std::string NamePrefix;
    // Placed actors that clients find by name (a map every machine opens before play).
    bool bStartup = true;
    // Leaves out actors of replicated classes (a client's copy: the server sends them).
    bool bSkipReplicated = false;
};

// Reads a map file's text; each problem adds a warning, and what can be read is kept.
bool ParseMapFile(const std::string& Text, FMapFile& Out, std::vector<std::string>& OutWarnings, std::string& OutError);
// Reads and parses the file of MapName; false when it can't be read or is no map file at all.
bool ReadMapFile(const std::string& MapName, FMapFile& Out, std::vector<std::string>& OutWarnings, std::string& OutError);
// Spawns a parsed map's actors into World (before BeginPlay) and sets the world's floor under
// what of them collides; logs the warnings, the reading's and its own.
void SpawnMapActors(UWorld& World, const std::string& MapName, const FMapFile& Map, std::vector<std::string> Warnings);
// Spawns the actor of one entry (the Index-th of the map) as Options say; null when its class
// is unknown or left out, or the spawn was refused. Problems are added to Warnings.
AActor* SpawnMapEntry(UWorld& World, const FMapFile::FActorEntry& Entry, size_t Index, const FMapSpawnOptions& Options,
                      std::vector<std::string>& Warnings);
// Logs a map's warnings, one line each.
void LogMapWarnings(const std::string& MapName, const std::vector<std::string>& Warnings);
// ReadMapFile, then SpawnMapActors.
bool LoadMapIntoWorld(UWorld& World, const std::string& MapName, std::string& OutGameMode, std::string& OutError);
} // namespace VNMaps
