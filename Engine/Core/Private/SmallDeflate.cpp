#include "SmallDeflate.h"

#include "DeflateHuffman.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace
{
// Close to zlib's default level: a match this long is taken at once, and a later match is
// looked for only after one shorter than MaxLazy. The chains are far shorter than zlib's
// 128: on a gladius's rows eight links pack 1 % smaller than 32 (the lazy step then picks
// differently) and faster; rows of noisy thicknesses hold few links anyway.
constexpr int32 MaxChain = 8;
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

// Extra bits of each length symbol (257 + index) and distance symbol.
constexpr auto LengthExtraBits = [] {
    std::array<uint8, 29> Out{};
    for (int32 I = 8; I < 28; ++I)
    {
        Out[static_cast<size_t>(I)] = static_cast<uint8>(I / 4 - 1);
    }
    return Out;
}();
constexpr auto DistanceExtraBits = [] {
    std::array<uint8, 30> Out{};
    for (int32 I = 4; I < 30; ++I)
    {
        Out[static_cast<size_t>(I)] = static_cast<uint8>(I / 2 - 1);
    }
    return Out;
}();

// Writes bits from the low end of each byte, as deflate wants. Every Put stores eight
// bytes and moves on by the whole bytes it filled, so no branch waits on the bit count;
// the caller sized the buffer with eight bytes to spare.
struct FBitWriter
{
    uint8* Out;
    size_t At = 0;
    uint64 Held = 0;
    int32 Count = 0;

    // Length is at most 32.
    void Put(uint32 Bits, int32 Length)
    {
        Held |= static_cast<uint64>(Bits) << Count;
        Count += Length;
        if constexpr (std::endian::native == std::endian::little)
        {
            std::memcpy(Out + At, &Held, 8);
        }
        else
        {
            for (int32 B = 0; B < 8; ++B)
            {
                Out[At + static_cast<size_t>(B)] = static_cast<uint8>(Held >> (8 * B));
            }
        }
        At += static_cast<size_t>(Count >> 3);
        // At most 39 bits were held, so the shift stays below 64.
        Held >>= (Count & ~7);
        Count &= 7;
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

// How many bytes from P on equal Value, eight at a time: the lengths' runs are mostly
// short and of every length, which a byte-by-byte loop's exit would mispredict.
inline int32 RunOf(const uint8* P, uint8 Value)
{
    const uint64 Spread = 0x0101010101010101ull * Value;
    int32 Run = 0;
    while (true)
    {
        uint64 Bytes;
        std::memcpy(&Bytes, P + Run, 8);
        if constexpr (std::endian::native != std::endian::little)
        {
            Bytes = __builtin_bswap64(Bytes);
        }
        const uint64 Differ = Bytes ^ Spread;
        if (Differ != 0)
        {
            return Run + std::countr_zero(Differ) / 8;
        }
        Run += 8;
    }
}

// All holds Count code lengths and, after them, eight bytes no length equals.
void RunLengthCode(const uint8* All, int32 Count, FTreeHeader& H)
{
    for (int32 I = 0; I < Count;)
    {
        const uint8 Value = All[I];
        int32 Run = 1 + RunOf(All + I + 1, Value);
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
    uint8 All[286 + 30 + 8];
    std::memcpy(All, Literals.Lengths, static_cast<size_t>(H.LiteralCount));
    std::memcpy(All + H.LiteralCount, Distances.Lengths, static_cast<size_t>(H.DistanceCount));
    // Lengths are at most 15: 0xFF ends every run at the last length.
    std::memset(All + H.LiteralCount + H.DistanceCount, 0xFF, 8);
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

// The fixed code's lengths: literals 0..143 take 8 bits, 144..255 nine, 256..279 seven,
// 280..287 eight; every distance five.
constexpr uint8 FixedLiteralLength(int32 Symbol)
{
    return Symbol < 144 ? 8 : (Symbol < 256 ? 9 : (Symbol < 280 ? 7 : 8));
}

constexpr auto FixedLiteralLengths = [] {
    std::array<uint8, 288> Out{};
    for (int32 S = 0; S < 288; ++S)
    {
        Out[static_cast<size_t>(S)] = FixedLiteralLength(S);
    }
    return Out;
}();

// The tokens' bits under the dynamic code and under the fixed one, in one pass; the
// extra bits are the same under both.
struct FBlockBits
{
    size_t Dynamic = 0;
    size_t Fixed = 0;
};

FBlockBits TokenBits(const uint32* LiteralFreq, const uint32* DistanceFreq, const FCode& Literals, const FCode& Distances)
{
    FBlockBits Bits;
    size_t Extra = 0;
    for (int32 S = 0; S < 286; ++S)
    {
        Bits.Dynamic += LiteralFreq[S] * static_cast<size_t>(Literals.Lengths[S]);
        Bits.Fixed += LiteralFreq[S] * static_cast<size_t>(FixedLiteralLengths[static_cast<size_t>(S)]);
    }
    for (int32 S = 0; S < 29; ++S)
    {
        Extra += LiteralFreq[257 + S] * static_cast<size_t>(LengthExtraBits[static_cast<size_t>(S)]);
    }
    size_t DistanceCount = 0;
    for (int32 S = 0; S < 30; ++S)
    {
        Bits.Dynamic += DistanceFreq[S] * static_cast<size_t>(Distances.Lengths[S]);
        Extra += DistanceFreq[S] * static_cast<size_t>(DistanceExtraBits[static_cast<size_t>(S)]);
        DistanceCount += DistanceFreq[S];
    }
    Bits.Fixed += 5 * DistanceCount + Extra;
    Bits.Dynamic += Extra;
    return Bits;
}

const FCode& FixedLiterals()
{
    static const FCode Code = [] {
        FCode Out;
        uint16 Codes[288];
        VNDeflateHuffman::BuildCodes(FixedLiteralLengths.data(), 288, Codes);
        std::copy(FixedLiteralLengths.begin(), FixedLiteralLengths.begin() + 286, Out.Lengths);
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

void WriteTokens(FBitWriter& W, const uint32* Tokens, int32 Count, const FCode& Literals, const FCode& Distances)
{
    for (int32 N = 0; N < Count; ++N)
    {
        const uint32 Token = Tokens[N];
        if (Token < 256)
        {
            W.Put(Literals.Codes[Token], Literals.Lengths[Token]);
            continue;
        }
        const VNDeflateHuffman::FSymbol Length = VNDeflateHuffman::LengthSymbol(static_cast<int32>(Token >> 16));
        const VNDeflateHuffman::FSymbol Distance = VNDeflateHuffman::DistanceSymbol(static_cast<int32>(Token & 0xFFFFu));
        const int32 L = 257 + Length.Index;
        // A length code (at most 15 bits) and its extra bits (at most 5) go in one piece.
        W.Put(Literals.Codes[L] | (Length.Extra << Literals.Lengths[L]), Literals.Lengths[L] + Length.ExtraBits);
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
    // A repeat symbol's count follows its code in the same piece (any other symbol stands once).
    constexpr uint8 RepeatBits[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
    constexpr uint8 RepeatBase[19] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 11};
    for (int32 K = 0; K < H.SymbolCount; ++K)
    {
        const int32 Symbol = H.Symbols[K];
        const int32 Length = H.CodeLengths.Lengths[Symbol];
        const uint32 Repeat = static_cast<uint32>(H.Repeats[K] - RepeatBase[Symbol]);
        W.Put(H.CodeLengths.Codes[Symbol] | (Repeat << Length), Length + RepeatBits[Symbol]);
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

inline uint32 Load32(const uint8* P)
{
    uint32 V;
    std::memcpy(&V, P, 4);
    return V;
}

// The first four bytes as a little-endian word, so the token loop's wide read agrees.
inline uint32 Load32LE(const uint8* P)
{
    const uint32 V = Load32(P);
    if constexpr (std::endian::native != std::endian::little)
    {
        return __builtin_bswap32(V);
    }
    return V;
}

inline uint32 Hash4(const uint8* P, int32 Bits)
{
    return (Load32LE(P) * 0x9E3779B1u) >> (32 - Bits);
}

} // namespace

void FSmallDeflateWriter::StartTables(size_t Size)
{
    // About four slots a byte, so few chains mix unrelated strings; only the slots in use are cleared.
    HashBits = 8;
    while (HashBits < MaxHashBits && (size_t{1} << HashBits) < 4 * Size)
    {
        ++HashBits;
    }
    std::memset(Head, 0, sizeof(Head[0]) << HashBits);
    TokenCount = 0;
    std::memset(LiteralFreq, 0, sizeof(LiteralFreq));
    std::memset(DistanceFreq, 0, sizeof(DistanceFreq));
}

// Positions are kept one up, so 0 means none.
void FSmallDeflateWriter::Insert(const uint8* Data, int32 Size, int32 At)
{
    if (At + LongMatch > Size)
    {
        return;
    }
    uint16& First = Head[Hash4(Data + At, HashBits)];
    Prev[At] = First;
    First = static_cast<uint16>(At + 1);
}

// The slow part of the search, once some string near or in the chain may match.
FSmallDeflateWriter::FMatch FSmallDeflateWriter::SearchMatch(const uint8* Data, int32 Size, int32 At, uint32 Near,
                                                             uint16 Link) const
{
    FMatch Best;
    int32 BestLength = MinMatch - 1;
    const uint8* Here = Data + At;
    const int32 Longest = std::min(MaxMatch, Size - At);
    for (; Near != 0; Near &= Near - 1)
    {
        const int32 Back = std::countr_zero(Near);
        const int32 Length = CommonLength(Here - Back, Here, Longest);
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
    // Longer ones from anywhere come from the chains of four-byte hashes.
    const uint32 Key = Longest >= LongMatch ? Load32(Here) : 0;
    int32 Chain = MaxChain;
    for (; Link != 0 && Chain-- > 0; Link = Prev[Link - 1u])
    {
        const uint8* There = Data + (Link - 1);
        // A chain mixes strings whose hashes meet: the first four bytes and the byte that
        // would lengthen the best match are checked before any longer comparison.
        if (Load32(There) != Key || There[BestLength] != Here[BestLength])
        {
            continue;
        }
        const int32 Length = CommonLength(There, Here, Longest);
        if (Length > BestLength)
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

// Most bytes of a noisy row start no match: that answer comes from one eight-byte read,
// four comparisons and one look at the hash table, inline in the token loop.
[[gnu::always_inline]] inline FSmallDeflateWriter::FMatch FSmallDeflateWriter::FindMatch(const uint8* Data, int32 Size,
                                                                                        int32 At) const
{
    if (At + MinMatch > Size)
    {
        return {};
    }
    const uint8* Here = Data + At;
    uint32 Near = 0;
    uint16 Link = 0;
    if (At >= ShortMatchReach && At + LongMatch <= Size)
    {
        // The four bytes before this one and its first four, lowest first.
        uint64 Window;
        std::memcpy(&Window, Here - ShortMatchReach, 8);
        if constexpr (std::endian::native != std::endian::little)
        {
            Window = __builtin_bswap64(Window);
        }
        const uint32 Here4 = static_cast<uint32>(Window >> 32);
        const uint32 Here3 = Here4 & 0xFFFFFFu;
        // Bit B set: the three bytes B back match these (written out: GCC keeps the loop).
        const auto Matches = [&](int32 Shift) { return ((Window >> Shift) & 0xFFFFFFu) == Here3 ? 1u : 0u; };
        Near = (Matches(24) << 1) | (Matches(16) << 2) | (Matches(8) << 3) | (Matches(0) << 4);
        Link = Head[(Here4 * 0x9E3779B1u) >> (32 - HashBits)];
    }
    else
    {
        // The first few bytes and the last: the same test a byte at a time.
        const uint32 Here3 = Here[0] | (uint32{Here[1]} << 8) | (uint32{Here[2]} << 16);
        for (int32 Back = 1; Back <= std::min(ShortMatchReach, At); ++Back)
        {
            const uint8* There = Here - Back;
            const uint32 There3 = There[0] | (uint32{There[1]} << 8) | (uint32{There[2]} << 16);
            Near |= (There3 == Here3 ? 1u : 0u) << Back;
        }
        Link = At + LongMatch <= Size ? Head[Hash4(Here, HashBits)] : 0;
    }
    if (Near == 0 && Link == 0)
    {
        return {};
    }
    return SearchMatch(Data, Size, At, Near, Link);
}

void FSmallDeflateWriter::AddLiteral(uint8 Byte)
{
    Tokens[TokenCount++] = Byte;
    ++LiteralFreq[Byte];
}

void FSmallDeflateWriter::AddMatch(const FMatch& Match)
{
    Tokens[TokenCount++] = (static_cast<uint32>(Match.Length) << 16) | static_cast<uint32>(Match.Distance);
    ++LiteralFreq[257 + VNDeflateHuffman::LengthSymbol(Match.Length).Index];
    ++DistanceFreq[VNDeflateHuffman::DistanceSymbol(Match.Distance).Index];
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
        if (Here.Length < MinMatch)
        {
            AddLiteral(Data[At++]);
            continue;
        }
        if (Here.Length < MaxLazy && At + 1 < Size)
        {
            Next = FindMatch(Data, Size, At + 1);
            if (Next.Length > Here.Length)
            {
                AddLiteral(Data[At++]);
                bHaveNext = true;
                continue;
            }
        }
        AddMatch(Here);
        for (int32 K = 1; K < Here.Length; ++K)
        {
            Insert(Data, Size, At + K);
        }
        At += Here.Length;
    }
}

void FSmallDeflateWriter::Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out)
{
    StartTables(Size);
    if (Size > 0)
    {
        FindTokens(Data, static_cast<int32>(Size));
    }
    ++LiteralFreq[EndOfBlock];

    FCode Literals;
    FCode Distances;
    VNDeflateHuffman::BuildLengths(LiteralFreq, 286, 15, Literals.Lengths);
    VNDeflateHuffman::BuildLengths(DistanceFreq, 30, 15, Distances.Lengths);
    FTreeHeader Header;
    BuildTreeHeader(Literals, Distances, Header);

    const FBlockBits Bits = TokenBits(LiteralFreq, DistanceFreq, Literals, Distances);
    const size_t DynamicBits = 3 + HeaderBits(Header) + Bits.Dynamic;
    const size_t FixedBits = 3 + Bits.Fixed;
    // A stored block: its three header bits padded to a byte, then LEN, NLEN and the bytes.
    const size_t StoredBits = 8 * (1 + 4 + Size);
    const size_t BlockBits = std::min({DynamicBits, FixedBits, StoredBits});

    // The trailer's four bytes and four more: the bit writer stores eight at a time.
    Out.resize(2 + (BlockBits + 7) / 8 + 4 + 4);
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
        W.ToByte();
        if (Size > 0)
        {
            std::memcpy(Out.data() + 2 + W.At, Data, Size);
        }
        W.At += Size;
    }
    else if (BlockBits == FixedBits)
    {
        W.Put(1 | (1 << 1), 3);
        WriteTokens(W, Tokens, TokenCount, FixedLiterals(), FixedDistances());
    }
    else
    {
        VNDeflateHuffman::BuildCodes(Literals.Lengths, 286, Literals.Codes);
        VNDeflateHuffman::BuildCodes(Distances.Lengths, 30, Distances.Codes);
        W.Put(1 | (2 << 1), 3);
        WriteTreeHeader(W, Header);
        WriteTokens(W, Tokens, TokenCount, Literals, Distances);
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
