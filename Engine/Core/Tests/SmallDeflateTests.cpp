// The small-buffer deflate writer behind FDeflateCompressor and the Huffman pieces it
// builds on: every stream it writes must inflate with zlib's own inflater, and its rows
// must stay about as small as libdeflate's at the default level.
#include "Core/DeflateCompressor.h"
#include "DeflateHuffman.h"
#include "SmallDeflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// The C++ standard fixes the output of mt19937 for a seed, so the bytes are the same on each
// platform and a failure can be repeated.
std::vector<uint8> Noise(size_t Size, uint32 Seed)
{
    std::mt19937 Random(Seed);
    std::vector<uint8> Bytes(Size);
    for (uint8& Byte : Bytes)
    {
        Byte = static_cast<uint8>(Random());
    }
    return Bytes;
}

// A bar row as the forge packs it: empty cells, then metal near Micrometres with a
// little noise, then empty cells again (16-bit little-endian values).
std::vector<uint8> BarRow(size_t Columns, size_t Margin, uint32 Micrometres, uint32 Seed)
{
    std::mt19937 Random(Seed);
    std::vector<uint8> Bytes;
    for (size_t I = 0; I < Columns; ++I)
    {
        // Written as I + Margin < Columns because Columns - Margin would wrap around for a margin
        // wider than the row. With 206 columns and a margin of 30, columns 30 to 175 are metal.
        const bool bMetal = I >= Margin && I + Margin < Columns;
        // The value is split into two bytes below, so Micrometres + 59 has to stay under 65536.
        const uint32 Value = bMetal ? Micrometres + Random() % 60 : 0;
        Bytes.push_back(static_cast<uint8>(Value & 0xFF));
        Bytes.push_back(static_cast<uint8>(Value >> 8));
    }
    return Bytes;
}

// Text must not be empty, since its size is the divisor. The last copy is cut at Size: "ab" over 7
// bytes gives abababa.
std::vector<uint8> Repeated(const std::string& Text, size_t Size)
{
    std::vector<uint8> Bytes;
    while (Bytes.size() < Size)
    {
        Bytes.push_back(static_cast<uint8>(Text[Bytes.size() % Text.size()]));
    }
    return Bytes;
}

std::vector<uint8> EveryByteOnce()
{
    std::vector<uint8> Bytes;
    for (int32 B = 0; B < 256; ++B)
    {
        // 97 is odd and so shares no factor with 256, which makes B * 97 hit each byte value
        // exactly once. No byte comes twice, so there is nothing to match.
        Bytes.push_back(static_cast<uint8>((B * 97) & 0xFF));
    }
    return Bytes;
}

// Kraft's sum over the used lengths, scaled by 2^15: exactly 2^15 for a complete code.
uint32 KraftSum(const std::vector<uint8>& Lengths)
{
    // Lengths 1, 2 and 2 add 16384 + 8192 + 8192 = 32768, a complete code. Unused symbols have
    // length 0 and add nothing; a length above 15 would make the shift negative.
    uint32 Sum = 0;
    for (const uint8 L : Lengths)
    {
        Sum += L == 0 ? 0u : (1u << (15 - L));
    }
    return Sum;
}
} // namespace

