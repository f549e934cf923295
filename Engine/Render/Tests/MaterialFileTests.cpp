// Materials read from Content/ files: the parameters a file gives, the packs its
// volume textures name (read once when two materials share one), what the reader
// refuses, and the preload that registers materials under their asset paths.
#include "Render/AnimatedVolumeTexture.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/MaterialInstanceDynamic.h"

#include "Core/ConfigFile.h"
#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A project folder of its own for the test's content; the test program's own comes back after.
class FMaterialFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPaths::Initialize(Project.Get());
        FVolumePack Pack;
        // Three different edges, so that swapped axes would show when the resolution is read back
        // as (2, 3, 4).
        Pack.SizeX = 2;
        Pack.SizeY = 3;
        Pack.SizeZ = 4;
        Pack.Frames = 2;
        // Encode needs Voxels sized to match the header: 2 x 3 x 4 = 24 voxels a frame, 48 bytes
        // for both frames.
        Pack.Voxels.assign(static_cast<size_t>(Pack.VoxelsPerFrame() * Pack.Frames), 90);
        Write("Clouds/Puff.vnvol", VNVolumePack::Encode(Pack));
    }
    // The material registry is static and outlives the fixture, so each path a test registered is
    // removed here by registering null; otherwise later tests would still find it.
    void TearDown() override
    {
        for (const char* Path : Registered)
        {
            UMaterial::RegisterMaterial(Path, nullptr);
        }
        FPaths::Initialize();
    }
    // Takes a view with its own length, so a pack's zero bytes are written too and do not end the
    // text early.
    void Write(const std::string& Relative, std::string_view Text)
    {
        std::string Error;
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, Project / ("Content/" + Relative), Error)) << Error;
    }

    FTestTempDir Project;
    // Paths for TearDown to unregister. The pointers are kept, not the text, so they must be
    // string literals or live as long as the fixture.
    std::vector<const char*> Registered;
};

TEST_F(FMaterialFileTest, AFileGivesItsParametersAndThePackItNames)
{
    // "Color" gives three numbers and "Tint" four, to cover both the default alpha and one that is
    // given.
    Write("Looks/M_Cloud.vnmat", R"({"Vectors": {"Color": [0.5, 0.25, 1], "Tint": [0, 0, 0, 0.5]},
        "Scalars": {"Density": 0.3, "Hollow": 0.45},
        "VolumeTextures": {"Drift": "/Game/Clouds/Puff.Puff"}})");
    Write("Looks/M_Other.vnmat", R"({"VolumeTextures": {"Same": "/Game/Clouds/Puff.Puff"}})");
    std::string Error;
    UMaterial* Cloud = VNMaterialFiles::LoadMaterial("/Game/Looks/M_Cloud.M_Cloud", Error);
    ASSERT_NE(Cloud, nullptr) << Error;
    FLinearColor Colour;
    ASSERT_TRUE(Cloud->GetVectorParameterValue("Color", Colour));
    EXPECT_EQ(Colour, FLinearColor(0.5f, 0.25f, 1.0f, 1.0f)) << "alpha 1 when left out";
    ASSERT_TRUE(Cloud->GetVectorParameterValue("Tint", Colour));
    EXPECT_EQ(Colour.A, 0.5f);
    float Hollow = 0.0f;
    ASSERT_TRUE(Cloud->GetScalarParameterValue("Hollow", Hollow));
    EXPECT_FLOAT_EQ(Hollow, 0.45f);
    // The lookup takes no parameter name, so it finds the pack under "Drift" here and under "Same"
    // in the other material.
    const UAnimatedVolumeTexture* Drift = Cloud->FindVolumeTexture();
    ASSERT_NE(Drift, nullptr);
    EXPECT_EQ(Drift->GetNumFrames(), 2);
    EXPECT_EQ(Drift->GetVolumeResolution(), FIntVector(2, 3, 4));

    UMaterial* Other = VNMaterialFiles::LoadMaterial("/Game/Looks/M_Other.M_Other", Error);
    ASSERT_NE(Other, nullptr) << Error;
    // The same object, though the two files use different parameter names: what is shared goes by
    // the pack's path.
    EXPECT_EQ(Other->FindVolumeTexture(), Drift) << "one pack file, read once";
}

