// VornaContentGen: writes the shipped skinned bodies and their clips, one glTF
// file each, under a content folder. "VornaContentGen <folder>" writes them;
// "--check <folder>" exits 1 when a shipped file differs from what the
// generator writes now (the shipped content is kept in step by a test).
#include "../Common/ShippedFile.h"
#include "BodyList.h"
#include "GltfModel.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
std::string BodyText(const VNBody::FShippedBody& Body)
{
    tinygltf::Model Model = VNBody::BuildModel(Body.Style, Body.Clips);
    tinygltf::TinyGLTF Writer;
    std::ostringstream Stream;
    Writer.WriteGltfSceneToStream(&Model, Stream, true, false);
    return Stream.str();
}

} // namespace

int main(int Argc, char** Argv)
{
    const bool bCheck = Argc == 3 && std::string(Argv[1]) == "--check";
    if (Argc != 2 && !bCheck)
    {
        std::fprintf(stderr, "usage: VornaContentGen [--check] <content folder>\n");
        return 2;
    }
    const std::string Folder = Argv[Argc - 1];
    int Result = 0;
    for (const VNBody::FShippedBody& Body : VNBody::ShippedBodies())
    {
        const std::string Path = Folder + "/" + Body.File;
        const std::string Text = BodyText(Body);
        if (bCheck && !VNShippedFile::Matches(Path, Text))
        {
            std::fprintf(stderr, "%s is not what the generator writes now: run VornaContentGen %s\n", Path.c_str(),
                         Folder.c_str());
            Result = 1;
        }
        else if (!bCheck && !VNShippedFile::Write(Path, Text))
        {
            std::fprintf(stderr, "cannot write %s\n", Path.c_str());
            Result = 1;
        }
    }
    return Result;
}
