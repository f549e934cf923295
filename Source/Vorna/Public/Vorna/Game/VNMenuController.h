// AVNMenuController: the local player's controller on the title map. At the
// start of play it opens "Overworld" at once when the command line holds
// -SkipTitle; otherwise, when there is a game viewport, it makes the title
// screen (SVNFrontEnd), owns it, puts it on the viewport at z-order 10 and
// sets UI-only input with the cursor shown and focus on the title screen. It
// ticks the title screen every frame, and at the end of play takes it off the
// viewport and gives the input back to the game with the cursor hidden.
#pragma once
#include "Vorna/Game/VNPlayerController.h"

#include <memory>

class SVNFrontEnd;

class AVNMenuController : public AVNPlayerController
{
    VN_CLASS(AVNMenuController, AVNPlayerController)
public:
    static constexpr int32 FrontEndZOrder = 10;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    const std::shared_ptr<SVNFrontEnd>& GetFrontEnd() const { return FrontEnd; }

private:
    std::shared_ptr<SVNFrontEnd> FrontEnd;
};
