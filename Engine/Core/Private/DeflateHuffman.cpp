#include "DeflateHuffman.h"

#include <algorithm>
#include <array>

namespace
{
// Each byte with its bits in the other order.
constexpr auto ReversedBytes = [] {
    std::array<uint8, 256> Out{};
    for (uint32 B = 0; B < 256; ++B)
    {
        uint32 R = 0;
        for (uint32 K = 0; K < 8; ++K)
        {
            R |= ((B >> K) & 1u) << (7 - K);
        }
        Out[B] = static_cast<uint8>(R);
    }
    return Out;
}();

// Counts above this are taken as this (far beyond any buffer the writer takes).
constexpr uint32 MaxCount = (1u << 23) - 1;

struct FWeighted
{
    uint32 Key;
    uint16 Symbol;
};

// Moffat and Katajainen's in-place minimum-redundancy lengths: the keys come in as counts
// sorted upward and leave as code lengths (the most frequent symbol last, shortest).
// A[N] holds a sentinel above every count, so each choice between the next leaf and the
// next internal node is a comparison, not a branch: the choices follow the counts, which
// no predictor guesses.
void MinimumRedundancy(FWeighted* A, int32 N)
{
    if (N == 1)
    {
        A[0].Key = 1;
        return;
    }
    A[N].Key = ~0u;
    A[0].Key += A[1].Key;
    int32 Root = 0;
    int32 Leaf = 2;
    for (int32 Next = 1; Next < N - 1; ++Next)
    {
        for (int32 Pick = 0; Pick < 2; ++Pick)
        {
            // The node being built is no candidate: only those before it are.
            const uint32 RootKey = Root < Next ? A[Root].Key : ~0u;
            const uint32 LeafKey = A[Leaf].Key;
            const bool bRoot = RootKey < LeafKey;
            const uint32 Taken = bRoot ? RootKey : LeafKey;
            A[Next].Key = Pick == 0 ? Taken : A[Next].Key + Taken;
            // A used internal node keeps only its parent's index.
            A[Root].Key = bRoot ? static_cast<uint32>(Next) : A[Root].Key;
            Root += bRoot ? 1 : 0;
            Leaf += bRoot ? 0 : 1;
        }
    }
    A[N - 2].Key = 0;
    for (int32 Next = N - 3; Next >= 0; --Next)
    {
        A[Next].Key = A[A[Next].Key].Key + 1;
    }
    int32 Available = 1;
    int32 Used = 0;
    uint32 Depth = 0;
    int32 Root2 = N - 2;
    int32 Next = N - 1;
    while (Available > 0)
    {
        while (Root2 >= 0 && A[Root2].Key == Depth)
        {
            ++Used;
            --Root2;
        }
        while (Available > Used)
        {
            A[Next--].Key = Depth;
            --Available;
        }
        Available = 2 * Used;
        ++Depth;
        Used = 0;
    }
}

// Folds lengths above MaxBits into MaxBits, then lengthens the deepest shorter codes until
// the code is complete again (Kraft sum exactly one).
void LimitLengths(uint32* CountOf, int32 MaxBits, int32 Longest)
{
    for (int32 L = MaxBits + 1; L <= Longest; ++L)
    {
        CountOf[MaxBits] += CountOf[L];
        CountOf[L] = 0;
    }
    uint32 Total = 0;
    for (int32 L = 1; L <= MaxBits; ++L)
    {
        Total += CountOf[L] << (MaxBits - L);
    }
    while (Total != (1u << MaxBits))
    {
        --CountOf[MaxBits];
        for (int32 L = MaxBits - 1; L > 0; --L)
        {
            if (CountOf[L] != 0)
            {
                --CountOf[L];
                CountOf[L + 1] += 2;
                break;
            }
        }
        --Total;
    }
}
// The used symbols' keys (count above symbol) in rising order. Small buffers give small
// counts: those are sorted by counting, symbols within a count staying in their order.
void SortByCount(uint32* Keys, int32 N, FWeighted* Out)
{
    constexpr uint32 MaxCounted = 1023;
    uint32 Highest = 0;
    for (int32 K = 0; K < N; ++K)
    {
        Highest = std::max(Highest, Keys[K] >> 9);
    }
    if (Highest > MaxCounted)
    {
        std::sort(Keys, Keys + N);
        for (int32 K = 0; K < N; ++K)
        {
            Out[K] = {Keys[K] >> 9, static_cast<uint16>(Keys[K] & 511u)};
        }
        return;
    }
    uint16 Start[MaxCounted + 2];
    std::fill(Start, Start + Highest + 2, uint16{0});
    for (int32 K = 0; K < N; ++K)
    {
        ++Start[(Keys[K] >> 9) + 1];
    }
    for (uint32 C = 1; C <= Highest; ++C)
    {
        Start[C] = static_cast<uint16>(Start[C] + Start[C - 1]);
    }
    for (int32 K = 0; K < N; ++K)
    {
        Out[Start[Keys[K] >> 9]++] = {Keys[K] >> 9, static_cast<uint16>(Keys[K] & 511u)};
    }
}
} // namespace

