// The engine's movement defaults, each named once. Values marked "documented"
// are the published defaults the game's tuning was made against; the rest are
// our own choices. Distances cm, speeds cm/s, accelerations cm/s², times s,
// angles degrees.
#pragma once
#include "Core/CoreTypes.h"

namespace VNMovementDefaults
{
// The world.
inline constexpr float DefaultGravityZ = -980.0f;          // documented
inline constexpr float TerminalVelocity = 4000.0f;         // documented

// Speeds and accelerations.
inline constexpr float MaxWalkSpeed = 600.0f;              // documented
inline constexpr float MaxWalkSpeedCrouched = 300.0f;      // documented
inline constexpr float MaxCustomMovementSpeed = 600.0f;
inline constexpr float MaxFlySpeed = 600.0f;
inline constexpr float MaxSwimSpeed = 300.0f;
inline constexpr float MaxAcceleration = 2048.0f;          // documented
inline constexpr float JumpZVelocity = 420.0f;             // documented

// Braking and friction.
inline constexpr float GroundFriction = 8.0f;              // documented
inline constexpr float BrakingFriction = 0.0f;             // documented
inline constexpr float BrakingFrictionFactor = 2.0f;       // documented
inline constexpr float BrakingDecelerationWalking = 2048.0f; // documented
inline constexpr float BrakingDecelerationFalling = 0.0f;  // documented
inline constexpr float BrakingDecelerationFlying = 0.0f;
inline constexpr float BrakingDecelerationSwimming = 0.0f;
inline constexpr float BrakingSubStepTime = 1.0f / 33.0f;  // within the documented 1/60 .. 1/20
inline constexpr float BrakeToStopVelocity = 10.0f;        // documented
// Over this share of the squared top speed counts as exceeding it.
inline constexpr float MaxSpeedTolerance = 1.01f;          // documented (1 % on the square)

// The air.
inline constexpr float AirControl = 0.05f;                 // documented
inline constexpr float AirControlBoostMultiplier = 2.0f;   // documented
inline constexpr float AirControlBoostVelocityThreshold = 25.0f; // documented
inline constexpr float FallingLateralFriction = 0.0f;      // documented
inline constexpr int32 MaxJumpApexAttemptsPerSimulation = 2;

// Floors and steps.
inline constexpr float MaxStepHeight = 45.0f;              // documented
inline constexpr float WalkableFloorAngle = 44.765f;       // documented (floor normal Z 0.71)
inline constexpr float MinFloorDist = 1.9f;                // documented
inline constexpr float MaxFloorDist = 2.4f;                // documented
inline constexpr float SweepEdgeRejectDistance = 0.15f;    // documented
// A step whose side leans less than this (normal Z) is a wall to step over, not a slope.
inline constexpr float MaxStepSideZ = 0.08f;
inline constexpr float PerchRadiusThreshold = 0.0f;        // documented
inline constexpr bool bCanWalkOffLedges = true;
inline constexpr bool bCanWalkOffLedgesWhenCrouching = false;

// Crouching.
inline constexpr float CrouchedHalfHeight = 40.0f;         // documented

// Sub-steps.
inline constexpr float MaxSimulationTimeStep = 0.05f;
inline constexpr int32 MaxSimulationIterations = 8;
inline constexpr float MinTickTime = 1e-6f;

// Rotation.
inline constexpr float RotationRateYaw = 360.0f;

// Penetration: a push-out goes this much beyond the measured depth.
inline constexpr float PenetrationPullbackDistance = 0.125f;

// Jumping.
inline constexpr int32 JumpMaxCount = 1;                   // documented
inline constexpr float JumpMaxHoldTime = 0.0f;             // documented

// The character's capsule.
inline constexpr double CapsuleRadius = 34.0;
inline constexpr double CapsuleHalfHeight = 88.0;
} // namespace VNMovementDefaults
