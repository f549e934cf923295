// UAnimSequence: one animation clip. It knows how long it plays; the bone
// tracks that pose a skeletal mesh arrive with the skeletal content. Whoever
// loads or makes a clip owns it.
#pragma once
#include "Object/Object.h"

class UAnimSequence : public UObject
{
    VN_CLASS(UAnimSequence, UObject)
public:
    float GetPlayLength() const { return SequenceLength; }
    // Seconds at rate 1; never negative.
    void SetPlayLength(float Seconds) { SequenceLength = Seconds > 0.0f ? Seconds : 0.0f; }

private:
    float SequenceLength = 0.0f;
};
