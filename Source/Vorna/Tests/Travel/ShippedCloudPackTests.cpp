// The cloud pack the game ships (Content/Clouds), as the pathway's pack clouds read it.
#include "Render/AnimatedVolumeTexture.h"

#include "Core/Paths.h"

#include <gtest/gtest.h>

namespace
{
// Reads each frame at half height along three lines parallel to Y: one through the centre and one
// near either side.
TEST(ShippedCloudPack, HasAClearMiddleInsideItsCloud)
{
    std::string Error;
    UAnimatedVolumeTexture* Texture =
        UAnimatedVolumeTexture::LoadPackFile(FPaths::ProjectContentDir() + "Clouds/PathwayDrift.vnvol", Error);
    ASSERT_NE(Texture, nullptr) << Error;
    const FIntVector Size = Texture->GetVolumeResolution();
    ASSERT_GT(Texture->GetNumFrames(), 1);
    EXPECT_GT(Size.Y, Size.X) << "longest along the corridor (the texture's Y)";
    for (int32 Frame = 0; Frame < Texture->GetNumFrames(); ++Frame)
    {
        const uint8* Voxels = Texture->GetFrameVoxels(Frame);
        // Voxels lie with X running fastest, then Y, then Z.
        const auto At = [&](int32 X, int32 Y, int32 Z) { return Voxels[(Z * Size.Y + Y) * Size.X + X]; };
        int64 Middle = 0;
        int64 Rim = 0;
        for (int32 Y = 0; Y < Size.Y; ++Y)
        {
            // Voxels are unsigned, so a sum of zero means that every voxel on the line is zero; no
            // values can cancel out.
            Middle += At(Size.X / 2, Y, Size.Z / 2);
            Rim += At(1, Y, Size.Z / 2) + At(Size.X - 2, Y, Size.Z / 2);
        }
        EXPECT_EQ(Middle, 0) << "the corridor runs through clear air, frame " << Frame;
        // Two samples are added for each Y, so this asks for an average above 40 out of 255.
        EXPECT_GT(Rim, 40 * 2 * Size.Y) << "cloud toward the sides, frame " << Frame;
    }
    std::string Missing;
    // A file that is not there gives null and a message, not a crash.
    EXPECT_EQ(UAnimatedVolumeTexture::LoadPackFile(FPaths::ProjectContentDir() + "Clouds/None.vnvol", Missing), nullptr);
    EXPECT_FALSE(Missing.empty());
}
} // namespace
