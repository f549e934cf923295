/*
 * Turns asset paths into glTF files and keeps one import result per file until ForgetLoadedFiles.
 * LoadClip goes through LoadSkeletalMesh, so a mesh and its clips share a single import.
 */
#include "Animation/AnimAssets.h"

#include "Animation/GltfImport.h"

#include "Core/Paths.h"
#include "Core/StringUtil.h"

#include <map>

namespace
{
struct FLoadedFile
{
    USkeletalMesh* Mesh = nullptr;
    // Why it did not load, or what of it did not (clips left out).
    std::string Problem;
};

std::map<std::string, FLoadedFile>& LoadedFiles()
{
    static std::map<std::string, FLoadedFile> Files;
    return Files;
}

const FLoadedFile& LoadFile(const std::string& File)
{
    auto [Found, bAdded] = LoadedFiles().try_emplace(File);
    // Only a new entry is imported. A failed import stays in the table with a null mesh and its
    // reason, so it is not tried again.
    if (bAdded)
    {
        Found->second.Mesh = VNGltf::ImportSkeletalMesh(File, GetTransientPackage(), Found->second.Problem);
    }
    return Found->second;
}

std::string_view ObjectName(std::string_view AssetPath)
{
    // The text after the last dot: "/Game/A/B.Walk" gives "Walk", and a path without a dot gives
    // an empty name.
    const size_t Dot = AssetPath.rfind('.');
    return Dot == std::string_view::npos ? std::string_view() : AssetPath.substr(Dot + 1);
}
} // namespace

namespace VNAnimAssets
{
std::string ResolveFile(std::string_view AssetPath)
{
    return FPaths::ContentFileOf(AssetPath, ".gltf");
}

USkeletalMesh* LoadSkeletalMesh(std::string_view AssetPath, std::string* OutError)
{
    const std::string File = ResolveFile(AssetPath);
    if (File.empty())
    {
        if (OutError)
        {
            *OutError = "no asset path (/Game/<folders>/<file>.<object>)";
        }
        return nullptr;
    }
    const FLoadedFile& Loaded = LoadFile(File);
    // A mesh that loaded clears the error, so a note about left-out clips is not passed on.
    if (OutError)
    {
        *OutError = Loaded.Mesh ? std::string() : File + ": " + Loaded.Problem;
    }
    return Loaded.Mesh;
}

UAnimSequence* LoadClip(std::string_view AssetPath)
{
    const USkeletalMesh* Mesh = LoadSkeletalMesh(AssetPath);
    return Mesh ? Mesh->FindClip(ObjectName(VNString::TrimView(AssetPath))) : nullptr;
}

// Empties the table without destroying the meshes; the next load imports afresh.
void ForgetLoadedFiles()
{
    LoadedFiles().clear();
}
} // namespace VNAnimAssets
