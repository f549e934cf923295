// VornaContentGen: writes the character's skinned body and its clips as one
// glTF file. "VornaContentGen <file>" writes it; "--check <file>" exits 1 when
// the file differs from what the generator writes now (the shipped content is
// kept in step by a test).
#include "GltfModel.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
std::string BodyText()
{
    tinygltf::Model Model = VNBody::BuildModel();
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
        std::fprintf(stderr, "usage: VornaContentGen [--check] <file.gltf>\n");
        return 2;
    }
    const std::string Path = Argv[Argc - 1];
    const std::string Text = BodyText();
    if (bCheck)
    {
        std::ifstream In(Path, std::ios::binary);
        const std::string Shipped((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        if (Shipped != Text)
        {
            std::fprintf(stderr, "%s is not what the generator writes now: run VornaContentGen %s\n", Path.c_str(), Path.c_str());
            return 1;
        }
        return 0;
    }
    const std::string Part = Path + ".part";
    std::ofstream Out(Part, std::ios::binary | std::ios::trunc);
    Out << Text;
    Out.close();
    if (!Out || std::rename(Part.c_str(), Path.c_str()) != 0)
    {
        std::fprintf(stderr, "cannot write %s\n", Path.c_str());
        return 1;
    }
    return 0;
}
