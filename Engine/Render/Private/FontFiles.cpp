/*
 * Finds the font file for a face by trying the directory in VORNA_FONT_DIR, then the system's
 * DejaVu directory, and gives an empty string when neither has it.
 */
#include "Render/FontFiles.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"

#include <cstdlib>

namespace VNFonts
{
std::string FindFontFile(EFontFace Face)
{
    const char* File = Face == EFontFace::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    const char* Override = std::getenv("VORNA_FONT_DIR");
    for (const char* Dir : {Override, "/usr/share/fonts/truetype/dejavu"})
    {
        if (Dir && *Dir)
        {
            const std::string Path = FPaths::Combine(Dir, File);
            if (FFileHelper::FileExists(Path))
            {
                return Path;
            }
        }
    }
    return std::string();
}
} // namespace VNFonts
