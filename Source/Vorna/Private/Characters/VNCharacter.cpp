// AVNCharacter: components and their defaults, the start of play, replicated
// state, the order of each frame's work, and the calls it forwards to the
// components that carry them.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/VNBolt.h"
#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/VNCharacterControls.h"
#include "Vorna/Characters/VNCharacterLook.h"
#include "Vorna/Characters/VNCharacterView.h"
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingsRefresh.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/InputComponent.h"
#include "Net/NetReplication.h"
#include "Physics/CapsuleComponent.h"
#include "Render/CameraComponent.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/SpringArmComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"
#include "World/World.h"

#include "Core/Check.h"

#include "Object/Reflection.h"

// The two replicated values go to opposite audiences. ServerStamina reaches the owning client
// alone, where OnRep_ServerStamina runs and the predicted stamina is corrected. ReplicatedMove
// skips the owner, which has its own movement component to ask, and tells the other clients
// whether this character rolls or slides.
VN_IMPLEMENT_CLASS(AVNCharacter,
    VN_FIELD(CameraBoom),
    VN_FIELD(Camera),
    VN_FIELD(HealthComp),
    VN_FIELD(CombatComp),
    VN_FIELD(TravelComp),
    VN_FIELD(SmithComp),
    VN_FIELD(BodyShape),
    VN_FIELD(HeadShape),
    VN_FIELD(NameTag),
    VN_FIELD(Focus),
    VN_FIELD(ServerStamina),
    VN_FIELD(ReplicatedMove))
VN_REPLICATION(AVNCharacter,
    VN_REP(ServerStamina).Condition(ERepCondition::OwnerOnly).Notify(&ThisClass::OnRep_ServerStamina),
    VN_REP(ReplicatedMove).Condition(ERepCondition::SkipOwner))

namespace
{
UStaticMesh* CylinderShape()
{
    // Looked up on the first call and kept for the rest of the run, so later characters share one
    // mesh. Whatever that first lookup returns is what stays, a null result included.
    static UStaticMesh* const Shape = UStaticMesh::FindBasicShape("/Engine/BasicShapes/Cylinder.Cylinder");
    return Shape;
}

UStaticMesh* SphereShape()
{
    static UStaticMesh* const Shape = UStaticMesh::FindBasicShape("/Engine/BasicShapes/Sphere.Sphere");
    return Shape;
}

// Works only during the constructor, as default subobjects can't be created later, and only after
// SetVisualRoot, because the shape attaches to whatever GetVisualRoot returns at that moment.
// Collision is off so that the capsule alone meets the world.
UStaticMeshComponent* MakeShape(AVNCharacter& Character, const char* Name, UStaticMesh* Mesh, const FVector& Location,
                                const FVector& Scale)
{
    UStaticMeshComponent* Shape = Character.CreateDefaultSubobject<UStaticMeshComponent>(Name);
    Shape->SetupAttachment(Character.GetVisualRoot());
    Shape->SetStaticMesh(Mesh);
    Shape->SetRelativeLocation(Location);
    Shape->SetRelativeScale3D(Scale);
    Shape->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    return Shape;
}

// Given to the Focus sphere's own material instance in BeginPlay.
const FLinearColor FocusColour(0.4f, 0.9f, 1.0f, 1.0f);
} // namespace