TEST(SmallDeflateWriter, EveryKindOfInputInflatesWithZlibToItselfWithinItsBound)
{
    constexpr size_t Max = FSmallDeflateWriter::MaxInput;
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Raw;
        // The most the stream may take (0: only the format's bound).
        size_t MostBytes;
    };
    // An empty input fits in 8 bytes: two of header, two for an empty block and four of checksum.
    // The bytes 70 17 are 6000 in little-endian order, so 412 of them make a flat row of 206
    // columns. The far repeats have to carry 1500 bytes of noise once, and 1700 leaves 200 for the
    // rest.
    const std::vector<FCase> Cases = {
        {"empty", {}, 8},
        {"one byte", {0x42}, 0},
        {"three bytes", {1, 2, 3}, 0},
        // Matches that end on the last byte, found where fewer than four bytes are left.
        {"a short repeat to the end", Repeated("ab", 7), 0},
        {"a repeat four back to the end", Repeated("wxyz", 11), 0},
        {"every byte value, no repeats", EveryByteOnce(), 0},
        {"zeros: the longest matches one byte back", std::vector<uint8>(Max, 0), 40},
        {"one thickness over a whole row", Repeated("\x70\x17", 412), 30},
        {"a forged row", BarRow(206, 30, 6000, 1), 0},
        {"a wide forged row", BarRow(2048, 200, 12000, 2), 0},
        {"repeats from far back", Repeated(std::string(reinterpret_cast<const char*>(Noise(1500, 3).data()), 1500), Max), 1700},
        // Nothing repeats: a stored block, its five bytes on top of the stream's six.
        {"noise", Noise(Max, 4), Max + 11},
        {"noise just past the writer's limit", Noise(Max + 1, 5), 0},
    };
    // One compressor serves all cases, so anything it keeps from one input would show up in the
    // next.
    FDeflateCompressor Compressor;
    for (const FCase& Case : Cases)
    {
        std::vector<uint8> Packed;
        std::vector<uint8> Again;
        std::string Error;
        ASSERT_TRUE(Compressor.Compress(Case.Raw.data(), Case.Raw.size(), Packed, Error)) << Case.Name << ": " << Error;
        // Two header bytes and four checksum bytes are the least a zlib stream can have. This must
        // stop the test before the header is indexed below.
        ASSERT_GE(Packed.size(), 6u) << Case.Name;
        // 0x78 announces deflate with a 32 KiB window. 0x9C completes the header so that 0x789C,
        // or 30876, is a multiple of 31, as the format demands.
        EXPECT_EQ(Packed[0], 0x78) << Case.Name;
        EXPECT_EQ(Packed[1], 0x9C) << Case.Name;
        EXPECT_LE(Packed.size(), compressBound(static_cast<uLong>(Case.Raw.size()))) << Case.Name;
        if (Case.MostBytes > 0)
        {
            EXPECT_LE(Packed.size(), Case.MostBytes) << Case.Name;
        }
        // The spare byte lets a stream that inflates one byte too long show up as a mismatch, and
        // it keeps the buffer from being empty for the empty input.
        std::vector<uint8> Unpacked(Case.Raw.size() + 1);
        // uncompress reads this as the room available and overwrites it with the number of bytes
        // written.
        uLongf Size = static_cast<uLongf>(Unpacked.size());
        ASSERT_EQ(uncompress(Unpacked.data(), &Size, Packed.data(), static_cast<uLong>(Packed.size())), Z_OK) << Case.Name;
        Unpacked.resize(Size);
        EXPECT_EQ(Unpacked, Case.Raw) << Case.Name;
        ASSERT_TRUE(Compressor.Compress(Case.Raw.data(), Case.Raw.size(), Again, Error)) << Case.Name;
        EXPECT_EQ(Again, Packed) << Case.Name << ": the same input gives the same bytes";
    }
}

// Bytes that repeat what stood one to four bytes back three times in four: the near
// matches the writer reads straight from the input, at every distance from the end.
std::vector<uint8> NearRepeats(size_t Size, uint32 Seed)
{
    std::mt19937 Random(Seed);
    std::vector<uint8> Bytes(Size);
    for (size_t I = 0; I < Size; ++I)
    {
        Bytes[I] = I >= 4 && Random() % 4 != 0 ? Bytes[I - 1 - Random() % 4] : static_cast<uint8>(Random() % 3);
    }
    return Bytes;
}

TEST(SmallDeflateWriter, EverySizeUpToAFewWordsInflatesToItself)
{
    // The writer is used directly and again for all 520 inputs, so data left from a longer or
    // earlier one must not leak into a later result.
    FSmallDeflateWriter Writer;
    std::vector<uint8> Packed;
    for (size_t Size = 0; Size <= 64; ++Size)
    {
        for (uint32 Seed = 0; Seed < 8; ++Seed)
        {
            const std::vector<uint8> Raw = NearRepeats(Size, Seed);
            Writer.Compress(Raw.data(), Raw.size(), Packed);
            std::vector<uint8> Unpacked(Size + 1);
            uLongf Length = static_cast<uLongf>(Unpacked.size());
            ASSERT_EQ(uncompress(Unpacked.data(), &Length, Packed.data(), static_cast<uLong>(Packed.size())), Z_OK)
                << Size << " bytes, seed " << Seed;
            Unpacked.resize(Length);
            EXPECT_EQ(Unpacked, Raw) << Size << " bytes, seed " << Seed;
        }
    }
}

// The reference compressors at the default level (6), each packing one row into Out.
size_t PackWithLibdeflate(const std::vector<uint8>& Row, std::vector<uint8>& Out)
{
    libdeflate_compressor* Reference = libdeflate_alloc_compressor(6);
    // A failed allocation and an output that doesn't fit both give 0, which the calling test
    // rejects as a failed reference.
    const size_t Size = Reference ? libdeflate_zlib_compress(Reference, Row.data(), Row.size(), Out.data(), Out.size()) : 0;
    libdeflate_free_compressor(Reference);
    return Size;
}

