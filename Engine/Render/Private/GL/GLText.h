// FGLText: world-space text. A font atlas of DejaVu Sans (Basic Latin and
// Latin-1 to Latin Extended-A; other characters show as '?') is packed once
// with stb_truetype; each frame every text item becomes glyph quads in its
// component's Y-Z plane, drawn blended and depth-tested.
#pragma once
#include "GL/GLApi.h"
#include "GL/GLProgram.h"

#include "Render/Matrix44.h"
#include "Render/RenderScene.h"

#include <stb_truetype.h>

#include <string>
#include <vector>

class FGLText
{
public:
    FGLText() = default;
    ~FGLText();
    FGLText(const FGLText&) = delete;
    FGLText& operator=(const FGLText&) = delete;

    // False with a reason when no font is installed; text is then not drawn.
    bool Initialize(std::string& OutError);
    // Glyph count drawn.
    int32 Draw(const std::vector<FTextItem>& Texts, const FVector& CameraLocation, const FMatrix44f& ViewProj);

    static constexpr int32 AtlasSize = 1024;
    static constexpr float BakePixels = 48.0f;
    static constexpr size_t MaxGlyphsPerFrame = 65536;

private:
    struct FTextVertex
    {
        float Position[3];
        float UV[2];
        float Color[4];
    };

    int GlyphIndex(uint32 CodePoint) const;
    float LineWidth(const std::vector<uint32>& Line) const;
    void AppendItem(const FTextItem& Item, const FVector& CameraLocation, std::vector<FTextVertex>& Out) const;

    bool bReady = false;
    FGLProgram Program;
    GLuint Atlas = 0;
    GLuint VertexArray = 0;
    GLuint VertexBuffer = 0;
    std::vector<stbtt_packedchar> Glyphs;
    float Ascent = 0.0f;
    float LineHeight = 1.0f;
    std::vector<FTextVertex> Scratch;
};
