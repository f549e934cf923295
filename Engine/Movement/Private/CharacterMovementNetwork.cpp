// Client prediction over the wire: the owning client sends its saved moves,
// the server checks and performs them and answers, and the client drops what
// the server acknowledged or takes its correction and performs the rest again.
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "Framework/Controller.h"

#include "Physics/CapsuleComponent.h"

#include "World/World.h"

#include "Core/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace
{
// Carries predicted movement both ways between client and server. The client packs its saved moves
// and sends them at intervals; the server performs the new ones against a time budget, then
// answers for the newest one performed, with either an acknowledgement or a correction. Time
// stamps tie it together: the server takes only stamps newer than the last it performed, and the
// client takes only answers newer than the last it accepted. A correction first drops the moves it
// covers, then sets the server's state, and only then replays the remaining moves from there.
bool IsFiniteVector(const FVector& Vector)
{
    return std::isfinite(Vector.X) && std::isfinite(Vector.Y) && std::isfinite(Vector.Z);
}

bool IsFiniteRotator(const FRotator& Rotator)
{
    return std::isfinite(Rotator.Pitch) && std::isfinite(Rotator.Yaw) && std::isfinite(Rotator.Roll);
}

void SetControlRotation(ACharacter& Character, const FRotator& Rotation)
{
    if (AController* Controller = Character.GetController())
    {
        Controller->SetControlRotation(Rotation.GetNormalized());
    }
}

// A client's moves are movement work, though the net driver's tick delivers them.
const FFrameStat ServerMoveStat("Movement");

double WorldTime(const UCharacterMovementComponent& Movement)
{
    const UWorld* World = Movement.GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}
} // namespace

// Created on first request, even from a const method; the component keeps ownership of the
// returned pointer.
FNetworkPredictionData_Server_Character* UCharacterMovementComponent::GetPredictionData_Server() const
{
    if (!ServerPredictionData)
    {
        ServerPredictionData = std::make_unique<FNetworkPredictionData_Server_Character>();
    }
    return ServerPredictionData.get();
}

// Adds the time that ServerPerformMove spends. The cap limits how much a client that has been
// silent can save up and then use in one burst.
void UCharacterMovementComponent::AdvanceServerTimeBudget(float DeltaTime)
{
    FNetworkPredictionData_Server_Character* ServerData = GetPredictionData_Server();
    ServerData->TimeBudget = FMath::Min(ServerData->TimeBudget + DeltaTime, VNNetworkMoves::MaxTimeBudget);
}

// Client.

void UCharacterMovementComponent::SendMovesToServer()
{
    FNetworkPredictionData_Client_Character* ClientData = GetPredictionData_Client();
    const double Now = WorldTime(*this);
    // Returning here leaves the sent stamps untouched, so waiting moves simply go out with a later
    // packet.
    if (Now - ClientData->LastSendTime < VNNetworkMoves::ClientSendInterval || ClientData->SavedMoves.empty())
    {
        return;
    }
    const std::vector<FSavedMovePtr>& Saved = ClientData->SavedMoves;
    // Everything from the first newer stamp onward counts as unsent, which relies on the list
    // being in time order.
    const auto FirstUnsent = std::find_if(Saved.begin(), Saved.end(), [ClientData](const FSavedMovePtr& Move) {
        return Move->TimeStamp > ClientData->LastSentTimeStamp;
    });
    // The unsent moves and a few before them again; the newest when there are too many.
    const ptrdiff_t Unsent = Saved.end() - FirstUnsent;
    // If MovesPerPacket were 3, two unsent moves would give 2 + 3 - 1 = 4, so two older moves are
    // repeated in case their packet was lost. With nothing unsent, at least one move still goes
    // out.
    const ptrdiff_t Count = std::min<ptrdiff_t>(std::max<ptrdiff_t>(Unsent + VNNetworkMoves::MovesPerPacket - 1, 1),
                                                VNNetworkMoves::MaxMovesPerPacket);
    TArray<FQuantizedNetworkMove> Moves;
    // The inner minimum keeps the start from falling before the list's beginning. Moves go oldest
    // first, because the server treats a stamp below one it has performed as old.
    for (auto It = Saved.end() - std::min<ptrdiff_t>(Count, static_cast<ptrdiff_t>(Saved.size())); It != Saved.end(); ++It)
    {
        const FSavedMove_Character& Move = **It;
        Moves.push_back(VNNetworkMoves::Quantize({Move.TimeStamp, Move.Acceleration, Move.SavedLocation, Move.GetCompressedFlags(),
                                                  Move.EndPackedMovementMode, Move.ControlRotation}));
    }
    ClientData->LastSentTimeStamp = Saved.back()->TimeStamp;
    ClientData->LastSendTime = Now;
    CharacterOwner->ServerMovePacked(Moves, ClientData->LastAckedTimeStamp);
}