// A translucent file's "Opacity" reaches what is drawn, through a dynamic instance too, held to 0..1;
// an opaque material is solid whatever "Opacity" it carries.
TEST(MaterialFiles, ATranslucentMaterialIsSeeThroughByItsOpacity)
{
    // ParseMaterial works on text alone, and none of these materials names a pack, so this test
    // needs no project folder.
    std::string Error;
    UMaterial* Veil = VNMaterialFiles::ParseMaterial(
        R"({"Vectors": {"Color": [0, 0, 0]}, "Scalars": {"Opacity": 0.6}, "BlendMode": "Translucent"})", Error);
    UMaterial* Solid = VNMaterialFiles::ParseMaterial(R"({"Scalars": {"Opacity": 0.6}, "BlendMode": "Opaque"})", Error);
    // With no "BlendMode" a material is opaque, so its "Opacity" has no effect.
    UMaterial* Plain = VNMaterialFiles::ParseMaterial(R"({"Scalars": {"Opacity": 0.6}})", Error);
    ASSERT_TRUE(Veil && Solid && Plain) << Error;
    EXPECT_TRUE(Veil->IsTranslucent());
    EXPECT_FLOAT_EQ(Veil->GetOpacity(), 0.6f);
    EXPECT_FALSE(Solid->IsTranslucent());
    EXPECT_FLOAT_EQ(Solid->GetOpacity(), 1.0f);
    EXPECT_FALSE(Plain->IsTranslucent());
    EXPECT_FLOAT_EQ(Plain->GetOpacity(), 1.0f);

    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Veil, GetTransientPackage());
    // Pairs of the value set and the opacity drawn. Values outside the range go to its nearer end,
    // -1 to 0 and 3 to 1, and NaN draws solid.
    const std::pair<float, float> Cases[] = {{0.25f, 0.25f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 1.0f}};
    for (const auto& [Set, Drawn] : Cases)
    {
        Instance->SetScalarParameterValue("Opacity", Set);
        // Being translucent comes from the parent's blend mode, not from the number: it holds at
        // opacity 1 as well as at 0.
        EXPECT_TRUE(Instance->IsTranslucent());
        EXPECT_FLOAT_EQ(Instance->GetOpacity(), Drawn) << Set;
    }
}

