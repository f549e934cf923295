/*
 * Draws world-space text as textured glyph quads from a single-channel font atlas. Initialize
 * loads the font, packs the glyphs, uploads the atlas and builds the program; until it gets that
 * far, Draw returns 0. Each Draw decodes every item into lines of code points, lays them out in
 * atlas pixels, turns them to face the camera and gathers all the quads in one scratch list, which
 * goes out in a single blended draw call. The order of the glyph ranges fixes the layout of the
 * glyph table that packing, measuring and drawing share.
 */
#include "GL/GLText.h"

#include "GL/GLShaderSources.h"

#include "Render/FontFiles.h"

#include "Core/FileHelper.h"

#include <cstddef>

namespace
{
// A run of consecutive code points: First is included, First + Count is not.
struct FGlyphRange
{
    uint32 First;
    uint32 Count;
};
// These cover 32 to 126 and 160 to 383. They fill Glyphs in this order, at 0 to 94 and 95 to 318,
// so a change here must be matched by the table size and range count in Initialize and by the
// fallback in GlyphIndex.
constexpr FGlyphRange Ranges[] = {{32, 95}, {160, 224}};
constexpr size_t MaxFontBytes = 32u * 1024 * 1024;

// Code points of UTF-8 text, split into lines; a broken sequence gives '?'.
std::vector<std::vector<uint32>> DecodeLines(const std::string& Text)
{
    // Starting with one line keeps back() valid and makes empty text one empty line.
    std::vector<std::vector<uint32>> Lines(1);
    for (size_t I = 0; I < Text.size();)
    {
        const unsigned char Lead = static_cast<unsigned char>(Text[I]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const size_t Length = Lead < 0x80           ? 1
                              : (Lead >> 5) == 0x6  ? 2
                              : (Lead >> 4) == 0xE  ? 3
                              : (Lead >> 3) == 0x1E ? 4
                                                    : 0;
        uint32 CodePoint = '?';
        // A broken sequence uses up one byte only, so the loop always moves on and decoding picks
        // up again at the very next byte.
        size_t Used = 1;
        if (Length == 1)
        {
            CodePoint = Lead;
        }
        else if (Length > 1 && I + Length <= Text.size())
        {
            // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask
            // 0x1F, which leaves 3; the next byte adds 0x29, giving (3 << 6) | 0x29 = 233.
            CodePoint = Lead & (0x7F >> Length);
            bool bValid = true;
            for (size_t K = 1; K < Length; ++K)
            {
                const unsigned char Next = static_cast<unsigned char>(Text[I + K]);
                bValid = bValid && (Next >> 6) == 0x2;
                CodePoint = (CodePoint << 6) | (Next & 0x3F);
            }
            CodePoint = bValid ? CodePoint : '?';
            Used = bValid ? Length : 1;
        }
        I += Used;
        // Carriage returns are dropped, so CR LF makes one line break. A newline at the very end
        // still adds an empty line, which counts towards the block height.
        if (CodePoint == '\n')
        {
            Lines.emplace_back();
        }
        else if (CodePoint != '\r')
        {
            Lines.back().push_back(CodePoint);
        }
    }
    return Lines;
}
} // namespace

FGLText::~FGLText()
{
    FGLApi& GL = GetGL();
    if (Atlas)
    {
        GL.glDeleteTextures(1, &Atlas);
    }
    if (VertexArray)
    {
        GL.glDeleteVertexArrays(1, &VertexArray);
        GL.glDeleteBuffers(1, &VertexBuffer);
    }
}

bool FGLText::Initialize(std::string& OutError)
{
    const std::string FontPath = VNFonts::FindFontFile(EFontFace::Regular);
    std::string FontBytes;
    if (FontPath.empty())
    {
        OutError = "DejaVu Sans is not installed (fonts-dejavu-core): world text is not drawn.";
        return false;
    }
    if (!FFileHelper::LoadFileToString(FontPath, FontBytes, OutError, MaxFontBytes))
    {
        return false;
    }
    // Points into FontBytes, which must stay alive and unchanged until packing and the metrics are
    // done.
    const auto* Font = reinterpret_cast<const unsigned char*>(FontBytes.data());
    stbtt_fontinfo Info;
    if (!stbtt_InitFont(&Info, Font, stbtt_GetFontOffsetForIndex(Font, 0)))
    {
        OutError = FontPath + " is no font stb_truetype can read.";
        return false;
    }
    std::vector<unsigned char> Pixels(static_cast<size_t>(AtlasSize) * AtlasSize);
    // One entry per code point of Ranges, sized before the pack ranges take pointers into it;
    // growing it later would leave them dangling.
    Glyphs.assign(95 + 224, stbtt_packedchar{});
    stbtt_pack_context Pack;
    stbtt_pack_range PackRanges[2];
    size_t Offset = 0;
    for (size_t R = 0; R < 2; ++R)
    {
        PackRanges[R] = stbtt_pack_range{BakePixels, static_cast<int>(Ranges[R].First), nullptr,
                                         static_cast<int>(Ranges[R].Count), Glyphs.data() + Offset, 0, 0};
        Offset += Ranges[R].Count;
    }
    // The one pixel of padding keeps linear filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&Pack, Pixels.data(), AtlasSize, AtlasSize, 0, 1, nullptr))
    {
        OutError = "The text atlas could not be made.";
        return false;
    }
    const int Packed = stbtt_PackFontRanges(&Pack, Font, 0, PackRanges, 2);
    stbtt_PackEnd(&Pack);
    if (!Packed)
    {
        // Setup goes on from here: bReady can still be set and text drawn, while the return value
        // reports the shortfall.
        OutError = "Some glyphs did not fit the text atlas.";
    }
    int FontAscent = 0;
    int FontDescent = 0;
    int LineGap = 0;
    stbtt_GetFontVMetrics(&Info, &FontAscent, &FontDescent, &LineGap);
    const float Scale = stbtt_ScaleForPixelHeight(&Info, BakePixels);
    Ascent = static_cast<float>(FontAscent) * Scale;
    // stb_truetype gives the descent as a negative number below the baseline, so subtracting it
    // adds to the height.
    LineHeight = static_cast<float>(FontAscent - FontDescent + LineGap) * Scale;

    FGLApi& GL = GetGL();
    GL.glGenTextures(1, &Atlas);
    GL.glBindTexture(GL_TEXTURE_2D, Atlas);
    GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GL.glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasSize, AtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, Pixels.data());
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    GL.glGenVertexArrays(1, &VertexArray);
    GL.glGenBuffers(1, &VertexBuffer);
    // The vertex array records the attribute layout together with the buffer bound below, so Draw
    // can refill that buffer without setting the attributes again.
    GL.glBindVertexArray(VertexArray);
    GL.glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    const GLsizei Stride = sizeof(FTextVertex);
    GL.glEnableVertexAttribArray(0);
    GL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FTextVertex, Position)));
    GL.glEnableVertexAttribArray(1);
    GL.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FTextVertex, UV)));
    GL.glEnableVertexAttribArray(2);
    GL.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FTextVertex, Color)));
    GL.glBindVertexArray(0);

    if (!Program.Build("text", VNShaders::TextVertex, VNShaders::TextFragment, OutError))
    {
        return false;
    }
    // Set only once the atlas, the buffers and the program all exist, because Draw tests nothing
    // else.
    bReady = true;
    return Packed != 0;
}

