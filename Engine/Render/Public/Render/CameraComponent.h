// UCameraComponent: a point of view on an actor. The player's view uses the
// first active camera of the view target. FieldOfView is horizontal, in
// degrees. With bUsePawnControlRotation the camera looks along the owning
// pawn's control rotation instead of its own. Its post-process settings (the
// exposure bias and the depth of field) override the volumes' by PostProcessBlendWeight:
// the bias is blended by it, the lens's opening is narrowed by it (a weight of 0.5
// doubles the f-number).
#pragma once
#include "Render/MinimalViewInfo.h"
#include "Render/PostProcessComponent.h"

#include "World/SceneComponent.h"

class UCameraComponent : public USceneComponent
{
    VN_CLASS(UCameraComponent, USceneComponent)
public:
    void SetFieldOfView(float NewFieldOfView) { FieldOfView = NewFieldOfView; }
    void SetActive(bool bNewActive) { bIsActive = bNewActive; }
    bool IsActive() const { return bIsActive; }

    virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& OutView) const;

    float FieldOfView = 90.0f;
    bool bUsePawnControlRotation = false;
    FPostProcessSettings PostProcessSettings;
    float PostProcessBlendWeight = 0.0f;

    // What the view is given of the depth of field: the focal distance held to these cm, the f-number to these.
    static constexpr float MinFocalDistance = 1.0f;
    static constexpr float MaxFocalDistance = 1.0e6f;
    static constexpr float MinFStop = 0.1f;
    static constexpr float MaxFStop = 1000.0f;

private:
    void GetDepthOfField(FMinimalViewInfo& OutView) const;

    bool bIsActive = true;
};
