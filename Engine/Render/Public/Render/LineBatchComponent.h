// ULineBatchComponent: a set of lines its owner clears and refills (marks over a
// workpiece, guides), drawn every frame while the component is visible. The
// line ends are in world space: the component's own transform does not move
// them. A line of depth priority 1 or more is drawn in front of the scene (no
// depth test, after everything else); 0 is hidden by what stands before it.
// The renderer draws each line as a thin unlit bar, as it draws debug lines, at least
// a pixel wide however fine its thickness.
// The owner fills it on the game thread; the lines are held in a bounded list.
#pragma once
#include "World/PrimitiveComponent.h"

#include "Core/Color.h"
#include "Core/Vector.h"

#include <vector>

struct FBatchedLine
{
    FVector Start;
    FVector End;
    FLinearColor Color = FLinearColor::White;
    // Width of the bar, cm.
    float Thickness = 0.0f;
    uint8 DepthPriority = 0;
};

class ULineBatchComponent : public UPrimitiveComponent
{
    VN_CLASS(ULineBatchComponent, UPrimitiveComponent)
public:
    ULineBatchComponent();

    // Past this many lines further ones are dropped, so a runaway owner cannot grow it without end.
    static constexpr size_t MaxLines = 1u << 16;

    void DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, uint8 DepthPriority, float Thickness);
    void DrawLines(const std::vector<FBatchedLine>& NewLines);
    // Removes every line.
    void Flush() { Lines.clear(); }
    const std::vector<FBatchedLine>& GetLines() const { return Lines; }

private:
    std::vector<FBatchedLine> Lines;
};
