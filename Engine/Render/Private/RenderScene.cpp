#include "Render/RenderScene.h"

FDirectionalLightItem FRenderScene::DefaultSun()
{
    // High in the sky behind a viewer looking along +X, slightly from the right.
    FDirectionalLightItem Sun;
    Sun.Direction = FRotator(-55.0, 30.0, 0.0).GetForwardVector();
    Sun.Color = FLinearColor(1.0f, 0.96f, 0.9f, 1.0f);
    Sun.Intensity = 10.0f;
    return Sun;
}

void FRenderScene::Reset()
{
    *this = FRenderScene();
    Sun = DefaultSun();
}