// Handing the movement class to the base is what makes the cast in GetVNMovement succeed. The
// order below matters where one component hangs from another: a parent must exist before its
// children attach.
AVNCharacter::AVNCharacter() : ACharacter(UVNMovementComponent::StaticClass())
{
    bCanEverTick = true;
    UCapsuleComponent* Capsule = GetCapsuleComponent();
    // Radius 40 and half height 90, so the feet are 90 below the actor's location. The offsets of
    // the mesh and the shapes below are measured from that centre and need to move with it.
    Capsule->SetCapsuleSize(40.0, 90.0);

    CameraBoom = CreateDefaultSubobject<USpringArmComponent>("CameraBoom");
    CameraBoom->SetupAttachment(Capsule);
    CameraBoom->TargetArmLength = 350.0f;
    CameraBoom->SocketOffset = FVector(0.0, 55.0, 65.0);
    // The boom follows the control rotation and the camera at its socket inherits the result, so
    // only the boom carries the flag. The collision test pulls the camera in when something stands
    // between it and the character.
    CameraBoom->bUsePawnControlRotation = true;
    CameraBoom->bDoCollisionTest = true;

    Camera = CreateDefaultSubobject<UCameraComponent>("Camera");
    Camera->SetupAttachment(CameraBoom, USpringArmComponent::SocketName);
    Camera->FieldOfView = 90.0f;
    Camera->bUsePawnControlRotation = false;

    HealthComp = CreateDefaultSubobject<UVNHealthComponent>("Health");
    CombatComp = CreateDefaultSubobject<UVNCombatComponent>("Combat");
    TravelComp = CreateDefaultSubobject<UVNTravellerComponent>("Travel");
    SmithComp = CreateDefaultSubobject<UVNSmithComponent>("Smith");
    Controls = CreateDefaultSubobject<UVNCharacterControls>("Controls");
    Launcher = CreateDefaultSubobject<UVNBoltLauncher>("Launcher");
    View = CreateDefaultSubobject<UVNCharacterView>("View");
    Look = CreateDefaultSubobject<UVNCharacterLook>("Look");

    // Everything that draws the body hangs from one root, which a listen server moves to smooth a remote player.
    USceneComponent* Visuals = CreateDefaultSubobject<USceneComponent>("Visuals");
    Visuals->SetupAttachment(Capsule);
    // Must come before the first MakeShape call, which attaches to this root.
    SetVisualRoot(Visuals);

    Mesh = CreateDefaultSubobject<USkeletalMeshComponent>("CharacterMesh0");
    Mesh->SetupAttachment(Visuals);
    // Lowered by the capsule's half height so that the mesh's origin is at the feet. The yaw of
    // -90 turns a mesh modelled facing +Y towards the actor's forward axis, +X.
    Mesh->SetRelativeLocationAndRotation(FVector(0.0, 0.0, -90.0), FRotator(0.0, -90.0, 0.0));
    Mesh->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    // The basic shapes are 100 units across, so the scales read as metres. The cylinder is 150
    // tall around -15 and spans -90 to 60, from the feet up; the head is 40 wide around 75 and
    // spans 55 to 95, overlapping the body slightly.
    BodyShape = MakeShape(*this, "BodyShape", CylinderShape(), FVector(0.0, 0.0, -15.0), FVector(0.7, 0.7, 1.5));
    HeadShape = MakeShape(*this, "HeadShape", SphereShape(), FVector(0.0, 0.0, 75.0), FVector(0.4, 0.4, 0.4));

    NameTag = CreateDefaultSubobject<UTextRenderComponent>("NameTag");
    NameTag->SetupAttachment(Visuals);
    NameTag->SetRelativeLocation(FVector(0.0, 0.0, 125.0));
    NameTag->SetHorizontalAlignment(EHTA_Center);
    NameTag->SetVerticalAlignment(EVRTA_TextCenter);
    NameTag->SetWorldSize(28.0f);
    NameTag->SetTextRenderColor(FColor(255, 255, 255, 255));
    // The owner never sees their own name. SetFirstPerson leaves this component out of its loop so
    // that the flag stays set when first person ends.
    NameTag->bOwnerNoSee = true;
    // With absolute rotation the text doesn't turn along with the body it is attached to; its
    // rotation is a world rotation.
    NameTag->SetUsingAbsoluteRotation(true);

    // A sphere 8 units wide, 30 ahead, 30 to the right and 20 above the capsule's centre.
    Focus = MakeShape(*this, "Focus", SphereShape(), FVector(30.0, 30.0, 20.0), FVector(0.08, 0.08, 0.08));
    Focus->bCastShadow = false;
}

// Callers use the result without a null test and rely on the check here. CanJumpInternal does its
// own cast and accepts a missing component instead.
UVNMovementComponent* AVNCharacter::GetVNMovement() const
{
    auto* Movement = Cast<UVNMovementComponent>(GetCharacterMovement());
    // Built in the constructor: without it the class itself is broken.
    VN_CHECKF(Movement, "%s has no player movement component", GetName().c_str());
    return Movement;
}

