/*
 * Checks how a requested name becomes a path in the screenshot folder, and that pictures survive
 * being written to PNG and read back. The tests run against a temporary saved folder set through
 * FPaths, which is shared state, so the fixture sets it before each test and resets it afterwards.
 */
#include "Render/Screenshot.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

namespace
{
class FScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override { FPaths::Initialize(std::nullopt, Saved.Get()); }
    // Runs before the Saved member is destroyed, so FPaths stops pointing at the temporary folder
    // while it still exists.
    void TearDown() override { FPaths::Initialize(); }
    FTestTempDir Saved;
};
} // namespace

TEST_F(FScreenshotTest, NamesStayInsideTheScreenshotFolder)
{
    const std::string Dir = Saved.Get() + "/Screenshots/";
    struct FCase
    {
        const char* Requested;
        std::string Expected;
    };
    const FCase Cases[] = {
        {"Overworld", Dir + "Overworld.png"},
        {"../../etc/passwd", Dir + "etcpasswd.png"},
        {"a b\\c", Dir + "abc.png"},
        {"Trip_1-Wall", Dir + "Trip_1-Wall.png"},
        {"", Dir + "ScreenShot00000.png"},
    };
    for (const FCase& Case : Cases)
    {
        std::string Path;
        std::string Error;
        ASSERT_TRUE(VNScreenshot::MakeScreenshotPath(Case.Requested, Path, Error)) << Error;
        EXPECT_EQ(Path, Case.Expected);
    }
    std::string Path;
    std::string Error;
    // Only an empty request gets a numbered name. One that has nothing left once dots and slashes
    // are dropped is an error.
    EXPECT_FALSE(VNScreenshot::MakeScreenshotPath("../..", Path, Error));
    EXPECT_FALSE(Error.empty());
    ASSERT_TRUE(VNScreenshot::MakeScreenshotPath(std::string(200, 'x'), Path, Error));
    EXPECT_EQ(FPaths::GetBaseFilename(Path).size(), 64u);
}

TEST_F(FScreenshotTest, NumberedNamesTakeTheFirstFreeOne)
{
    std::string Error;
    ASSERT_TRUE(FFileHelper::SaveStringToFile("x", Saved / "Screenshots/ScreenShot00000.png", Error));
    ASSERT_TRUE(FFileHelper::SaveStringToFile("x", Saved / "Screenshots/ScreenShot00001.png", Error));
    std::string Path;
    ASSERT_TRUE(VNScreenshot::MakeScreenshotPath("", Path, Error));
    EXPECT_EQ(FPaths::GetCleanFilename(Path), "ScreenShot00002.png");
}

TEST_F(FScreenshotTest, PicturesRoundTripThroughPngFiles)
{
    FImage Image;
    Image.Width = 3;
    Image.Height = 2;
    // Four bytes per pixel, top row first: pixel (0, 1) starts at byte (1 * 3 + 0) * 4 = 12, which
    // is 10, 20, 30. The last alpha of 128 shows that transparency is kept and doesn't alter the
    // colour.
    Image.Pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 128};
    std::string Error;
    const std::string Path = Saved / "Screenshots/Round.png";
    ASSERT_TRUE(VNScreenshot::SavePng(Image, Path, Error)) << Error;
    EXPECT_FALSE(FFileHelper::FileExists(Path + ".part"));
    FImage Back;
    ASSERT_TRUE(VNScreenshot::LoadPng(Path, Back, Error)) << Error;
    EXPECT_EQ(Back.Width, 3);
    EXPECT_EQ(Back.Height, 2);
    EXPECT_EQ(Back.Pixels, Image.Pixels);
    EXPECT_EQ(Back.GetPixel(0, 1), FColor(10, 20, 30, 255));
    // Without a check on X, (3, 0) would run on into the next row and return 10, 20, 30.
    EXPECT_EQ(Back.GetPixel(3, 0), FColor::Black) << "outside the picture";

    EXPECT_FALSE(VNScreenshot::SavePng(FImage(), Path, Error));
    ASSERT_TRUE(FFileHelper::SaveStringToFile("not a png", Saved / "Bad.png", Error));
    EXPECT_FALSE(VNScreenshot::LoadPng(Saved / "Bad.png", Back, Error));
    EXPECT_FALSE(Error.empty());
}
