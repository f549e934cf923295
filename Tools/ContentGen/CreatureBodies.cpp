/*
 * Turns a creature kind into a low-poly body with its skeleton. FindLook settles on a row of the
 * looks table from the kind's name or, failing that, its way of attacking; DrawCreature then picks
 * a drawing by the row's gait and mixes a palette from the kind's colour. A drawing first sets the
 * body's skeleton, then paints shapes through FPainter, which looks joints up by name and binds
 * shapes to them. That order has to hold, because a shape's place is fixed when it is painted.
 * StrideLength measures the skeleton to say how far one stride cycle carries the body.
 */
#include "CreatureBodies.h"

#include "BodyShapes.h"

#include <algorithm>
#include <cmath>

namespace VNBody
{
namespace
{
// FindLook searches by name and DrawCreature switches on the gait, so both have to stay unique: a
// second row with a gait already here would get the same drawing.
const std::vector<FCreatureLook> Looks = {
    {"Husk", EGait::Shamble, EStrike::Swing, 0.25f, 30.0f},  {"Stalker", EGait::Prowl, EStrike::Lunge, 0.42f, 28.0f},
    {"Clutcher", EGait::Lope, EStrike::Grab, 0.275f, 30.0f}, {"Hurler", EGait::Knuckle, EStrike::Throw, 0.27f, 34.0f},
    {"Wisp", EGait::Glide, EStrike::Cast, 0.29f, 0.0f},      {"Brute", EGait::Stomp, EStrike::Slam, 0.33f, 26.0f},
};

// Brute stands in no pair, so a kind gets that look by name alone.
const std::vector<std::pair<std::string, std::string>> LookOfAttack = {
    {"Melee", "Husk"}, {"Lunge", "Stalker"}, {"Grab", "Clutcher"}, {"Throw", "Hurler"}, {"Cast", "Wisp"},
};

// Shades of the kind's colour and the few that every creature shares.
struct FPalette
{
    // PaletteOf fills these by position, so reordering them would swap colours without an error.
    FColour Body, Dark, Deep, Pale, Bone, Eye, Stone;
};

FColour Mix(const FColour& A, const FColour& B, float T)
{
    return {A[0] + (B[0] - A[0]) * T, A[1] + (B[1] - A[1]) * T, A[2] + (B[2] - A[2]) * T, 1.0f};
}

// Dark keeps 55 percent of the colour and Deep 28, while Pale goes 45 percent of the way to Hide.
// A red of 0.6 gives 0.33, 0.168 and 0.7125. The colour's own alpha is dropped.
FPalette PaletteOf(const FColour& Colour, const FColour& Eye)
{
    const FColour Black = {0.0f, 0.0f, 0.0f, 1.0f};
    const FColour Hide = {0.85f, 0.78f, 0.70f, 1.0f};
    return {{Colour[0], Colour[1], Colour[2], 1.0f},
            Mix(Colour, Black, 0.45f),
            Mix(Colour, Black, 0.72f),
            Mix(Colour, Hide, 0.45f),
            {0.86f, 0.82f, 0.70f, 1.0f},
            Eye,
            {0.42f, 0.39f, 0.36f, 1.0f}};
}

// Shapes placed by bone name and offsets from that bone's joint.
struct FPainter
{
    // Held by reference, as is the geometry inside Build, so the painter must not outlive the
    // body. Bones added after the painter is made are found too, since names are looked up at each
    // call.
    FBody& Body;
    FShapeBuilder Build;
    FPainter(FBody& InBody) : Body(InBody), Build(InBody.Geometry) {}

