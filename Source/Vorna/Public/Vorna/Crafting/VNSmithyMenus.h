// IVNSmithyMenus: the forge picker as the smith component sees it. The HUD
// sits above this area and implements it; the smith component finds it on
// its player controller's HUD and owns nothing of it.
#pragma once

class AVNSmithy;

class IVNSmithyMenus
{
public:
    virtual ~IVNSmithyMenus() = default;
    // The pattern and metal picker for Smithy's workbench; the choice comes back as Pick.
    virtual void OpenForgeMenu(AVNSmithy* Smithy) = 0;
};
