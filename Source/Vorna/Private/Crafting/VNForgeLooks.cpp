#include "VNForgeLooks.h"

#include "Vorna/Settings/VornaLog.h"

#include "Render/Material.h"
#include "Render/MaterialFiles.h"

#include "Core/Log.h"

#include <set>
#include <string>

namespace Vorna::ForgeLooks
{
UMaterial* Find(const char* AssetPath)
{
    if (UMaterial* Found = UMaterial::FindMaterial(AssetPath))
    {
        return Found;
    }
    // A file that did not read is not read again by every bar after it.
    static std::set<std::string> Missing;
    if (Missing.count(AssetPath) > 0)
    {
        return nullptr;
    }
    std::string Error;
    UMaterial* Loaded = VNMaterialFiles::LoadMaterial(AssetPath, Error);
    if (!Loaded)
    {
        Missing.insert(AssetPath);
        VN_LOG(LogVornaForge, Warning, "%s", Error.c_str());
        return nullptr;
    }
    UMaterial::RegisterMaterial(AssetPath, Loaded);
    return Loaded;
}
} // namespace Vorna::ForgeLooks