namespace VNDeflateHuffman
{
void BuildLengths(const uint32* Freq, int32 Count, int32 MaxBits, uint8* OutLengths)
{
    // Each used symbol as its count above its index, so one plain sort orders them by
    // count and then by symbol.
    uint32 Keys[288];
    int32 N = 0;
    // Written for every symbol, kept only for the used ones (no branch to mispredict).
    for (int32 S = 0; S < Count; ++S)
    {
        OutLengths[S] = 0;
        Keys[N] = (std::min(Freq[S], MaxCount) << 9) | static_cast<uint32>(S);
        N += Freq[S] != 0 ? 1 : 0;
    }
    if (N < 2)
    {
        // A lone code of one bit is incomplete, which strict inflaters refuse: pair it.
        const int32 First = N == 1 ? static_cast<int32>(Keys[0] & 511u) : 0;
        OutLengths[First] = 1;
        OutLengths[First == 0 ? 1 : 0] = 1;
        return;
    }
    // One more slot for MinimumRedundancy's sentinel.
    FWeighted Used[289];
    SortByCount(Keys, N, Used);
    // The keys become lengths in place; the symbols stay where the sort put them.
    MinimumRedundancy(Used, N);
    uint32 CountOf[64] = {};
    int32 Longest = 0;
    for (int32 K = 0; K < N; ++K)
    {
        const int32 Length = static_cast<int32>(std::min(Used[K].Key, 63u));
        ++CountOf[Length];
        Longest = std::max(Longest, Length);
    }
    LimitLengths(CountOf, MaxBits, Longest);
    // The rarest symbols (first in the sorted list) take the longest codes.
    int32 K = 0;
    for (int32 L = MaxBits; L > 0; --L)
    {
        for (uint32 Left = CountOf[L]; Left > 0; --Left)
        {
            OutLengths[Used[K++].Symbol] = static_cast<uint8>(L);
        }
    }
}

void BuildCodes(const uint8* Lengths, int32 Count, uint16* OutCodes)
{
    uint32 CountOf[16] = {};
    for (int32 S = 0; S < Count; ++S)
    {
        ++CountOf[Lengths[S]];
    }
    CountOf[0] = 0;
    uint32 NextCode[16] = {};
    uint32 Code = 0;
    for (int32 L = 1; L < 16; ++L)
    {
        Code = (Code + CountOf[L - 1]) << 1;
        NextCode[L] = Code;
    }
    // Every symbol goes through the same steps (an unused one takes a code of length 0
    // from a counter nothing reads), so used and unused symbols cost no mispredictions.
    for (int32 S = 0; S < Count; ++S)
    {
        const int32 L = Lengths[S];
        const uint32 Canonical = NextCode[L]++;
        const uint32 Reversed16 = (static_cast<uint32>(ReversedBytes[Canonical & 0xFFu]) << 8) | ReversedBytes[(Canonical >> 8) & 0xFFu];
        OutCodes[S] = static_cast<uint16>((Reversed16 >> (16 - L)) & ((1u << L) - 1u));
    }
}
} // namespace VNDeflateHuffman
