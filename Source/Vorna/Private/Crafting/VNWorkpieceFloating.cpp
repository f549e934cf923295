// The floating copy of the bar: on its own smith's machine, while the bar is worked at
// the anvil (or at the wheel before the quench) with the floating piece on, a copy of
// the bar's mesh shows the bar's pose relative to its work spot, carried into the frame
// the smithy keeps in front of that station's close-up camera. Everyone else sees only
// the bar where it lies.
#include "Vorna/Crafting/VNWorkpiece.h"

#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Framework/Pawn.h"
#include "Render/LineBatchComponent.h"
#include "Render/ProceduralMeshComponent.h"

EVNStation AVNWorkpiece::FloatingStation() const
{
    if (Spot == EVNWorkSpot::Anvil)
    {
        return EVNStation::Anvil;
    }
    return Spot == EVNWorkSpot::Grinder && !bQuenched ? EVNStation::Grinder : EVNStation::None;
}

bool AVNWorkpiece::IsFloating() const
{
    const EVNStation Station = FloatingStation();
    if (Station == EVNStation::None || !GetDefault<UVNForgingSettings>()->bFloatingPiece)
    {
        return false;
    }
    const APawn* Smith = Cast<APawn>(GetOwner());
    if (!Smith || !Smith->IsLocallyControlled())
    {
        return false;
    }
    const UVNSmithComponent* SmithComp = Smith->FindComponentByClass<UVNSmithComponent>();
    return SmithComp && SmithComp->WorkingAt == Station;
}

FVector AVNWorkpiece::ShownLocation() const
{
    if (IsFloating() && FloatMesh->IsVisible())
    {
        return FloatMesh->GetComponentLocation();
    }
    return GetRootComponent() ? GetActorLocation() : FVector(0.0, 0.0, 0.0);
}

void AVNWorkpiece::UpdateFloating()
{
    const bool bFloating = IsFloating();
    AVNSmithy* At = Smithy.Get();
    if (bFloating && !At)
    {
        At = FindSmithyNearest(GetWorld(), GetActorLocation());
    }
    const bool bShown = bFloating && At;
    if (FloatMesh->IsVisible() != bShown)
    {
        FloatMesh->SetVisibility(bShown, true);
    }
    UpdateVeil(bShown ? At : nullptr);
    // The marks show on whichever of the two is seen.
    FloatGhost->SetVisibility(bShown);
    Ghost->SetVisibility(!bShown);
    if (!bShown)
    {
        return;
    }
    const EVNStation Station = FloatingStation();
    const FVNForgePattern* Pattern = GetPattern();
    const double Scale = At->FloatScale(Station, Pattern ? Pattern->Length : 0.0);
    FloatFromSpot = At->SpotTransform(Station).Inverse() * At->FloatTransform(Station, Scale);
    FloatMesh->SetWorldTransform(Mesh->GetComponentTransform() * FloatFromSpot);
}
