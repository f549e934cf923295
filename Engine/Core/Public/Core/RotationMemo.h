// The last rotator-to-quaternion and the last quaternion-to-rotator conversion
// of one owner (a scene component), kept so that converting the same value
// again costs a compare instead of trigonometry: a moving character's capsule
// turns its rotation back and forth several times a frame while it keeps it.
// Keys compare bit for bit (-0 and NaN are their own keys), so the answers are
// exactly what the conversions give. Owned by value; copies carry their memo.
#pragma once
#include "Core/Quat.h"
#include "Core/Rotator.h"

#include <cstring>

class FRotationMemo
{
public:
    FQuat QuatOf(const FRotator& Rotator) const
    {
        if (!bHasQuat || !SameBits(Rotator, QuatKey))
        {
            QuatKey = Rotator;
            QuatAnswer = Rotator.Quaternion();
            bHasQuat = true;
        }
        return QuatAnswer;
    }

    FRotator RotatorOf(const FQuat& Quat) const
    {
        if (!bHasRotator || !SameBits(Quat, RotatorKey))
        {
            RotatorKey = Quat;
            RotatorAnswer = Quat.Rotator();
            bHasRotator = true;
        }
        return RotatorAnswer;
    }

private:
    template <class T>
    static bool SameBits(const T& A, const T& B)
    {
        return std::memcmp(&A, &B, sizeof(T)) == 0;
    }

    mutable FRotator QuatKey;
    mutable FQuat QuatAnswer;
    mutable FQuat RotatorKey;
    mutable FRotator RotatorAnswer;
    mutable bool bHasQuat = false;
    mutable bool bHasRotator = false;
};

static_assert(sizeof(FRotator) == 3 * sizeof(double) && sizeof(FQuat) == 4 * sizeof(double), "keys compare without padding");
