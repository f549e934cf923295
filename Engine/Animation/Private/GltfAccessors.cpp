/*
 * Parses glTF text through tinygltf and converts its accessors into vertices, indices, matrices
 * and bone tracks. Primitive and Animation pull their numbers through Floats, which has
 * LocateElements check the byte range before ReadComponent touches it. Failures return false with
 * a reason in OutError, and output lists may then be partly filled, so callers should discard
 * them.
 */
#include "GltfAccessors.h"

#include "Animation/GltfImport.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>

namespace
{
// Reads one number at a byte address. Multi-byte values are copied with memcpy because the address
// need not be aligned for their type. A normalized byte of 51 becomes 0.2, while without the flag
// it stays 51.
double ReadComponent(const unsigned char* At, int ComponentType, bool bNormalized)
{
    switch (ComponentType)
    {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
    {
        float Value;
        std::memcpy(&Value, At, sizeof(Value));
        return Value;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return bNormalized ? *At / 255.0 : *At;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
    {
        uint16 Value;
        std::memcpy(&Value, At, sizeof(Value));
        return bNormalized ? Value / 65535.0 : Value;
    }
    // Meant for unsigned int, the one other type IsReadableComponent lets through; the normalized
    // flag has no effect on it.
    default:
    {
        uint32 Value;
        std::memcpy(&Value, At, sizeof(Value));
        return Value;
    }
    }
}

// Must stay in step with ReadComponent: a type admitted here without a case there would be read as
// four unsigned bytes in one number.
bool IsReadableComponent(int ComponentType)
{
    return ComponentType == TINYGLTF_COMPONENT_TYPE_FLOAT || ComponentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
           ComponentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT || ComponentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// Where the accessor's elements start and how far apart they are, after checking they lie in the buffer.
bool LocateElements(const tinygltf::Model& Model, const tinygltf::Accessor& Accessor, const unsigned char*& OutStart,
                    size_t& OutStride, std::string& OutError)
{
    // tinygltf leaves the index at -1 when the file names no buffer view, so such an accessor is
    // refused here.
    if (Accessor.bufferView < 0 || static_cast<size_t>(Accessor.bufferView) >= Model.bufferViews.size())
    {
        OutError = "an accessor has no buffer view";
        return false;
    }
    const tinygltf::BufferView& View = Model.bufferViews[Accessor.bufferView];
    if (View.buffer < 0 || static_cast<size_t>(View.buffer) >= Model.buffers.size() || !IsReadableComponent(Accessor.componentType))
    {
        OutError = "an accessor's buffer or component type cannot be read";
        return false;
    }
    const std::vector<unsigned char>& Data = Model.buffers[View.buffer].data;
    const size_t ElementBytes = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(Accessor.componentType))) *
                                static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(Accessor.type)));
    // A stride of zero in the file means the elements are packed with no gap.
    OutStride = View.byteStride != 0 ? View.byteStride : ElementBytes;
    const uint64 Begin = static_cast<uint64>(View.byteOffset) + Accessor.byteOffset;
    // The last element needs its own bytes, not a full stride. Three float VEC3s with stride 16
    // take 16 * 2 + 12 = 44 bytes. Count 0 is handled apart because Count - 1 would wrap around.
    const uint64 End = Accessor.count == 0 ? Begin : Begin + static_cast<uint64>(OutStride) * (Accessor.count - 1) + ElementBytes;
    const uint64 ViewEnd = static_cast<uint64>(View.byteOffset) + View.byteLength;
    // Three separate conditions: elements must not overlap, must end inside their view, and the
    // view must end inside the data actually loaded.
    if (OutStride < ElementBytes || End > ViewEnd || ViewEnd > Data.size())
    {
        OutError = "an accessor reaches past its buffer";
        return false;
    }
    OutStart = Data.data() + Begin;
    return true;
}
} // namespace

namespace
{
// No file outside the one asked for is ever read (every name "exists", so the refusal gives the
// reason), and images are not decoded.
bool AnyFile(const std::string&, void*) { return true; }
std::string KeepPath(const std::string& Path, void*) { return Path; }
bool RefuseRead(std::vector<unsigned char>*, std::string* Error, const std::string&, void*)
{
    // The text is appended to the loader's own error, which ParseModel passes on to its caller.
    if (Error)
    {
        *Error += "buffers must be embedded in the file";
    }
    return false;
}
bool RefuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Reports success without storing pixels, so a file with textures still loads for its mesh and
// animations.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true;
}

} // namespace