// Finds the entry in Glyphs by adding up the sizes of the ranges passed over. Code point 233
// misses the first range, so Base is 95, and gives 95 + (233 - 160) = 168.
int FGLText::GlyphIndex(uint32 CodePoint) const
{
    int Base = 0;
    for (const FGlyphRange& Range : Ranges)
    {
        if (CodePoint >= Range.First && CodePoint < Range.First + Range.Count)
        {
            return Base + static_cast<int>(CodePoint - Range.First);
        }
        Base += static_cast<int>(Range.Count);
    }
    // The first range starts at 32, so '?' (63) is entry 31.
    return '?' - 32;
}

// Sums, in atlas pixels, the same advances that stbtt_GetPackedQuad adds to the pen, so centred
// and right-aligned lines match what is drawn.
float FGLText::LineWidth(const std::vector<uint32>& Line) const
{
    float Width = 0.0f;
    for (uint32 CodePoint : Line)
    {
        Width += Glyphs[static_cast<size_t>(GlyphIndex(CodePoint))].xadvance;
    }
    return Width;
}

void FGLText::AppendItem(const FTextItem& Item, const FVector& CameraLocation, std::vector<FTextVertex>& Out) const
{
    const std::vector<std::vector<uint32>> Lines = DecodeLines(Item.Text);
    const float BlockHeight = LineHeight * static_cast<float>(Lines.size());
    // Layout runs in atlas pixels with Y down and the component's origin at 0. Starting at Ascent
    // puts the top of the block there; the other alignments lift it by half or all of its height.
    float Baseline = Ascent;
    if (Item.VerticalAlignment == EVRTA_TextCenter)
    {
        Baseline -= BlockHeight * 0.5f;
    }
    else if (Item.VerticalAlignment == EVRTA_TextBottom)
    {
        Baseline -= BlockHeight;
    }
    // World units per atlas pixel: one line step comes out WorldSize high before the component's
    // scale.
    const double Scale = static_cast<double>(Item.WorldSize) / static_cast<double>(LineHeight);
    const float Color[4] = {Item.Color.R / 255.0f, Item.Color.G / 255.0f, Item.Color.B / 255.0f, Item.Color.A / 255.0f};
    // The text turns about its own up axis to face the camera, so it reads from any side and is
    // never seen edge-on; straight above or below it keeps the component's facing.
    const FVector Up = Item.Transform.TransformVectorNoScale(FVector(0.0, 0.0, 1.0));
    const FVector ToCamera = CameraLocation - Item.Transform.GetLocation();
    // Taking out the part along Up leaves a turn about that axis only. With the camera straight
    // above or below nothing is left, and the zero vector leads to the fallback.
    FVector Facing = (ToCamera - Up * ToCamera.Dot(Up)).GetSafeNormal();
    if (Facing.IsNearlyZero())
    {
        Facing = Item.Transform.TransformVectorNoScale(FVector(1.0, 0.0, 0.0));
    }
    const FVector Right = Facing.Cross(Up);
    const FVector& Size = Item.Transform.GetScale3D();
    // Positions are relative to the camera and worked out before narrowing to float, which keeps
    // precision far from the world's origin.
    const FVector Origin = Item.Transform.GetLocation() - CameraLocation;
    auto Corner = [&](float X, float Y, float U, float V) {
        // Pixels right and down run along the facing text's right and down.
        const FVector World = Origin + Right * (X * Scale * Size.Y) - Up * (Y * Scale * Size.Z);
        Out.push_back(FTextVertex{{static_cast<float>(World.X), static_cast<float>(World.Y), static_cast<float>(World.Z)},
                                  {U, V},
                                  {Color[0], Color[1], Color[2], Color[3]}});
    };
    for (const std::vector<uint32>& Line : Lines)
    {
        float PenX = 0.0f;
        if (Item.HorizontalAlignment == EHTA_Center)
        {
            PenX = -LineWidth(Line) * 0.5f;
        }
        else if (Item.HorizontalAlignment == EHTA_Right)
        {
            PenX = -LineWidth(Line);
        }
        float PenY = Baseline;
        for (uint32 CodePoint : Line)
        {
            // Out is shared by all items of the frame, so this caps the frame and not the item.
            // Once it is full, each later item stops at its first glyph.
            if (Out.size() / 6 >= MaxGlyphsPerFrame)
            {
                return;
            }
            stbtt_aligned_quad Quad;
            // Advances PenX past the glyph; the final 0 turns off rounding to whole pixels, so
            // glyphs keep their fractional positions.
            stbtt_GetPackedQuad(Glyphs.data(), AtlasSize, AtlasSize, GlyphIndex(CodePoint), &PenX, &PenY, &Quad, 0);
            // Two triangles that share the diagonal from top left to bottom right.
            Corner(Quad.x0, Quad.y0, Quad.s0, Quad.t0);
            Corner(Quad.x1, Quad.y0, Quad.s1, Quad.t0);
            Corner(Quad.x1, Quad.y1, Quad.s1, Quad.t1);
            Corner(Quad.x0, Quad.y0, Quad.s0, Quad.t0);
            Corner(Quad.x1, Quad.y1, Quad.s1, Quad.t1);
            Corner(Quad.x0, Quad.y1, Quad.s0, Quad.t1);
        }
        Baseline += LineHeight;
    }
}