// Late or repeated acknowledgements change nothing, since the stamp must rise. The stored stamp
// also goes back with the next packet, which tells the server how far its answers have arrived.
void UCharacterMovementComponent::ClientAckGoodMove(float TimeStamp)
{
    if (!HasValidData() || CharacterOwner->HasAuthority())
    {
        return;
    }
    FNetworkPredictionData_Client_Character* ClientData = GetPredictionData_Client();
    if (TimeStamp > ClientData->LastAckedTimeStamp)
    {
        ClientData->LastAckedTimeStamp = TimeStamp;
        ClientData->AckMove(TimeStamp);
    }
}

// Takes the server's state as the outcome of the stamped move, then rebuilds the present by
// replaying the later ones. Values that are not finite are refused before anything is changed.
void UCharacterMovementComponent::ClientAdjustPosition(float TimeStamp, const FVector& Location, const FVector& NewVelocity,
                                                       uint8 PackedMovementMode)
{
    if (!HasValidData() || CharacterOwner->HasAuthority() || !IsFiniteVector(Location) || !IsFiniteVector(NewVelocity))
    {
        return;
    }
    FNetworkPredictionData_Client_Character* ClientData = GetPredictionData_Client();
    // An answer older than one already taken says nothing new.
    if (!(TimeStamp > ClientData->LastAckedTimeStamp))
    {
        return;
    }
    // Looked up before AckMove changes the list. If the move is no longer there, only the values
    // the server sent are applied.
    const auto Corrected = std::find_if(ClientData->SavedMoves.begin(), ClientData->SavedMoves.end(),
                                        [TimeStamp](const FSavedMovePtr& Move) { return Move->TimeStamp == TimeStamp; });
    if (Corrected != ClientData->SavedMoves.end())
    {
        // What the server does not send (capsule, crouch, the game's own state) as the move left it here.
        (*Corrected)->RestoreEndState(CharacterOwner);
    }
    ClientData->LastAckedTimeStamp = TimeStamp;
    ClientData->AckMove(TimeStamp);
    // Applied after RestoreEndState, so the server's location, velocity and mode win over whatever
    // that restored.
    UpdatedComponent->SetWorldLocation(Location);
    Velocity = NewVelocity;
    EMovementMode Mode = MOVE_None;
    uint8 CustomMode = 0;
    UnpackMovementMode(PackedMovementMode, Mode, CustomMode);
    SetMovementMode(Mode, CustomMode);
    // The previous floor belongs to the place before the correction. The search waits until the
    // mode is set, because FindFloor looks further down on the ground.
    if (IsMovingOnGround())
    {
        FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor);
    }
    ++ClientData->CorrectionsReceived;
    ClientData->LastCorrectionTime = WorldTime(*this);
    ReplayUnacknowledgedMoves();
}

void UCharacterMovementComponent::ReplayUnacknowledgedMoves()
{
    BeginClientReplay();
    // A copy: a replayed move may not change the list, but the list must not change under the loop either.
    const std::vector<FSavedMovePtr> Moves = GetPredictionData_Client()->SavedMoves;
    for (const FSavedMovePtr& Move : Moves)
    {
        // Each move is replayed with the view it was made under, not the one the player has now.
        SetControlRotation(*CharacterOwner, Move->ControlRotation);
        ReplaySavedMove(*Move);
    }
    EndClientReplay();
}

// Replaying overwrites the player's present input, so it is put aside here. There is one set of
// fields, so a second call before EndClientReplay would lose the live values.
void UCharacterMovementComponent::BeginClientReplay()
{
    bLivePressedJump = CharacterOwner->bPressedJump;
    bLiveWantsToCrouch = bWantsToCrouch;
    LiveControlRotation = CharacterOwner->GetControlRotation();
}

void UCharacterMovementComponent::EndClientReplay()
{
    CharacterOwner->bPressedJump = bLivePressedJump;
    bWantsToCrouch = bLiveWantsToCrouch;
    SetControlRotation(*CharacterOwner, LiveControlRotation);
}

// Server.

