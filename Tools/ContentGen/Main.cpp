// VornaContentGen: writes the shipped skinned bodies and their clips, one glTF
// file each, the smithy's materials, the world's meshes and materials, and the
// elite overlay and thrown rock under a content folder. The creature kinds'
// sizes and colours are read from the game ini beside that folder
// (<folder>/../Config/DefaultGame.ini). "VornaContentGen <folder>" writes them;
// "--check <folder>" exits 1 when a shipped file differs from what the
// generator writes now (the shipped content is kept in step by a test).
#include "../Common/ShippedFile.h"
#include "BodyList.h"
#include "CreatureProps.h"
#include "ForgeMaterials.h"
#include "GltfModel.h"
#include "WorldMaterials.h"
#include "WorldMeshes.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string BodyText(const VNBody::FShippedBody& Body)
{
    tinygltf::Model Model = VNBody::BuildModel(Body.Body);
    tinygltf::TinyGLTF Writer;
    std::ostringstream Stream;
    Writer.WriteGltfSceneToStream(&Model, Stream, false, false);
    return Stream.str();
}

// Checks or writes one shipped file; false when it differs or cannot be written.
bool Ship(const std::string& Folder, const std::string& File, const std::string& Text, bool bCheck)
{
    const std::string Path = Folder + "/" + File;
    if (bCheck && !VNShippedFile::Matches(Path, Text))
    {
        std::fprintf(stderr, "%s is not what the generator writes now: run VornaContentGen %s\n", Path.c_str(), Folder.c_str());
        return false;
    }
    if (!bCheck && !VNShippedFile::Write(Path, Text))
    {
        std::fprintf(stderr, "cannot write %s\n", Path.c_str());
        return false;
    }
    return true;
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
    std::vector<VNBody::FShippedKind> Kinds;
    std::vector<VNBody::FShippedBody> Bodies;
    std::string Error;
    if (!VNBody::ReadShippedKinds(Folder + "/../Config/DefaultGame.ini", Kinds, Error) ||
        !VNBody::ShippedBodies(Kinds, Bodies, Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return 1;
    }
    int Result = 0;
    for (const VNBody::FShippedBody& Body : Bodies)
    {
        Result |= Ship(Folder, Body.File, BodyText(Body), bCheck) ? 0 : 1;
    }
    for (const VNForgeContent::FShippedMaterial& Material : VNForgeContent::ShippedMaterials())
    {
        Result |= Ship(Folder, Material.File, Material.Text, bCheck) ? 0 : 1;
    }
    for (const VNForgeContent::FShippedMaterial& Material : VNWorld::ShippedMaterials())
    {
        Result |= Ship(Folder, Material.File, Material.Text, bCheck) ? 0 : 1;
    }
    for (const VNWorld::FShippedMesh& Mesh : VNWorld::ShippedMeshes())
    {
        Result |= Ship(Folder, Mesh.File, Mesh.Text, bCheck) ? 0 : 1;
    }
    for (const VNCreatureProps::FShippedFile& Prop : VNCreatureProps::ShippedFiles())
    {
        Result |= Ship(Folder, Prop.File, Prop.Text, bCheck) ? 0 : 1;
    }
    return Result;
}
