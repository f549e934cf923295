#include "SmallDeflate.h"

#include "DeflateHuffman.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Close to zlib's default level: chains searched this deep, a match this long taken at
// once, and a later match looked for only after one shorter than MaxLazy.
constexpr int32 MaxChain = 128;
constexpr int32 NiceLength = 128;
constexpr int32 MaxLazy = 16;
constexpr int32 GoodLength = 8;
// A three-byte match whose distance needs extra bits costs more than its three literals
// on rows of noisy thicknesses (zlib drops them only beyond 4096 bytes back); any other
// match is at least LongMatch bytes.
constexpr int32 ShortMatchReach = 4;
constexpr int32 LongMatch = 4;
constexpr int32 MinMatch = 3;
constexpr int32 MaxMatch = 258;
constexpr int32 EndOfBlock = 256;

// The order the code-length code's own lengths are written in.
constexpr int32 CodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Writes bits from the low end of each byte, as deflate wants; the caller sized the buffer.
struct FBitWriter
{
    uint8* Out;
    size_t At = 0;
    uint64 Held = 0;
    int32 Count = 0;

    void Put(uint32 Bits, int32 Length)
    {
        Held |= static_cast<uint64>(Bits) << Count;
        Count += Length;
        while (Count >= 8)
        {
            Out[At++] = static_cast<uint8>(Held);
            Held >>= 8;
            Count -= 8;
        }
    }

    void ToByte()
    {
        if (Count > 0)
        {
            Out[At++] = static_cast<uint8>(Held);
        }
        Held = 0;
        Count = 0;
    }
};

struct FCode
{
    uint8 Lengths[286] = {};
    uint16 Codes[286] = {};
};

// One dynamic block's header: the two trees' lengths run-length coded with the
// code-length code.
struct FTreeHeader
{
    int32 LiteralCount = 257;
    int32 DistanceCount = 1;
    int32 OrderCount = 4;
    // Code-length symbols (0..18) with their repeat counts.
    uint8 Symbols[286 + 30];
    uint8 Repeats[286 + 30];
    int32 SymbolCount = 0;
    uint32 Freq[19] = {};
    FCode CodeLengths;
};

void AddRun(FTreeHeader& H, int32 Symbol, int32 Repeat)
{
    H.Symbols[H.SymbolCount] = static_cast<uint8>(Symbol);
    H.Repeats[H.SymbolCount] = static_cast<uint8>(Repeat);
    ++H.SymbolCount;
    ++H.Freq[Symbol];
}

void RunLengthCode(const uint8* All, int32 Count, FTreeHeader& H)
{
    for (int32 I = 0; I < Count;)
    {
        const uint8 Value = All[I];
        int32 Run = 1;
        while (I + Run < Count && All[I + Run] == Value)
        {
            ++Run;
        }
        I += Run;
        if (Value == 0)
        {
            while (Run >= 3)
            {
                const int32 Take = std::min(Run, 138);
                AddRun(H, Take >= 11 ? 18 : 17, Take);
                Run -= Take;
            }
        }
        else
        {
            AddRun(H, Value, 1);
            --Run;
            while (Run >= 3)
            {
                const int32 Take = std::min(Run, 6);
                AddRun(H, 16, Take);
                Run -= Take;
            }
        }
        for (; Run > 0; --Run)
        {
            AddRun(H, Value, 1);
        }
    }
}

void BuildTreeHeader(const FCode& Literals, const FCode& Distances, FTreeHeader& H)
{
    H.LiteralCount = 286;
    while (H.LiteralCount > 257 && Literals.Lengths[H.LiteralCount - 1] == 0)
    {
        --H.LiteralCount;
    }
    H.DistanceCount = 30;
    while (H.DistanceCount > 1 && Distances.Lengths[H.DistanceCount - 1] == 0)
    {
        --H.DistanceCount;
    }
    uint8 All[286 + 30];
    std::memcpy(All, Literals.Lengths, static_cast<size_t>(H.LiteralCount));
    std::memcpy(All + H.LiteralCount, Distances.Lengths, static_cast<size_t>(H.DistanceCount));
    RunLengthCode(All, H.LiteralCount + H.DistanceCount, H);
    VNDeflateHuffman::BuildLengths(H.Freq, 19, 7, H.CodeLengths.Lengths);
    VNDeflateHuffman::BuildCodes(H.CodeLengths.Lengths, 19, H.CodeLengths.Codes);
    H.OrderCount = 19;
    while (H.OrderCount > 4 && H.CodeLengths.Lengths[CodeLengthOrder[H.OrderCount - 1]] == 0)
    {
        --H.OrderCount;
    }
}

