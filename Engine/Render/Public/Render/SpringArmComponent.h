// USpringArmComponent: the arm of a third-person camera. It holds whatever is
// attached to its socket "SpringEndpoint" TargetArmLength behind its origin
// (its place plus TargetOffset), along the arm's rotation: the owning pawn's
// control rotation when asked, else its own. A sphere probe from the origin
// pulls the end in front of walls at once and lets it ease back out once the
// way is clear again; camera lag lets the origin trail behind quick moves. The arm itself stays where it is attached; only the socket
// moves, once per tick (and on demand through UpdateDesiredArmLocation).
// A server's arm probes only while a player on that machine views its owner:
// no one sees the other cameras, so their sweeps would be spent for nothing.
#pragma once
#include "World/CollisionTypes.h"
#include "World/SceneComponent.h"

#include "Core/Name.h"
#include "Core/Quat.h"
#include "Core/Vector.h"

class USpringArmComponent : public USceneComponent
{
    VN_CLASS(USpringArmComponent, USceneComponent)
public:
    USpringArmComponent();

    void OnRegister() override;
    void TickComponent(float DeltaTime) override;

    // Recomputes the socket. Lag applies only with bDoLocationLag and bEnableCameraLag.
    void UpdateDesiredArmLocation(bool bDoTrace, bool bDoLocationLag, float DeltaTime);
    // The next update places the origin where it is, without trailing (after a teleport).
    void ResetLag() { bHasPreviousOrigin = false; }

    FTransform GetSocketTransform(FName InSocketName) const override;
    bool DoesSocketExist(FName InSocketName) const override;

    // Where the end would be without the probe, in world space.
    FVector GetUnfixedCameraPosition() const { return UnfixedCameraPosition; }
    // True when the last probe hit something and pulled the end in.
    bool IsCollisionFixApplied() const { return bIsCameraFixed; }

    static const FName SocketName;

    float TargetArmLength = 300.0f;
    // In the arm's frame, added at the end.
    FVector SocketOffset = FVector(0.0, 0.0, 0.0);
    // In world space, added to the origin.
    FVector TargetOffset = FVector(0.0, 0.0, 0.0);
    bool bUsePawnControlRotation = false;
    bool bDoCollisionTest = true;
    float ProbeSize = 12.0f;
    ECollisionChannel ProbeChannel = ECollisionChannel::Camera;
    bool bEnableCameraLag = false;
    float CameraLagSpeed = 10.0f;
    // How far the origin may trail; 0 for no limit.
    float CameraLagMaxDistance = 0.0f;
    // How fast a shortened arm grows back once the probe finds room: each second it closes this
    // much of the gap (0 jumps back at once). Shortening is always immediate.
    float ProbeEaseOutSpeed = 6.0f;

private:
    // Whether a camera on this arm can be seen on this machine (servers ask their local players).
    bool IsSeenHere() const;
    FQuat GetArmRotation() const;
    FVector LagOrigin(const FVector& Origin, float DeltaTime) const;
    // The share of the way from the origin to the wished end that the probe finds clear.
    double ProbeClearShare(const FVector& Origin, const FVector& DesiredEnd) const;
    double EaseArmShare(double ClearShare, float DeltaTime) const;

    // The socket in the component's frame, so that it follows the arm between updates.
    FVector RelativeSocketLocation = FVector(0.0, 0.0, 0.0);
    FQuat RelativeSocketRotation = FQuat::Identity;
    FVector UnfixedCameraPosition = FVector(0.0, 0.0, 0.0);
    FVector PreviousOrigin = FVector(0.0, 0.0, 0.0);
    bool bHasPreviousOrigin = false;
    bool bIsCameraFixed = false;
    // The share of the arm in use after the last update: below 1 while pulled in or easing out.
    double ArmShare = 1.0;
};
