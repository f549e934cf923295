#include "Object/InlineList.h"
#include "Object/ObjectMemory.h"
#include "Object/PooledAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct FBlock
{
    unsigned char* Bytes = nullptr;
    std::size_t Size = 0;
    unsigned char Fill = 0;
};

FBlock MakeBlock(std::size_t Size, unsigned char Fill)
{
    FBlock Block{static_cast<unsigned char*>(VNObjectMemory::Allocate(Size)), Size, Fill};
    std::memset(Block.Bytes, Fill, Size);
    return Block;
}

void ExpectIntact(const std::vector<FBlock>& Blocks)
{
    for (const FBlock& Block : Blocks)
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block.Bytes) % 16, 0u) << Block.Size;
        // An object of a few lines that straddled one more would wait on it each time it is read cold.
        if (VNObjectMemory::IsPooled() && Block.Size >= 128 && Block.Size <= 2048)
        {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block.Bytes) % 64, 0u) << Block.Size;
        }
        for (std::size_t Index = 0; Index < Block.Size; ++Index)
        {
            if (Block.Bytes[Index] != Block.Fill)
            {
                ADD_FAILURE() << "a block of " << Block.Size << " bytes was overwritten at " << Index;
                break;
            }
        }
    }
}
} // namespace

// Blocks of every pooled size, the edges of the size classes and sizes past the largest pooled
// one hold their bytes apart from every other block, also after frees and reuse in mixed order.
TEST(ObjectMemory, BlocksOfEverySizeKeepTheirBytesApartThroughFreeingAndReuse)
{
    std::vector<FBlock> Blocks;
    unsigned char Fill = 1;
    for (const std::size_t Size : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                   std::size_t{2047}, std::size_t{2048}, std::size_t{2049}, std::size_t{70000}})
    {
        Blocks.push_back(MakeBlock(Size, Fill++));
    }
    for (std::size_t Size = 3; Size <= 2200; Size += 29)
    {
        Blocks.push_back(MakeBlock(Size, Fill++));
        Blocks.push_back(MakeBlock(Size, Fill++));
    }
    ExpectIntact(Blocks);

    // Every third goes back and is made again (of a size one class smaller where there is one),
    // so freed blocks are handed out again among live ones.
    for (std::size_t Index = 0; Index < Blocks.size(); Index += 3)
    {
        VNObjectMemory::Free(Blocks[Index].Bytes, Blocks[Index].Size);
        const std::size_t Size = Blocks[Index].Size > 16 ? Blocks[Index].Size - 16 : Blocks[Index].Size;
        Blocks[Index] = MakeBlock(Size, static_cast<unsigned char>(Fill++ | 1));
    }
    ExpectIntact(Blocks);
    for (const FBlock& Block : Blocks)
    {
        VNObjectMemory::Free(Block.Bytes, Block.Size);
    }
}

// A pooled list growing from one element past the largest pooled block and shrinking again
// keeps its elements, each buffer going back at the size it was taken at.
TEST(ObjectMemory, APooledVectorKeepsItsElementsAsItGrowsPastThePoolsAndShrinks)
{
    TPooledVector<std::string> Names;
    for (int Index = 0; Index < 300; ++Index)
    {
        Names.push_back("name number " + std::to_string(Index) + " long enough for the heap");
    }
    Names.erase(Names.begin(), Names.begin() + 250);
    Names.shrink_to_fit();
    ASSERT_EQ(Names.size(), 50u);
    for (int Index = 0; Index < 50; ++Index)
    {
        EXPECT_EQ(Names[static_cast<std::size_t>(Index)],
                  "name number " + std::to_string(Index + 250) + " long enough for the heap");
    }
    TPooledVector<std::string> Copy = Names;
    Names.clear();
    Names.shrink_to_fit();
    EXPECT_EQ(Copy.size(), 50u);
    EXPECT_EQ(Copy.back(), "name number 299 long enough for the heap");
}

// An inline list against a plain vector: filled to just below, at and past its inline room and
// well past it, then emptied from the front, the middle and the back, and filled again.
TEST(ObjectMemory, AnInlineListKeepsItsEntriesInOrderAcrossItsInlineRoom)
{
    struct FCase
    {
        int Count;
        // Which entry goes next, as a share of the current size (0 the front, 1 the back).
        double EraseAt;
    };
    for (const FCase Case : {FCase{3, 0.0}, FCase{4, 0.5}, FCase{5, 1.0}, FCase{9, 0.5}, FCase{40, 0.0}})
    {
        TInlineList<int, 4> List;
        std::vector<int> Model;
        auto ExpectSame = [&](const char* When) {
            ASSERT_EQ(List.size(), Model.size()) << Case.Count << " " << When;
            EXPECT_EQ(List.empty(), Model.empty());
            EXPECT_TRUE(std::equal(Model.begin(), Model.end(), List.begin())) << Case.Count << " " << When;
        };
        for (int Index = 0; Index < Case.Count; ++Index)
        {
            List.push_back(Index);
            Model.push_back(Index);
        }
        ExpectSame("filled");
        while (!Model.empty())
        {
            const auto At = static_cast<std::size_t>(Case.EraseAt * static_cast<double>(Model.size() - 1));
            List.erase(List.begin() + At);
            Model.erase(Model.begin() + static_cast<std::ptrdiff_t>(At));
            ExpectSame("erasing");
        }
        for (int Index = 0; Index < Case.Count; ++Index)
        {
            List.push_back(100 + Index);
            Model.push_back(100 + Index);
        }
        ExpectSame("filled again");
    }
}