int32 RepeatExtraBits(int32 Symbol)
{
    return Symbol == 16 ? 2 : (Symbol == 17 ? 3 : (Symbol == 18 ? 7 : 0));
}

size_t HeaderBits(const FTreeHeader& H)
{
    size_t Bits = 5 + 5 + 4 + 3 * static_cast<size_t>(H.OrderCount);
    for (int32 S = 0; S < 19; ++S)
    {
        Bits += H.Freq[S] * static_cast<size_t>(H.CodeLengths.Lengths[S] + RepeatExtraBits(S));
    }
    return Bits;
}

// The tokens' bits under one pair of codes, extra bits included.
size_t TokenBits(const uint32* LiteralFreq, const uint32* DistanceFreq, const FCode& Literals, const FCode& Distances)
{
    size_t Bits = 0;
    for (int32 S = 0; S < 286; ++S)
    {
        const int32 Extra = S >= 265 && S < 285 ? (S - 261) / 4 : 0;
        Bits += LiteralFreq[S] * static_cast<size_t>(Literals.Lengths[S] + Extra);
    }
    for (int32 S = 0; S < 30; ++S)
    {
        const int32 Extra = S < 4 ? 0 : S / 2 - 1;
        Bits += DistanceFreq[S] * static_cast<size_t>(Distances.Lengths[S] + Extra);
    }
    return Bits;
}

const FCode& FixedLiterals()
{
    static const FCode Code = [] {
        FCode Out;
        uint8 Lengths[288];
        std::fill(Lengths, Lengths + 144, 8);
        std::fill(Lengths + 144, Lengths + 256, 9);
        std::fill(Lengths + 256, Lengths + 280, 7);
        std::fill(Lengths + 280, Lengths + 288, 8);
        uint16 Codes[288];
        VNDeflateHuffman::BuildCodes(Lengths, 288, Codes);
        std::copy(Lengths, Lengths + 286, Out.Lengths);
        std::copy(Codes, Codes + 286, Out.Codes);
        return Out;
    }();
    return Code;
}

const FCode& FixedDistances()
{
    static const FCode Code = [] {
        FCode Out;
        std::fill(Out.Lengths, Out.Lengths + 30, 5);
        VNDeflateHuffman::BuildCodes(Out.Lengths, 30, Out.Codes);
        return Out;
    }();
    return Code;
}

void WriteTokens(FBitWriter& W, const std::vector<uint32>& Tokens, const FCode& Literals, const FCode& Distances)
{
    for (const uint32 Token : Tokens)
    {
        if (Token < 256)
        {
            W.Put(Literals.Codes[Token], Literals.Lengths[Token]);
            continue;
        }
        const VNDeflateHuffman::FSymbol Length = VNDeflateHuffman::LengthSymbol(static_cast<int32>(Token >> 16));
        const VNDeflateHuffman::FSymbol Distance = VNDeflateHuffman::DistanceSymbol(static_cast<int32>(Token & 0xFFFFu));
        W.Put(Literals.Codes[257 + Length.Index], Literals.Lengths[257 + Length.Index]);
        W.Put(Length.Extra, Length.ExtraBits);
        W.Put(Distances.Codes[Distance.Index], Distances.Lengths[Distance.Index]);
        W.Put(Distance.Extra, Distance.ExtraBits);
    }
    W.Put(Literals.Codes[EndOfBlock], Literals.Lengths[EndOfBlock]);
}

void WriteTreeHeader(FBitWriter& W, const FTreeHeader& H)
{
    W.Put(static_cast<uint32>(H.LiteralCount - 257), 5);
    W.Put(static_cast<uint32>(H.DistanceCount - 1), 5);
    W.Put(static_cast<uint32>(H.OrderCount - 4), 4);
    for (int32 K = 0; K < H.OrderCount; ++K)
    {
        W.Put(H.CodeLengths.Lengths[CodeLengthOrder[K]], 3);
    }
    for (int32 K = 0; K < H.SymbolCount; ++K)
    {
        const int32 Symbol = H.Symbols[K];
        W.Put(H.CodeLengths.Codes[Symbol], H.CodeLengths.Lengths[Symbol]);
        const int32 Repeat = H.Repeats[K];
        if (Symbol == 16)
        {
            W.Put(static_cast<uint32>(Repeat - 3), 2);
        }
        else if (Symbol == 17)
        {
            W.Put(static_cast<uint32>(Repeat - 3), 3);
        }
        else if (Symbol == 18)
        {
            W.Put(static_cast<uint32>(Repeat - 11), 7);
        }
    }
}

