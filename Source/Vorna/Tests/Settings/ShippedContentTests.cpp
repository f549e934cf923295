// Every asset the shipped configuration names ("/Game/..." in Config/*.ini) is a file
// under Content/: a material, a mesh or a clip's glTF file, a cloud pack, or a map
// (maps by their short name under Content/Maps). The portal material is set.
#include "SettingsTestSupport.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace
{
// The files an asset path may name, as the loaders read them.
bool ResolvesToContent(const std::string& AssetPath)
{
    const std::string Inside = AssetPath.substr(std::string("/Game/").size());
    const size_t Slash = Inside.rfind('/');
    const std::string Folder = Slash == std::string::npos ? "" : Inside.substr(0, Slash);
    const std::string File = Inside.substr(Slash == std::string::npos ? 0 : Slash + 1, Inside.find('.') - (Slash + 1));
    const std::string Content = FPaths::ProjectContentDir();
    for (const char* Extension : {".vnmat", ".gltf", ".vnvol"})
    {
        if (FFileHelper::FileExists(FPaths::Combine(FPaths::Combine(Content, Folder), File + Extension)))
        {
            return true;
        }
    }
    return FFileHelper::FileExists(FPaths::Combine(FPaths::Combine(Content, "Maps"), File + ".json"));
}
} // namespace

TEST(ShippedContent, EveryAssetTheConfigurationNamesIsAFileUnderContent)
{
    std::set<std::string> Named;
    for (const char* Ini : {"DefaultGame.ini", "DefaultEngine.ini"})
    {
        std::string Text;
        std::string Error;
        ASSERT_TRUE(FFileHelper::LoadFileToString(FPaths::Combine(FPaths::ProjectConfigDir(), Ini), Text, Error)) << Error;
        const std::regex AssetPath(R"(/Game/[A-Za-z0-9_/]+\.[A-Za-z0-9_]+)");
        for (auto It = std::sregex_iterator(Text.begin(), Text.end(), AssetPath); It != std::sregex_iterator(); ++It)
        {
            Named.insert(It->str());
        }
    }
    ASSERT_GT(Named.size(), 20u);
    for (const std::string& Path : Named)
    {
        EXPECT_TRUE(ResolvesToContent(Path)) << Path;
    }
    std::string Game;
    std::string Error;
    ASSERT_TRUE(FFileHelper::LoadFileToString(ShippedGameIniPath(), Game, Error)) << Error;
    EXPECT_NE(Game.find("\nPortalMaterial=/Game/"), std::string::npos);
}