    FVec3 At(const std::string& Bone) const { return Body.Skeleton.At(Bone); }
    int Bone(const std::string& Name) const { return Body.Skeleton.Find(Name); }
    // From one joint to the next, bound to the first.
    void Segment(const std::string& From, const std::string& To, float RadiusA, float RadiusB, const FColour& Colour)
    {
        // The far joint just lends its place: turning it leaves this piece still, and the rounded
        // caps help to cover the bend.
        Build.Limb(At(From), At(To), RadiusA, RadiusB, Colour, Bone(From));
    }
    void Blob(const std::string& On, const FVec3& Offset, const FVec3& Radii, const FColour& Colour)
    {
        Build.Blob(At(On) + Offset, Radii, Colour, Bone(On));
    }
    void Spike(const std::string& On, const FVec3& Base, const FVec3& Tip, float Radius, const FColour& Colour)
    {
        Build.Spike(At(On) + Base, At(On) + Tip, Radius, Colour, Bone(On));
    }
    void Limb(const std::string& On, const FVec3& A, const FVec3& B, float RadiusA, float RadiusB, const FColour& Colour)
    {
        Build.Limb(At(On) + A, At(On) + B, RadiusA, RadiusB, Colour, Bone(On));
    }
    void Box(const std::string& On, const FVec3& Min, const FVec3& Max, const FColour& Colour)
    {
        Build.Box(At(On) + Min, At(On) + Max, Colour, Bone(On));
    }
    // Both sides: Offsets are for the left (+X) and mirrored for the right.
    template <typename F>
    void Sides(F&& Paint)
    {
        for (const bool bLeft : {true, false})
        {
            // Mirroring is left to the callable, which multiplies its X offsets by the sign; a
            // sideways offset without it would lean the same way on both sides.
            Paint(std::string(bLeft ? "_l" : "_r"), bLeft ? 1.0f : -1.0f);
        }
    }
    // A foot box under the ankle, from Back to Front along Z.
    void Foot(const std::string& Side, float HalfWidth, float Back, float Front, float Top, const FColour& Colour)
    {
        const FVec3 Ankle = At("foot" + Side);
        // The sole is set on the floor, Y = 0, whatever the ankle's height; the top alone follows
        // the joint upward.
        Build.Box({Ankle[0] - HalfWidth, 0.0f, Ankle[2] + Back}, {Ankle[0] + HalfWidth, Ankle[1] + Top, Ankle[2] + Front}, Colour,
                  Bone("foot" + Side));
    }
    // Three claws from the hand's joint, spread across X, reaching Down and Forward.
    void Claws(const std::string& Side, float Sign, float Spread, const FVec3& Root, const FVec3& Reach, float Radius,
               const FColour& Colour)
    {
        for (const float Across : {-Spread, 0.0f, Spread})
        {
            const FVec3 Shift = {Across * Sign, 0.0f, 0.0f};
            // Root is taken from the hand's joint and Reach from Root. The three claws are
            // symmetrical, so the sign merely swaps the outer two; sideways parts of Root or Reach
            // would have to come already mirrored.
            Spike("hand" + Side, Root + Shift, Root + Shift + Reach, Radius, Colour);
        }
    }
};

void DrawHusk(FBody& Body, const FPalette& P)
{
    // Offsets run from parent to child. The Z steps up the back, 0.04 + 0.12 + 0.14 + 0.08, put
    // the head 0.38 ahead of the pelvis, which makes the stoop; the leg's drops of 0.05, 0.44 and
    // 0.41 leave the ankle 0.05 above the floor.
    Body.Skeleton = HumanoidSkeleton({{0, 0.95f, 0}, {0, 0.16f, 0.04f}, {0, 0.22f, 0.12f}, {0, 0.1f, 0.14f}, {0, 0.04f, 0.08f},
                                      {0.20f, 0.10f, -0.02f}, {0, -0.34f, 0.02f}, {0, -0.32f, 0.03f}, {0.09f, -0.05f, 0},
                                      {0, -0.44f, 0.02f}, {0, -0.41f, -0.02f}});
    FPainter Paint(Body);
    Paint.Blob("pelvis", {0, 0.02f, 0}, {0.14f, 0.11f, 0.11f}, P.Dark);
    Paint.Box("pelvis", {-0.12f, -0.25f, 0.07f}, {0.12f, 0.0f, 0.10f}, P.Deep); // loincloth
    Paint.Segment("spine", "chest", 0.11f, 0.14f, P.Body);
    Paint.Blob("chest", {0, 0.01f, 0.02f}, {0.18f, 0.14f, 0.12f}, P.Body);
    for (const float Y : {-0.06f, -0.01f, 0.04f})
    {
        // Thin discs that reach Z 0.155 against the chest's 0.14, so they show in front, while
        // their half width of 0.16 stays buried inside its 0.18 at the sides.
        Paint.Blob("chest", {0, Y, 0.03f}, {0.16f, 0.012f, 0.125f}, P.Pale); // ribs
    }
    Paint.Blob("chest", {0, 0.08f, -0.1f}, {0.18f, 0.16f, 0.15f}, P.Body); // hump
    Paint.Limb("neck", {0, -0.04f, -0.03f}, {0, 0.05f, 0.04f}, 0.045f, 0.04f, P.Body);
    Paint.Blob("head", {0, 0.07f, 0.04f}, {0.09f, 0.11f, 0.12f}, P.Pale);
    Paint.Blob("head", {0, -0.01f, 0.09f}, {0.07f, 0.04f, 0.07f}, P.Dark); // jaw
    Paint.Sides([&](const std::string& Side, float Sign) {
        Paint.Blob("head", {0.04f * Sign, 0.09f, 0.15f}, {0.018f, 0.018f, 0.012f}, P.Eye);
        Paint.Segment("upperarm" + Side, "lowerarm" + Side, 0.05f, 0.04f, P.Body);
        Paint.Segment("lowerarm" + Side, "hand" + Side, 0.045f, 0.035f, P.Body);
        Paint.Blob("hand" + Side, {0, -0.05f, 0.01f}, {0.04f, 0.06f, 0.035f}, P.Pale);
        Paint.Claws(Side, Sign, 0.02f, {0, -0.09f, 0.02f}, {0, -0.08f, 0.04f}, 0.012f, P.Bone);
        Paint.Segment("thigh" + Side, "calf" + Side, 0.07f, 0.05f, P.Dark);
        // Stops 0.04 short of the ankle, level with the top of the foot box, which covers the
        // rest; the lower cap reaches no further down than the ankle.
        Paint.Limb("calf" + Side, {0, 0, 0}, {0, -0.37f, -0.02f}, 0.05f, 0.04f, P.Body);
        Paint.Foot(Side, 0.05f, -0.05f, 0.15f, 0.04f, P.Deep);
    });
}

void DrawStalker(FBody& Body, const FPalette& P)
{
    // Laid out along Z to go on four feet: from the pelvis at -0.25 the steps of 0.22, 0.24, 0.16
    // and 0.10 bring the head to 0.47 while it rises by just 0.20. The arms serve as forelegs,
    // with the hand joints 0.11 above the floor.
    Body.Skeleton = HumanoidSkeleton({{0, 0.62f, -0.25f}, {0, 0.06f, 0.22f}, {0, 0.04f, 0.24f}, {0, 0.08f, 0.16f}, {0, 0.02f, 0.10f},
                                      {0.16f, -0.06f, 0.02f}, {0, -0.28f, 0.05f}, {0, -0.27f, -0.02f}, {0.13f, -0.03f, 0},
                                      {0, -0.28f, 0.12f}, {0, -0.29f, -0.14f}});
    Body.Skeleton.Add("tail1", "pelvis", {0, 0.04f, -0.18f});
    Body.Skeleton.Add("tail2", "tail1", {0, 0.02f, -0.25f});
    Body.Skeleton.Add("tail3", "tail2", {0, -0.02f, -0.25f});
    FPainter Paint(Body);
    Paint.Blob("pelvis", {0, 0.02f, -0.01f}, {0.18f, 0.15f, 0.2f}, P.Body);
    Paint.Limb("spine", {0, 0, -0.16f}, {0, 0.01f, 0.12f}, 0.17f, 0.18f, P.Body);
    Paint.Blob("spine", {0, -0.09f, 0}, {0.13f, 0.08f, 0.2f}, P.Pale); // belly
    Paint.Blob("chest", {0, 0.01f, -0.01f}, {0.2f, 0.18f, 0.2f}, P.Body);
    Paint.Limb("neck", {0, -0.04f, -0.08f}, {0, 0.02f, 0.1f}, 0.1f, 0.08f, P.Body);
    Paint.Blob("head", {0, 0.02f, 0.05f}, {0.09f, 0.08f, 0.13f}, P.Body);
    Paint.Blob("head", {0, -0.02f, 0.17f}, {0.06f, 0.05f, 0.08f}, P.Dark); // snout
    Paint.Blob("head", {0, -0.06f, 0.12f}, {0.06f, 0.03f, 0.09f}, P.Dark); // jaw
    for (const auto& [On, Base] : std::vector<std::pair<std::string, FVec3>>{
             {"spine", {0, 0.15f, -0.12f}}, {"spine", {0, 0.17f, 0.04f}}, {"chest", {0, 0.17f, -0.05f}}, {"chest", {0, 0.15f, 0.09f}}})
    {
        // Base is added again because the tip is given from the joint. The first two spines ride
        // on the spine bone and the last two on the chest, so the ridge bends with the back.
        Paint.Spike(On, Base, Base + FVec3{0, 0.14f, -0.08f}, 0.035f, P.Deep); // a ridge of spines
    }
    Paint.Sides([&](const std::string& Side, float Sign) {
        Paint.Blob("head", {0.06f * Sign, 0.05f, 0.12f}, {0.02f, 0.02f, 0.015f}, P.Eye);
        Paint.Spike("head", {0.03f * Sign, -0.04f, 0.22f}, {0.03f * Sign, -0.1f, 0.22f}, 0.012f, P.Bone); // fangs
        Paint.Spike("head", {0.05f * Sign, 0.07f, 0}, {0.09f * Sign, 0.16f, -0.14f}, 0.025f, P.Dark);   // swept-back horns
        Paint.Segment("upperarm" + Side, "lowerarm" + Side, 0.07f, 0.055f, P.Body);
        Paint.Segment("lowerarm" + Side, "hand" + Side, 0.05f, 0.045f, P.Dark);
        // Its underside is 0.06 + 0.05 below a joint that stands 0.11 up, so the paw just rests on
        // the floor.
        Paint.Blob("hand" + Side, {0, -0.06f, 0.04f}, {0.05f, 0.05f, 0.07f}, P.Dark);
        Paint.Claws(Side, Sign, 0.025f, {0, -0.07f, 0.09f}, {0, -0.01f, 0.06f}, 0.012f, P.Bone);
        Paint.Segment("thigh" + Side, "calf" + Side, 0.1f, 0.07f, P.Body);
        Paint.Limb("calf" + Side, {0, 0, 0}, {0, -0.26f, -0.14f}, 0.055f, 0.04f, P.Dark);
        Paint.Foot(Side, 0.05f, -0.03f, 0.15f, 0.04f, P.Dark);
    });
    Paint.Segment("tail1", "tail2", 0.06f, 0.045f, P.Body);
    Paint.Segment("tail2", "tail3", 0.045f, 0.02f, P.Dark);
    Paint.Spike("tail3", {0, 0, 0}, {0, -0.02f, -0.12f}, 0.02f, P.Bone);
}

void DrawClutcher(FBody& Body, const FPalette& P)
{
    // Arm steps of 0.5 and 0.5 hang the hands at 0.59; with claws reaching 0.42 below the joint,
    // their tips are 0.17 off the floor in the reference pose.
    Body.Skeleton = HumanoidSkeleton({{0, 1.05f, 0}, {0, 0.18f, 0.03f}, {0, 0.28f, 0.08f}, {0, 0.12f, 0.12f}, {0, 0.05f, 0.06f},
                                      {0.27f, 0.08f, -0.02f}, {0, -0.5f, 0.03f}, {0, -0.5f, 0.05f}, {0.10f, -0.05f, 0},
                                      {0, -0.48f, 0.02f}, {0, -0.47f, -0.02f}});
    FPainter Paint(Body);
    Paint.Blob("pelvis", {0, 0.01f, 0}, {0.13f, 0.11f, 0.1f}, P.Dark);
    Paint.Limb("spine", {0, 0.02f, 0}, {0, 0.26f, 0.07f}, 0.1f, 0.16f, P.Body);
    Paint.Blob("chest", {0, 0.03f, -0.02f}, {0.24f, 0.14f, 0.14f}, P.Body);
    for (const float Y : {0.0f, 0.1f, -0.1f})
    {
        Paint.Spike("chest", {0, 0.06f + Y, -0.13f}, {0, 0.12f + Y, -0.24f}, 0.03f, P.Deep); // ridges down the back
    }
    Paint.Limb("neck", {0, -0.04f, -0.02f}, {0, 0.05f, 0.06f}, 0.05f, 0.045f, P.Body);
    Paint.Blob("head", {0, 0.05f, 0.05f}, {0.08f, 0.085f, 0.09f}, P.Pale);
    Paint.Blob("head", {0, -0.01f, 0.1f}, {0.06f, 0.025f, 0.05f}, P.Deep); // maw
    Paint.Sides([&](const std::string& Side, float Sign) {
        Paint.Blob("head", {0.035f * Sign, 0.07f, 0.12f}, {0.016f, 0.016f, 0.01f}, P.Eye);
        Paint.Blob("upperarm" + Side, {0, 0.04f, 0}, {0.08f, 0.07f, 0.08f}, P.Dark); // shoulder knob
        Paint.Segment("upperarm" + Side, "lowerarm" + Side, 0.06f, 0.05f, P.Body);
        Paint.Segment("lowerarm" + Side, "hand" + Side, 0.055f, 0.045f, P.Body);
        Paint.Blob("hand" + Side, {0, -0.06f, 0.02f}, {0.07f, 0.08f, 0.06f}, P.Dark);
        Paint.Claws(Side, Sign, 0.045f, {0, -0.12f, 0.04f}, {0, -0.3f, 0.08f}, 0.025f, P.Bone);
        Paint.Spike("upperarm" + Side, {0.03f * Sign, 0.08f, 0}, {0.12f * Sign, 0.24f, -0.04f}, 0.035f, P.Bone);
        Paint.Segment("thigh" + Side, "calf" + Side, 0.075f, 0.055f, P.Dark);
        Paint.Limb("calf" + Side, {0, 0, 0}, {0, -0.43f, -0.02f}, 0.05f, 0.04f, P.Body);
        Paint.Foot(Side, 0.05f, -0.05f, 0.14f, 0.04f, P.Dark);
        Paint.Spike("foot" + Side, {0, 0.01f, 0.13f}, {0, 0.0f, 0.22f}, 0.02f, P.Bone);
    });
}

void DrawHurler(FBody& Body, const FPalette& P)
{
    Body.Skeleton = HumanoidSkeleton({{0, 0.85f, 0}, {0, 0.20f, 0.04f}, {0, 0.34f, 0.12f}, {0, 0.10f, 0.12f}, {0, 0.04f, 0.05f},
                                      {0.36f, 0.06f, -0.02f}, {0, -0.42f, 0.06f}, {0, -0.40f, 0.06f}, {0.15f, -0.05f, 0},
                                      {0, -0.40f, 0.03f}, {0, -0.37f, -0.03f}});
    FPainter Paint(Body);
    Paint.Blob("pelvis", {0, 0.01f, 0}, {0.2f, 0.13f, 0.15f}, P.Dark);
    Paint.Blob("spine", {0, 0.02f, 0.04f}, {0.24f, 0.2f, 0.2f}, P.Pale); // belly
    Paint.Blob("chest", {0, -0.02f, -0.02f}, {0.36f, 0.24f, 0.26f}, P.Body);
    // Placed outside Sides because the heap is uneven: the two side stones differ in place and
    // size. Their colour doesn't depend on the kind's.
    Paint.Blob("chest", {0, 0.12f, -0.26f}, {0.17f, 0.15f, 0.13f}, P.Stone); // stones carried on the back
    Paint.Blob("chest", {0.16f, 0.06f, -0.24f}, {0.11f, 0.1f, 0.1f}, P.Stone);
    Paint.Blob("chest", {-0.15f, 0.1f, -0.22f}, {0.1f, 0.11f, 0.09f}, P.Stone);
    Paint.Blob("head", {0, 0.05f, 0.04f}, {0.09f, 0.08f, 0.09f}, P.Pale);
    // Juts to Z 0.14, which is 0.01 beyond the head and the eyes, so it overhangs them.
    Paint.Box("head", {-0.09f, 0.07f, 0.09f}, {0.09f, 0.1f, 0.14f}, P.Deep); // brow
    Paint.Sides([&](const std::string& Side, float Sign) {
        Paint.Blob("head", {0.035f * Sign, 0.05f, 0.12f}, {0.016f, 0.014f, 0.01f}, P.Eye);
        Paint.Spike("head", {0.04f * Sign, -0.01f, 0.1f}, {0.06f * Sign, 0.07f, 0.16f}, 0.015f, P.Bone); // tusks
        Paint.Blob("upperarm" + Side, {0, 0.05f, -0.01f}, {0.14f, 0.12f, 0.14f}, P.Dark);
        Paint.Segment("upperarm" + Side, "lowerarm" + Side, 0.12f, 0.11f, P.Body);
        Paint.Segment("lowerarm" + Side, "hand" + Side, 0.13f, 0.1f, P.Body);
        Paint.Blob("hand" + Side, {0, -0.08f, 0.02f}, {0.12f, 0.11f, 0.11f}, P.Dark);
        Paint.Segment("thigh" + Side, "calf" + Side, 0.12f, 0.1f, P.Dark);
        Paint.Limb("calf" + Side, {0, 0, 0}, {0, -0.32f, -0.03f}, 0.1f, 0.08f, P.Body);
        Paint.Foot(Side, 0.09f, -0.08f, 0.2f, 0.05f, P.Dark);
    });
}

void DrawWisp(FBody& Body, const FPalette& P)
{
    // The skeleton still has legs though nothing is painted on them; the robe hangs from two added
    // tail bones instead.
    Body.Skeleton = HumanoidSkeleton({{0, 0.78f, 0}, {0, 0.14f, 0}, {0, 0.18f, 0.02f}, {0, 0.12f, 0.02f}, {0, 0.05f, 0.02f},
                                      {0.16f, 0.07f, 0}, {0, -0.27f, 0.03f}, {0, -0.25f, 0.04f}, {0.06f, -0.05f, 0},
                                      {0, -0.25f, 0}, {0, -0.2f, 0}});
    Body.Skeleton.Add("tail1", "pelvis", {0, -0.22f, -0.02f});
    Body.Skeleton.Add("tail2", "tail1", {0, -0.22f, -0.05f});
    const FColour Light = Mix(P.Eye, {1.0f, 1.0f, 1.0f, 1.0f}, 0.3f);
    FPainter Paint(Body);
    // A robe with no legs beneath it, tapering to a point above the ground.
    Paint.Limb("spine", {0, 0.12f, 0}, {0, -0.12f, 0}, 0.14f, 0.2f, P.Body);
    Paint.Segment("pelvis", "tail1", 0.2f, 0.16f, P.Dark);
    Paint.Segment("tail1", "tail2", 0.16f, 0.09f, P.Dark);
    // The tip is at 0.78 - 0.22 - 0.22 - 0.2 = 0.14 above the floor, the body's lowest point.
    // Radii are carried from piece to piece, 0.2, 0.16, 0.09, so the robe tapers without steps.
    Paint.Spike("tail2", {0, 0, 0}, {0, -0.2f, -0.05f}, 0.09f, P.Deep);
    Paint.Blob("chest", {0, -0.02f, 0.14f}, {0.05f, 0.05f, 0.05f}, Light); // the glowing heart
    Paint.Blob("head", {0, 0.06f, -0.01f}, {0.13f, 0.15f, 0.14f}, P.Dark); // hood
    // The layers are a hair apart: the hood's front is at 0.13, this one's at 0.14, and the eyes
    // reach 0.145. Moving one without the others could bury the dark or the eyes.
    Paint.Blob("head", {0, 0.04f, 0.07f}, {0.085f, 0.1f, 0.07f}, P.Deep);  // the dark inside it
    Paint.Spike("head", {0, 0.16f, -0.06f}, {0, 0.26f, -0.18f}, 0.06f, P.Dark);
    for (const FVec3& Shard : {FVec3{0.22f, 0.06f, 0.0f}, FVec3{-0.22f, 0.06f, 0.0f}, FVec3{0.0f, 0.1f, -0.22f}})
    {
        // Bound to the head, so they turn with it; at 0.22 from its middle they clear the hood,
        // whose half sizes are 0.13 across and 0.14 deep.
        Paint.Spike("head", Shard, Shard + FVec3{0, 0.13f, 0}, 0.025f, Light); // shards floating about the head
    }
    Paint.Sides([&](const std::string& Side, float Sign) {
        Paint.Blob("head", {0.035f * Sign, 0.06f, 0.135f}, {0.02f, 0.014f, 0.01f}, Light);
        Paint.Segment("upperarm" + Side, "lowerarm" + Side, 0.05f, 0.06f, P.Body);
        Paint.Segment("lowerarm" + Side, "hand" + Side, 0.06f, 0.075f, P.Body); // a wide sleeve
        Paint.Claws(Side, Sign, 0.02f, {0, -0.02f, 0.01f}, {0, -0.14f, 0.03f}, 0.014f, P.Pale);
    });
}

void DrawBrute(FBody& Body, const FPalette& P)
{
    Body.Skeleton = HumanoidSkeleton({{0, 1.05f, 0}, {0, 0.24f, 0.05f}, {0, 0.36f, 0.12f}, {0, 0.10f, 0.12f}, {0, 0.04f, 0.04f},
                                      {0.44f, 0.06f, -0.02f}, {0, -0.44f, 0.06f}, {0, -0.40f, 0.08f}, {0.21f, -0.06f, 0},
                                      {0, -0.48f, 0.03f}, {0, -0.46f, -0.03f}});
    FPainter Paint(Body);
    Paint.Blob("pelvis", {0, 0.02f, 0}, {0.3f, 0.17f, 0.22f}, P.Dark);
    Paint.Box("pelvis", {-0.16f, -0.26f, 0.17f}, {0.16f, 0.05f, 0.23f}, P.Deep);
    Paint.Blob("spine", {0, 0.04f, 0.06f}, {0.34f, 0.26f, 0.28f}, Mix(P.Body, P.Pale, 0.5f));
    Paint.Blob("chest", {0, -0.02f, -0.02f}, {0.46f, 0.3f, 0.32f}, P.Body);
    for (const float X : {-0.16f, 0.0f, 0.16f})
    {
        Paint.Spike("chest", {X, 0.14f, -0.26f}, {X, 0.3f, -0.42f}, 0.05f, P.Bone);
    }
    Paint.Blob("head", {0, 0.06f, 0.05f}, {0.11f, 0.1f, 0.11f}, P.Body);
    Paint.Box("head", {-0.09f, -0.03f, 0.06f}, {0.09f, 0.03f, 0.16f}, P.Dark); // jaw
    Paint.Sides([&](const std::string& Side, float Sign) {
        Paint.Blob("head", {0.04f * Sign, 0.08f, 0.15f}, {0.02f, 0.016f, 0.01f}, P.Eye);
        Paint.Limb("head", {0.09f * Sign, 0.1f, 0.02f}, {0.2f * Sign, 0.18f, 0.02f}, 0.045f, 0.035f, P.Bone); // horns
        // Starts at the point and radius where the limb above ends, so the horn reads as one
        // piece; the two lines have to change together.
        Paint.Spike("head", {0.2f * Sign, 0.18f, 0.02f}, {0.24f * Sign, 0.34f, 0.08f}, 0.035f, P.Bone);
        Paint.Box("upperarm" + Side, {-0.15f, 0.02f, -0.16f}, {0.15f, 0.16f, 0.16f}, P.Deep); // shoulder plates
        Paint.Spike("upperarm" + Side, {0.05f * Sign, 0.15f, 0}, {0.08f * Sign, 0.3f, 0}, 0.04f, P.Bone);
        Paint.Segment("upperarm" + Side, "lowerarm" + Side, 0.15f, 0.13f, P.Body);
        Paint.Segment("lowerarm" + Side, "hand" + Side, 0.15f, 0.12f, P.Body);
        Paint.Blob("hand" + Side, {0, -0.11f, 0.03f}, {0.17f, 0.15f, 0.16f}, P.Dark);
        Paint.Claws(Side, Sign, 0.07f, {0, -0.12f, 0.16f}, {0, 0, 0.09f}, 0.03f, P.Bone); // knuckle spikes
        Paint.Segment("thigh" + Side, "calf" + Side, 0.17f, 0.14f, P.Dark);
        // The lower cap has a radius of 0.12 and the ankle is just 0.05 up, so a limb run down to
        // the joint would go through the floor and LowestPoint would take it for the sole. Ending
        // at -0.36 keeps the cap 0.03 above the floor.
        Paint.Limb("calf" + Side, {0, 0, 0}, {0, -0.36f, -0.03f}, 0.14f, 0.12f, P.Body);
        Paint.Foot(Side, 0.13f, -0.1f, 0.24f, 0.06f, P.Deep);
    });
}

// Eye colours belong to the drawing, not to the kind, so they stay the same whatever colour is
// asked for.
const FColour Yellow = {1.0f, 0.85f, 0.3f, 1.0f};
const FColour Ember = {1.0f, 0.45f, 0.1f, 1.0f};
const FColour Violet = {0.9f, 0.75f, 1.0f, 1.0f};
const FColour Lime = {0.8f, 1.0f, 0.3f, 1.0f};
} // namespace

// A kind that bears a look's name gets that look whatever its attack: Brute with Melee stays
// Brute, while an unlisted kind with Grab becomes Clutcher. Matching is exact. When neither is
// known the result is false and Out is left as it was.
bool FindLook(const std::string& KindName, const std::string& Attack, FCreatureLook& Out)
{
    std::string Name = KindName;
    for (const auto& [Way, Look] : LookOfAttack)
    {
        const bool bKnown = std::any_of(Looks.begin(), Looks.end(), [&](const FCreatureLook& L) { return L.Name == KindName; });
        if (!bKnown && Way == Attack)
        {
            Name = Look;
        }
    }
    for (const FCreatureLook& Look : Looks)
    {
        if (Look.Name == Name)
        {
            Out = Look;
            return true;
        }
    }
    return false;
}

FBody DrawCreature(const FCreatureLook& Look, const FColour& Colour)
{
    FBody Body;
    // Gait alone selects the drawing; the name and strike aren't read. A gait with no case would
    // return a body with nothing painted.
    switch (Look.Gait)
    {
    case EGait::Shamble:
        DrawHusk(Body, PaletteOf(Colour, Yellow));
        break;
    case EGait::Prowl:
        DrawStalker(Body, PaletteOf(Colour, Lime));
        break;
    case EGait::Lope:
        DrawClutcher(Body, PaletteOf(Colour, Ember));
        break;
    case EGait::Knuckle:
        DrawHurler(Body, PaletteOf(Colour, Yellow));
        break;
    case EGait::Glide:
        DrawWisp(Body, PaletteOf(Colour, Violet));
        break;
    case EGait::Stomp:
        DrawBrute(Body, PaletteOf(Colour, Ember));
        break;
    }
    return Body;
}

float StrideLength(const FCreatureLook& Look, const FSkeleton& Skeleton)
{
    if (Look.Gait == EGait::Glide)
    {
        return 2.4f; // no feet to keep pace with: an unhurried drift
    }
    const float Leg = Skeleton.At("thigh_l")[1] - Skeleton.At("foot_l")[1];
    // The foot goes Leg * sin(LegSwing) ahead and as far behind, so a step covers twice that and a
    // cycle of two steps four times. A leg of 0.85 swung 30 degrees gives 4 * 0.85 * 0.5 = 1.7.
    return 4.0f * Leg * std::sin(Look.LegSwing * Pi / 180.0f);
}
} // namespace VNBody