size_t PackWithZlib(const std::vector<uint8>& Row, std::vector<uint8>& Out)
{
    uLongf Size = static_cast<uLongf>(Out.size());
    // Size goes in as the capacity of Out and comes back as the packed size; an error is turned
    // into 0, like in the function above.
    return compress2(Out.data(), &Size, Row.data(), static_cast<uLong>(Row.size()), 6) == Z_OK ? Size : 0;
}

TEST(SmallDeflateWriter, ForgedRowsPackAboutAsSmallAsTheReferenceCompressorsDefaultLevel)
{
    struct FReference
    {
        const char* Name;
        size_t (*Pack)(const std::vector<uint8>&, std::vector<uint8>&);
    };
    for (const FReference& Reference : {FReference{"libdeflate", PackWithLibdeflate}, FReference{"zlib", PackWithZlib}})
    {
        FSmallDeflateWriter Writer;
        size_t Ours = 0;
        size_t Theirs = 0;
        std::vector<uint8> Packed;
        // A row is 412 bytes, so 8192 leaves the reference compressors ample room. Out keeps its
        // size, because they report the length separately.
        std::vector<uint8> Out(8192);
        for (uint32 Seed = 0; Seed < 27; ++Seed)
        {
            // Margin and thickness change together with the seed: from 10 cells at 5000 to 36
            // cells at 7600.
            const std::vector<uint8> Row = BarRow(206, 10 + Seed, 5000 + 100 * Seed, Seed);
            Writer.Compress(Row.data(), Row.size(), Packed);
            Ours += Packed.size();
            const size_t Size = Reference.Pack(Row, Out);
            ASSERT_GT(Size, 0u) << Reference.Name;
            Theirs += Size;
        }
        // The totals over 27 rows are compared, so a single row may do worse. The allowance is a
        // twentieth: 4000 reference bytes permit 4200.
        EXPECT_LE(Ours, Theirs + Theirs / 20) << "ours " << Ours << " bytes, " << Reference.Name << "'s " << Theirs;
    }
}

TEST(DeflateHuffman, EveryLengthAndDistanceHasTheSymbolWhoseRangeHoldsIt)
{
    for (int32 Length = 3; Length <= 258; ++Length)
    {
        const VNDeflateHuffman::FSymbol S = VNDeflateHuffman::LengthSymbol(Length);
        ASSERT_GE(S.Index, 0);
        ASSERT_LE(S.Index, 28);
        // The base plus the extra bits must give back the exact length, which is how an inflater
        // rebuilds it.
        EXPECT_EQ(VNDeflateHuffman::LengthBase[S.Index] + static_cast<int32>(S.Extra), Length);
        // The extra value has to fit its bit field; with no extra bits it must be 0.
        EXPECT_LT(S.Extra, 1u << S.ExtraBits) << Length;
        // Index 28 is the last symbol and has no next base to read. For the others, staying below
        // the next base proves that the highest fitting symbol was picked.
        if (S.Index < 28 && Length != 258)
        {
            EXPECT_LT(Length, VNDeflateHuffman::LengthBase[S.Index + 1]) << Length;
        }
    }
    EXPECT_EQ(VNDeflateHuffman::LengthSymbol(258).ExtraBits, 0) << "258 has its own symbol";
    // 257 is the last length of symbol 27, whose base is 227, with an extra value of 30. An extra
    // value of 31 would give 258, which has its own shorter form.
    EXPECT_EQ(VNDeflateHuffman::LengthSymbol(257).Index, 27);
    // 32768 is the farthest distance deflate can express, so the loop covers the full range.
    for (int32 Distance = 1; Distance <= 32768; ++Distance)
    {
        const VNDeflateHuffman::FSymbol S = VNDeflateHuffman::DistanceSymbol(Distance);
        ASSERT_GE(S.Index, 0);
        ASSERT_LE(S.Index, 29);
        EXPECT_EQ(VNDeflateHuffman::DistanceBase[S.Index] + static_cast<int32>(S.Extra), Distance);
        EXPECT_LT(S.Extra, 1u << S.ExtraBits) << Distance;
    }
}

