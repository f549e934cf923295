// USceneCaptureComponentCube: renders the world around its location into a
// cube render target, six 90-degree faces, only when asked (CaptureScene):
// the next frame the viewport draws of its world makes the capture first.
// A machine that draws nothing (a dedicated server, -nullrhi) never makes
// one. Components it is told to hide stay out of its picture. The actor owns
// the component; the target belongs to whoever created it (the component
// only points at it).
#pragma once
#include "World/SceneComponent.h"

#include "Object/WeakObjectPtr.h"

#include <vector>

class UPrimitiveComponent;
class UTextureRenderTargetCube;

class USceneCaptureComponentCube : public USceneComponent
{
    VN_CLASS(USceneCaptureComponentCube, USceneComponent)
public:
    TWeakObjectPtr<UTextureRenderTargetCube> TextureTarget;

    void HideComponent(UPrimitiveComponent* Component);
    const std::vector<TWeakObjectPtr<UPrimitiveComponent>>& GetHiddenComponents() const { return HiddenComponents; }

    // Asks for one capture into TextureTarget.
    void CaptureScene();
    bool IsCapturePending() const { return bCapturePending; }

    // The components of World that asked for a capture since the last call, each once; their requests are taken.
    static std::vector<USceneCaptureComponentCube*> TakePendingCaptures(const UWorld& World);

private:
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> HiddenComponents;
    bool bCapturePending = false;
};
