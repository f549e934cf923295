// FUIFonts: the process's fonts for the UI and the HUD canvas, in one Dear
// ImGui font atlas (DejaVu Sans and DejaVu Sans Bold, Basic Latin to Latin
// Extended-A). A font is one face at one whole pixel size; it is made when
// first asked for. While a UI frame is being drawn the atlas cannot change:
// a new size then gives the nearest existing font for that frame and is made
// before the next. Without the DejaVu files every font is ImGui's own.
// Measuring needs no window, so the recording canvas measures text exactly
// as the screen lays it out.
#pragma once
#include "Render/FontFiles.h"

#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

class FUIFonts
{
public:
    // The HUD's medium font: DejaVu Sans, 20 px at scale 1.
    static constexpr float MediumFontPixels = 20.0f;
    static constexpr float MinPixels = 6.0f;
    static constexpr float MaxPixels = 128.0f;

    static FUIFonts& Get();

    ImFontAtlas& GetAtlas() { return Atlas; }
    ImFont* GetFont(EFontFace Face, float Pixels);
    // Drawn at MediumFontPixels x scale; baked larger so scales up to 1.6 stay sharp.
    ImFont* GetMediumFont() { return GetFont(EFontFace::Regular, 32.0f); }

    // The UI host brackets its frames with these.
    void SetFrameActive(bool bActive) { bFrameActive = bActive; }
    // Makes the fonts asked for during frames; true when the atlas changed.
    bool BuildPending();

    // Width and line height of Text in Font drawn at Pixels.
    static void MeasureText(ImFont* Font, float Pixels, std::string_view Text, float& OutWidth, float& OutHeight);

private:
    FUIFonts();
    struct FEntry
    {
        EFontFace Face;
        int Pixels;
        ImFont* Font;
    };
    ImFont* AddFont(EFontFace Face, int Pixels);
    ImFont* Nearest(EFontFace Face, int Pixels) const;

    ImFontAtlas Atlas;
    std::vector<FEntry> Fonts;
    std::vector<std::pair<EFontFace, int>> Pending;
    std::string FaceData[2];
    bool bFrameActive = false;
};