namespace VNGltfRead
{
bool ParseModel(const std::string& Text, tinygltf::Model& Out, std::string& OutError)
{
    // Tested before parsing, which also bounds the size before it is narrowed to unsigned int for
    // the loader.
    if (Text.size() > VNGltf::MaxFileBytes)
    {
        OutError = "the file is larger than " + std::to_string(VNGltf::MaxFileBytes) + " bytes";
        return false;
    }
    tinygltf::TinyGLTF Loader;
    Loader.SetFsCallbacks(tinygltf::FsCallbacks{AnyFile, KeepPath, RefuseRead, RefuseWrite, nullptr});
    Loader.SetImageLoader(SkipImage, nullptr);
    std::string Warning;
    // Takes the JSON form of glTF; the binary container has a different loader call. The empty
    // last argument is the base directory.
    if (!Loader.LoadASCIIFromString(&Out, &OutError, &Warning, Text.data(), static_cast<unsigned int>(Text.size()), ""))
    {
        // The loader's own message is kept when it gave one.
        OutError = OutError.empty() ? "not a glTF file" : OutError;
        return false;
    }
    return true;
}

// COLOR_0 as RGBA (RGB gets alpha 1); none when the primitive has no colours.
bool ReadColors(const tinygltf::Model& Model, int AccessorIndex, size_t Count, std::vector<float>& Out, std::string& OutError)
{
    // Having no colours is not an error: Out stays as it was, and Primitive takes an empty list to
    // mean none.
    if (AccessorIndex < 0)
    {
        return true;
    }
    // The type is looked up before Floats has checked the index, so the range is tested here
    // first. A bad index counts as not RGB and is then refused by Floats.
    const bool bRgb = static_cast<size_t>(AccessorIndex) < Model.accessors.size() &&
                      Model.accessors[AccessorIndex].type == TINYGLTF_TYPE_VEC3;
    std::vector<float> Read;
    if (!Floats(Model, AccessorIndex, bRgb ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4, Count, Read, OutError))
    {
        return false;
    }
    if (!bRgb)
    {
        Out = std::move(Read);
        return true;
    }
    for (size_t I = 0; I < Count; ++I)
    {
        Out.insert(Out.end(), {Read[I * 3], Read[I * 3 + 1], Read[I * 3 + 2], 1.0f});
    }
    return true;
}

bool Floats(const tinygltf::Model& Model, int AccessorIndex, int Type, size_t ExpectedCount, std::vector<float>& Out,
            std::string& OutError)
{
    if (AccessorIndex < 0 || static_cast<size_t>(AccessorIndex) >= Model.accessors.size())
    {
        OutError = "a required accessor is missing";
        return false;
    }
    const tinygltf::Accessor& Accessor = Model.accessors[AccessorIndex];
    // One limit serves vertex data, indices and key times, so it is the larger of the two.
    // Animation applies the stricter key limit itself.
    const size_t Limit = std::max(VNGltf::MaxVertices, VNGltf::MaxKeysPerTrack);
    // The count is bounded before Out is resized, so a huge number in the file cannot ask for that
    // much memory.
    if (Accessor.type != Type || (ExpectedCount != 0 && Accessor.count != ExpectedCount) || Accessor.count > Limit)
    {
        OutError = "an accessor has the wrong type or count";
        return false;
    }
    const unsigned char* Start = nullptr;
    size_t Stride = 0;
    if (!LocateElements(Model, Accessor, Start, Stride, OutError))
    {
        return false;
    }
    const size_t Components = static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(Type)));
    const size_t ComponentBytes =
        static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(Accessor.componentType)));
    Out.resize(Accessor.count * Components);
    for (size_t Element = 0; Element < Accessor.count; ++Element)
    {
        for (size_t Component = 0; Component < Components; ++Component)
        {
            // Element and component steps add up separately: for float VEC3s with stride 16,
            // component 1 of element 2 lies at byte 2 * 16 + 4 = 36.
            const double Value = ReadComponent(Start + Element * Stride + Component * ComponentBytes, Accessor.componentType,
                                               Accessor.normalized);
            // NaN would slip through the range tests in Primitive and Animation, because
            // comparisons with it are false.
            if (!std::isfinite(Value))
            {
                OutError = "an accessor holds a value that is not a number";
                return false;
            }
            // Triangle indices pass through float as well, which holds whole numbers exactly up to
            // 16,777,216; vertex numbers have to stay within that.
            Out[Element * Components + Component] = static_cast<float>(Value);
        }
    }
    return true;
}