void AVNCharacter::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Nobody sees a dedicated server's bodies: their clips and poses stay still, as nothing it decides
    // reads them. Before begin play, so the frame never even visits the mesh.
    if (GetNetMode() == ENetMode::DedicatedServer)
    {
        Mesh->bCanEverTick = false;
    }
    // Every world makes its listeners; without them the character would never re-read.
    if (UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(GetWorld()); VN_ENSURE(Listeners))
    {
        // Bound once per character, before play begins, and taken off again in EndPlay.
        Listeners->OnChanged("Player").AddUObject(this, &AVNCharacter::ApplyPlayerSettings);
    }
}

void AVNCharacter::EndPlay(EEndPlayReason Reason)
{
    // Removes what PostInitializeComponents added. The world may no longer have its listeners by
    // now, so a null here is passed over without the ensure used when binding.
    if (UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(GetWorld()))
    {
        Listeners->RemoveAll(this);
    }
    Super::EndPlay(Reason);
}

void AVNCharacter::BeginPlay()
{
    Super::BeginPlay();
    // The listener only reports later changes, so the values that hold at the start have to be
    // read once here.
    ApplyPlayerSettings();
    // Start full whatever MaxStamina says (the component's own start is 100).
    GetVNMovement()->SetStamina(UVNMovementComponent::GetFullStamina());
    if (HasAuthority())
    {
        HealthComp->SetMax(GetDefault<UVNPlayerSettings>()->MaxHealth);
    }
    // Bolts already in flight pass through a player who arrives now, as through everyone else.
    if (!GetDefault<UVNPlayerSettings>()->bFriendlyFire)
    {
        for (AVNBolt* Bolt : GetWorld()->GetActorsOfClass<AVNBolt>())
        {
            Bolt->IgnoreCharacter(this);
        }
    }
    // Both are bound on every machine that begins play with this character. HandleDied also has a
    // direct caller, FellOutOfWorld, which passes no actor.
    HealthComp->OnDied.AddUObject(this, &AVNCharacter::HandleDied);
    HealthComp->OnDamaged.AddUObject(this, &AVNCharacter::HandleDamaged);
    // The forge's lines for this player go to its message line.
    SmithComp->OnOwnerMessage.AddUObject(TravelComp, &UVNTravellerComponent::ShowMessage);
    if (UMaterial* Material = UMaterial::FindMaterial("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"))
    {
        // A dynamic instance keeps the colour on this one sphere; setting it on the shared
        // material would tint everything else that uses it. If the material isn't found, Focus
        // keeps the one its mesh came with.
        UMaterialInstanceDynamic* Glow = UMaterialInstanceDynamic::Create(Material, Focus);
        Glow->SetVectorParameterValue("Color", FocusColour);
        Focus->SetMaterial(0, Glow);
    }
}

// Possession happens on the server, while a client learns of its player state through
// OnRep_PlayerState. Both paths end in InitAbilitySystem, which returns early while there is no
// ability system to bind.
void AVNCharacter::PossessedBy(AController* NewController)
{
    Super::PossessedBy(NewController);
    InitAbilitySystem();
}

void AVNCharacter::OnRep_PlayerState()
{
    Super::OnRep_PlayerState();
    InitAbilitySystem();
}

// The frame's steps in their fixed order; a step that belongs to one machine says so and checks it.
void AVNCharacter::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Counts down before the controls run, so FireWhileHeld sees clocks that already include this
    // frame.
    TickCountdowns(DeltaSeconds);
    // Swept before TickHeldInPlace, so the server's IsHeld test there reads this frame's holders.
    TickServerHolders();
    View->TickFirstPersonAndBody();
    View->TurnBody();
    TickStaminaByRole();
    TickHeldInPlace();
    TickOwnerControls();
    Look->Update();
}

void AVNCharacter::TickCountdowns(float DeltaSeconds)
{
    // The shot's clocks and the slowing.
    Launcher->CountDown(DeltaSeconds);
    CombatComp->CountDownSlow(DeltaSeconds);
}

void AVNCharacter::TickServerHolders()
{
    if (HasAuthority())
    {
        CombatComp->SweepHolders();
    }
}

