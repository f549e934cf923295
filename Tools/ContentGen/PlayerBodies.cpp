/*
 * Makes the player's two bodies from coloured blobs, limbs and boxes placed on a humanoid
 * skeleton, with y up and z to the front. A build holds the proportions and colours; Paint makes
 * the skeleton from it, lets the torso, head and limb painters add shapes to one geometry, and
 * then samples the clips with the result. Both bodies go through the same painters, where the
 * helmet flag is the one switch between them.
 */
#include "PlayerBodies.h"

#include "BodyShapes.h"

namespace VNBody
{
namespace
{
// Filled by position in Slim and Stocky, so a field added or moved here must be matched in both
// lists. Neighbours share types, and the compiler won't notice two swapped values.
struct FPlayerBuild
{
    FHumanoidFrame Frame;
    FColour Skin, Tunic, Trousers, Boots, Hair, Trim;
    // Half sizes of the chest (across, front to back), radii of the waist and limbs.
    float Chest, ChestDepth, Waist, UpperArm, Forearm, Thigh, Shin, Head;
    // Also brings the shoulder plates and the cape. With it set, Hair is the colour of the helmet
    // and plates.
    bool bHelmet;
};

// The hips down are shared by both builds: the move clips carry the pelvis's height.
FHumanoidFrame PlayerFrame(float ShoulderX, float ChestUp, float NeckUp)
{
    // Only the three parameters differ between the builds. A change to the other numbers reaches
    // both bodies, which keeps their legs alike.
    return FHumanoidFrame{{0.0f, 0.95f, 0.0f},       {0.0f, 0.15f, 0.0f},  {0.0f, ChestUp, 0.0f},  {0.0f, NeckUp, 0.0f},
                          {0.0f, 0.08f, 0.0f},       {ShoulderX, 0.17f, 0.0f}, {0.0f, -0.30f, 0.0f}, {0.0f, -0.27f, 0.0f},
                          {0.10f, -0.05f, 0.0f},     {0.0f, -0.44f, 0.0f}, {0.0f, -0.40f, 0.0f}};
}

FPlayerBuild Slim()
{
    return FPlayerBuild{PlayerFrame(0.23f, 0.25f, 0.22f),
                        {0.80f, 0.52f, 0.38f, 1.0f},
                        {0.16f, 0.30f, 0.58f, 1.0f},
                        {0.22f, 0.18f, 0.13f, 1.0f},
                        {0.08f, 0.06f, 0.05f, 1.0f},
                        {0.20f, 0.12f, 0.06f, 1.0f},
                        {0.32f, 0.22f, 0.10f, 1.0f},
                        0.20f, 0.13f, 0.16f, 0.065f, 0.055f, 0.085f, 0.07f, 0.12f, false};
}

// Broad in the shoulders and heavy in the limbs, in red and steel, with a helmet.
FPlayerBuild Stocky()
{
    return FPlayerBuild{PlayerFrame(0.29f, 0.26f, 0.21f),
                        {0.56f, 0.38f, 0.27f, 1.0f},
                        {0.55f, 0.10f, 0.09f, 1.0f},
                        {0.20f, 0.22f, 0.26f, 1.0f},
                        {0.26f, 0.15f, 0.08f, 1.0f},
                        {0.55f, 0.57f, 0.60f, 1.0f},
                        {0.78f, 0.62f, 0.20f, 1.0f},
                        0.27f, 0.17f, 0.21f, 0.095f, 0.08f, 0.11f, 0.09f, 0.125f, true};
}

void PaintHead(FShapeBuilder& Build, const FSkeleton& Skeleton, const FPlayerBuild& B)
{
    const int Head = Skeleton.Find("head");
    const FVec3 At = Skeleton.At("head") + FVec3{0.0f, 0.12f, 0.0f};
    Build.Blob(At, {B.Head * 0.9f, B.Head * 1.1f, B.Head}, B.Skin, Head);
    Build.Blob(At + FVec3{0.0f, -0.01f, B.Head * 0.95f}, {0.02f, 0.025f, 0.02f}, B.Skin, Head); // nose
    if (B.bHelmet)
    {
        Build.Blob(At + FVec3{0.0f, 0.04f, -0.01f}, {B.Head * 1.05f, B.Head * 0.85f, B.Head * 1.08f}, B.Hair, Head);
        Build.Box(At + FVec3{-0.015f, -0.06f, B.Head * 0.9f}, At + FVec3{0.015f, 0.08f, B.Head * 1.12f}, B.Hair, Head);
        Build.Box(At + FVec3{-0.02f, 0.08f, -0.12f}, At + FVec3{0.02f, 0.17f, 0.10f}, B.Trim, Head); // crest
        // Leaves before the hair is added, so the helmet takes its place.
        return;
    }
    Build.Blob(At + FVec3{0.0f, 0.04f, -0.03f}, {B.Head * 0.95f, B.Head * 0.9f, B.Head * 0.95f}, B.Hair, Head);
}

void PaintTorso(FShapeBuilder& Build, const FSkeleton& Skeleton, const FPlayerBuild& B)
{
    const int Pelvis = Skeleton.Find("pelvis");
    const int Chest = Skeleton.Find("chest");
    const FVec3 Hips = Skeleton.At("pelvis");
    const FVec3 Ribs = Skeleton.At("chest");
    Build.Blob(Hips + FVec3{0.0f, 0.03f, 0.0f}, {B.Waist * 1.1f, 0.14f, B.ChestDepth * 0.95f}, B.Trousers, Pelvis);
    Build.Limb(Hips + FVec3{0.0f, 0.14f, 0.0f}, Ribs, B.Waist, B.Chest * 0.8f, B.Tunic, Chest);
    Build.Blob(Ribs + FVec3{0.0f, 0.06f, 0.0f}, {B.Chest, 0.17f, B.ChestDepth}, B.Tunic, Chest);
    Build.Blob(Hips + FVec3{0.0f, 0.13f, 0.0f}, {B.Waist * 1.08f, 0.035f, B.ChestDepth * 1.02f}, B.Trim, Pelvis); // belt
    Build.Limb(Skeleton.At("neck") + FVec3{0.0f, -0.05f, 0.0f}, Skeleton.At("head") + FVec3{0.0f, 0.03f, 0.0f}, 0.055f, 0.05f,
               B.Skin, Skeleton.Find("head"));
    if (B.bHelmet)
    {
        for (const FVec3& Shoulder : {Skeleton.At("upperarm_l"), Skeleton.At("upperarm_r")})
        {
            // Placed at the arm joints but given the chest bone, so the plates stay with the torso
            // when the arms swing.
            Build.Blob(Shoulder + FVec3{0.0f, 0.03f, 0.0f}, {0.11f, 0.07f, 0.11f}, B.Hair, Chest);
        }
        // A short cape from the shoulders to the belt, standing off the back and the chest's roundness.
        const FVec3 Nape = {0.0f, Skeleton.At("upperarm_l")[1] + 0.02f, 0.0f};
        Build.Cape(Nape, Nape[1] - Hips[1] - 0.03f, B.Chest * 0.75f, B.Chest * 1.2f, B.ChestDepth * 0.95f, B.Chest * 0.8f + 0.035f,
                   0.96f, B.Boots, Chest);
        // Must stay equal to the length passed for the cape above. The strip starts 0.035 short of
        // it and is 0.035 long, so both end level. Its last two offsets are a little larger than
        // the cape's, 0.257 and 0.258 against 0.251 for a chest of 0.27.
        const float Hem = Nape[1] - Hips[1] - 0.03f;
        Build.Cape(Nape - FVec3{0.0f, Hem - 0.035f, 0.0f}, 0.035f, B.Chest * 1.2f - 0.01f, B.Chest * 1.2f + 0.002f, B.Chest * 0.8f + 0.041f,
                   B.Chest * 0.8f + 0.042f, 0.97f, B.Trim, Chest); // its hem
    }
}

void PaintLimbs(FShapeBuilder& Build, const FSkeleton& Skeleton, const FPlayerBuild& B)
{
    for (const std::string Side : {"_l", "_r"})
    {
        auto At = [&](const char* Name) { return Skeleton.At(Name + Side); };
        auto Bone = [&](const char* Name) { return Skeleton.Find(Name + Side); };
        // Each upper part narrows to slightly more than the next one's starting radius, so the
        // step at the joint is small: the slim upper arm ends at 0.065 * 0.9 = 0.0585 and the
        // forearm starts at 0.055.
        Build.Limb(At("upperarm"), At("lowerarm"), B.UpperArm, B.UpperArm * 0.9f, B.Tunic, Bone("upperarm"));
        Build.Limb(At("lowerarm"), At("hand"), B.Forearm, B.Forearm * 0.85f, B.Skin, Bone("lowerarm"));
        Build.Blob(At("hand") + FVec3{0.0f, -0.06f, 0.01f}, {0.045f, 0.065f, 0.04f}, B.Skin, Bone("hand"));
        Build.Limb(At("thigh"), At("calf"), B.Thigh, B.Thigh * 0.85f, B.Trousers, Bone("thigh"));
        Build.Limb(At("calf"), At("foot") + FVec3{0.0f, 0.06f, 0.0f}, B.Shin, B.Shin * 0.85f, B.Boots, Bone("calf"));
        const FVec3 Ankle = At("foot");
        // The box's height starts from the ground at 0, not from the ankle, so the sole is level
        // with the floor in the rest pose whatever the ankle's height.
        Build.Box({Ankle[0] - 0.06f, 0.0f, -0.07f}, {Ankle[0] + 0.06f, Ankle[1] + 0.05f, 0.20f}, B.Boots, Bone("foot"));
    }
}

FBody Paint(const FPlayerBuild& Build)
{
    FBody Body;
    // The order matters: the painters look up joints in the skeleton, and the clip sampler is
    // handed the finished geometry along with it.
    Body.Skeleton = HumanoidSkeleton(Build.Frame);
    FShapeBuilder Shapes(Body.Geometry);
    PaintTorso(Shapes, Body.Skeleton, Build);
    PaintHead(Shapes, Body.Skeleton, Build);
    PaintLimbs(Shapes, Body.Skeleton, Build);
    Body.Clips = SampleClips(PlayerClipRecipes(), FRig{Body.Skeleton, Body.Geometry});
    return Body;
}
} // namespace

FBody PlayerBody()
{
    return Paint(Slim());
}

FBody PlayerBodyAlt()
{
    return Paint(Stocky());
}
} // namespace VNBody
