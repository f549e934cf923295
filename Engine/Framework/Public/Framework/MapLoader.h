// Map files: Content/Maps/<Name>.json lists the actors of a map.
//   {"gameMode": "VNGameMode",                        (optional)
//    "actors": [{"class": "PlayerStart", "name": "Start",
//                "location": [0, 0, 100], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                "properties": {"Health": "60", "Tags": "(Spawn)"}}]}
// Properties are the actor's reflected fields in struct text. A map file is
// outside input: unknown classes or fields are warnings, never a crash.
#pragma once
#include <string>
#include <vector>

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

// Reads a map file's text; each problem adds a warning, and what can be read is kept.
bool ParseMapFile(const std::string& Text, FMapFile& Out, std::vector<std::string>& OutWarnings, std::string& OutError);
// Reads and parses the file of MapName; false when it can't be read or is no map file at all.
bool ReadMapFile(const std::string& MapName, FMapFile& Out, std::vector<std::string>& OutWarnings, std::string& OutError);
// Spawns a parsed map's actors into World (before BeginPlay); logs the warnings, the reading's and its own.
void SpawnMapActors(UWorld& World, const std::string& MapName, const FMapFile& Map, std::vector<std::string> Warnings);
// ReadMapFile, then SpawnMapActors.
bool LoadMapIntoWorld(UWorld& World, const std::string& MapName, std::string& OutGameMode, std::string& OutError);
} // namespace VNMaps
