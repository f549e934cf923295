// The creatures' clips: an idle and a run for each way of moving, a wind-up
// and an attack for each way of striking, a flinch and a fall. The wind-up is
// as short as the quickest kind's and holds its last pose, so no kind's
// strike starts before its wind-up clip has finished.
#include "CreatureBodies.h"
#include "ClipPoses.h"

#include <cmath>

namespace VNBody
{
namespace
{
// The pose moves for nine tenths of this, 0.36 s, and the last 0.04 s hold the raised arm or
// crouch.
constexpr float WindUpSeconds = 0.4f;
// The blow is eased over 60% of this, 0.3 s. The other 0.2 s hold the struck pose, and the clip
// ends there without going back to the stance.
constexpr float AttackSeconds = 0.5f;

// Poses both arms alike, in degrees. The suffix completes the bone names, while Raise is given the
// suffix alone.
void Arms(FPose& Pose, float Forward, float Out, float Elbow)
{
    for (const char* Side : {"_l", "_r"})
    {
        Pose.Swing(std::string("upperarm") + Side, Forward);
        Pose.Raise(Side, Out);
        Pose.Swing(std::string("lowerarm") + Side, Elbow);
    }
}

// Poses both legs alike. A calf angle of the opposite sign to the thigh's folds the knee, as in
// the idle stances.
void Knees(FPose& Pose, float Thigh, float Calf)
{
    for (const char* Side : {"_l", "_r"})
    {
        Pose.Swing(std::string("thigh") + Side, Thigh);
        Pose.Swing(std::string("calf") + Side, Calf);
    }
}

// Puts the right side half a cycle behind the left. Only the second character is read, so the
// suffix must keep the form "_l" or "_r".
float SideShift(const char* Side)
{
    return Side[1] == 'l' ? 0.0f : 0.5f;
}

// Forelegs and hind legs in a diagonal gait: each arm moves with the other side's leg.
FPose Gallop(float Phase)
{
    FPose Pose;
    for (const char* Side : {"_l", "_r"})
    {
        const float Shift = SideShift(Side);
        // The extra half cycle makes the diagonal: the left arm gets 0.5, the same as the right
        // thigh, and the right arm gets 1.0, a whole cycle from the left thigh's 0.
        Pose.Swing(std::string("upperarm") + Side, 32.0f * Wave(Phase, Shift + 0.5f));
        // The 0.5 + 0.5 form turns a wave of -1..1 into 0..1, so the joint bends one way only,
        // between 0 and -40 degrees. It runs a quarter cycle apart from the upper arm; the calf
        // below does the same with its thigh.
        Pose.Swing(std::string("lowerarm") + Side, -40.0f * (0.5f + 0.5f * Wave(Phase, Shift + 0.75f)));
        Pose.Swing(std::string("thigh") + Side, 28.0f * Wave(Phase, Shift));
        Pose.Swing(std::string("calf") + Side, -25.0f * (0.5f + 0.5f * Wave(Phase, Shift + 0.25f)));
    }
    // Twice the phase gives two flexes a cycle, one for each diagonal pair. The chest takes the
    // opposite angle, so the spine's bend is not carried on to the neck.
    Pose.Lean("spine", 5.0f * Wave(2.0f * Phase));
    Pose.Lean("chest", -5.0f * Wave(2.0f * Phase));
    Pose.Lean("neck", -3.0f * Wave(2.0f * Phase, 0.25f));
    Pose.Twist("tail1", 12.0f * Wave(Phase));
    Pose.Lean("tail2", 8.0f * Wave(Phase, 0.25f));
    Pose.Shift({0.0f, -0.03f * (0.5f + 0.5f * Wave(2.0f * Phase)), 0.0f});
    return Pose;
}

// Besides the looping idle, this gives the stance at Phase 0 from which the one-shot clips start,
// so a changed angle here moves those clips too. The waves take Phase at its plain rate, so the
// loop closes on the pose it began with.
FPose IdlePose(EGait Gait, float Phase)
{
    FPose Pose;
    switch (Gait)
    {
    case EGait::Shamble:
        Pose.Lean("spine", 12.0f);
        Pose.Tilt("spine", 3.0f * Wave(Phase));
        Pose.Lean("neck", 10.0f);
        Pose.Lean("head", -15.0f);
        Arms(Pose, 15.0f + 3.0f * Wave(Phase), 6.0f, 20.0f);
        Knees(Pose, 8.0f, -14.0f);
        Pose.Shift({0.0f, -0.02f, 0.0f});
        break;
    case EGait::Prowl:
        Pose.Lean("chest", 3.0f * Wave(Phase));
        Pose.Twist("neck", 15.0f * Wave(Phase));
        Pose.Twist("tail1", 20.0f * Wave(Phase));
        Pose.Twist("tail2", 15.0f * Wave(Phase, 0.2f));
        Knees(Pose, 10.0f, -10.0f);
        break;
    case EGait::Lope:
        Pose.Lean("spine", 15.0f);
        Pose.Lean("head", -10.0f);
        Pose.Twist("head", 10.0f * Wave(Phase));
        for (const char* Side : {"_l", "_r"})
        {
            // The arms sway half a cycle apart around 10 degrees, which Arms cannot do since it
            // gives both sides one angle.
            Pose.Swing(std::string("upperarm") + Side, 10.0f + 6.0f * Wave(Phase, SideShift(Side)));
            Pose.Raise(Side, 10.0f);
            Pose.Swing(std::string("lowerarm") + Side, 25.0f);
        }
        break;
    case EGait::Knuckle:
        Pose.Lean("spine", 22.0f);
        Pose.Lean("chest", 3.0f * Wave(Phase));
        Pose.Lean("head", -18.0f);
        Arms(Pose, 25.0f, 12.0f, 15.0f);
        Knees(Pose, 15.0f, -25.0f);
        Pose.Shift({0.0f, -0.03f, 0.0f});
        break;
    case EGait::Glide:
        // The bob shows because a gliding look is sampled with EGround::Keep, which leaves its
        // height alone.
        Pose.Shift({0.0f, 0.05f * Wave(Phase), 0.0f});
        Pose.Swing("tail1", 8.0f * Wave(Phase));
        Pose.Swing("tail2", 10.0f * Wave(Phase, 0.25f));
        Pose.Lean("head", -5.0f + 3.0f * Wave(Phase));
        for (const char* Side : {"_l", "_r"})
        {
            Pose.Swing(std::string("upperarm") + Side, 20.0f + 8.0f * Wave(Phase, SideShift(Side)));
            Pose.Raise(Side, 22.0f);
            Pose.Swing(std::string("lowerarm") + Side, 30.0f);
        }
        break;
    case EGait::Stomp:
        Pose.Lean("chest", 4.0f * Wave(Phase));
        Pose.Lean("head", -10.0f);
        Arms(Pose, 10.0f, 18.0f, 35.0f + 5.0f * Wave(Phase));
        for (const char* Side : {"_l", "_r"})
        {
            Pose.Spread(std::string("thigh") + Side, 6.0f);
        }
        Knees(Pose, 8.0f, -12.0f);
        Pose.Shift({0.0f, -0.03f, 0.0f});
        break;
    }
    return Pose;
}

// One moment of the run cycle. LegSwing reaches the pose through Stride, in the Shamble, Lope,
// Knuckle and Stomp cases.
FPose RunPose(const FCreatureLook& Look, float Phase)
{
    const float Leg = Look.LegSwing;
    switch (Look.Gait)
    {
    case EGait::Shamble:
    {
        FPose Pose = Stride(Phase, Leg, 50.0f, 12.0f, 22.0f, 0.04f);
        Pose.Tilt("spine", 6.0f * Wave(Phase));
        Pose.Lean("neck", 10.0f);
        Pose.Lean("head", -15.0f);
        Arms(Pose, 15.0f, 0.0f, 0.0f);
        return Pose;
    }
    case EGait::Prowl:
        // The swing here is Gallop's own, 28 degrees at the thigh, not LegSwing.
        return Gallop(Phase);
    case EGait::Lope:
    {
        FPose Pose = Stride(Phase, Leg, 55.0f, 10.0f, 18.0f, 0.04f);
        Pose.Lean("head", -12.0f);
        Arms(Pose, 10.0f, 6.0f, 20.0f);
        return Pose;
    }
    case EGait::Knuckle:
    {
        FPose Pose = Stride(Phase, Leg, 45.0f, 35.0f, 20.0f, 0.05f);
        Pose.Tilt("chest", 6.0f * Wave(Phase));
        Pose.Lean("head", -18.0f);
        Arms(Pose, 10.0f, 10.0f, 0.0f);
        return Pose;
    }
    case EGait::Glide:
    {
        FPose Pose;
        Pose.Lean("spine", 18.0f);
        Pose.Lean("head", -12.0f);
        // The steady part outweighs the wave, so the tail trails to one side of rest: -25 with a
        // swing of 6 stays between -31 and -19.
        Pose.Swing("tail1", -25.0f + 6.0f * Wave(Phase));
        Pose.Swing("tail2", -15.0f + 8.0f * Wave(Phase, 0.25f));
        for (const char* Side : {"_l", "_r"})
        {
            Pose.Swing(std::string("upperarm") + Side, -30.0f + 8.0f * Wave(Phase, SideShift(Side)));
            Pose.Raise(Side, 20.0f);
            Pose.Swing(std::string("lowerarm") + Side, 20.0f);
        }
        Pose.Shift({0.0f, 0.04f * Wave(Phase), 0.0f});
        return Pose;
    }
    case EGait::Stomp:
    {
        FPose Pose = Stride(Phase, Leg, 45.0f, 22.0f, 8.0f, 0.07f);
        Pose.Twist("chest", 8.0f * Wave(Phase));
        Pose.Lean("head", -10.0f);
        Arms(Pose, 0.0f, 18.0f, 10.0f);
        return Pose;
    }
    }
    // Reached only by a value outside the enum, since each case returns.
    return {};
}

// Amount runs 0..1 through the wind-up, Blow 0..1 through the attack.
FPose StrikePose(EStrike Strike, float Amount, float Blow)
{
    FPose Pose;
    // Zero at both ends of the blow and one at its middle, for motion that must come and go within
    // the strike.
    const float Arc = std::sin(Pi * Blow);
    switch (Strike)
    {
    case EStrike::Swing:
        // With Amount held at 1, Blow takes the spine from -10 to 25 degrees and the striking arm
        // from 150 down to 20.
        Pose.Lean("spine", -10.0f * Amount + 35.0f * Blow);
        Pose.Swing("upperarm_r", 150.0f * Amount - 130.0f * Blow);
        Pose.Raise("_r", 15.0f * Amount);
        Pose.Swing("lowerarm_r", 40.0f * Amount - 30.0f * Blow);
        Pose.Swing("upperarm_l", 30.0f * Amount);
        Pose.Swing("lowerarm_l", 30.0f);
        break;
    case EStrike::Lunge:
        // Back onto the haunches, then a spring forward with the forelegs reaching.
        Knees(Pose, 30.0f * Amount * (1.0f - Blow) - 40.0f * Arc, -40.0f * Amount * (1.0f - Blow) - 10.0f * Arc);
        // The crouch fades with 1 - Blow while the leap follows Arc. The height goes from -0.12
        // through 0.19 at half the blow (-0.06 + 0.25) back to 0, and the forward shift from -0.08
        // through 0.31 to 0.
        Pose.Shift({0.0f, -0.12f * Amount * (1.0f - Blow) + 0.25f * Arc, -0.08f * Amount * (1.0f - Blow) + 0.35f * Arc});
        Pose.Lean("spine", -10.0f * Amount - 5.0f * Arc);
        Pose.Lean("neck", -15.0f * Arc);
        Arms(Pose, 20.0f * Amount + 60.0f * Arc, 8.0f, -20.0f * Amount * (1.0f - Blow));
        Pose.Lean("tail1", 20.0f * Arc);
        break;
    case EStrike::Grab:
        Pose.Lean("spine", 10.0f * Amount + 15.0f * Blow);
        // The arms start spread by 35 degrees and close to 0 while the elbows fold to 60, so the
        // hands come together in front.
        Arms(Pose, 90.0f * Amount + 10.0f * Blow, 35.0f * Amount * (1.0f - Blow), 60.0f * Blow);
        break;
    case EStrike::Throw:
        Pose.Lean("spine", -15.0f * Amount + 45.0f * Blow);
        // Both arms come from 170 degrees down to 40 as the elbows straighten from 30 to 0.
        Arms(Pose, 170.0f * Amount - 130.0f * Blow, 10.0f, 30.0f * Amount * (1.0f - Blow));
        break;
    case EStrike::Cast:
        // The hands gather at the glowing heart, then thrust forward.
        Pose.Lean("head", -15.0f * Amount * (1.0f - Blow));
        Pose.Lean("spine", 15.0f * Arc);
        // The elbows open from 70 degrees to 0 while the arms rise from 50 to 90, which makes the
        // thrust. The constant 5 keeps the arms slightly apart at its end.
        Arms(Pose, 50.0f * Amount + 40.0f * Blow, 30.0f * Amount * (1.0f - Blow) + 5.0f, 70.0f * Amount * (1.0f - Blow));
        break;
    case EStrike::Slam:
        // Both fists raised high and brought down together.
        Pose.Lean("spine", -15.0f * Amount + 50.0f * Blow);
        // The arms fall from 165 degrees to 25, and the knees and pelvis give way with Blow alone,
        // so the wind-up itself has no crouch.
        Arms(Pose, 165.0f * Amount - 140.0f * Blow, 15.0f * Amount, 50.0f * Amount - 40.0f * Blow);
        Knees(Pose, 20.0f * Blow, -30.0f * Blow);
        Pose.Shift({0.0f, -0.1f * Blow, 0.0f});
        break;
    }
    return Pose;
}

// Fall runs from 0, upright, to 1, lying. HipHeight sizes the drop, so that looks with long and
// short legs both go down in proportion.
FPose DeathPose(EGait Gait, float Fall, float HipHeight)
{
    FPose Pose;
    if (Gait == EGait::Prowl)
    {
        // Over onto its side.
        Pose.Turn("pelvis", AxisAngle({0.0f, 0.0f, 1.0f}, 85.0f * Fall));
        // The pelvis sinks by 80% of the hip height, against 85% for the face-down fall.
        Pose.Shift({0.0f, -0.8f * HipHeight * Fall, 0.0f});
        Pose.Twist("tail1", 30.0f * Fall);
        return Pose;
    }
    // Face down, the arms flung out ahead.
    Pose.Lean("pelvis", 85.0f * Fall);
    Pose.Shift({0.0f, -0.85f * HipHeight * Fall, 0.0f});
    Pose.Lean("head", -25.0f * Fall);
    Arms(Pose, 150.0f * Fall, 20.0f * Fall, 20.0f);
    Knees(Pose, -10.0f * Fall, -30.0f * Fall);
    Pose.Swing("tail1", 40.0f * Fall);
    return Pose;
}

// The flinch at its height at Phase 0.5.
FPose HitPose(float Phase)
{
    FPose Pose;
    // Rises from 0 to 1 and returns to 0 over the clip.
    const float Flinch = std::sin(Pi * Phase);
    Pose.Lean("spine", -20.0f * Flinch);
    Pose.Lean("head", -20.0f * Flinch);
    Arms(Pose, 25.0f * Flinch, 20.0f * Flinch, 40.0f * Flinch);
    return Pose;
}

// The strike over the look's stance, so a four-legged body keeps its legs under it.
FPose Over(const FPose& Stance, const FPose& Strike)
{
    FPose Pose = Stance;
    for (const auto& [Bone, Rotation] : Strike.Rotations)
    {
        // A bone the strike names takes the strike's rotation in place of the stance's, not on top
        // of it. A Shamble's spine at 12 degrees becomes -10 in a raised Swing, not 2. Bones the
        // strike leaves out keep the stance.
        Pose.Rotations[Bone] = Rotation;
    }
    // Without this test, a strike with no shift of its own would pass its unset one on to the
    // stance.
    if (Strike.bShiftsPelvis)
    {
        Pose.Shift(Strike.PelvisShift);
    }
    return Pose;
}
} // namespace

std::vector<FClip> BuildCreatureClips(const FCreatureLook& Look, const FRig& Rig, float RunSeconds)
{
    const EGait Gait = Look.Gait;
    const EStrike Strike = Look.Strike;
    // Dividing by the vertical shift scale puts the height in the units poses shift by. A pelvis
    // at 0.9 with a scale of 1.5 gives 0.6, and 0.6 times 1.5 is 0.9 again. The scale must not be
    // zero.
    const float HipHeight = Rig.Skeleton.At("pelvis")[1] / Rig.ShiftScale[1];
    const FPose Stance = IdlePose(Gait, 0.0f);
    // Both the wind-up's end and the attack's start: the Attack clip builds the same pose at Blow
    // 0, so the two clips join without a jump.
    const FPose Raised = Over(Stance, StrikePose(Strike, 1.0f, 0.0f));
    // Taken at the flinch's peak. The Hit clip's own sine does the timing, blending from the
    // stance to this and back.
    const FPose Flinched = Over(Stance, HitPose(0.5f));
    // Used whole, not laid over the stance. Death is grounded with Touch whatever the gait, so a
    // hovering look comes down too.
    const FPose Fallen = DeathPose(Gait, 1.0f, HipHeight);
    // Feet stay on the floor (a hovering look keeps its height); a leap may leave it.
    const EGround Standing = Gait == EGait::Glide ? EGround::Keep : EGround::Touch;
    // Only the Attack clip uses this; a lunge's wind-up still follows Standing.
    const EGround Striking = Strike == EStrike::Lunge ? EGround::Above : Standing;
    // The one-shot clips start from the stance, so none passes through the reference pose.
    const std::vector<FClipRecipe> Recipes = {
        {"Idle", 2.0f, [Gait](float Phase, float) { return IdlePose(Gait, Phase); }, {}, Standing},
        {"Run", RunSeconds, [Look](float Phase, float) { return RunPose(Look, Phase); }, {}, Standing},
        {"WindUp", WindUpSeconds, [=](float, float Time) { return Mix(Stance, Raised, Ease(Time, WindUpSeconds * 0.9f)); }, {},
         Standing},
        {"Attack", AttackSeconds,
         [=](float, float Time) { return Over(Stance, StrikePose(Strike, 1.0f, Ease(Time, AttackSeconds * 0.6f))); }, {},
         Striking},
        {"Hit", 0.4f, [=](float Phase, float) { return Mix(Stance, Flinched, std::sin(Pi * Phase)); }, {}, Standing},
        {"Death", 1.2f, [=](float, float Time) { return Mix(Stance, Fallen, Ease(Time, 0.8f)); }, {}, EGround::Touch},
    };
    return SampleClips(Recipes, Rig);
}
} // namespace VNBody
