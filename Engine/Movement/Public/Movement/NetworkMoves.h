// Client prediction over the wire: what an owning client sends for each move
// and what the server keeps per remote player to check those moves.
//
// The client sends each move with its time stamp, acceleration, compressed
// flags, view rotation and where it ended; every packet repeats the newest few unacknowledged
// moves, so a lost packet costs nothing. The server performs each new move
// once, derives its delta from the time stamps, spends it from a budget that
// only the server's own clock fills (moves from the future and floods find it
// empty), and answers with an acknowledgement or a correction; each packet
// names the newest answer the client has taken, so a correction is not sent
// again for moves made before the client took it. The character's
// movement component owns both records.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

#include "Object/Object.h"
#include "Object/Property.h"

namespace VNNetworkMoves
{
// Repeated moves per packet: three packets in a row must be lost before a move is.
inline constexpr int32 MovesPerPacket = 3;
// Moves one packet may carry; a longer list is refused whole.
inline constexpr int32 MaxMovesPerPacket = 8;
// The client sends at most this often (60 a second); moves made in between wait for the next packet.
inline constexpr float ClientSendInterval = 1.0f / 61.0f;
// A client's end this far (squared cm) from the server's is corrected.
inline constexpr double MaxPositionErrorSquared = 3.0;
// A correction the client has not answered (its packets still name an older answer) is sent again
// only after this long: the moves it made before the correction reached it still carry the old error.
inline constexpr double CorrectionResendSeconds = 0.5;
// Client move time the server holds in store at most, s: it covers the jitter of a late burst.
inline constexpr float MaxTimeBudget = 0.5f;
} // namespace VNNetworkMoves

// One move as it travels to the server.
struct FCharacterNetworkMove
{
    VN_STRUCT(FCharacterNetworkMove)
    float TimeStamp = 0.0f;
    FVector Acceleration = FVector(0.0, 0.0, 0.0);
    // Where the client's move ended.
    FVector Location = FVector(0.0, 0.0, 0.0);
    uint8 CompressedFlags = 0;
    uint8 EndPackedMovementMode = 0;
    // Where the player looked: the body may turn to it.
    FRotator ControlRotation = FRotator(0.0, 0.0, 0.0);
};

// One move as the wire carries it: acceleration and location in tenths (of cm/s² and cm), the view
// in 65536 steps a turn. The owning client performs each move with the acceleration the server will
// read back, so rounding never costs a correction; a tenth of a centimetre is far inside the
// server's position tolerance.
struct FQuantizedNetworkMove
{
    VN_STRUCT(FQuantizedNetworkMove)
    float TimeStamp = 0.0f;
    int32 AccelerationX = 0;
    int32 AccelerationY = 0;
    int32 AccelerationZ = 0;
    int32 LocationX = 0;
    int32 LocationY = 0;
    int32 LocationZ = 0;
    uint8 CompressedFlags = 0;
    uint8 EndPackedMovementMode = 0;
    int32 ControlPitch = 0;
    int32 ControlYaw = 0;
    int32 ControlRoll = 0;
};

namespace VNNetworkMoves
{
// Steps per cm/s² of acceleration and per cm of location on the wire.
inline constexpr double AccelerationSteps = 10.0;
inline constexpr double LocationSteps = 10.0;
// Non-finite axes travel as 0; huge ones are clamped to what an int32 holds.
FQuantizedNetworkMove Quantize(const FCharacterNetworkMove& Move);
TArray<FQuantizedNetworkMove> Quantize(const TArray<FCharacterNetworkMove>& Moves);
// Any steps read back; angles outside one turn are folded into it.
FCharacterNetworkMove Dequantize(const FQuantizedNetworkMove& Move);
// The acceleration the server reads back from the wire.
FVector RoundAcceleration(const FVector& Acceleration);
} // namespace VNNetworkMoves

// Why the server did not perform a received move as sent.
enum class EServerMoveVerdict : uint8
{
    Performed,
    // Already performed, or older than the newest performed (a repeat, or time going backwards).
    Old,
    // Non-finite numbers or flag bits the game does not use.
    Malformed,
    // No client time left in the budget: from the future, or a flood.
    NoTimeLeft,
};

// The server's record of one remote player's moves.
struct FNetworkPredictionData_Server_Character
{
    // The newest move performed.
    float CurrentClientTimeStamp = 0.0f;
    // Client move time the server's clock allows now.
    float TimeBudget = 0.0f;
    double LastCorrectionTime = -1.0e9;
    float LastCorrectionTimeStamp = 0.0f;
    int32 MovesPerformed = 0;
    int32 MovesRefused = 0;
    int32 MovesClamped = 0;
    int32 CorrectionsSent = 0;
};
