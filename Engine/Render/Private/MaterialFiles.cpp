/*
 * Turns JSON material files into UMaterial objects and registers them by asset path.
 * PreloadListedMaterials takes paths from the engine config and hands them to PreloadMaterials,
 * which calls LoadMaterial for each; that maps the path to a file, reads it and passes the text to
 * ParseMaterial. ParseMaterial checks the whole layout first, then runs one reader per parameter
 * group, which writes into the material's Defaults. Failures travel back as a null or false result
 * with a reason in OutError. Volume textures come through LoadPack, whose cache is the state
 * shared between materials.
 */
#include "Render/MaterialFiles.h"

#include "Render/AnimatedVolumeTexture.h"
#include "Render/Material.h"
#include "Render/RenderLog.h"

#include "Object/Enum.h"

#include "Core/ConfigFile.h"
#include "Core/FileHelper.h"
#include "Core/Json.h"
#include "Core/Paths.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace
{
// One read per pack file, whether it loaded or not.
UAnimatedVolumeTexture* LoadPack(std::string_view AssetPath, std::string& OutError)
{
    // The key is the file, not the asset path, so two asset paths that map to one file share one
    // texture. A failed read stays cached with its reason, so a pack corrected on disk is not seen
    // until the process restarts.
    static std::map<std::string, std::pair<UAnimatedVolumeTexture*, std::string>> Packs;
    const std::string File = FPaths::ContentFileOf(AssetPath, ".vnvol");
    if (File.empty())
    {
        OutError = "no cloud pack path (/Game/<folders>/<file>.<object>): " + std::string(AssetPath);
        return nullptr;
    }
    // try_emplace leaves an existing entry alone; bAdded is true just for the first request, which
    // is the one that reads the file.
    auto [Found, bAdded] = Packs.try_emplace(File);
    if (bAdded)
    {
        Found->second.first = UAnimatedVolumeTexture::LoadPackFile(File, Found->second.second);
    }
    // This overwrites OutError on success too, so callers judge by the pointer and not by the
    // text.
    OutError = Found->second.second;
    return Found->second.first;
}

bool IsParameterName(const std::string& Name)
{
    return !Name.empty() && Name.size() <= VNMaterialFiles::MaxNameBytes;
}

// Out may already hold a bad value when this returns false, so callers must drop it.
bool ReadNumber(const FJson& Value, float& Out)
{
    if (!Value.is_number())
    {
        return false;
    }
    const double Number = Value.get<double>();
    Out = static_cast<float>(Number);
    // Both forms are tested because a number such as 1e39 is finite as a double but too large for
    // a float, which ends near 3.4e38.
    return std::isfinite(Number) && std::isfinite(Out);
}

// "Vectors": each an array of 3 or 4 finite numbers (alpha 1 when left out).
bool ReadVectors(const FJson& Group, UMaterial& Out, std::string& OutError)
{
    for (const auto& [Name, Value] : Group.items())
    {
        // Alpha starts at 1, so an array of three numbers, which fills R, G and B only, gives an
        // opaque colour.
        FLinearColor Colour(0.0f, 0.0f, 0.0f, 1.0f);
        float* Channels[4] = {&Colour.R, &Colour.G, &Colour.B, &Colour.A};
        // The size test also keeps Index within the four Channels below. An empty or overlong name
        // fails here as well and gets the same message.
        bool bRead = IsParameterName(Name) && Value.is_array() && (Value.size() == 3 || Value.size() == 4);
        for (size_t Index = 0; bRead && Index < Value.size(); ++Index)
        {
            bRead = ReadNumber(Value[Index], *Channels[Index]);
        }
        if (!bRead)
        {
            OutError = "vector \"" + Name + "\" is not 3 or 4 finite numbers";
            return false;
        }
        Out.Defaults.SetVector(FName(Name), Colour);
    }
    return true;
}

bool ReadScalars(const FJson& Group, UMaterial& Out, std::string& OutError)
{
    for (const auto& [Name, Value] : Group.items())
    {
        float Number = 0.0f;
        // The name is tested first; a bad name is reported with the same text as a bad number.
        if (!IsParameterName(Name) || !ReadNumber(Value, Number))
        {
            OutError = "scalar \"" + Name + "\" is not a finite number";
            return false;
        }
        Out.Defaults.SetScalar(FName(Name), Number);
    }
    return true;
}

bool ReadVolumeTextures(const FJson& Group, UMaterial& Out, std::string& OutError)
{
    for (const auto& [Name, Value] : Group.items())
    {
        if (!IsParameterName(Name) || !Value.is_string())
        {
            OutError = "volume texture \"" + Name + "\" is not an asset path";
            return false;
        }
        // A local string takes LoadPack's text, so a texture that loads does not touch the
        // caller's OutError.
        std::string Why;
        UAnimatedVolumeTexture* Texture = LoadPack(Value.get<std::string>(), Why);
        if (!Texture)
        {
            OutError = "volume texture \"" + Name + "\": " + Why;
            return false;
        }
        Out.Defaults.SetVolumeTexture(FName(Name), Texture);
    }
    return true;
}

// Counts the members of object values only, whatever their key: two scalars, one vector and a
// "BlendMode" string give 3.
size_t CountParameters(const FJson& Root)
{
    size_t Count = 0;
    for (const auto& [Group, Members] : Root.items())
    {
        Count += Members.is_object() ? Members.size() : 0;
    }
    return Count;
}

constexpr const char* BlendModeKey = "BlendMode";
constexpr const char* ShadingKey = "Shading";

// "Shading": one of the shading models by name ("Lit" as when left out).
bool ReadShading(const FJson& Root, EShadingModel& OutModel, std::string& OutError)
{
    // With the key left out OutModel is not written, so the caller must set the default
    // beforehand.
    const FJson* Model = VNJson::FindField(Root, ShadingKey);
    if (!Model)
    {
        return true;
    }
    // The type is tested first so that only a string is asked for its text.
    if (!Model->is_string() || !VNEnum::FromString(Model->get<std::string>(), OutModel))
    {
        OutError = "\"Shading\" is none of \"Lit\", \"HotMetal\", \"Portal\"";
        return false;
    }
    return true;
}

// "BlendMode": "Opaque" (as when left out) or "Translucent".
bool ReadBlendMode(const FJson& Root, bool& bOutTranslucent, std::string& OutError)
{
    const FJson* Mode = VNJson::FindField(Root, BlendModeKey);
    if (!Mode)
    {
        return true;
    }
    // A value that is not a string becomes empty text, which matches neither name and so ends in
    // the same error.
    const std::string Text = Mode->is_string() ? Mode->get<std::string>() : std::string();
    if (Text != "Opaque" && Text != "Translucent")
    {
        OutError = "\"BlendMode\" is neither \"Opaque\" nor \"Translucent\"";
        return false;
    }
    bOutTranslucent = Text == "Translucent";
    return true;
}
} // namespace