int32 FGLText::Draw(const std::vector<FTextItem>& Texts, const FVector& CameraLocation, const FMatrix44f& ViewProj)
{
    if (!bReady || Texts.empty())
    {
        return 0;
    }
    // Clearing keeps the vector's capacity, so later frames seldom allocate.
    Scratch.clear();
    for (const FTextItem& Item : Texts)
    {
        AppendItem(Item, CameraLocation, Scratch);
    }
    if (Scratch.empty())
    {
        return 0;
    }
    FGLApi& GL = GetGL();
    Program.Use();
    // The vertices are camera-relative, so this matrix must not move them by the camera's position
    // again.
    GL.glUniformMatrix4fv(Program.Uniform("uViewProj"), 1, GL_FALSE, ViewProj.M);
    GL.glUniform1i(Program.Uniform("uAtlas"), 0);
    GL.glActiveTexture(GL_TEXTURE0);
    GL.glBindTexture(GL_TEXTURE_2D, Atlas);
    GL.glBindVertexArray(VertexArray);
    // The array buffer binding is not part of the vertex array, so glBufferData needs it bound
    // here.
    GL.glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    GL.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Scratch.size() * sizeof(FTextVertex)), Scratch.data(),
                    GL_STREAM_DRAW);
    GL.glEnable(GL_BLEND);
    GL.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Glyph quads are mostly transparent; writing their depth would hide what is drawn behind them
    // later.
    GL.glDepthMask(GL_FALSE);
    GL.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(Scratch.size()));
    GL.glDepthMask(GL_TRUE);
    GL.glDisable(GL_BLEND);
    GL.glBindVertexArray(0);
    // Six vertices a glyph; spaces count too, as they also get a quad.
    return static_cast<int32>(Scratch.size() / 6);
}
