// VNAnimAssets: skeletal meshes and clips by the asset paths settings name.
// "/Game/Characters/Body.Body" is the mesh of Content/Characters/Body.gltf;
// "/Game/Characters/Body.Run" is that file's clip "Run" (a mesh's object name
// may also be any name that is no clip of the file). Each file is read once per
// process and kept (its objects live until the process ends); a file that is
// missing or does not read stays missing, and its reason is kept for whoever
// reports it.
#pragma once
#include "Animation/SkeletalMesh.h"

#include <string_view>

namespace VNAnimAssets
{
// Null with the reason in OutError (when given) for a path that names no file or a file that does
// not read.
USkeletalMesh* LoadSkeletalMesh(std::string_view AssetPath, std::string* OutError = nullptr);
UAnimSequence* LoadClip(std::string_view AssetPath);
// The file an asset path names under the project's Content folder; empty for a path that is not
// "/Game/<folders>/<file>.<object>" of safe names.
std::string ResolveFile(std::string_view AssetPath);
// Forgets every file read (tests that write content of their own).
void ForgetLoadedFiles();
} // namespace VNAnimAssets
