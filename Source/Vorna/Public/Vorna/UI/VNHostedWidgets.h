// The widgets the heads-up display hosts (pause menu, admin panel, destination
// picker, forge picker) reach the HUD only through these makers: each widget's
// own source registers its maker at static init, and AVNHUD calls it when the
// player's key asks for that widget. Without a registered maker the key opens
// nothing. The HUD owns the widget a maker returns; the arguments' callbacks
// hold the HUD weakly and do nothing once it is gone. Registering, in the
// widget's own source:
//   static const bool GMenuRegistered = [] {
//       Vorna::HostedWidgets::MenuMaker() = [](const FVNHostedWidgetArgs& Args) { return MakeMenu(Args); };
//       return true;
//   }();
#pragma once
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <memory>
#include <vector>

class AVNGateway;
class AVNSmithy;
class APlayerController;
class SWidget;

struct FVNHostedWidgetArgs
{
    TWeakObjectPtr<APlayerController> OwningPlayer;
    // AVNHUD::OnWidgetClosed: every hosted widget runs it to close.
    std::function<void()> OnClosed;
    // Pause menu only: AVNHUD::Quit and AVNHUD::OpenAdminPanel.
    std::function<void()> OnQuit;
    std::function<void()> OnOpenAdminPanel;
};

using FVNMenuMaker = std::function<std::shared_ptr<SWidget>(const FVNHostedWidgetArgs&)>;
using FVNAdminPanelMaker = std::function<std::shared_ptr<SWidget>(const FVNHostedWidgetArgs&)>;
using FVNDestinationMenuMaker = std::function<std::shared_ptr<SWidget>(
    const FVNHostedWidgetArgs&, TWeakObjectPtr<AVNGateway> Gateway,
    const std::vector<TWeakObjectPtr<AVNGateway>>& Destinations)>;
using FVNForgeMenuMaker =
    std::function<std::shared_ptr<SWidget>(const FVNHostedWidgetArgs&, TWeakObjectPtr<AVNSmithy> Smithy)>;

namespace Vorna::HostedWidgets
{
// Process-wide; a widget's source sets its own at static init (tests may swap them).
FVNMenuMaker& MenuMaker();
FVNAdminPanelMaker& AdminPanelMaker();
FVNDestinationMenuMaker& DestinationMenuMaker();
FVNForgeMenuMaker& ForgeMenuMaker();
} // namespace Vorna::HostedWidgets