TEST(MaterialFiles, RefusesTextThatIsNoMaterialAndSaysWhy)
{
    std::string TooMany = R"({"Scalars": {)";
    // The <= is meant: it writes MaxParameters + 1 scalars, S0 upward, one more than a file may
    // have.
    for (size_t Index = 0; Index <= VNMaterialFiles::MaxParameters; ++Index)
    {
        TooMany += (Index ? "," : "") + std::string("\"S") + std::to_string(Index) + "\": 1";
    }
    TooMany += "}}";
    // Each text is paired with a fragment its reason must contain. An unknown group such as
    // "Scalar" is an error, not skipped. 1e300 is valid JSON but beyond a float's range. Vectors
    // take three or four numbers, so two and five are refused. A pack path with ".." fails as a
    // path, while a well-formed one with no file behind it fails by naming the .vnvol file.
    const std::pair<std::string, const char*> Cases[] = {
        {"", "empty"},
        {"[1, 2]", "one JSON object"},
        {R"({"Scalar": {"Glow": 1}})", "no group of parameters"},
        {R"({"Scalars": [1]})", "no group of parameters"},
        {R"({"Scalars": {"Glow": "bright"}})", "scalar \"Glow\""},
        {R"({"Scalars": {"Glow": 1e300}})", "scalar \"Glow\""},
        {R"({"Scalars": {"": 1}})", "scalar \"\""},
        {R"({"Vectors": {"Color": [1, 1]}})", "vector \"Color\""},
        {R"({"Vectors": {"Color": [1, 1, 1, 1, 1]}})", "vector \"Color\""},
        {R"({"Vectors": {"Color": [1, "x", 1]}})", "vector \"Color\""},
        {R"({"VolumeTextures": {"Drift": 3}})", "volume texture \"Drift\""},
        {R"({"VolumeTextures": {"Drift": "/Game/../Drift.Drift"}})", "no cloud pack path"},
        {R"({"VolumeTextures": {"Drift": "/Game/Nowhere/Drift.Drift"}})", "Nowhere/Drift.vnvol"},
        {R"({"BlendMode": "Additive"})", "\"BlendMode\""},
        {R"({"BlendMode": 1})", "\"BlendMode\""},
        {TooMany, "more than"},
        {std::string(VNMaterialFiles::MaxFileBytes + 1, ' '), "too large"},
    };
    for (const auto& [Text, Reason] : Cases)
    {
        std::string Error;
        // Only the first 80 characters go into a failure message, since the last text is longer
        // than the largest file allowed.
        EXPECT_EQ(VNMaterialFiles::ParseMaterial(Text, Error), nullptr) << Text.substr(0, 80);
        EXPECT_NE(Error.find(Reason), std::string::npos) << Text.substr(0, 80) << ": " << Error;
    }
}

TEST_F(FMaterialFileTest, PreloadRegistersWhatLoadsAndWarnsOnceForEachThatDoesNot)
{
    Write("Pathway/M_Piece.vnmat", R"({"Scalars": {"Glow": 2}})");
    // Cut off after the colon, so the file exists but does not parse. M_Gone is never written at
    // all, which gives the preload its second kind of failure.
    Write("Pathway/M_Broken.vnmat", R"({"Scalars": )");
    // Serves twice: as the list put into the config below, and as the paths TearDown clears.
    Registered = {"/Game/Pathway/M_Piece.M_Piece", "/Game/Pathway/M_Broken.M_Broken", "/Game/Pathway/M_Gone.M_Gone"};
    FConfigFile Ini;
    Ini.SetArray(VNMaterialFiles::PreloadSection, "Materials", std::vector<std::string>(Registered.begin(), Registered.end()));
    // Must exist before the preload runs, as the warnings are read from it afterwards.
    FLogCapture Capture;
    // Returns how many materials were registered: one of three. A bad entry in the middle of the
    // list does not stop the rest.
    EXPECT_EQ(VNMaterialFiles::PreloadListedMaterials(Ini), 1);

    const UMaterial* Piece = UMaterial::FindMaterial("/game/pathway/m_piece.m_piece");
    ASSERT_NE(Piece, nullptr) << "found under its path, in any letter case";
    EXPECT_FLOAT_EQ(Piece->GetGlow(), 2.0f);
    EXPECT_EQ(UMaterial::FindMaterial("/Game/Pathway/M_Broken.M_Broken"), nullptr);
    EXPECT_EQ(UMaterial::FindMaterial("/Game/Pathway/M_Gone.M_Gone"), nullptr);
    int32 Warnings = 0;
    for (const FLogLine& Line : Capture.Lines())
    {
        Warnings += Line.Verbosity == ELogVerbosity::Warning ? 1 : 0;
    }
    // One for the broken file and one for the missing one; the material that loaded adds none.
    EXPECT_EQ(Warnings, 2);
    EXPECT_TRUE(Capture.ContainsFragment("LogRender", "Material /Game/Pathway/M_Broken.M_Broken is left out:"));
    EXPECT_TRUE(Capture.ContainsFragment("LogRender", "M_Gone.vnmat does not exist"));
}
} // namespace