// How many leading bytes match, up to Longest, eight at a time.
inline int32 CommonLength(const uint8* A, const uint8* B, int32 Longest)
{
    int32 Length = 0;
    while (Length + 8 <= Longest)
    {
        uint64 X;
        uint64 Y;
        std::memcpy(&X, A + Length, 8);
        std::memcpy(&Y, B + Length, 8);
        if (X != Y)
        {
            return Length + std::countr_zero(X ^ Y) / 8;
        }
        Length += 8;
    }
    while (Length < Longest && A[Length] == B[Length])
    {
        ++Length;
    }
    return Length;
}

inline uint32 Hash4(const uint8* P, int32 Bits)
{
    uint32 V;
    std::memcpy(&V, P, 4);
    return (V * 0x9E3779B1u) >> (32 - Bits);
}
} // namespace

void FSmallDeflateWriter::StartTables(size_t Size)
{
    // About four slots a byte, so few chains mix unrelated strings.
    HashBits = 8;
    while (HashBits < 13 && (size_t{1} << HashBits) < 4 * Size)
    {
        ++HashBits;
    }
    Head.assign(size_t{1} << HashBits, 0);
    Prev.resize(MaxInput);
    Tokens.clear();
    std::fill(std::begin(LiteralFreq), std::end(LiteralFreq), 0u);
    std::fill(std::begin(DistanceFreq), std::end(DistanceFreq), 0u);
}

// Positions are kept one up, so 0 means none.
void FSmallDeflateWriter::Insert(const uint8* Data, int32 Size, int32 At)
{
    if (At + LongMatch > Size)
    {
        return;
    }
    uint16& First = Head[Hash4(Data + At, HashBits)];
    Prev[static_cast<size_t>(At)] = First;
    First = static_cast<uint16>(At + 1);
}

FSmallDeflateWriter::FMatch FSmallDeflateWriter::FindMatch(const uint8* Data, int32 Size, int32 At) const
{
    FMatch Best;
    const int32 Longest = std::min(MaxMatch, Size - At);
    if (Longest < MinMatch)
    {
        return Best;
    }
    int32 BestLength = MinMatch - 1;
    const uint8* Here = Data + At;
    // Three-byte matches pay only from the nearest few bytes back: those are read directly.
    for (int32 Back = 1; Back <= ShortMatchReach && Back <= At; ++Back)
    {
        const uint8* There = Here - Back;
        if (There[0] != Here[0] || There[1] != Here[1] || There[2] != Here[2])
        {
            continue;
        }
        const int32 Length = CommonLength(There, Here, Longest);
        if (Length > BestLength)
        {
            BestLength = Length;
            Best = {Length, Back};
            if (Length >= NiceLength || Length == Longest)
            {
                return Best;
            }
        }
    }
    if (Longest < LongMatch)
    {
        return Best;
    }
    // Longer ones from anywhere come from the chains of four-byte hashes.
    int32 Chain = MaxChain;
    for (uint16 Link = Head[Hash4(Here, HashBits)]; Link != 0 && Chain-- > 0; Link = Prev[Link - 1u])
    {
        const uint8* There = Data + (Link - 1);
        if (There[BestLength] != Here[BestLength] || There[0] != Here[0])
        {
            continue;
        }
        const int32 Length = CommonLength(There, Here, Longest);
        if (Length > BestLength && Length >= LongMatch)
        {
            BestLength = Length;
            Best = {Length, At - (Link - 1)};
            if (Length >= NiceLength || Length == Longest)
            {
                break;
            }
            // A good match in hand: the rest of the chain is searched less deeply.
            if (Length >= GoodLength && Chain > MaxChain / 4)
            {
                Chain = MaxChain / 4;
            }
        }
    }
    return Best;
}

