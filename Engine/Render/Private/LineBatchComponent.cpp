/*
 * Collects coloured line segments in one list capped at MaxLines. Lines beyond the cap are dropped
 * silently, and those already stored stay.
 */
#include "Render/LineBatchComponent.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cstddef>

VN_IMPLEMENT_CLASS(ULineBatchComponent)

ULineBatchComponent::ULineBatchComponent()
{
    // Lines are seen, never touched.
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    bCastShadow = false;
}

void ULineBatchComponent::DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, uint8 DepthPriority,
                                   float Thickness)
{
    if (Lines.size() < MaxLines)
    {
        Lines.push_back(FBatchedLine{Start, End, Color, Thickness, DepthPriority});
    }
}

void ULineBatchComponent::DrawLines(const std::vector<FBatchedLine>& NewLines)
{
    // Takes only the leading lines that still fit: with room for 3, a batch of 5 adds its first 3.
    const size_t Room = MaxLines - Lines.size();
    Lines.insert(Lines.end(), NewLines.begin(), NewLines.begin() + static_cast<std::ptrdiff_t>(std::min(Room, NewLines.size())));
}