FSkinMatrix ToEngineMatrix(const float* Column)
{
    // Our axes are glTF's (x, z, y): swap rows and columns 1 and 2; translations go to centimetres.
    const int Axis[3] = {0, 2, 1};
    FSkinMatrix Out;
    for (int Row = 0; Row < 3; ++Row)
    {
        for (int Col = 0; Col < 3; ++Col)
        {
            // The input is column-major, so the column picks the group of four. Row 1, column 2
            // reads Column[1 * 4 + 2], which is element 6.
            Out.At(Row, Col) = Column[Axis[Col] * 4 + Axis[Row]];
        }
        // Row 2 reads element 13, glTF's Y translation, so a height of 1.5 becomes 150 on our Z.
        // The input's bottom row is not read, being 0, 0, 0, 1 in an affine matrix.
        Out.At(Row, 3) = Column[12 + Axis[Row]] * 100.0f;
    }
    return Out;
}

bool Primitive(const tinygltf::Model& Model, const tinygltf::Primitive& Primitive, const std::vector<int32>& JointToBone,
               std::vector<FSkinnedVertex>& InOutVertices, std::vector<uint32>& InOutIndices, std::string& OutError)
{
    // Points, lines, strips and fans are passed over as success, so they do not spoil a mesh that
    // also has plain triangles.
    if (Primitive.mode != TINYGLTF_MODE_TRIANGLES)
    {
        return true;
    }
    // A missing attribute gives -1, which Floats refuses as a missing accessor and ReadColors
    // accepts as no colours.
    auto Attribute = [&](const char* Name) {
        auto Found = Primitive.attributes.find(Name);
        return Found == Primitive.attributes.end() ? -1 : Found->second;
    };
    std::vector<float> Positions;
    std::vector<float> Normals;
    std::vector<float> Joints;
    std::vector<float> Weights;
    std::vector<float> Colors;
    std::vector<float> Indices;
    // Positions are read first with any count, and that count is then demanded of the other
    // attributes.
    if (!Floats(Model, Attribute("POSITION"), TINYGLTF_TYPE_VEC3, 0, Positions, OutError))
    {
        return false;
    }
    const size_t Count = Positions.size() / 3;
    // The vertex limit stands first, so exceeding it skips the remaining reads and leaves no
    // message from them. The empty OutError below is how that case is told apart from a failed
    // read.
    if (InOutVertices.size() + Count > VNGltf::MaxVertices ||
        !Floats(Model, Attribute("NORMAL"), TINYGLTF_TYPE_VEC3, Count, Normals, OutError) ||
        !Floats(Model, Attribute("JOINTS_0"), TINYGLTF_TYPE_VEC4, Count, Joints, OutError) ||
        !Floats(Model, Attribute("WEIGHTS_0"), TINYGLTF_TYPE_VEC4, Count, Weights, OutError) ||
        !ReadColors(Model, Attribute("COLOR_0"), Count, Colors, OutError) ||
        !Floats(Model, Primitive.indices, TINYGLTF_TYPE_SCALAR, 0, Indices, OutError))
    {
        OutError = OutError.empty() ? "the mesh has more than " + std::to_string(VNGltf::MaxVertices) + " vertices" : OutError;
        return false;
    }
    // Indices in the file count from the primitive's own first vertex. If 100 vertices are already
    // present, its index 5 becomes 105.
    const size_t Base = InOutVertices.size();
    for (size_t I = 0; I < Count; ++I)
    {
        FSkinnedVertex Vertex;
        const FVector P = VNGltf::ToEnginePoint(Positions[I * 3], Positions[I * 3 + 1], Positions[I * 3 + 2]);
        const float Out[3] = {static_cast<float>(P.X), static_cast<float>(P.Y), static_cast<float>(P.Z)};
        std::memcpy(Vertex.Position, Out, sizeof(Out));
        // Normals are directions, so they swap axes as positions do but are not scaled to
        // centimetres.
        Vertex.Normal[0] = Normals[I * 3];
        Vertex.Normal[1] = Normals[I * 3 + 2];
        Vertex.Normal[2] = Normals[I * 3 + 1];
        float WeightSum = 0.0f;
        std::copy_n(Colors.empty() ? Vertex.Color : &Colors[I * 4], 4, Vertex.Color);
        for (int K = 0; K < 4; ++K)
        {
            const float Joint = Joints[I * 4 + K];
            // All four joints are checked, even those with weight 0, because each one is used to
            // index JointToBone just below.
            if (Joint < 0.0f || Joint >= static_cast<float>(JointToBone.size()) || Weights[I * 4 + K] < 0.0f)
            {
                OutError = "a vertex names a joint the skin lacks";
                return false;
            }
            // Bones are reordered so that parents come first, hence the mapping from joint to
            // bone. The result is stored in eight bits, so bone numbers must stay below 256.
            Vertex.Joints[K] = static_cast<uint8>(JointToBone[static_cast<size_t>(Joint)]);
            Vertex.Weights[K] = Weights[I * 4 + K];
            WeightSum += Vertex.Weights[K];
        }
        for (float& Weight : Vertex.Weights)
        {
            // Scales the weights to a sum of 1: 2, 1, 1, 0 becomes 0.5, 0.25, 0.25, 0.
            Weight = WeightSum > 0.0f ? Weight / WeightSum : 0.0f;
        }
        // A vertex without weights follows its first joint fully; with four zero weights, skinning
        // would collapse it to the origin.
        Vertex.Weights[0] = WeightSum > 0.0f ? Vertex.Weights[0] : 1.0f;
        InOutVertices.push_back(Vertex);
    }
    for (float Index : Indices)
    {
        // Compared with this primitive's count, not the whole list, so an index cannot reach
        // vertices that came from another primitive.
        if (Index >= static_cast<float>(Count))
        {
            OutError = "a triangle names a vertex the primitive lacks";
            return false;
        }
        InOutIndices.push_back(static_cast<uint32>(Base + static_cast<size_t>(Index)));
    }
    return true;
}

