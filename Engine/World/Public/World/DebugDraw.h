// Debug drawing: lines, spheres and texts placed in a world for a while, as
// aids for developers and testers (spawn markers, drop searches). Each world
// keeps its own shapes in UDebugDrawSubsystem; a shape lasts Lifetime seconds
// of world time (persistent shapes until cleared) and is dropped when its time
// is up. A renderer reads Lines() and Texts() each frame; tests read the same
// record. A sphere is kept as its centre, radius and segment count and drawn as
// three rings of lines. Game thread only.
#pragma once
#include "World/Subsystems.h"

#include "Core/Color.h"
#include "Core/Vector.h"

#include <string>
#include <vector>

struct FDebugShapeTiming
{
    bool bPersistent = false;
    float Lifetime = -1.0f;   // seconds; below 0: one frame
    uint8 DepthPriority = 0;
    float Thickness = 0.0f;
};

struct FDebugLine
{
    FVector Start;
    FVector End;
    FColor Color;
    FDebugShapeTiming Timing;
    double ExpiresAt = 0.0;
};

struct FDebugSphere
{
    FVector Center;
    float Radius = 0.0f;
    int32 Segments = 0;
    FColor Color;
    FDebugShapeTiming Timing;
    double ExpiresAt = 0.0;
};

struct FDebugText
{
    FVector Location;
    std::string Text;
    FColor Color;
    bool bDrawShadow = false;
    float Scale = 1.0f;
    float Duration = 0.0f;
    double ExpiresAt = 0.0;
};

class UDebugDrawSubsystem : public UTickableWorldSubsystem
{
    VN_CLASS(UDebugDrawSubsystem, UTickableWorldSubsystem)
public:
    static UDebugDrawSubsystem* Of(const UWorld* World);

    void AddLine(const FVector& Start, const FVector& End, const FColor& Color, const FDebugShapeTiming& Timing);
    void AddSphere(const FVector& Center, float Radius, int32 Segments, const FColor& Color,
                   const FDebugShapeTiming& Timing);
    void AddText(const FVector& Location, const std::string& Text, const FColor& Color, float Duration,
                 bool bDrawShadow, float Scale);
    void Clear();

    const std::vector<FDebugLine>& Lines() const { return LineList; }
    const std::vector<FDebugSphere>& Spheres() const { return SphereList; }
    const std::vector<FDebugText>& Texts() const { return TextList; }
    // Every line to draw now: the lines and each sphere's three rings.
    std::vector<FDebugLine> LinesToDraw() const;

    // Drops the shapes whose time is up.
    void Tick(float DeltaSeconds) override;

    // Shapes in one world are capped so that a flood of markers cannot grow without end.
    static constexpr size_t MaxShapesOfAKind = 4096;

private:
    double ExpiryFor(const FDebugShapeTiming& Timing) const;

    std::vector<FDebugLine> LineList;
    std::vector<FDebugSphere> SphereList;
    std::vector<FDebugText> TextList;
};

// The engine's drawing calls; each does nothing without a world.
void DrawDebugLine(const UWorld* World, const FVector& Start, const FVector& End, const FColor& Color,
                   bool bPersistent = false, float Lifetime = -1.0f, uint8 DepthPriority = 0, float Thickness = 0.0f);
void DrawDebugSphere(const UWorld* World, const FVector& Center, float Radius, int32 Segments, const FColor& Color,
                     bool bPersistent = false, float Lifetime = -1.0f, uint8 DepthPriority = 0,
                     float Thickness = 0.0f);
void DrawDebugString(const UWorld* World, const FVector& Location, const std::string& Text,
                     const FColor& Color = FColor::White, float Duration = -1.0f, bool bDrawShadow = false,
                     float Scale = 1.0f);
