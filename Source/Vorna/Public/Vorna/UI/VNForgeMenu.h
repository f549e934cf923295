// SVNForgeMenu: the forge picker a player opens with E at a smithy's workbench
// without a bar: first the pattern to make, then the metal. Rows the smithy's
// anvil or furnace can't do are greyed with what they need, and choosing one
// changes nothing. A metal asks the player's smith component for a stock bar
// (the server checks it all again) and closes the picker; Escape or Tab go
// back a step, then close. The rows are built at opening and at each change
// of step. It holds the player and the smithy weakly; the HUD owns it.
#pragma once
#include "Vorna/UI/VNMenuDraw.h"
#include "Vorna/UI/VNMenuItems.h"

#include "UI/Widget.h"

#include "Object/WeakObjectPtr.h"

#include <functional>

class APlayerController;
class AVNSmithy;

class SVNForgeMenu : public SCompoundWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<APlayerController> Owner;
        TWeakObjectPtr<AVNSmithy> Smithy;
        std::function<void()> OnClosed;
    };

    explicit SVNForgeMenu(FArguments InArgs);

    void Draw(const FWidgetDrawContext& Context) override;
    bool OnKeyDown(const FKey& Key) override;
    // Index is a 0-based row of the step shown.
    void ChooseForgeEntry(int32 Index);
    bool IsChoosingMetal() const;
    int32 GetPickedPattern() const { return PickedPattern; }
    const FVNMenuList& GetList() const { return List; }
    const FVNMenuDrawState& GetDrawState() const { return DrawState; }

private:
    void Rebuild();
    void AddPatternRows(int32 AnvilTier);
    void AddMetalRows(int32 FurnaceTier);
    void Close() const;

    FArguments Args;
    int32 PickedPattern = -1;
    FVNMenuList List;
    FVNMenuDrawState DrawState;
};