namespace VNMaterialFiles
{
// The checks that need no material run before NewObject. A group reader can still fail after that,
// and the partly filled material is then not returned.
UMaterial* ParseMaterial(std::string_view Text, std::string& OutError)
{
    FJson Root;
    if (!VNJson::Parse(Text, Root, OutError, MaxFileBytes))
    {
        return nullptr;
    }
    if (!Root.is_object())
    {
        OutError = "a material file holds one JSON object";
        return nullptr;
    }
    if (CountParameters(Root) > MaxParameters)
    {
        OutError = "more than " + std::to_string(MaxParameters) + " parameters";
        return nullptr;
    }
    using FReader = bool (*)(const FJson&, UMaterial&, std::string&);
    const std::pair<const char*, FReader> Groups[] = {
        {"Vectors", &ReadVectors}, {"Scalars", &ReadScalars}, {"VolumeTextures", &ReadVolumeTextures}};
    for (const auto& [Key, Group] : Root.items())
    {
        // These two keys hold strings, so they must skip the test below, which demands an object.
        if (Key == BlendModeKey || Key == ShadingKey)
        {
            continue;
        }
        const auto* Known = std::find_if(std::begin(Groups), std::end(Groups),
                                         [&Key](const auto& Entry) { return Key == Entry.first; });
        // A known group name with a non-object value is refused too, so the readers can rely on
        // walking named members.
        if (Known == std::end(Groups) || !Group.is_object())
        {
            OutError = "\"" + Key + "\" is no group of parameters (Vectors, Scalars, VolumeTextures)";
            return nullptr;
        }
    }
    bool bTranslucent = false;
    EShadingModel Shading = EShadingModel::Lit;
    if (!ReadBlendMode(Root, bTranslucent, OutError) || !ReadShading(Root, Shading, OutError))
    {
        return nullptr;
    }
    UMaterial* Material = NewObject<UMaterial>(GetTransientPackage());
    Material->bTranslucent = bTranslucent;
    Material->Shading = Shading;
    // Groups are read in table order, not file order, which decides the error reported when
    // several are bad. A missing group is no error and sets no defaults.
    for (const auto& [Key, Read] : Groups)
    {
        if (const FJson* Group = VNJson::FindField(Root, Key); Group && !Read(*Group, *Material, OutError))
        {
            return nullptr;
        }
    }
    return Material;
}

UMaterial* LoadMaterial(std::string_view AssetPath, std::string& OutError)
{
    const std::string File = FPaths::ContentFileOf(AssetPath, ".vnmat");
    if (File.empty())
    {
        OutError = "no material path (/Game/<folders>/<file>.<object>)";
        return nullptr;
    }
    std::string Text;
    if (!FFileHelper::LoadFileToString(File, Text, OutError, MaxFileBytes))
    {
        return nullptr;
    }
    UMaterial* Material = ParseMaterial(Text, OutError);
    if (!Material)
    {
        // Only parse errors get the file name in front here; path and read errors are passed on as
        // they are.
        OutError = File + ": " + OutError;
    }
    return Material;
}

// A material that fails is logged and skipped, so the rest still load. The result counts
// registrations: three paths with one failure give 2, and a path that loads and is listed twice
// counts twice.
int32 PreloadMaterials(const std::vector<std::string>& AssetPaths)
{
    int32 Registered = 0;
    for (const std::string& Path : AssetPaths)
    {
        std::string Error;
        if (UMaterial* Material = LoadMaterial(Path, Error))
        {
            UMaterial::RegisterMaterial(Path, Material);
            ++Registered;
        }
        else
        {
            VN_LOG(LogRender, Warning, "Material %s is left out: %s", VNString::Trim(Path).c_str(), Error.c_str());
        }
    }
    return Registered;
}

int32 PreloadListedMaterials(const FConfigFile& EngineIni)
{
    return PreloadMaterials(EngineIni.GetArray(PreloadSection, "Materials"));
}
} // namespace VNMaterialFiles