bool Animation(const tinygltf::Model& Model, const tinygltf::Animation& Animation, UAnimSequence& OutClip, float& OutLength,
               std::string& OutError)
{
    // Keyed by node, so separate translation, rotation and scale channels of one node merge into a
    // single track. Tracks come out in node order, whatever the channel order.
    std::map<int, FBoneTrack> Tracks;
    for (const tinygltf::AnimationChannel& Channel : Animation.channels)
    {
        if (Channel.sampler < 0 || static_cast<size_t>(Channel.sampler) >= Animation.samplers.size() || Channel.target_node < 0 ||
            static_cast<size_t>(Channel.target_node) >= Model.nodes.size())
        {
            OutError = "a channel names a sampler or node the file lacks";
            return false;
        }
        const tinygltf::AnimationSampler& Sampler = Animation.samplers[Channel.sampler];
        // Cubic-spline samplers store two tangents with each value, so their output would not
        // match one value per key.
        if (Sampler.interpolation == "CUBICSPLINE")
        {
            OutError = "cubic-spline keys are not read";
            return false;
        }
        const bool bRotation = Channel.target_path == "rotation";
        const bool bTranslation = Channel.target_path == "translation";
        // Other targets, such as morph weights, do not move bones and are skipped without an
        // error.
        if (!bRotation && !bTranslation && Channel.target_path != "scale")
        {
            continue;
        }
        std::vector<float> Times;
        std::vector<float> Values;
        if (!Floats(Model, Sampler.input, TINYGLTF_TYPE_SCALAR, 0, Times, OutError) || Times.empty() ||
            Times.size() > VNGltf::MaxKeysPerTrack ||
            !Floats(Model, Sampler.output, bRotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, Times.size(), Values, OutError))
        {
            OutError = OutError.empty() ? "a channel has no keys" : OutError;
            return false;
        }
        for (size_t Key = 0; Key < Times.size(); ++Key)
        {
            // FindKeys does a binary search over these times, so they must not fall. Equal
            // neighbours are allowed.
            if (Times[Key] < 0.0f || (Key > 0 && Times[Key] < Times[Key - 1]))
            {
                OutError = "key times must rise from zero";
                return false;
            }
            // The length is the latest key over the channels read, so shorter ones hold their last
            // key until the clip ends. OutLength must start at 0.
            OutLength = std::max(OutLength, Times[Key]);
        }
        FBoneTrack& Track = Tracks[Channel.target_node];
        // The name is the link to the skeleton: GetTrackBones later looks it up in the mesh.
        Track.BoneName = Model.nodes[Channel.target_node].name;
        if (bRotation)
        {
            Track.RotationTimes = Times;
            for (size_t Key = 0; Key < Times.size(); ++Key)
            {
                const float* Q = &Values[Key * 4];
                Track.Rotations.push_back(VNGltf::ToEngineRotation(Q[0], Q[1], Q[2], Q[3]));
            }
        }
        else
        {
            std::vector<FVector>& Keys = bTranslation ? Track.Translations : Track.Scales;
            (bTranslation ? Track.TranslationTimes : Track.ScaleTimes) = Times;
            for (size_t Key = 0; Key < Times.size(); ++Key)
            {
                const float* V = &Values[Key * 3];
                // Translations swap axes and go to centimetres, while scale factors have no unit
                // and just swap.
                Keys.push_back(bTranslation ? VNGltf::ToEnginePoint(V[0], V[1], V[2]) : FVector(V[0], V[2], V[1]));
            }
        }
    }
    for (auto& [Node, Track] : Tracks)
    {
        // Tracks are handed over after the last channel has been read, so a failure above leaves
        // OutClip without partial tracks.
        OutClip.AddTrack(std::move(Track));
    }
    return true;
}
} // namespace VNGltfRead
