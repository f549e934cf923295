// How a creature shows what it does: the tell light and body tint, the hurt
// flash, the wind-up pulse, the steady glows, the elite overlay and the clips of
// a model.
#include "CreatureTestWorld.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNCreatureLookRules.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Animation/AnimSequence.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMeshComponent.h"
#include "World/World.h"

namespace Look = Vorna::CreatureLook;

namespace
{
// Reads the "Color" parameter back from the body's tint material. Without a BodyTint the && stops
// before the call, the expectation fails and a default colour is returned, so the calling test
// goes on to its own comparison.
FLinearColor TintOf(const AVNCreature* Creature)
{
    FLinearColor Colour;
    EXPECT_TRUE(Creature->BodyTint && Creature->BodyTint->GetVectorParameterValue("Color", Colour));
    return Colour;
}
} // namespace

// The rows fix an order of precedence: a share above zero beats the steady glows, and at rest the
// elite colour beats the caster's. The light grows in step with the share: 6000 at 0.5 is 12000
// for a full share, so the flash's 7200 corresponds to 0.6.
TEST(CreatureLookRulesTest, TheTellLightsAShareElitesAndCastersGlowAndTheRestIsDark)
{
    const FLinearColor Elite(1.0f, 0.35f, 0.05f, 1.0f);
    struct FCase
    {
        const char* Name;
        float Share;
        bool bElite, bCaster;
        FLinearColor Colour;
        float Intensity;
    };
    const FCase Cases[] = {
        {"wind-up at half", 0.5f, false, false, Look::WindUpColour, 6000.0f},
        {"hurt flash", Look::FlashShare, true, true, Look::FlashColour, 7200.0f},
        {"an elite caster at rest", 0.0f, true, true, Elite, 2500.0f},
        {"a caster at rest", 0.0f, false, true, Look::CasterGlow, 2500.0f},
        {"a plain creature at rest", 0.0f, false, false, Look::FlashColour, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        // At rest the flash colour goes in instead of the row's own, so the elite and caster rows
        // pass only if TellFor picks the resting colour itself.
        const Look::FTellLight Light = Look::TellFor(Case.Share, Case.Share > 0.0f ? Case.Colour : Look::FlashColour, Case.bElite, Elite,
                                                     Case.bCaster);
        EXPECT_FLOAT_EQ(Light.Intensity, Case.Intensity) << Case.Name;
        EXPECT_EQ(Light.Colour, Case.Colour) << Case.Name;
    }
}

TEST(CreatureLookRulesTest, TheTintMovesTowardTheTellAndTheRunClipFollowsTheSpeed)
{
    const FLinearColor Base(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_EQ(Look::TintFor(Base, 0.0f, Look::FlashColour), Base);
    // Each channel goes 0.6 of the way from the base to the flash colour: red from 0.2 to 0.68,
    // blue from 0.6 to 0.84.
    const FLinearColor Flash = Look::TintFor(Base, 0.6f, Look::FlashColour);
    EXPECT_NEAR(Flash.R, 0.2f + 0.6f * 0.8f, 1e-6);
    EXPECT_NEAR(Flash.B, 0.6f + 0.6f * 0.4f, 1e-6);
    // Unclamped, a share of 3 would carry red past the target, to 0.2 + 3 * 0.8 = 2.6.
    EXPECT_EQ(Look::TintFor(Base, 3.0f, Look::FlashColour), Look::FlashColour) << "clamped";

    struct FCase
    {
        double Speed;
        float ClipSpeed;
        float Rate;
    };
    // The creature's speed is in centimetres a second and the clip's in metres: 600 / (4 * 100) =
    // 1.5. The next two rows hit the limits, where 5.0 is cut to 2.5 and 0.05 is raised to 0.4. A
    // clip speed of zero must still give a finite rate, the upper limit.
    for (const FCase Case : {FCase{600.0, 4.0f, 1.5f}, FCase{2000.0, 4.0f, 2.5f}, FCase{20.0, 4.0f, 0.4f}, FCase{30.0, 0.0f, 2.5f}})
    {
        EXPECT_NEAR(Look::RunClipRate(Case.Speed, Case.ClipSpeed), Case.Rate, 1e-6) << Case.Speed;
    }
    // The pulse begins at half share, which is why a wind-up's first light is 6000 in the creature
    // test below.
    EXPECT_FLOAT_EQ(Look::WindUpPulse(0.0f), 0.5f);
}

TEST_F(FCreatureTest, AHurtCreatureFlashesWhiteForATenthAndAWindUpStartsAtHalfShare)
{
    AVNCreature* Creature = SpawnCreature(KindNamed("Husk"), FVector(-1500.0, 0.0, 0.0), Player);
    Creature->HealthComp->ApplyDamage(1.0f, Player);
    Step(1);
    EXPECT_FLOAT_EQ(Creature->Tell->Intensity, 7200.0f);
    const FLinearColor Expected = Look::TintFor(Creature->Kind->Colour, 0.6f, Look::FlashColour);
    EXPECT_EQ(TintOf(Creature), Expected);
    // A little longer than the flash lasts, so the light has to be back at its resting value.
    Step(FramesFor(0.12));
    EXPECT_FLOAT_EQ(Creature->Tell->Intensity, 0.0f) << "a plain melee creature is dark at rest";

    // The result of StepUntil is not used here; the assertion on the state catches a wait that ran
    // out.
    StepUntil(6.0, [&] { return Creature->State == EVNCreatureState::WindUp; });
    ASSERT_EQ(Creature->State, EVNCreatureState::WindUp);
    // Read as soon as the state changes, while the pulse still stands at its starting half; later
    // frames would give another intensity and tint.
    EXPECT_FLOAT_EQ(Creature->Tell->Intensity, 6000.0f);
    EXPECT_EQ(TintOf(Creature), Look::TintFor(Creature->Kind->Colour, 0.5f, Look::WindUpColour));
}

TEST_F(FCreatureTest, AModelsClipsPlayOnceOnTheirEventsAndDeathCutsIn)
{
    AVNCreature* Creature = SpawnCreature(KindNamed("Husk"), FVector(-1500.0, 0.0, 0.0), Player);
    // Builds a sequence in memory that has nothing but a length, which is enough for timing. Each
    // call gives a separate object, so comparing pointers tells which clip plays.
    auto Clip = [](float Seconds) {
        UAnimSequence* Sequence = NewObject<UAnimSequence>();
        Sequence->SetPlayLength(Seconds);
        return Sequence;
    };
    // The flag and the clips are set by hand, so the clip logic runs without a mesh being loaded
    // from disk.
    Creature->bHasModel = true;
    Creature->RunAnim = Clip(1.0f);
    Creature->HitAnim = Clip(1.0f);
    Creature->WindUpAnim = Clip(0.3f);
    Creature->AttackAnim = Clip(0.3f);
    Creature->DeathAnim = Clip(2.0f);

    Creature->HealthComp->ApplyDamage(1.0f, Player);
    EXPECT_EQ(Creature->PlayingAnim, Creature->HitAnim);
    // The end time is kept, and five frames pass before the second hurt, so a restarted clip would
    // show as a later end.
    const double Until = Creature->OneShotUntil;
    Step(5);
    Creature->HealthComp->ApplyDamage(1.0f, Player);
    EXPECT_EQ(Creature->OneShotUntil, Until) << "a second hurt does not restart it";

    ASSERT_TRUE(StepUntil(6.0, [&] { return Creature->State == EVNCreatureState::WindUp; }));
    EXPECT_EQ(Creature->PlayingAnim, Creature->WindUpAnim);
    ASSERT_TRUE(StepUntil(2.0, [&] { return Creature->State == EVNCreatureState::Recovering; }));
    EXPECT_EQ(Creature->PlayingAnim, Creature->AttackAnim);

    // Far more damage than the creature has health. It lands as soon as recovery starts, while the
    // 0.3 s attack clip is still playing, so death has to interrupt it.
    Creature->HealthComp->ApplyDamage(1.0e6f, Player);
    EXPECT_EQ(Creature->PlayingAnim, Creature->DeathAnim) << "cuts into the one-shot clip";
    // The creature is destroyed during the steps below, and only a weak pointer can be asked about
    // it afterwards.
    const TWeakObjectPtr<AVNCreature> Dying(Creature);
    // Removal is due 2.0 + 0.5 = 2.5 s after death: at 2.4 s it must still exist, at 2.6 s it must
    // be gone.
    Step(FramesFor(2.4));
    EXPECT_TRUE(Dying.Get() != nullptr);
    Step(FramesFor(0.2));
    EXPECT_TRUE(Dying.Get() == nullptr) << "the clip's length and half a second";
}

TEST_F(FCreatureTest, AKindWithASkinnedMeshShowsItsModelAndAKindWithoutOneTheBox)
{
    const int32 Husk = KindNamed("Husk");
    // A reference into the settings, so each edit below reaches the creatures spawned after it.
    FVNCreatureKind& Kind = Creatures().Kinds[static_cast<size_t>(Husk)];
    Kind.Mesh = FSoftObjectPath("/Game/Characters/VornaBody.VornaBody");
    Kind.RunClip = FSoftObjectPath("/Game/Characters/VornaBody.Run");
    Kind.IdleClip = FSoftObjectPath("/Game/Characters/VornaBody.NoSuchClip");
    Kind.ModelScale = 1.2f;
    AVNCreature* Modelled = SpawnCreature(Husk, FVector(-1500.0, 0.0, 0.0), Player);
    ASSERT_TRUE(Modelled->bHasModel);
    EXPECT_TRUE(Modelled->Model->IsVisible());
    EXPECT_FALSE(Modelled->Body->IsVisible());
    EXPECT_NE(Modelled->RunAnim, nullptr);
    EXPECT_EQ(Modelled->IdleAnim, nullptr) << "a clip that does not load stays empty";
    // Height is in metres, so times 50 is half of it in centimetres: the model's origin drops from
    // the capsule's centre to its bottom.
    EXPECT_NEAR(Modelled->Model->GetRelativeLocation().Z, -Kind.Height * 50.0, 1e-3) << "at the capsule's bottom";
    EXPECT_NEAR(Modelled->Model->GetRelativeScale3D().X, 1.2, 1e-6);
    Step(FramesFor(0.5));
    EXPECT_EQ(Modelled->PlayingAnim, Modelled->RunAnim) << "running after its target";

    // The run clip's path stays set; a mesh that does not load is enough to bring the box back.
    Kind.Mesh = FSoftObjectPath("/Game/Characters/NoSuchBody.NoSuchBody");
    AVNCreature* Boxed = SpawnCreature(Husk, FVector(-1500.0, 300.0, 0.0), Player);
    EXPECT_FALSE(Boxed->bHasModel);
    EXPECT_TRUE(Boxed->Body->IsVisible());
    EXPECT_FALSE(Boxed->Model->IsVisible());
}

// An elite wears the shipped overlay over its model and its box in the elite colour and glow; a plain
// creature wears none, nor does an elite while the overlay setting names no material.
TEST_F(FCreatureTest, AnEliteWearsTheShippedOverlayInTheEliteColour)
{
    const UVNCreatureSettings& S = Creatures();
    ASSERT_FALSE(S.EliteOverlay.IsNull());
    std::string Error;
    UMaterial* Shipped = VNMaterialFiles::LoadMaterial(S.EliteOverlay.ToString(), Error);
    ASSERT_NE(Shipped, nullptr) << Error;
    ASSERT_TRUE(Shipped->IsTranslucent()) << "an overlay lets the body show through";
    // Registered under the path the setting names, so the creatures spawned below can find the
    // material by it. The entry is cleared again once all three exist.
    UMaterial::RegisterMaterial(S.EliteOverlay.ToString(), Shipped);
    const int32 Husk = KindNamed("Husk");
    AVNCreature* Elite = SpawnCreature(Husk, FVector(-1500.0, 0.0, 0.0), Player, true);
    AVNCreature* Plain = SpawnCreature(Husk, FVector(-1500.0, 300.0, 0.0), Player);
    // Copied by value, because the next line empties the setting. It is restored before the
    // unregistering below, which needs the path again.
    const FSoftObjectPath Kept = S.EliteOverlay;
    Creatures().EliteOverlay = FSoftObjectPath();
    AVNCreature* Bare = SpawnCreature(Husk, FVector(-1500.0, -300.0, 0.0), Player, true);
    Creatures().EliteOverlay = Kept;
    UMaterial::RegisterMaterial(S.EliteOverlay.ToString(), nullptr);

    ASSERT_NE(Elite->EliteLook, nullptr);
    EXPECT_EQ(Elite->Model->GetOverlayMaterial(), Elite->EliteLook);
    EXPECT_EQ(Elite->Body->GetOverlayMaterial(), Elite->EliteLook);
    FLinearColor Colour;
    float Glow = 0.0f;
    ASSERT_TRUE(Elite->EliteLook->GetVectorParameterValue("Colour", Colour));
    ASSERT_TRUE(Elite->EliteLook->GetScalarParameterValue("Glow", Glow));
    EXPECT_TRUE(Colour.Equals(S.EliteColour));
    EXPECT_FLOAT_EQ(Glow, S.EliteGlow);
    EXPECT_GT(Elite->EliteLook->GetOpacity(), 0.0f);
    EXPECT_LT(Elite->EliteLook->GetOpacity(), 1.0f);
    for (const AVNCreature* Without : {Plain, Bare})
    {
        EXPECT_EQ(Without->Model->GetOverlayMaterial(), nullptr);
        EXPECT_EQ(Without->Body->GetOverlayMaterial(), nullptr);
    }
}
