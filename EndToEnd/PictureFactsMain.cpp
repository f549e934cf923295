// Reads a screenshot the way the end-to-end scripts check pictures for
// structure, without golden images: prints "<width>x<height>, <n> colours" for
// the PNG named on the command line (exit 1 with the reason when it is no PNG
// the game's reader takes).
#include "Render/Screenshot.h"

#include <cstdio>
#include <unordered_set>

int main(int ArgumentCount, char** Arguments)
{
    if (ArgumentCount != 2)
    {
        std::fprintf(stderr, "usage: %s <picture.png>\n", Arguments[0]);
        return 2;
    }
    FImage Picture;
    std::string Error;
    if (!VNScreenshot::LoadPng(Arguments[1], Picture, Error))
    {
        std::fprintf(stderr, "%s: %s\n", Arguments[1], Error.c_str());
        return 1;
    }
    std::unordered_set<uint32> Colours;
    for (int32 Y = 0; Y < Picture.Height; ++Y)
    {
        for (int32 X = 0; X < Picture.Width; ++X)
        {
            const FColor C = Picture.GetPixel(X, Y);
            Colours.insert((static_cast<uint32>(C.R) << 16) | (static_cast<uint32>(C.G) << 8) | C.B);
        }
    }
    std::printf("%dx%d, %zu colours\n", Picture.Width, Picture.Height, Colours.size());
    return 0;
}
