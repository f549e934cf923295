// Moves on the wire: the owning client's moves rounded to the steps the
// server reads them back in (see Movement/NetworkMoves.h).
#include "Movement/NetworkMoves.h"

#include "Net/NetValueCodec.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

#include <cmath>
#include <limits>

VN_IMPLEMENT_STRUCT(FCharacterNetworkMove,
    VN_FIELD(TimeStamp),
    VN_FIELD(Acceleration),
    VN_FIELD(Location),
    VN_FIELD(CompressedFlags),
    VN_FIELD(EndPackedMovementMode),
    VN_FIELD(ControlRotation))

VN_IMPLEMENT_STRUCT(FQuantizedNetworkMove,
    VN_FIELD(TimeStamp),
    VN_FIELD(AccelerationX),
    VN_FIELD(AccelerationY),
    VN_FIELD(AccelerationZ),
    VN_FIELD(LocationX),
    VN_FIELD(LocationY),
    VN_FIELD(LocationZ),
    VN_FIELD(CompressedFlags),
    VN_FIELD(EndPackedMovementMode),
    VN_FIELD(ControlPitch),
    VN_FIELD(ControlYaw),
    VN_FIELD(ControlRoll))

namespace
{
// Rounds to the nearest whole step: at 10 steps per unit, 1.26 scales to 12.6 and gives 13. NaN
// and infinity give 0 instead of reaching the integer conversion.
int32 ToSteps(double Value, double StepsPerUnit)
{
    constexpr double Largest = static_cast<double>(std::numeric_limits<int32>::max());
    const double Scaled = std::isfinite(Value) ? Value * StepsPerUnit : 0.0;
    // The clamp has to come before the rounding, because a double outside the int32 range has no
    // valid conversion. Its symmetric limits mean the lowest int32 is never produced.
    return static_cast<int32>(std::lround(FMath::Clamp(Scaled, -Largest, Largest)));
}

// Undoes ToSteps only when given the same StepsPerUnit. The division is done in double, so 13
// steps at 10 per unit give 1.3.
double FromSteps(int32 Steps, double StepsPerUnit)
{
    return static_cast<double>(Steps) / StepsPerUnit;
}

// A half turn either way, so that small angles stay short on the wire.
int32 AngleSteps(double Degrees)
{
    // The int16 cast moves the upper half of the 16-bit range below zero: 65535 becomes -1.
    // Widening to int32 then keeps that sign.
    return static_cast<int32>(static_cast<int16>(VNNetCodec::CompressAxis(Degrees)));
}

double AngleFromSteps(int32 Steps)
{
    // The mask turns -1 back into 65535, undoing the sign that AngleSteps gave it, and drops
    // higher bits from a value outside 16 bits.
    return VNNetCodec::DecompressAxis(static_cast<uint16>(Steps & 0xFFFF));
}
} // namespace

namespace VNNetworkMoves
{
// Only the acceleration, location and control rotation are rounded; the time stamp, flags and
// packed mode are copied as they are.
FQuantizedNetworkMove Quantize(const FCharacterNetworkMove& Move)
{
    FQuantizedNetworkMove Wire;
    Wire.TimeStamp = Move.TimeStamp;
    Wire.AccelerationX = ToSteps(Move.Acceleration.X, AccelerationSteps);
    Wire.AccelerationY = ToSteps(Move.Acceleration.Y, AccelerationSteps);
    Wire.AccelerationZ = ToSteps(Move.Acceleration.Z, AccelerationSteps);
    Wire.LocationX = ToSteps(Move.Location.X, LocationSteps);
    Wire.LocationY = ToSteps(Move.Location.Y, LocationSteps);
    Wire.LocationZ = ToSteps(Move.Location.Z, LocationSteps);
    Wire.CompressedFlags = Move.CompressedFlags;
    Wire.EndPackedMovementMode = Move.EndPackedMovementMode;
    Wire.ControlPitch = AngleSteps(Move.ControlRotation.Pitch);
    Wire.ControlYaw = AngleSteps(Move.ControlRotation.Yaw);
    Wire.ControlRoll = AngleSteps(Move.ControlRotation.Roll);
    return Wire;
}

// Gives one wire move for each input move, in the same order; an empty array gives an empty one.
TArray<FQuantizedNetworkMove> Quantize(const TArray<FCharacterNetworkMove>& Moves)
{
    TArray<FQuantizedNetworkMove> Wire;
    Wire.reserve(Moves.size());
    for (const FCharacterNetworkMove& Move : Moves)
    {
        Wire.push_back(Quantize(Move));
    }
    return Wire;
}

// Must use the same step constants as Quantize, field by field. It yields the rounded values, not
// the ones the client started from.
FCharacterNetworkMove Dequantize(const FQuantizedNetworkMove& Wire)
{
    FCharacterNetworkMove Move;
    Move.TimeStamp = Wire.TimeStamp;
    Move.Acceleration = FVector(FromSteps(Wire.AccelerationX, AccelerationSteps), FromSteps(Wire.AccelerationY, AccelerationSteps),
                                FromSteps(Wire.AccelerationZ, AccelerationSteps));
    Move.Location = FVector(FromSteps(Wire.LocationX, LocationSteps), FromSteps(Wire.LocationY, LocationSteps),
                            FromSteps(Wire.LocationZ, LocationSteps));
    Move.CompressedFlags = Wire.CompressedFlags;
    Move.EndPackedMovementMode = Wire.EndPackedMovementMode;
    Move.ControlRotation = FRotator(AngleFromSteps(Wire.ControlPitch), AngleFromSteps(Wire.ControlYaw), AngleFromSteps(Wire.ControlRoll));
    return Move;
}

// Takes the acceleration through the same steps as Quantize followed by Dequantize, so the result
// is exactly what a reader of the wire move gets.
FVector RoundAcceleration(const FVector& Acceleration)
{
    return FVector(FromSteps(ToSteps(Acceleration.X, AccelerationSteps), AccelerationSteps),
                   FromSteps(ToSteps(Acceleration.Y, AccelerationSteps), AccelerationSteps),
                   FromSteps(ToSteps(Acceleration.Z, AccelerationSteps), AccelerationSteps));
}
} // namespace VNNetworkMoves
