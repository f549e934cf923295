// UCameraComponent: a point of view on an actor. The player's view uses the
// first active camera of the view target. FieldOfView is horizontal, in
// degrees. With bUsePawnControlRotation the camera looks along the owning
// pawn's control rotation instead of its own. Its post-process settings (the
// exposure bias only) override the volumes' by PostProcessBlendWeight.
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

private:
    bool bIsActive = true;
};
