/*
 * Builds lit mesh programs on demand, one per feature mask, and keeps them. Get turns the mask
 * into a vertex shader choice and a block of #define lines ahead of the shared fragment body, so
 * the mask is both the cache key and the recipe.
 */
#include "GL/GLMeshPrograms.h"

#include "GL/GLShaderSources.h"

#include "Render/RenderLog.h"

namespace
{
// #version has to come before all else in the source. Fog (16) with 4 light slots is 4 << 8 | 16 =
// 1040, which yields VN_LIGHTS 4, VN_FOG 1 and the other switches 0.
std::string FragmentSource(uint32 Features)
{
    const auto Switch = [Features](const char* Name, uint32 Bit) {
        return std::string("#define ") + Name + ((Features & Bit) != 0 ? " 1\n" : " 0\n");
    };
    return std::string("#version 330 core\n") + "#define VN_LIGHTS " + std::to_string(Features >> EMeshFeature::LightShift) +
           "\n" + Switch("VN_HOT_METAL", EMeshFeature::HotMetal) + Switch("VN_MOTTLE", EMeshFeature::Mottle) +
           Switch("VN_HIGHLIGHTS", EMeshFeature::Highlights) + Switch("VN_FOG", EMeshFeature::Fog) +
           Switch("VN_SUN_SHADOW", EMeshFeature::SunShadow) + Switch("VN_POINT_SHADOWS", EMeshFeature::PointShadows) +
           VNShaders::MeshFragmentBody;
}
} // namespace

FGLLitProgram* FGLMeshPrograms::Get(uint32 Features)
{
    // The entry goes in empty before the build, so a failed mask stays null and is not built
    // again. Programs sit behind unique_ptr, so returned pointers outlive a rehash.
    auto [Found, bAdded] = Programs.try_emplace(Features);
    if (bAdded)
    {
        auto Made = std::make_unique<FGLLitProgram>();
        const bool bSkinned = (Features & EMeshFeature::Skinned) != 0;
        std::string Error;
        if (Made->Program.Build(bSkinned ? "skinned mesh" : "mesh", bSkinned ? VNShaders::SkinnedMeshVertex : VNShaders::MeshVertex,
                                FragmentSource(Features).c_str(), Error))
        {
            Found->second = std::move(Made);
        }
        else
        {
            VN_LOG(LogRender, Error, "A lit program (features %u) does not build: %s", Features, Error.c_str());
        }
    }
    return Found->second.get();
}
