#include "Animation/AnimAssets.h"

#include "Animation/GltfImport.h"

#include "Core/Paths.h"
#include "Core/StringUtil.h"

#include <map>

namespace
{
constexpr std::string_view GameRoot = "/Game/";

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
    if (bAdded)
    {
        Found->second.Mesh = VNGltf::ImportSkeletalMesh(File, GetTransientPackage(), Found->second.Problem);
    }
    return Found->second;
}

std::string_view ObjectName(std::string_view AssetPath)
{
    const size_t Dot = AssetPath.rfind('.');
    return Dot == std::string_view::npos ? std::string_view() : AssetPath.substr(Dot + 1);
}
} // namespace

namespace VNAnimAssets
{
std::string ResolveFile(std::string_view AssetPath)
{
    AssetPath = VNString::TrimView(AssetPath);
    const size_t Dot = AssetPath.rfind('.');
    if (AssetPath.substr(0, GameRoot.size()) != GameRoot || Dot == std::string_view::npos || Dot < GameRoot.size())
    {
        return std::string();
    }
    std::string Relative;
    std::string_view Rest = AssetPath.substr(GameRoot.size(), Dot - GameRoot.size());
    while (!Rest.empty())
    {
        const size_t Slash = Rest.find('/');
        const std::string_view Part = Rest.substr(0, Slash);
        if (!FPaths::IsSafeFileName(Part) || (Slash != std::string_view::npos && Slash + 1 == Rest.size()))
        {
            return std::string();
        }
        Relative += (Relative.empty() ? "" : "/") + std::string(Part);
        Rest = Slash == std::string_view::npos ? std::string_view() : Rest.substr(Slash + 1);
    }
    return Relative.empty() || ObjectName(AssetPath).empty() ? std::string()
                                                              : FPaths::Combine(FPaths::ProjectContentDir(), Relative + ".gltf");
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

void ForgetLoadedFiles()
{
    LoadedFiles().clear();
}
} // namespace VNAnimAssets
