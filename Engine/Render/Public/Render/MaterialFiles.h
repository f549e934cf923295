// Materials of ours on disk. A ".vnmat" file under Content/ is a small JSON object
// of a material's named parameters and their defaults:
//   {"Vectors": {"Colour": [0.5, 0.5, 0.5, 1]}, "Scalars": {"Glow": 0},
//    "VolumeTextures": {"Drift": "/Game/Clouds/PathwayDrift.PathwayDrift"},
//    "BlendMode": "Translucent", "Shading": "HotMetal"}
// (BlendMode "Opaque" when left out; a translucent one is see-through by its "Opacity";
// Shading "Lit" when left out, the models and what they read in SurfaceShading.h).
// The asset path "/Game/Pathway/M_PathwayPiece.M_PathwayPiece" names the file
// Content/Pathway/M_PathwayPiece.vnmat; a volume texture's path names a ".vnvol"
// cloud pack the same way. Every read is bounded and checked.
// Preloading registers each listed material under its asset path
// (UMaterial::RegisterMaterial), where settings that name it find it. The loaded
// materials and textures belong to the transient package and last as long as the
// process; a pack shared by two materials is read once.
#pragma once
#include "Core/CoreTypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class FConfigFile;
class UMaterial;

namespace VNMaterialFiles
{
inline constexpr size_t MaxFileBytes = 64 * 1024;
inline constexpr size_t MaxParameters = 64;
inline constexpr size_t MaxNameBytes = 64;
// Where the engine ini lists the materials to preload (+Materials=<asset path>).
inline constexpr const char* PreloadSection = "/Script/Engine.ContentPreload";

// A new material from a file's text; null with a sentence naming what is wrong.
UMaterial* ParseMaterial(std::string_view Text, std::string& OutError);
// The material an asset path names; null with the reason (the file named in it).
UMaterial* LoadMaterial(std::string_view AssetPath, std::string& OutError);
// Loads and registers each path; one warning for each that does not load. The number registered.
int32 PreloadMaterials(const std::vector<std::string>& AssetPaths);
// The engine ini's list (PreloadSection), for machines that draw.
int32 PreloadListedMaterials(const FConfigFile& EngineIni);
} // namespace VNMaterialFiles