TEST(DeflateHuffman, LengthsStayWithinTheLimitAsACompleteCodeFavouringFrequentSymbols)
{
    struct FCase
    {
        const char* Name;
        std::vector<uint32> Freq;
        int32 MaxBits;
    };
    // Fibonacci counts make the deepest unlimited code: one more level per symbol.
    std::vector<uint32> Fibonacci30 = {1, 1};
    // Without a limit, 30 such counts lead to codes up to 29 bits long and 19 to codes up to 18
    // bits, far past the limits of 15 and 7. Both therefore force the shortening step.
    while (Fibonacci30.size() < 30)
    {
        Fibonacci30.push_back(Fibonacci30[Fibonacci30.size() - 1] + Fibonacci30[Fibonacci30.size() - 2]);
    }
    const std::vector<uint32> Fibonacci19(Fibonacci30.begin(), Fibonacci30.begin() + 19);
    // 286 equal counts can't share one length: a complete code needs 226 codes of 8 bits and 60 of
    // 9.
    std::vector<uint32> Flat(286, 7);
    std::vector<uint32> Sparse(286, 0);
    Sparse[0] = 400;
    Sparse[65] = 3;
    Sparse[256] = 1;
    Sparse[270] = 20;
    const std::vector<FCase> Cases = {
        {"distances, Fibonacci counts", Fibonacci30, 15},
        {"code lengths, Fibonacci counts", Fibonacci19, 7},
        {"every literal alike", Flat, 15},
        {"a few literals used", Sparse, 15},
        {"two alike", {0, 5, 0, 5}, 15},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<uint8> Lengths(Case.Freq.size());
        VNDeflateHuffman::BuildLengths(Case.Freq.data(), static_cast<int32>(Case.Freq.size()), Case.MaxBits, Lengths.data());
        // A smaller sum would leave bit patterns without a meaning, and a larger one could not be
        // decoded unambiguously.
        EXPECT_EQ(KraftSum(Lengths), 1u << 15) << Case.Name;
        for (size_t S = 0; S < Lengths.size(); ++S)
        {
            EXPECT_LE(Lengths[S], Case.MaxBits) << Case.Name << ", symbol " << S;
            // A used symbol without a code couldn't be written, and an unused one with a code
            // would waste code space.
            EXPECT_EQ(Lengths[S] != 0, Case.Freq[S] != 0) << Case.Name << ", symbol " << S;
            for (size_t T = 0; T < Lengths.size(); ++T)
            {
                // Equal counts are left out because they may get different lengths, as in the flat
                // case. Unused symbols are skipped since their length 0 would look like the
                // shortest code.
                if (Case.Freq[S] > Case.Freq[T] && Case.Freq[T] != 0)
                {
                    EXPECT_LE(Lengths[S], Lengths[T]) << Case.Name << ": " << S << " is more frequent than " << T;
                }
            }
        }
    }
}

TEST(DeflateHuffman, ALoneOrMissingSymbolStillGetsACompleteCode)
{
    // A complete code needs at least two codes, so a lone symbol is paired with an unused one: two
    // lengths of 1 add 16384 each. With no symbol used at all, the code must be filled up in the
    // same spirit.
    for (const std::vector<uint32>& Freq : {std::vector<uint32>{0, 0, 9, 0}, std::vector<uint32>(30, 0)})
    {
        std::vector<uint8> Lengths(Freq.size());
        VNDeflateHuffman::BuildLengths(Freq.data(), static_cast<int32>(Freq.size()), 15, Lengths.data());
        EXPECT_EQ(KraftSum(Lengths), 1u << 15);
        for (size_t S = 0; S < Freq.size(); ++S)
        {
            if (Freq[S] != 0)
            {
                // The used symbol must get the shortest possible code, whatever was added to
                // complete the set.
                EXPECT_EQ(Lengths[S], 1);
            }
        }
    }
}

TEST(DeflateHuffman, CanonicalCodesFollowTheFormatsOwnExampleBitReversed)
{
    // RFC 1951's example: lengths (3, 3, 3, 3, 3, 2, 4, 4) give 010 011 100 101 110 00 1110 1111.
    const uint8 Lengths[8] = {3, 3, 3, 3, 3, 2, 4, 4};
    // Written with the first bit of each code on the left, as the format describes them.
    const uint16 Canonical[8] = {0b010, 0b011, 0b100, 0b101, 0b110, 0b00, 0b1110, 0b1111};
    uint16 Codes[8] = {};
    VNDeflateHuffman::BuildCodes(Lengths, 8, Codes);
    for (int32 S = 0; S < 8; ++S)
    {
        // Deflate fills bytes from the low bit but sends Huffman codes starting with their high
        // bit, so stored codes are mirrored to be written in one go. 011 becomes 110, and 1110
        // becomes 0111.
        uint16 Reversed = 0;
        for (int32 B = 0; B < Lengths[S]; ++B)
        {
            // Bit B moves to position length − 1 − B. The mirror uses the length of the code and
            // not all 16 bits, so the result stays in the low bits.
            Reversed |= static_cast<uint16>(((Canonical[S] >> B) & 1u) << (Lengths[S] - 1 - B));
        }
        EXPECT_EQ(Codes[S], Reversed) << "symbol " << S;
    }
}
