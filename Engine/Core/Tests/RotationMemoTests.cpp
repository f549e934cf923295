#include "Core/RotationMemo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
template <class T>
bool SameBits(const T& A, const T& B)
{
    return std::memcmp(&A, &B, sizeof(T)) == 0;
}
} // namespace

// Each answer is exactly what the conversion gives, asked in turn through one memo; the
// pairs equal under == but not in their bits (signed zeros) must not share an answer:
// the quarter turn with -0 parts reads as yaw -180 where its +0 twin reads 180.
TEST(RotationMemo, AnswersAreTheConversionsOwnBitForBit)
{
    const std::vector<FQuat> Quats = {
        FQuat(0.0, 0.0, 1.0, 0.0), FQuat(-0.0, 0.0, 1.0, -0.0), FQuat(-0.0, 0.0, 1.0, -0.0), FQuat(0.0, 0.0, 1.0, 0.0),
        FRotator(10.0, 20.0, 30.0).Quaternion(), FRotator(10.0, 20.0, 30.0).Quaternion(), FRotator(0.0, 90.0, 0.0).Quaternion()};
    const std::vector<FRotator> Rotators = {
        FRotator(0.0, 90.0, 0.0), FRotator(-0.0, 90.0, -0.0), FRotator(0.0, 90.0, 0.0), FRotator(0.0, 90.0, 0.0),
        FRotator(45.0, -170.0, 5.0), FRotator(0.0, 0.0, 0.0), FRotator(-0.0, -0.0, -0.0)};
    ASSERT_NE(FQuat(0.0, 0.0, 1.0, 0.0).Rotator().Yaw, FQuat(-0.0, 0.0, 1.0, -0.0).Rotator().Yaw);
    const FRotationMemo Memo;
    for (size_t Index = 0; Index < Quats.size(); ++Index)
    {
        EXPECT_TRUE(SameBits(Memo.RotatorOf(Quats[Index]), Quats[Index].Rotator())) << "quaternion " << Index;
        EXPECT_TRUE(SameBits(Memo.QuatOf(Rotators[Index]), Rotators[Index].Quaternion())) << "rotator " << Index;
    }
}
