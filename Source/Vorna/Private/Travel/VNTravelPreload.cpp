/*
 * Turns the creature, pathway and gateway settings into a list of asset paths with their kinds,
 * then loads that list before trips need it. Gather reads settings and the world's net mode and
 * loads nothing itself; Load takes its list, sends each entry to the loader for its kind and
 * answers how many came through. A failed entry costs a warning in the log and the rest still
 * load.
 */
#include "Vorna/Travel/VNTravelPreload.h"

#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Animation/AnimAssets.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/StaticMesh.h"
#include "World/World.h"

#include "Core/Log.h"
#include "Core/StringUtil.h"

#include <algorithm>

namespace Vorna::TravelPreload
{
namespace
{
// Drops null paths and paths already listed, so a clip shared by two creature kinds is loaded and
// counted once. The first kind given for a path stays.
void Add(std::vector<FEntry>& Out, const FSoftObjectPath& Path, EKind Kind)
{
    const std::string Text = Path.ToString();
    if (Path.IsNull() || std::any_of(Out.begin(), Out.end(), [&](const FEntry& Entry) { return Entry.Path == Text; }))
    {
        return;
    }
    Out.push_back({Text, Kind});
}

// A material the start-up preload did not register is read from its file and registered.
bool LoadMaterial(const std::string& Path, std::string& OutError)
{
    if (UMaterial::FindMaterial(Path))
    {
        return true;
    }
    UMaterial* Loaded = VNMaterialFiles::LoadMaterial(Path, OutError);
    if (Loaded)
    {
        UMaterial::RegisterMaterial(Path, Loaded);
    }
    return Loaded != nullptr;
}

// The clip loader takes no error text, so the reason is set before the call and means something
// only when the answer is false.
bool LoadEntry(const FEntry& Entry, std::string& OutError)
{
    switch (Entry.Kind)
    {
    case EKind::SkeletalMesh: return VNAnimAssets::LoadSkeletalMesh(Entry.Path, &OutError) != nullptr;
    case EKind::Clip:
        OutError = "no such clip";
        return VNAnimAssets::LoadClip(Entry.Path) != nullptr;
    case EKind::StaticMesh: return UStaticMesh::FindStaticMesh(Entry.Path, &OutError) != nullptr;
    case EKind::Material: return LoadMaterial(Entry.Path, OutError);
    }
    return false;
}
} // namespace

std::vector<FEntry> Gather(const UWorld& World)
{
    std::vector<FEntry> Out;
    const UVNCreatureSettings& Creatures = *GetDefault<UVNCreatureSettings>();
    for (const FVNCreatureKind& Kind : Creatures.Kinds)
    {
        Add(Out, Kind.Mesh, EKind::SkeletalMesh);
        for (const FSoftObjectPath* Clip : {&Kind.RunClip, &Kind.IdleClip, &Kind.WindUpClip, &Kind.AttackClip, &Kind.HitClip, &Kind.DeathClip})
        {
            Add(Out, *Clip, EKind::Clip);
        }
    }
    Add(Out, Creatures.RockMesh, EKind::StaticMesh);
    // A dedicated server draws nothing, so its list ends before the materials; meshes and clips
    // are listed for every net mode.
    if (World.GetNetMode() == ENetMode::DedicatedServer)
    {
        return Out;
    }
    if (Creatures.bElites)
    {
        Add(Out, Creatures.EliteOverlay, EKind::Material);
    }
    if (const UVNPathwaySettings& Pathway = *GetDefault<UVNPathwaySettings>(); Pathway.bClouds)
    {
        Add(Out, Pathway.CloudMaterial, EKind::Material);
    }
    if (const UVNGatewaySettings& Gateways = *GetDefault<UVNGatewaySettings>(); Gateways.bPortals)
    {
        Add(Out, Gateways.PortalMaterial, EKind::Material);
    }
    return Out;
}

// The answer can be lower than the number of entries, and the caller logs both.
int Load(const std::vector<FEntry>& Entries)
{
    int Loaded = 0;
    for (const FEntry& Entry : Entries)
    {
        std::string Error;
        if (LoadEntry(Entry, Error))
        {
            ++Loaded;
        }
        else
        {
            VN_LOG(LogVornaTravel, Warning, "%s is not preloaded: %s", Entry.Path.c_str(), Error.c_str());
        }
    }
    return Loaded;
}
} // namespace Vorna::TravelPreload
