// The navigation mesh's tiles on disk: one file per map under the cache folder,
// holding the key it was built for. A file whose key, size or shape does not
// match is ignored (and rebuilt over); it is outside input.
#pragma once
#include "NavTileBuilder.h"

#include <string>
#include <vector>

namespace VNNavCache
{
std::string FilePath(const std::string& Folder, const std::string& MapName);
bool Save(const std::string& Path, uint64 Key, const std::vector<FNavTileData>& Tiles);
bool Load(const std::string& Path, uint64 Key, std::vector<FNavTileData>& OutTiles);
} // namespace VNNavCache