// zlib's lazy rule: a match is put off by one byte when the next position starts a longer one.
void FSmallDeflateWriter::FindTokens(const uint8* Data, int32 Size)
{
    FMatch Next;
    bool bHaveNext = false;
    for (int32 At = 0; At < Size;)
    {
        const FMatch Here = bHaveNext ? Next : FindMatch(Data, Size, At);
        bHaveNext = false;
        Insert(Data, Size, At);
        if (Here.Length >= MinMatch && Here.Length < MaxLazy && At + 1 < Size)
        {
            Next = FindMatch(Data, Size, At + 1);
            if (Next.Length > Here.Length)
            {
                Tokens.push_back(Data[At]);
                ++LiteralFreq[Data[At]];
                ++At;
                bHaveNext = true;
                continue;
            }
        }
        if (Here.Length < MinMatch)
        {
            Tokens.push_back(Data[At]);
            ++LiteralFreq[Data[At]];
            ++At;
            continue;
        }
        Tokens.push_back((static_cast<uint32>(Here.Length) << 16) | static_cast<uint32>(Here.Distance));
        ++LiteralFreq[257 + VNDeflateHuffman::LengthSymbol(Here.Length).Index];
        ++DistanceFreq[VNDeflateHuffman::DistanceSymbol(Here.Distance).Index];
        for (int32 K = 1; K < Here.Length; ++K)
        {
            Insert(Data, Size, At + K);
        }
        At += Here.Length;
    }
    ++LiteralFreq[EndOfBlock];
}

void FSmallDeflateWriter::Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out)
{
    StartTables(Size);
    const int32 Count = static_cast<int32>(Size);
    if (Count > 0)
    {
        FindTokens(Data, Count);
    }
    else
    {
        ++LiteralFreq[EndOfBlock];
    }

    FCode Literals;
    FCode Distances;
    VNDeflateHuffman::BuildLengths(LiteralFreq, 286, 15, Literals.Lengths);
    VNDeflateHuffman::BuildCodes(Literals.Lengths, 286, Literals.Codes);
    VNDeflateHuffman::BuildLengths(DistanceFreq, 30, 15, Distances.Lengths);
    VNDeflateHuffman::BuildCodes(Distances.Lengths, 30, Distances.Codes);
    FTreeHeader Header;
    BuildTreeHeader(Literals, Distances, Header);

    const size_t DynamicBits = 3 + HeaderBits(Header) + TokenBits(LiteralFreq, DistanceFreq, Literals, Distances);
    const size_t FixedBits = 3 + TokenBits(LiteralFreq, DistanceFreq, FixedLiterals(), FixedDistances());
    // A stored block: its three header bits padded to a byte, then LEN, NLEN and the bytes.
    const size_t StoredBits = 8 * (1 + 4 + Size);
    const size_t BlockBits = std::min({DynamicBits, FixedBits, StoredBits});

    Out.assign(2 + (BlockBits + 7) / 8 + 4, 0);
    // CMF 0x78: deflate, 32 KiB window; FLG 0x9C: the default level, check bits.
    Out[0] = 0x78;
    Out[1] = 0x9C;
    FBitWriter W{Out.data() + 2};
    if (BlockBits == StoredBits)
    {
        W.Put(1, 3);
        W.ToByte();
        const uint32 Length = static_cast<uint32>(Size);
        W.Put(Length & 0xFFFFu, 16);
        W.Put(~Length & 0xFFFFu, 16);
        if (Size > 0)
        {
            std::memcpy(Out.data() + 2 + W.At, Data, Size);
        }
        W.At += Size;
    }
    else if (BlockBits == FixedBits)
    {
        W.Put(1 | (1 << 1), 3);
        WriteTokens(W, Tokens, FixedLiterals(), FixedDistances());
    }
    else
    {
        W.Put(1 | (2 << 1), 3);
        WriteTreeHeader(W, Header);
        WriteTokens(W, Tokens, Literals, Distances);
    }
    W.ToByte();
    const uLong Adler = adler32(adler32(0L, Z_NULL, 0), Size > 0 ? Data : Z_NULL, static_cast<uInt>(Size));
    uint8* Trailer = Out.data() + 2 + W.At;
    Trailer[0] = static_cast<uint8>(Adler >> 24);
    Trailer[1] = static_cast<uint8>(Adler >> 16);
    Trailer[2] = static_cast<uint8>(Adler >> 8);
    Trailer[3] = static_cast<uint8>(Adler);
    Out.resize(2 + W.At + 4);
}
