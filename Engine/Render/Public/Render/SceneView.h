// FSceneView: one view of a world as the renderer and the HUD see it: the
// point of view, the viewport's size in pixels and the actor looked through
// (for owner-no-see) and the primitives it leaves out. It projects world points to pixels (origin top-left,
// Y down) and back.
#pragma once
#include "Render/Matrix44.h"
#include "Render/MinimalViewInfo.h"

#include "Object/WeakObjectPtr.h"

#include "Core/CoreTypes.h"
#include "Core/Vector2D.h"

#include <vector>

class AActor;
class UPrimitiveComponent;

struct FSceneView
{
    static constexpr float NearClip = 10.0f;
    static constexpr float FarClip = 1000000.0f;

    FMinimalViewInfo ViewInfo;
    int32 SizeX = 1;
    int32 SizeY = 1;
    const AActor* ViewActor = nullptr;
    // Primitives left out of this view (a capture's hidden components); the list outlives the view.
    const std::vector<TWeakObjectPtr<UPrimitiveComponent>>* HiddenPrimitives = nullptr;

    // Sizes below 1 count as 1.
    static FSceneView Make(const FMinimalViewInfo& ViewInfo, int32 SizeX, int32 SizeY, const AActor* ViewActor = nullptr);

    // False (and no pixel) for points not in front of the near plane. OutDepth is the distance
    // along the view direction.
    bool WorldToScreen(const FVector& World, FVector2D& OutScreen, double* OutDepth = nullptr) const;
    // The unit direction through a pixel.
    FVector ScreenToWorldDirection(const FVector2D& Screen) const;

    FMatrix44f GetViewRotationMatrix() const;
    FMatrix44f GetProjectionMatrix() const;
    // Pixels per unit of (sideways / forward) at the screen: half the width over tan(FOV / 2).
    double GetFocalPixels() const;
    float GetAspect() const { return static_cast<float>(SizeX) / static_cast<float>(SizeY); }
};
