// The engine's fonts: DejaVu Sans from fonts-dejavu-core. The folder can be
// moved with the environment variable VORNA_FONT_DIR.
#pragma once
#include "Core/CoreTypes.h"

#include <string>

enum class EFontFace : uint8
{
    Regular,
    Bold,
};

namespace VNFonts
{
// The font file of a face; empty when it is not installed.
std::string FindFontFile(EFontFace Face);
} // namespace VNFonts
