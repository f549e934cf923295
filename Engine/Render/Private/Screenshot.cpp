/*
 * Picks file names for screenshots and moves pictures between memory and PNG files.
 * MakeScreenshotPath only chooses a path inside GetScreenshotDir, while SavePng and LoadPng work
 * on whatever path they are given. Both convert in memory and leave the disk to FFileHelper.
 * Pixels are four bytes each, row after row without padding, and GetPixel, SavePng and LoadPng all
 * rely on that layout. Failures return false with the reason in OutError.
 */
#include "Render/Screenshot.h"

#include "Core/FileHelper.h"
#include "Core/Format.h"
#include "Core/Paths.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>

namespace
{
constexpr size_t MaxNameLength = 64;
// Numbers run from 0 to 99999, which is what five digits can hold.
constexpr int32 MaxNumbered = 100000;
constexpr size_t MaxPngBytes = 256u * 1024 * 1024;
constexpr int32 MaxPngSide = 16384;

// Drops every character but ASCII letters, digits, '_' and '-', so no separator or dot survives:
// "../a b.png" becomes "abpng". Letters past MaxNameLength are cut off without an error.
std::string CleanName(std::string_view Requested)
{
    std::string Clean;
    for (char C : Requested)
    {
        const bool bSafe = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
        if (bSafe && Clean.size() < MaxNameLength)
        {
            Clean.push_back(C);
        }
    }
    return Clean;
}

// stb may deliver the PNG in several chunks, so each call appends to the string passed as Context.
void AppendToString(void* Context, void* Data, int Size)
{
    static_cast<std::string*>(Context)->append(static_cast<const char*>(Data), static_cast<size_t>(Size));
}
} // namespace

FColor FImage::GetPixel(int32 X, int32 Y) const
{
    if (X < 0 || Y < 0 || X >= Width || Y >= Height)
    {
        return FColor::Black;
    }
    // Widened before multiplying so that a large picture does not overflow int32. In a picture 100
    // wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
    const size_t Index = (static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X)) * 4;
    return FColor(Pixels[Index], Pixels[Index + 1], Pixels[Index + 2], Pixels[Index + 3]);
}

namespace VNScreenshot
{
std::string GetScreenshotDir()
{
    return FPaths::Combine(FPaths::ProjectSavedDir(), "Screenshots");
}

bool MakeScreenshotPath(std::string_view RequestedName, std::string& OutPath, std::string& OutError)
{
    const std::string Dir = GetScreenshotDir();
    if (!RequestedName.empty())
    {
        const std::string Clean = CleanName(RequestedName);
        if (Clean.empty())
        {
            OutError = "A screenshot's name needs letters, digits, '_' or '-'.";
            return false;
        }
        OutPath = FPaths::Combine(Dir, Clean + ".png");
        return true;
    }
    // The lowest free number wins, so gaps are filled. Nothing is reserved: until the file is
    // written, another call gives the same path.
    for (int32 Number = 0; Number < MaxNumbered; ++Number)
    {
        const std::string Candidate = FPaths::Combine(Dir, VNPrintf("ScreenShot%05d.png", Number));
        if (!FFileHelper::FileExists(Candidate))
        {
            OutPath = Candidate;
            return true;
        }
    }
    OutError = "Every numbered screenshot name is taken.";
    return false;
}

bool SavePng(const FImage& Image, const std::string& Path, std::string& OutError)
{
    // stb reads Width * Height * 4 bytes without knowing the buffer's length, so the sizes must
    // agree first.
    if (Image.IsEmpty() || Image.Pixels.size() != static_cast<size_t>(Image.Width) * static_cast<size_t>(Image.Height) * 4)
    {
        OutError = "There is no picture to save.";
        return false;
    }
    std::string Encoded;
    if (!stbi_write_png_to_func(&AppendToString, &Encoded, Image.Width, Image.Height, 4, Image.Pixels.data(), Image.Width * 4))
    {
        OutError = "The picture could not be encoded as PNG.";
        return false;
    }
    return FFileHelper::SaveStringToFile(Encoded, Path, OutError);
}

bool LoadPng(const std::string& Path, FImage& OutImage, std::string& OutError)
{
    std::string Bytes;
    if (!FFileHelper::LoadFileToString(Path, Bytes, OutError, MaxPngBytes))
    {
        return false;
    }
    int Width = 0;
    int Height = 0;
    int Channels = 0;
    // The dimensions come from the header alone, so an oversized picture is refused before its
    // pixels are allocated. stb takes the length as an int, hence the INT32_MAX test.
    if (Bytes.size() > static_cast<size_t>(INT32_MAX) ||
        !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(Bytes.data()), static_cast<int>(Bytes.size()), &Width,
                               &Height, &Channels) ||
        Width <= 0 || Height <= 0 || Width > MaxPngSide || Height > MaxPngSide)
    {
        OutError = Path + " is no PNG picture of a usable size.";
        return false;
    }
    // The final 4 asks for RGBA whatever the file stores; Channels still receives the file's own
    // count.
    stbi_uc* Decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(Bytes.data()), static_cast<int>(Bytes.size()),
                                             &Width, &Height, &Channels, 4);
    if (!Decoded)
    {
        OutError = Path + " could not be decoded: " + stbi_failure_reason();
        return false;
    }
    // OutImage is written only from here on, so a failed load leaves the caller's picture as it
    // was.
    OutImage.Width = Width;
    OutImage.Height = Height;
    OutImage.Pixels.assign(Decoded, Decoded + static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
    stbi_image_free(Decoded);
    return true;
}
} // namespace VNScreenshot
