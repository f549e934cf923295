// Screenshots: PNG files under Saved/Screenshots. A requested name keeps
// only letters, digits, '_' and '-' (at most 64); no name takes the first
// free "ScreenShot00000" to "ScreenShot99999".
#pragma once
#include "Render/Image.h"

#include <string>
#include <string_view>

namespace VNScreenshot
{
std::string GetScreenshotDir();
// The file a request names; false with a reason when nothing usable is left of the name or
// every numbered name is taken.
bool MakeScreenshotPath(std::string_view RequestedName, std::string& OutPath, std::string& OutError);
// Encodes Image as PNG and writes it whole (see FFileHelper::SaveStringToFile).
bool SavePng(const FImage& Image, const std::string& Path, std::string& OutError);
// Decodes a PNG file (tests read screenshots back); false with a reason.
bool LoadPng(const std::string& Path, FImage& OutImage, std::string& OutError);
} // namespace VNScreenshot
