#include "ForgeTestSupport.h"

#include "Core/ConfigFile.h"
#include "Core/Paths.h"
#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

namespace
{
const FConfigFile& ShippedGameIni()
{
    static const FConfigFile Ini = [] {
        FConfigFile Loaded;
        const bool bLoaded = Loaded.LoadFile(FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultGame.ini"));
        EXPECT_TRUE(bLoaded) << "no game ini under " << FPaths::ProjectConfigDir();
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