void AVNCharacter::TickStaminaByRole()
{
    // Authority is tested first because a listen server's own player has authority and is locally
    // controlled as well. It must only write the mirror, not correct itself against it. A client's
    // copy of another player takes neither branch.
    if (HasAuthority())
    {
        TickServerMirrors();
    }
    else if (IsLocallyControlled())
    {
        CorrectPredictedStamina();
    }
}

void AVNCharacter::TickHeldInPlace()
{
    // Repeated on every frame of the hold, since movement input isn't blocked by it and would
    // otherwise build up speed again.
    if (CombatComp->IsHeld())
    {
        GetVNMovement()->StopMovementImmediately();
    }
}

void AVNCharacter::TickOwnerControls()
{
    // Input, firing and the pathway fog belong to the machine whose player drives this character;
    // copies of it elsewhere skip them.
    if (IsLocallyControlled())
    {
        Controls->TickScriptedPush();
        Launcher->FireWhileHeld();
        View->TickPathwayFog();
    }
}

void AVNCharacter::TickServerMirrors()
{
    const UVNMovementComponent* Movement = GetVNMovement();
    ServerStamina = Movement->GetStamina();
    // Rolling wins if both are true, so other clients are told of one move at a time.
    ReplicatedMove = Movement->IsRolling() ? EVNReplicatedMove::Rolling
                     : Movement->IsSliding() ? EVNReplicatedMove::Sliding
                                             : EVNReplicatedMove::None;
    // Takes the invulnerability, not the rolling state sent to clients above, so the health
    // component follows the movement component's own judgement of when a roll protects.
    HealthComp->bDodging = Movement->IsRollInvulnerable();
    MirrorStaminaAttribute();
}


// The mapping needs a player controller, which the character has once it is restarted for its
// client. A second restart doesn't pile up mappings, as the old ones are cleared first.
void AVNCharacter::PawnClientRestart()
{
    Super::PawnClientRestart();
    Controls->MapForLocalPlayer();
}

void AVNCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
    Super::SetupPlayerInputComponent(PlayerInputComponent);
    auto* Input = Cast<UEnhancedInputComponent>(PlayerInputComponent);
    VN_CHECKF(Input, "%s needs an enhanced input component", GetName().c_str());
    Controls->BindHandlers(*Input);
}

bool AVNCharacter::CanJumpInternal() const
{
    if (Super::CanJumpInternal())
    {
        return true;
    }
    // Coyote time: just walked off an edge, not after a jump.
    const UVNMovementComponent* Movement = Cast<UVNMovementComponent>(GetCharacterMovement());
    // A zero JumpCurrentCountPreJump means no jump has been spent since the last ground, which
    // tells a walk off an edge from a jump. The null test comes first, so without the movement
    // component there is simply no late jump.
    return Movement && Movement->CanAttemptJump() && JumpCurrentCountPreJump == 0 && Movement->CanCoyoteJump();
}

void AVNCharacter::ReleaseHeldInputs() { Controls->ReleaseHeldInputs(); }
void AVNCharacter::SetSprintHeld(bool bHeld) { Controls->SetSprintHeld(bHeld); }
void AVNCharacter::DoAction(const std::string& Verb, float A, float B) { Controls->DoAction(Verb, A, B); }
void AVNCharacter::TryFire() { Launcher->TryFire(); }
void AVNCharacter::SpawnBolt(const FVector& Target) { Launcher->SpawnBolt(Target); }
void AVNCharacter::ServerFire(const FVector_NetQuantize& Target) { Launcher->ServerFire(Target); }
bool AVNCharacter::IsFirstPerson() const { return View->IsFirstPerson(); }

// Runs at begin play and again on each change of the "Player" settings, so it has to be repeatable
// in the middle of play.
void AVNCharacter::ApplyPlayerSettings()
{
    GetVNMovement()->ApplyPlayerSettings();
    View->ApplyCameraSettings();
}

FVector AVNCharacter::GetChestLocation() const
{
    const UCapsuleComponent* Capsule = GetCapsuleComponent();
    // With the half height of 90 set in the constructor this is 54 above the centre, or 144 above
    // the feet. The unscaled height times the Z scale follows a resized character: at scale 2 the
    // offset becomes 108. It also sinks when a crouch shrinks the capsule.
    return GetActorLocation() + FVector(0.0, 0.0, 0.6 * Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z);
}
