/*
 * Writes navigation tiles to one binary file and reads them back only if everything matches. The
 * header is the magic, the key and a checksum; the body is the tile count, then X, Y, byte length
 * and bytes for each tile. Save builds the body first because its checksum goes in front of it.
 * Load reads the same fields in the same order through a bounds-checked reader, so a change of
 * layout has to be made in both and needs a new Magic.
 */
#include "NavMeshCache.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"

#include <cstring>

namespace VNNavCache
{
namespace
{
constexpr uint32 Magic = 0x324E4E56; // "VNN2": the layout with a checksum
constexpr size_t MaxFileBytes = 512u << 20;
constexpr uint32 MaxTiles = 1u << 16;
constexpr uint32 MaxTileBytes = 32u << 20;

// FNV-1a over the tiles, so a damaged file never reaches Detour (which checks only a tile's magic).
uint64 Checksum(const char* Data, size_t Bytes)
{
    uint64 Hash = 14695981039346656037ull;
    for (size_t I = 0; I < Bytes; ++I)
    {
        Hash = (Hash ^ static_cast<unsigned char>(Data[I])) * 1099511628211ull;
    }
    return Hash;
}

template <class T>
void Put(std::string& Out, const T& Value)
{
    // Copies the value's raw bytes in the machine's own byte order, so T must be a plain type
    // without pointers.
    Out.append(reinterpret_cast<const char*>(&Value), sizeof(T));
}

struct FReader
{
    const std::string& Text;
    size_t At = 0;

    template <class T>
    bool Get(T& Value)
    {
        // At never passes the end of Text, so the subtraction cannot wrap round below zero.
        if (Text.size() - At < sizeof(T))
        {
            return false;
        }
        // Copied instead of read through a cast pointer, as a value may start at an unaligned
        // offset.
        std::memcpy(&Value, Text.data() + At, sizeof(T));
        At += sizeof(T);
        return true;
    }
};
} // namespace

std::string FilePath(const std::string& Folder, const std::string& MapName)
{
    return FPaths::Combine(Folder, MapName + ".navmesh");
}

bool Save(const std::string& Path, uint64 Key, const std::vector<FNavTileData>& Tiles)
{
    std::string Body;
    Put(Body, static_cast<uint32>(Tiles.size()));
    for (const FNavTileData& Tile : Tiles)
    {
        Put(Body, static_cast<int32>(Tile.X));
        Put(Body, static_cast<int32>(Tile.Y));
        Put(Body, static_cast<uint32>(Tile.Bytes.size()));
        Body.append(reinterpret_cast<const char*>(Tile.Bytes.data()), Tile.Bytes.size());
    }
    std::string Out;
    Put(Out, Magic);
    Put(Out, Key);
    Put(Out, Checksum(Body.data(), Body.size()));
    Out += Body;
    std::string Error;
    const size_t Slash = Path.find_last_of('/');
    // A path without a slash has no folder to create and goes straight to the write.
    if (Slash != std::string::npos && !FFileHelper::MakeDirectoryTree(Path.substr(0, Slash), Error))
    {
        return false;
    }
    return FFileHelper::SaveStringToFile(Out, Path, Error);
}

bool Load(const std::string& Path, uint64 Key, std::vector<FNavTileData>& OutTiles)
{
    std::string Text;
    std::string Error;
    if (!FFileHelper::FileExists(Path) || !FFileHelper::LoadFileToString(Path, Text, Error, MaxFileBytes))
    {
        return false;
    }
    FReader In{Text};
    uint32 FileMagic = 0;
    uint64 FileKey = 0;
    uint64 FileSum = 0;
    uint32 Count = 0;
    // The order matters, as each Get moves At. When the checksum is compared, At is just past the
    // 4 + 8 + 8 header bytes, so the sum covers the count and all the tiles. Count is limited
    // before it sizes the vector.
    if (!In.Get(FileMagic) || FileMagic != Magic || !In.Get(FileKey) || FileKey != Key || !In.Get(FileSum) ||
        FileSum != Checksum(Text.data() + In.At, Text.size() - In.At) || !In.Get(Count) || Count > MaxTiles)
    {
        return false;
    }
    std::vector<FNavTileData> Tiles(Count);
    for (FNavTileData& Tile : Tiles)
    {
        int32 X = 0;
        int32 Y = 0;
        uint32 Bytes = 0;
        // The length is held against both the limit and the bytes left in the file before anything
        // is copied.
        if (!In.Get(X) || !In.Get(Y) || !In.Get(Bytes) || Bytes > MaxTileBytes || Text.size() - In.At < Bytes)
        {
            return false;
        }
        Tile.X = X;
        Tile.Y = Y;
        Tile.Bytes.assign(Text.begin() + static_cast<std::ptrdiff_t>(In.At), Text.begin() + static_cast<std::ptrdiff_t>(In.At + Bytes));
        In.At += Bytes;
    }
    OutTiles = std::move(Tiles);
    return In.At == Text.size();
}
} // namespace VNNavCache
