/*
 * Fills the travel subsystem's hook slots with small lambdas that cast the framework objects they
 * receive to the game's own classes. Several fall back to a plain value or do nothing when the
 * cast fails, so other kinds of controller and character can pass through. The lambdas capture
 * nothing and look up what they need at each call, so none holds a pointer that could go stale
 * between trips.
 */
#include "VNTravelHookup.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Game/VNPlayerController.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Game/VNTuningAidCalls.h"
#include "Vorna/Persistence/VNPersistence.h"
#include "Vorna/Persistence/VNTelemetry.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/PlayerController.h"
#include "World/World.h"

namespace
{
// The tuning aids of the player steering this character, when it is one of ours.
const UVNTuningAidCalls* AidsOf(const ACharacter& Character)
{
    const AVNPlayerController* Player = Character.GetController<AVNPlayerController>();
    return Player ? Player->GetTuningAids() : nullptr;
}
} // namespace

void VNBindTravelHooks(UWorld* World)
{
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(World);
    if (!Travel)
    {
        return;
    }
    FVNTravelHooks& Hooks = Travel->Hooks;
    // A player state of another class gets its player id plus one, so id 0 gives key 1. The id is
    // widened to 64 bits before the addition.
    Hooks.PartyKeyOf = [](const APlayerState& PlayerState) -> int64 {
        const AVNPlayerState* Ours = Cast<AVNPlayerState>(&PlayerState);
        return Ours ? Ours->PartyKey() : int64(PlayerState.GetPlayerId()) + 1;
    };
    Hooks.LevelOf = [](const APlayerState& PlayerState) -> int32 {
        const AVNPlayerState* Ours = Cast<AVNPlayerState>(&PlayerState);
        return Ours ? Ours->Level.Get() : 1;
    };
    Hooks.PlayerIdOf = [](const AController& Controller) {
        return UVNPersistence::PlayerIdFor(Cast<APlayerController>(&Controller));
    };
    // Our own controller is told through ClientFace as well; the control rotation is then set here
    // for whatever controller came in.
    Hooks.FaceView = [](AController& Controller, const FRotator& Facing) {
        if (AVNPlayerController* Player = Cast<AVNPlayerController>(&Controller))
        {
            Player->ClientFace(Facing);
        }
        Controller.SetControlRotation(Facing);
    };
    Hooks.MayUseAnyGateway = [](const AController& Controller) {
        const AVNPlayerController* Player = Cast<AVNPlayerController>(&Controller);
        return Player && Player->IsAdmin();
    };
    Hooks.SendRuns = [](std::vector<FVNObstacleRun> Runs) { Vorna::Telemetry::SendRuns(Runs); };
    Hooks.ShowSpawn = [](const ACharacter& Member, const FVector& At, const std::string& What, bool bElite) {
        // Non-null aids prove that the character's controller is an AVNPlayerController, which is
        // why the call below uses GetController without a second check. ShowDrop relies on the
        // same.
        const UVNTuningAidCalls* Aids = AidsOf(Member);
        if (Aids && Aids->WantsSpawnMarkers())
        {
            Member.GetController<AVNPlayerController>()->ClientShowSpawn(At, What, bElite);
        }
    };
    Hooks.ShowDrop = [](const ACharacter& Leaver, const FVNDropDrawing& Drawing) {
        const UVNTuningAidCalls* Aids = AidsOf(Leaver);
        if (Aids && Aids->WantsDropDrawings())
        {
            Leaver.GetController<AVNPlayerController>()->ClientShowDrop(Drawing.OnRoute, Drawing.Radius, Drawing.Back,
                                                                         Drawing.Compared, Drawing.Landed);
        }
    };
    Hooks.ReleaseWork = [](ACharacter& Character) {
        // Held inputs are released even for a character without a smith component; other character
        // classes are left alone.
        if (AVNCharacter* Player = Cast<AVNCharacter>(&Character))
        {
            Player->ReleaseHeldInputs();
            if (Player->SmithComp)
            {
                Player->SmithComp->LeaveStation();
            }
        }
    };
}
