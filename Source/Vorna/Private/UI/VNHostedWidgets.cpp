#include "Vorna/UI/VNHostedWidgets.h"

namespace Vorna::HostedWidgets
{
// Function-local statics: makers registered from other translation units' static init find them built.
FVNMenuMaker& MenuMaker()
{
    static FVNMenuMaker Maker;
    return Maker;
}

FVNAdminPanelMaker& AdminPanelMaker()
{
    static FVNAdminPanelMaker Maker;
    return Maker;
}

FVNDestinationMenuMaker& DestinationMenuMaker()
{
    static FVNDestinationMenuMaker Maker;
    return Maker;
}

FVNForgeMenuMaker& ForgeMenuMaker()
{
    static FVNForgeMenuMaker Maker;
    return Maker;
}
} // namespace Vorna::HostedWidgets
