// The player character as the renderer draws it, on an offscreen window: with
// the shipped body content the skinned body (tunic, face, trousers) stands
// where the simple shapes stood, and a player with an odd id wears the second
// body; without it the simple shapes show in the player's colour. Colours are read at the chest, the head and the thighs.
#include "CharacterTestWorld.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/PlayerState.h"
#include "Render/GameWindow.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/SkeletalMeshComponent.h"
#include "World/World.h"

#include "WorldPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;

bool IsGreen(const FColor& C)
{
    return C.G > C.R + 30 && C.G > C.B + 30;
}
bool IsTunic(const FColor& C)
{
    return C.B > C.R + 30 && C.B > C.G;
}
bool IsSkin(const FColor& C)
{
    return C.R > C.G && C.G > C.B && C.R > C.B + 25;
}
bool IsCrimson(const FColor& C)
{
    return C.R > C.G + 60 && C.R > C.B + 60;
}
bool IsSteel(const FColor& C)
{
    return std::abs(C.R - C.G) < 12 && std::abs(C.G - C.B) < 14 && C.R > 70;
}
bool IsTrousers(const FColor& C)
{
    return C.R >= C.G && C.G >= C.B && !IsSkin(C);
}

class FCharacterLookPictureTest : public TWorldPictureTest<FCharacterTest, Width, Height>
{
protected:
    // Another player's character 300 ahead of a camera 100 above the floor, facing it (the one
    // drawn before is gone).
    FImage PictureOfPlayer(int32 Id)
    {
        RemoveShown();
        Shown = SpawnCharacter(FVector(300.0, 0.0, 0.0));
        Shown->SetActorRotation(FRotator(0.0, 180.0, 0.0));
        APlayerState* State = World->SpawnActor<APlayerState>();
        State->SetPlayerName("Bob");
        State->SetPlayerId(Id);
        Shown->PlayerState = State;
        Step(10);
        return Draw();
    }

    FImage PictureOfNobody()
    {
        RemoveShown();
        return Draw();
    }

    void RemoveShown()
    {
        if (Shown)
        {
            Shown->Destroy();
            Shown = nullptr;
            Step(1);
        }
    }

    FImage Draw()
    {
        FMinimalViewInfo Camera;
        Camera.Location = FVector(0.0, 0.0, 100.0);
        return DrawWorld(*World, Camera);
    }

    // Pixels of the body's screen box that pass Test.
    template <class FTest>
    static int32 CountOnBody(const FImage& Image, FTest Test)
    {
        int32 Count = 0;
        for (int32 Y = 30; Y < 140; ++Y)
        {
            for (int32 X = 120; X < 200; ++X)
            {
                Count += Test(Image.GetPixel(X, Y)) ? 1 : 0;
            }
        }
        return Count;
    }

    // Pixels of the body's screen box (rows FromRow to ToRow) that the body covers (they differ
    // from Empty) and pass Test.
    template <class FTest>
    static int32 CountShown(const FImage& Image, const FImage& Empty, FTest Test, int32 FromRow = 30, int32 ToRow = 140)
    {
        int32 Count = 0;
        for (int32 Y = FromRow; Y < ToRow; ++Y)
        {
            for (int32 X = 120; X < 200; ++X)
            {
                Count += Differs(Image.GetPixel(X, Y), Empty.GetPixel(X, Y)) && Test(Image.GetPixel(X, Y)) ? 1 : 0;
            }
        }
        return Count;
    }

    static bool Differs(const FColor& A, const FColor& B)
    {
        return std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) > 30;
    }

    // How many pixels of the row differ from the same row of Empty.
    static int32 WidthAt(const FImage& Image, const FImage& Empty, int32 Row)
    {
        int32 Count = 0;
        for (int32 X = 0; X < Width; ++X)
        {
            Count += Differs(Image.GetPixel(X, Row), Empty.GetPixel(X, Row)) ? 1 : 0;
        }
        return Count;
    }

    AVNCharacter* Shown = nullptr;
};
} // namespace

// Rows at 300 ahead, 160 pixels per unit: the chest (130 high) at 74, the head (175) at 50, the thighs (70) at 106.
TEST_F(FCharacterLookPictureTest, TheShippedBodyIsDrawnSkinnedInsteadOfTheSimpleShapes)
{
    const FImage Image = PictureOfPlayer(2);
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 1);
    EXPECT_TRUE(IsTunic(Image.GetPixel(160, 74))) << "chest " << Image.GetPixel(160, 74).ToString();
    EXPECT_TRUE(IsSkin(Image.GetPixel(160, 50))) << "face " << Image.GetPixel(160, 50).ToString();
    EXPECT_TRUE(IsTrousers(Image.GetPixel(150, 106))) << "thigh " << Image.GetPixel(150, 106).ToString();
    EXPECT_EQ(CountOnBody(Image, IsGreen), 0) << "no simple shape in the player's colour shows";
}

// An odd player id: the second body, in red and steel where the first is blue and brown.
TEST_F(FCharacterLookPictureTest, AnOddPlayerWearsTheSecondBodyInItsOwnColours)
{
    const FImage None = PictureOfNobody();
    const FImage Second = PictureOfPlayer(1);
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 1);
    EXPECT_TRUE(IsCrimson(Second.GetPixel(160, 74))) << "chest " << Second.GetPixel(160, 74).ToString();
    EXPECT_FALSE(IsTunic(Second.GetPixel(160, 74)));
    const FImage First = PictureOfPlayer(2);
    // Over the shoulders the first body shows grey only in its name tag's letters.
    EXPECT_GT(CountShown(Second, None, IsSteel, 30, 70), 4 * CountShown(First, None, IsSteel, 30, 70) + 20)
        << "a steel helmet and shoulders";
    EXPECT_GT(WidthAt(Second, None, 74), WidthAt(First, None, 74) + 4) << "a broader chest";
}

TEST_F(FCharacterLookPictureTest, WithoutTheContentTheSimpleShapesShowInThePlayersColour)
{
    Settings().PlayerMesh = FSoftObjectPath();
    Settings().PlayerMeshAlt = FSoftObjectPath();
    const FImage Image = PictureOfPlayer(1);
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 0);
    EXPECT_TRUE(IsGreen(Image.GetPixel(160, 74))) << "body " << Image.GetPixel(160, 74).ToString();
    EXPECT_TRUE(IsGreen(Image.GetPixel(160, 50))) << "head " << Image.GetPixel(160, 50).ToString();
    EXPECT_FALSE(IsTunic(Image.GetPixel(160, 74)));
}

