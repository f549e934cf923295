/*
 * Keeps the queue of cube captures waiting to be drawn. CaptureScene adds the component to a list
 * shared by all worlds, and its pending flag holds it to one entry however often it asks.
 * TakePendingCaptures removes one world's entries and returns them in the order asked.
 */
#include "Render/SceneCaptureComponentCube.h"

#include "World/PrimitiveComponent.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(USceneCaptureComponentCube)

namespace
{
// Requests of every world, in the order asked; a capture is rare, so a short list.
std::vector<TWeakObjectPtr<USceneCaptureComponentCube>>& PendingCaptures()
{
    static std::vector<TWeakObjectPtr<USceneCaptureComponentCube>> Pending;
    return Pending;
}
} // namespace

void USceneCaptureComponentCube::HideComponent(UPrimitiveComponent* Component)
{
    // An entry whose component is gone reads as null, so a null Component may count as known; the
    // test below turns null away either way.
    const bool bKnown = std::any_of(HiddenComponents.begin(), HiddenComponents.end(),
                                    [Component](const TWeakObjectPtr<UPrimitiveComponent>& Hidden) { return Hidden.Get() == Component; });
    if (Component && !bKnown)
    {
        HiddenComponents.emplace_back(Component);
    }
}

void USceneCaptureComponentCube::CaptureScene()
{
    if (!bCapturePending)
    {
        bCapturePending = true;
        PendingCaptures().emplace_back(this);
    }
}

std::vector<USceneCaptureComponentCube*> USceneCaptureComponentCube::TakePendingCaptures(const UWorld& World)
{
    std::vector<USceneCaptureComponentCube*> Taken;
    auto& Pending = PendingCaptures();
    std::erase_if(Pending, [&](const TWeakObjectPtr<USceneCaptureComponentCube>& Entry) {
        USceneCaptureComponentCube* Capture = Entry.Get();
        if (!Capture)
        {
            return true;
        }
        if (Capture->GetWorld() != &World)
        {
            return false;
        }
        // Cleared on taking, so the component can queue itself again from here on.
        Capture->bCapturePending = false;
        Taken.push_back(Capture);
        return true;
    });
    return Taken;
}
