// VornaCloudPackGen: writes the pathway's cloud pack (Clouds/PathwayDrift.vnvol)
// under a content folder. "VornaCloudPackGen <folder>" writes it; "--check
// <folder>" exits 1 when the shipped pack differs from what the generator
// writes now (a test keeps the shipped file in step).
#include "CloudField.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
const char* const PackFile = "Clouds/PathwayDrift.vnvol";

bool MatchesShipped(const std::string& Path, const std::string& Bytes)
{
    std::ifstream In(Path, std::ios::binary);
    const std::string Shipped((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    return Shipped == Bytes;
}

// Written beside the file first, so a reader never sees half a pack.
bool Write(const std::string& Path, const std::string& Bytes)
{
    std::error_code Error;
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), Error);
    const std::string Part = Path + ".part";
    std::ofstream Out(Part, std::ios::binary | std::ios::trunc);
    Out << Bytes;
    Out.close();
    return Out && std::rename(Part.c_str(), Path.c_str()) == 0;
}
} // namespace

int main(int Argc, char** Argv)
{
    const bool bCheck = Argc == 3 && std::string(Argv[1]) == "--check";
    if (Argc != 2 && !bCheck)
    {
        std::fprintf(stderr, "usage: VornaCloudPackGen [--check] <content folder>\n");
        return 2;
    }
    const std::string Folder = Argv[Argc - 1];
    const std::string Path = Folder + "/" + PackFile;
    const std::string Bytes = VNVolumePack::Encode(VNCloudField::MakePathwayPack());
    if (bCheck)
    {
        if (!MatchesShipped(Path, Bytes))
        {
            std::fprintf(stderr, "%s is not what the generator writes now: run VornaCloudPackGen %s\n", Path.c_str(), Folder.c_str());
            return 1;
        }
        return 0;
    }
    if (!Write(Path, Bytes))
    {
        std::fprintf(stderr, "cannot write %s\n", Path.c_str());
        return 1;
    }
    return 0;
}
