/*
 * Gives the forging tests their settings and their smith. The shipped ini is read once and kept,
 * and each FShippedForging fills its own settings object from it, so changes in one test do not
 * reach another. The smith's loop plans a blow for the bar as it stands, strikes it and plans
 * again.
 */
#include "ForgeTestSupport.h"

#include "Settings/SettingsTestSupport.h"

#include "Core/ConfigFile.h"
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

namespace
{
const FConfigFile& ShippedGameIni()
{
    // Loaded on first use, so a missing ini is reported in whichever test asks first and not in
    // the later ones.
    static const FConfigFile Ini = [] {
        FConfigFile Loaded;
        const bool bLoaded = Loaded.LoadFile(ShippedGameIniPath());
        EXPECT_TRUE(bLoaded) << "no game ini at " << ShippedGameIniPath();
        return Loaded;
    }();
    return Ini;
}
} // namespace

FShippedForging::FShippedForging() : Object(NewObject<UVNForgingSettings>())
{
    VNSettingsLoader::LoadConfigInto(*Object, Object->GetSectionName(), ShippedGameIni(), LoadWarnings);
}

FShippedForging::~FShippedForging()
{
    // References handed out by Settings, Pattern and Metal point into this object and end with it,
    // unless the id was unknown.
    Object->DestroyObject();
}

const FVNForgePattern& FShippedForging::Pattern(const char* Id) const
{
    for (const FVNForgePattern& Row : Object->Patterns)
    {
        if (Row.Id == FName(Id))
        {
            return Row;
        }
    }
    ADD_FAILURE() << "no pattern " << Id;
    // An unknown id fails the test, but the caller still needs something to refer to. A static
    // default row outlives the call.
    static const FVNForgePattern None;
    return None;
}

const FVNForgeMaterial& FShippedForging::Metal(const char* Id) const
{
    for (const FVNForgeMaterial& Row : Object->Materials)
    {
        if (Row.Id == FName(Id))
        {
            return Row;
        }
    }
    ADD_FAILURE() << "no metal " << Id;
    static const FVNForgeMaterial None;
    return None;
}

int32 ForgeWithTestSmith(FVNBarGrid& Bar, const FVNForgePattern& Pattern, const FVNForgeMaterial& Metal,
                         const UVNForgingSettings& Settings, int32 MaxBlows)
{
    FVNBlowWorkspace Workspace;
    int32 Blows = 0;
    while (Blows < MaxBlows)
    {
        const FVNPlannedBlow Plan =
            PlanTestSmithBlow(Bar, Pattern, Settings, SafeChargeAcceptor(Workspace, Bar, Pattern, Metal, Metal.IdealHeat, Settings));
        if (!Plan.bValid)
        {
            break;
        }
        ApplyBlow(Workspace, Bar, Plan.At, Plan.Type, ChargedShare(Metal, Metal.IdealHeat, Plan.Charge, Settings), Plan.Direction,
                  Settings);
        ++Blows;
    }
    return Blows;
}
