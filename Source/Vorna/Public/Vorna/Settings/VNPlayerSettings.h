// UVNPlayerSettings: the tuning of the player character — health, moving,
// jumping, camera, stamina, roll, crouch and slide, mantle, climb, the magic
// bolt, the slow after a hit, the level cap, and the character's content.
// The default object holds the values (the game ini's, or an admin's override);
// the character and its movement copy them when they start and when an admin
// changes a key of this section. Units: metres, seconds, degrees, m/s.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftPath.h"

#include "Core/CoreTypes.h"

class UVNPlayerSettings : public UDeveloperSettings
{
    VN_CLASS(UVNPlayerSettings, UDeveloperSettings)
public:
    // Health
    float MaxHealth = 0.0f;
    float MaxMana = 0.0f;
    float MaxStamina = 0.0f;

    // Moving
    float WalkSpeed = 0.0f;
    float SprintSpeed = 0.0f;
    float LookDegreesPerPixel = 0.0f;
    float MenuSensitivityMin = 0.0f;
    float MenuSensitivityMax = 0.0f;
    float Acceleration = 0.0f;
    float Braking = 0.0f;
    float AirControl = 0.0f;

    // Jump
    float JumpHeight = 0.0f;
    float JumpApexSeconds = 0.0f;
    float FallGravityMultiplier = 0.0f;
    bool bVariableJumpHeight = true;
    float JumpReleaseGravityMultiplier = 0.0f;
    bool bKeepTakeoffSpeed = true;
    bool bAirBrake = true;
    float AirBrakeSeconds = 0.0f;
    bool bCoyoteTime = true;
    float CoyoteSeconds = 0.0f;
    bool bJumpBuffer = true;
    float JumpBufferSeconds = 0.0f;

    // Moving
    float TurnRate = 0.0f;

    // Camera
    float CameraDistance = 0.0f;
    float CameraShoulderRight = 0.0f;
    float CameraHeight = 0.0f;
    float CameraFieldOfView = 0.0f;
    bool bFirstPersonZones = true;
    float FirstPersonEyeHeight = 0.0f;
    float FirstPersonFieldOfView = 0.0f;
    bool bCameraLag = true;
    float CameraLagSpeed = 0.0f;
    bool bFaceCamera = true;
    float AimFaceSeconds = 0.0f;

    // Stamina
    bool bStamina = true;
    float SprintStaminaPerSecond = 0.0f;
    float StaminaRegenPerSecond = 0.0f;
    float StaminaRegenDelay = 0.0f;
    float SprintResumeStamina = 0.0f;

    // Dodge roll
    bool bRoll = true;
    float RollDistance = 0.0f;
    float RollSeconds = 0.0f;
    float RollCooldown = 0.0f;
    float RollStamina = 0.0f;
    bool bRollIFrames = true;
    float RollIFrameSeconds = 0.0f;

    // Crouch & slide
    bool bCrouch = true;
    float CrouchHeight = 0.0f;
    float CrouchSpeed = 0.0f;
    bool bSlide = true;
    float SlideMinSpeed = 0.0f;
    float SlideBoost = 0.0f;
    float SlideDeceleration = 0.0f;
    float SlideMaxSeconds = 0.0f;
    float SlideExitSpeed = 0.0f;
    float SlideStamina = 0.0f;
    float SlideCooldown = 0.0f;

    // Mantle
    bool bMantle = true;
    float MantleMinHeight = 0.0f;
    float MantleMaxHeight = 0.0f;
    bool bMantleInAir = true;
    float MantleAirMaxHeight = 0.0f;
    float MantleReach = 0.0f;
    float MantleSpeed = 0.0f;

    // Climb
    bool bClimb = true;
    float ClimbUpSpeed = 0.0f;
    float ClimbSideSpeed = 0.0f;
    float ClimbDownSpeed = 0.0f;
    float ClimbStaminaPerSecond = 0.0f;
    float ClimbStartStamina = 0.0f;
    bool bClimbFallAtZero = true;
    float ClimbReach = 0.0f;
    float ClimbJumpOffSpeed = 0.0f;
    float ClimbJumpOffUp = 0.0f;
    float ClimbMantleHeight = 0.0f;
    float ClimbRegrabDelay = 0.0f;

    // Magic bolt
    float BoltDamage = 0.0f;
    float BoltSpeed = 0.0f;
    float BoltCooldown = 0.0f;
    float BoltRadius = 0.0f;
    float BoltLifetime = 0.0f;
    bool bFriendlyFire = false;
    float FriendlyFireShare = 0.0f;
    float BoltSpawnForward = 0.0f;
    float BoltSpawnRight = 0.0f;
    float BoltSpawnDown = 0.0f;
    float BoltInheritVelocity = 0.0f;

    // Being hit
    bool bHitsSlow = true;
    float SlowFactor = 0.0f;
    float SlowSeconds = 0.0f;

    // Level
    int32 MaxLevel = 0;

    // Content
    FSoftObjectPath PlayerMesh;
    FSoftObjectPath PlayerMeshAlt;
    FSoftClassPath PlayerAnimClass;
    TArray<FSoftObjectPath> RollClips;
    FSoftObjectPath RollClip;
    FSoftObjectPath SlideClip;
    FSoftObjectPath CrouchClip;
    FSoftObjectPath MantleClip;
    FSoftObjectPath ClimbClip;
};
