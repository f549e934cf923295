// VornaCloudPackGen: writes the pathway's cloud pack (Clouds/PathwayDrift.vnvol)
// under a content folder. "VornaCloudPackGen <folder>" writes it; "--check
// <folder>" exits 1 when the shipped pack differs from what the generator
// writes now (a test keeps the shipped file in step).
#include "../Common/ShippedFile.h"
#include "CloudField.h"

#include <cstdio>
#include <string>

namespace
{
const char* const PackFile = "Clouds/PathwayDrift.vnvol";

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
        if (!VNShippedFile::Matches(Path, Bytes))
        {
            std::fprintf(stderr, "%s is not what the generator writes now: run VornaCloudPackGen %s\n", Path.c_str(), Folder.c_str());
            return 1;
        }
        return 0;
    }
    if (!VNShippedFile::Write(Path, Bytes))
    {
        std::fprintf(stderr, "cannot write %s\n", Path.c_str());
        return 1;
    }
    return 0;
}
