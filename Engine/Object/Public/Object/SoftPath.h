// Asset and class paths as settings name them ("/Game/Forging/M_Metal.M_Metal").
// Only kept and compared here; loading belongs to the asset layer.
#pragma once
#include <string>

struct FSoftObjectPath
{
    std::string Path;

    FSoftObjectPath() = default;
    explicit FSoftObjectPath(std::string InPath) : Path(std::move(InPath)) {}
    bool IsNull() const { return Path.empty(); }
    const std::string& ToString() const { return Path; }
    bool operator==(const FSoftObjectPath&) const = default;
};

struct FSoftClassPath : FSoftObjectPath
{
    using FSoftObjectPath::FSoftObjectPath;
};