EServerMoveVerdict UCharacterMovementComponent::ServerPerformMove(const FCharacterNetworkMove& Move)
{
    FNetworkPredictionData_Server_Character* ServerData = GetPredictionData_Server();
    // Tested first, before a NaN or infinity can reach the time budget or the movement state.
    const bool bFinite = std::isfinite(Move.TimeStamp) && IsFiniteVector(Move.Acceleration) && IsFiniteVector(Move.Location) &&
                         IsFiniteRotator(Move.ControlRotation);
    if (!bFinite || (Move.CompressedFlags & UnusedCompressedFlags) != 0)
    {
        ++ServerData->MovesRefused;
        return EServerMoveVerdict::Malformed;
    }
    // Clients repeat moves across packets, so this is an ordinary outcome and is not counted as a
    // refusal.
    if (!(Move.TimeStamp > ServerData->CurrentClientTimeStamp))
    {
        return EServerMoveVerdict::Old;
    }
    const float ClaimedDelta = Move.TimeStamp - ServerData->CurrentClientTimeStamp;
    const float MaxDelta = GetPredictionData_Client()->MaxMoveDeltaTime;
    // For example, a claim of 0.3 with a limit of 0.125 and a budget of 0.2 runs for 0.125, counts
    // as clamped and leaves 0.075 in the budget.
    const float DeltaTime = FMath::Min(ClaimedDelta, FMath::Min(MaxDelta, ServerData->TimeBudget));
    // The stamp has not advanced yet, so a repeat of this move in a later packet can still be
    // performed once the budget has grown.
    if (DeltaTime < VNMovementDefaults::MinTickTime)
    {
        ++ServerData->MovesRefused;
        return EServerMoveVerdict::NoTimeLeft;
    }
    if (DeltaTime < ClaimedDelta)
    {
        ++ServerData->MovesClamped;
    }
    ServerData->TimeBudget -= DeltaTime;
    // Moves on by the whole claimed span even when the step was clamped, so the next move cannot
    // claim the cut time again.
    ServerData->CurrentClientTimeStamp = Move.TimeStamp;
    SetControlRotation(*CharacterOwner, Move.ControlRotation);
    MoveAutonomous(Move.TimeStamp, DeltaTime, Move.CompressedFlags, Move.Acceleration);
    ++ServerData->MovesPerformed;
    return EServerMoveVerdict::Performed;
}

// Performs a packet in order and gives at most one answer. A packet above the size limit is
// dropped whole, without performing its first moves.
void UCharacterMovementComponent::ServerMovePacked(const TArray<FCharacterNetworkMove>& Moves, float ClientAnsweredTimeStamp)
{
    const FScopedFrameStat Scope(ServerMoveStat);
    if (!HasValidData() || !CharacterOwner->HasAuthority() || Moves.size() > static_cast<size_t>(VNNetworkMoves::MaxMovesPerPacket))
    {
        return;
    }
    const FCharacterNetworkMove* Newest = nullptr;
    const FVector CapsuleBefore = UpdatedComponent->GetComponentLocation();
    for (const FCharacterNetworkMove& Move : Moves)
    {
        if (ServerPerformMove(Move) == EServerMoveVerdict::Performed)
        {
            Newest = &Move;
        }
    }
    // A packet of repeats or refused moves gets no answer.
    if (!Newest)
    {
        return;
    }
    SmoothHostArrival(CapsuleBefore);
    FNetworkPredictionData_Server_Character* ServerData = GetPredictionData_Server();
    const FVector ServerLocation = UpdatedComponent->GetComponentLocation();
    // Only the end of the newest performed move is compared, so an earlier difference that has
    // vanished by then causes no correction.
    const bool bAgrees = (ServerLocation - Newest->Location).SizeSquared() <= VNNetworkMoves::MaxPositionErrorSquared &&
                         Newest->EndPackedMovementMode == GetPackedMovementMode();
    if (bAgrees)
    {
        CharacterOwner->ClientAckGoodMove(Newest->TimeStamp);
        return;
    }
    // Moves the client made before it took the last correction still carry the old error.
    const double Now = WorldTime(*this);
    // After a correction stamped 10.0, a packet reporting 9.8 was sent before the client took it,
    // so another correction waits for the resend interval. A report of 10.0 lets a new
    // disagreement be corrected at once.
    const bool bCorrectionUnanswered = !(ClientAnsweredTimeStamp >= ServerData->LastCorrectionTimeStamp);
    if (bCorrectionUnanswered && Now - ServerData->LastCorrectionTime < VNNetworkMoves::CorrectionResendSeconds)
    {
        return;
    }
    ServerData->LastCorrectionTime = Now;
    ServerData->LastCorrectionTimeStamp = Newest->TimeStamp;
    ++ServerData->CorrectionsSent;
    CharacterOwner->ClientAdjustPosition(Newest->TimeStamp, ServerLocation, Velocity, GetPackedMovementMode());
}
