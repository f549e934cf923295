// UVNSmithComponent: its replicated state, the server calls (each checks its
// numbers and forwards), the frame, and what both halves ask of the bar's place.
#include "Vorna/Crafting/VNSmithComponent.h"

#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Framework/Pawn.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Log.h"

#include <cmath>

VN_IMPLEMENT_STRUCT(FVNForgedItem,
    VN_FIELD(Pattern),
    VN_FIELD(Material),
    VN_FIELD(Name),
    VN_FIELD(Maker),
    VN_FIELD(Quality),
    VN_FIELD(Grade),
    VN_FIELD(Shape),
    VN_FIELD(Hardness),
    VN_FIELD(Sharpness),
    VN_FIELD(EdgeAngle),
    VN_FIELD(Cracks))
VN_IMPLEMENT_CLASS(UVNSmithComponent,
    VN_FIELD(Workpiece),
    VN_FIELD(WorkingAt),
    VN_FIELD(Forged))
VN_REPLICATION(UVNSmithComponent,
    VN_REP(Workpiece),
    VN_REP(WorkingAt).Condition(ERepCondition::OwnerOnly),
    VN_REP(Forged).Condition(ERepCondition::OwnerOnly))

namespace
{
// Returns nothing, so a server call can log and leave in a single return statement.
void RefuseCall(const char* Call)
{
    VN_LOG(LogVornaForge, Warning, "Refused %s: it carried a number that is not finite", Call);
}
} // namespace

UVNSmithComponent::UVNSmithComponent() : Controls(*this)
{
    // Ticks for the test smith's slices and the forge watch.
    bCanEverTick = true;
    SetIsReplicated(true);
}

bool UVNSmithComponent::IsLocalSmith() const
{
    const APawn* Pawn = GetOwner<APawn>();
    return Pawn && Pawn->IsLocallyControlled();
}

// The test smith's slices step wherever this component ticks, while the controls run only on the
// machine that steers the pawn.
void UVNSmithComponent::TickComponent(float DeltaTime)
{
    Super::TickComponent(DeltaTime);
    StepTestSmithSlices();
    if (IsLocalSmith())
    {
        Controls.Tick(DeltaTime);
    }
}

// Decides which grinding the controls offer: while true they steer a cursor and pose and send
// ServerGrindAt, otherwise they set the wheel's contact and send ServerGrind. Quenching the bar
// therefore switches the grinder over to the second way.
bool UVNSmithComponent::IsFloatingAtGrinder() const
{
    return WorkingAt == EVNStation::Grinder && Workpiece && !Workpiece->bQuenched &&
           GetDefault<UVNForgingSettings>()->bFloatingPiece;
}

AVNSmithy* UVNSmithComponent::FindNearestSmithy() const
{
    // The bar knows its smithy; only without one is every smithy of the world looked at.
    if (AVNSmithy* Own = Workpiece ? Workpiece->GetSmithy() : nullptr)
    {
        return Own;
    }
    const AActor* Owner = GetOwner();
    UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    AVNSmithy* Nearest = nullptr;
    double Best = 0.0;
    // Without a world the list is empty, so Owner is not read when it is null. Squared distances
    // are enough for comparing, and the result stays null when the world holds no smithy.
    for (AVNSmithy* Smithy : World ? World->GetActorsOfClass<AVNSmithy>() : std::vector<AVNSmithy*>())
    {
        const double Distance = FVector::DistSquared(Smithy->GetActorLocation(), Owner->GetActorLocation());
        if (!Nearest || Distance < Best)
        {
            Nearest = Smithy;
            Best = Distance;
        }
    }
    return Nearest;
}

// The clock behind the controls' cooldown, charge and send intervals. It reads 0 without a world,
// which is why Blow checks for the world separately.
double UVNSmithComponent::Now() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

void UVNSmithComponent::ShowToOwner(const std::string& Text, float Seconds) const
{
    OnOwnerMessage.Broadcast(Text, Seconds);
}

void UVNSmithComponent::EndPlay(EEndPlayReason Reason)
{
    const AActor* Owner = GetOwner();
    if (Owner && Owner->HasAuthority())
    {
        // The station is left while the bar still exists, and both steps come before the parent's
        // EndPlay. Machines without authority skip them.
        LeaveStation();
        DestroyWorkpiece();
    }
    Super::EndPlay(Reason);
}

