/*
 * Owns the font atlas the UI shares and adds sizes to it on demand. Outside a frame a new size is
 * built at once; during a frame it is queued, the nearest font stands in, and BuildPending builds
 * it later. The font bytes stay in FaceData because every size of a face is made from them.
 */
#include "UI/UIFonts.h"

#include "UILog.h"

#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/MathUtil.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

VN_DEFINE_LOG_CATEGORY(LogUI, Log, VeryVerbose);

namespace
{
// Basic Latin, Latin-1 Supplement and Latin Extended-A.
const ImWchar GlyphRanges[] = {0x0020, 0x017F, 0};
constexpr size_t MaxFontBytes = 32u * 1024 * 1024;

int WholePixels(float Pixels)
{
    // NaN is caught first, since clamping by comparison cannot bring it into range. Within the
    // limits, 16.9 and 17.2 both round to 17 and share one font.
    const float Kept = std::isnan(Pixels) ? FUIFonts::MediumFontPixels
                                          : FMath::Clamp(Pixels, FUIFonts::MinPixels, FUIFonts::MaxPixels);
    return FMath::RoundToInt(Kept);
}
} // namespace

FUIFonts& FUIFonts::Get()
{
    static FUIFonts Instance;
    return Instance;
}

FUIFonts::FUIFonts()
{
    for (EFontFace Face : {EFontFace::Regular, EFontFace::Bold})
    {
        const std::string Path = VNFonts::FindFontFile(Face);
        std::string Error;
        if (Path.empty() || !FFileHelper::LoadFileToString(Path, FaceData[static_cast<size_t>(Face)], Error, MaxFontBytes))
        {
            VN_LOG(LogUI, Warning, "No DejaVu Sans%s font: the UI uses ImGui's own", Face == EFontFace::Bold ? " Bold" : "");
            // Empty bytes are what AddFont tests for to fall back to ImGui's built-in font.
            FaceData[static_cast<size_t>(Face)].clear();
        }
    }
    // The UI's default font comes first: ImGui takes the atlas's first font as its default.
    AddFont(EFontFace::Regular, 17);
    AddFont(EFontFace::Regular, 32);
    Atlas.Build();
}

ImFont* FUIFonts::AddFont(EFontFace Face, int Pixels)
{
    std::string& Data = FaceData[static_cast<size_t>(Face)];
    ImFontConfig Config;
    // The bytes belong to FaceData and serve several sizes, so the atlas must not free them.
    Config.FontDataOwnedByAtlas = false;
    Config.OversampleH = 2;
    Config.OversampleV = 1;
    ImFont* Font = nullptr;
    if (!Data.empty())
    {
        Font = Atlas.AddFontFromMemoryTTF(Data.data(), static_cast<int>(Data.size()), static_cast<float>(Pixels), &Config,
                                          GlyphRanges);
    }
    if (!Font)
    {
        Config.SizePixels = static_cast<float>(Pixels);
        Font = Atlas.AddFontDefault(&Config);
    }
    Fonts.push_back(FEntry{Face, Pixels, Font});
    return Font;
}

ImFont* FUIFonts::Nearest(EFontFace Face, int Pixels) const
{
    const FEntry* Best = nullptr;
    for (const FEntry& Entry : Fonts)
    {
        // The right face beats a closer size. With Regular 17, Regular 32 and Bold 18 loaded, a
        // request for Bold 30 gets Bold 18.
        const bool bSameFace = Entry.Face == Face;
        if (!Best || (bSameFace && Best->Face != Face) ||
            (bSameFace == (Best->Face == Face) && std::abs(Entry.Pixels - Pixels) < std::abs(Best->Pixels - Pixels)))
        {
            Best = &Entry;
        }
    }
    return Best ? Best->Font : nullptr;
}

ImFont* FUIFonts::GetFont(EFontFace Face, float PixelSize)
{
    const int Pixels = WholePixels(PixelSize);
    for (const FEntry& Entry : Fonts)
    {
        if (Entry.Face == Face && Entry.Pixels == Pixels)
        {
            return Entry.Font;
        }
    }
    if (bFrameActive)
    {
        // A size asked for again before it is built is queued once.
        if (std::find(Pending.begin(), Pending.end(), std::make_pair(Face, Pixels)) == Pending.end())
        {
            Pending.emplace_back(Face, Pixels);
        }
        return Nearest(Face, Pixels);
    }
    ImFont* Font = AddFont(Face, Pixels);
    Atlas.ClearTexData();
    Atlas.Build();
    return Font;
}

// True tells the caller that the atlas has changed and its texture must be uploaded again.
bool FUIFonts::BuildPending()
{
    if (Pending.empty())
    {
        return false;
    }
    for (const auto& [Face, Pixels] : Pending)
    {
        AddFont(Face, Pixels);
    }
    Pending.clear();
    Atlas.ClearTexData();
    Atlas.Build();
    return true;
}

void FUIFonts::MeasureText(ImFont* Font, float Pixels, std::string_view Text, float& OutWidth, float& OutHeight)
{
    OutWidth = 0.0f;
    OutHeight = 0.0f;
    // Written as a negation so that a NaN size is turned away along with zero and negative ones.
    if (!Font || !(Pixels > 0.0f))
    {
        return;
    }
    const ImVec2 Size = Font->CalcTextSizeA(Pixels, FLT_MAX, 0.0f, Text.data(), Text.data() + Text.size());
    OutWidth = Size.x;
    OutHeight = Size.y;
}
