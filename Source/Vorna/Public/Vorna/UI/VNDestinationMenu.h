// SVNDestinationMenu: the picker a player at a gateway with two or more open
// destinations chooses a trip in. Its rows are fixed when it opens (names,
// straight distances, pathway lengths); a click or a number key asks the
// character for the trip and closes it, Escape or Tab close it without one.
// It holds the player, the gateways and nothing else weakly; the HUD owns it
// while it is on the viewport and OnClosed asks the HUD to take it off.
#pragma once
#include "Vorna/UI/VNMenuDraw.h"
#include "Vorna/UI/VNMenuItems.h"

#include "UI/Widget.h"

#include "Object/WeakObjectPtr.h"

#include <functional>
#include <vector>

class AVNGateway;
class APlayerController;

class SVNDestinationMenu : public SCompoundWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<APlayerController> OwningPlayer;
        TWeakObjectPtr<AVNGateway> Gateway;
        // Entry i is destination number i + 1.
        std::vector<TWeakObjectPtr<AVNGateway>> Destinations;
        std::function<void()> OnClosed;
    };

    explicit SVNDestinationMenu(FArguments InArgs);

    void Draw(const FWidgetDrawContext& Context) override;
    bool OnKeyDown(const FKey& Key) override;
    // Index is 0-based; the picker closes whether or not a trip was asked for.
    void ChooseDestination(int32 Index);
    const FVNMenuList& GetList() const { return List; }
    const FVNMenuDrawState& GetDrawState() const { return DrawState; }

private:
    void Build();
    void Close() const;

    FArguments Args;
    FVNMenuList List;
    FVNMenuDrawState DrawState;
};