void UVNSmithComponent::DestroyWorkpiece()
{
    if (Workpiece)
    {
        Workpiece->Destroy();
        // Cleared along with the actor, so a second call finds nothing to destroy.
        Workpiece = nullptr;
    }
}

void UVNSmithComponent::ServerUse_Implementation(AVNSmithy*, EVNStation Station)
{
    // The client's smithy is not trusted: the server finds the station in reach itself.
    const FVNStationInReach Found = FindNearestStation(GetOwner());
    // The station named by the client must match the one found, so a smith who moved on before the
    // call arrived does not start work at a different station.
    if (Found.Smithy && Found.Station == Station)
    {
        UseStation(Found.Smithy, Found.Station);
    }
}

void UVNSmithComponent::ServerPick_Implementation(AVNSmithy*, int32 Pattern, int32 Material)
{
    const FVNStationInReach Found = FindNearestStation(GetOwner());
    // Any station in reach will do here, unlike ServerUse, which also compares the station.
    if (Found.Smithy)
    {
        PickBar(Found.Smithy, Pattern, Material);
    }
}

void UVNSmithComponent::ServerLeave_Implementation()
{
    LeaveStation();
}

void UVNSmithComponent::ServerBlow_Implementation(FVector AtCursor, FVNBarPose WithPose, EVNBlow Type, float Charge,
                                                  float WithBrush)
{
    // Tested before anything computes with them, because NaN compares false with every number and
    // can slip through later range tests. The cursor's Z is not in the list because it is not
    // passed on.
    if (!FVNSmithGuard::AllFinite({AtCursor.X, AtCursor.Y, Charge, WithBrush}) || !FVNSmithGuard::IsFinitePose(WithPose))
    {
        return RefuseCall("ServerBlow");
    }
    // An enum that came over the network can hold any byte. Values above Cut are dropped without
    // the warning that bad floats get.
    if (static_cast<uint8>(Type) > static_cast<uint8>(EVNBlow::Cut))
    {
        return;
    }
    StrikeBlow(FVector2D(AtCursor.X, AtCursor.Y), WithPose, Type, Charge, WithBrush);
}

void UVNSmithComponent::ServerGrind_Implementation(float AtAim, float Across, float Angle, float Seconds, EVNGrindMode Mode)
{
    if (!FVNSmithGuard::AllFinite({AtAim, Across, Angle, Seconds}))
    {
        return RefuseCall("ServerGrind");
    }
    if (static_cast<uint8>(Mode) > static_cast<uint8>(EVNGrindMode::Bevel))
    {
        return;
    }
    // Mind the order: GrindPiece takes the seconds and the mode before the across and the angle,
    // unlike this call.
    GrindPiece(AtAim, Seconds, Mode, Across, Angle);
}

// The floating piece's counterpart of ServerGrind: the spot comes from a cursor in centimetres and
// a bar pose, not from a share along the bar and an across.
void UVNSmithComponent::ServerGrindAt_Implementation(FVector AtCursor, FVNBarPose WithPose, float Seconds,
                                                     EVNGrindMode Mode, float WithBrush)
{
    if (!FVNSmithGuard::AllFinite({AtCursor.X, AtCursor.Y, Seconds, WithBrush}) || !FVNSmithGuard::IsFinitePose(WithPose))
    {
        return RefuseCall("ServerGrindAt");
    }
    if (static_cast<uint8>(Mode) > static_cast<uint8>(EVNGrindMode::Bevel))
    {
        return;
    }
    GrindAtPad(FVector2D(AtCursor.X, AtCursor.Y), WithPose, Seconds, Mode, WithBrush);
}

// UploadPose calls this at most once in 0.1 seconds, and only for a pose that differs from the
// last one sent. Blows and floating grinding carry their own pose.
void UVNSmithComponent::ServerPose_Implementation(FVNBarPose NewPose)
{
    if (!FVNSmithGuard::IsFinitePose(NewPose))
    {
        return RefuseCall("ServerPose");
    }
    SetBarPose(NewPose);
}
