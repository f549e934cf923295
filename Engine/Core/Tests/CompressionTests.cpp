#include "Core/Compression.h"
#include "Core/DeflateCompressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<uint8> RandomBytes(size_t Size, uint32 Seed)
{
    std::mt19937 Random(Seed);
    std::vector<uint8> Bytes(Size);
    for (uint8& Byte : Bytes)
    {
        Byte = static_cast<uint8>(Random());
    }
    return Bytes;
}

// A bar row: little-endian uint16 thicknesses near 6 mm with a little noise.
std::vector<uint8> RowBytes(size_t Columns, uint32 Seed)
{
    std::mt19937 Random(Seed);
    std::vector<uint8> Bytes;
    for (size_t I = 0; I < Columns; ++I)
    {
        const uint16 Value = static_cast<uint16>(6000 + Random() % 40);
        Bytes.push_back(static_cast<uint8>(Value & 0xFF));
        Bytes.push_back(static_cast<uint8>(Value >> 8));
    }
    return Bytes;
}

std::vector<uint8> Compress(const std::vector<uint8>& Raw)
{
    std::vector<uint8> Packed;
    std::string Error;
    EXPECT_TRUE(FCompression::CompressMemory("Zlib", Raw, Packed, Error)) << Error;
    return Packed;
}

// Streams the engine never writes, made with zlib directly: gzip framing or bare deflate.
std::vector<uint8> DeflateWithWindowBits(const std::vector<uint8>& Raw, int WindowBits)
{
    z_stream Stream{};
    EXPECT_EQ(deflateInit2(&Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8> Out(deflateBound(&Stream, Raw.size()) + 32);
    Stream.next_in = const_cast<Bytef*>(Raw.data());
    Stream.avail_in = static_cast<uInt>(Raw.size());
    Stream.next_out = Out.data();
    Stream.avail_out = static_cast<uInt>(Out.size());
    EXPECT_EQ(deflate(&Stream, Z_FINISH), Z_STREAM_END);
    Out.resize(Stream.total_out);
    deflateEnd(&Stream);
    return Out;
}

uint32 ReadBigEndian32(const uint8* Bytes)
{
    return (uint32(Bytes[0]) << 24) | (uint32(Bytes[1]) << 16) | (uint32(Bytes[2]) << 8) | uint32(Bytes[3]);
}
} // namespace

TEST(Compression, RoundTripsAreOneZlibStreamWithHeaderAndAdlerTrailer)
{
    const std::vector<std::vector<uint8>> Inputs = {{}, {0x42}, RowBytes(64, 1), RandomBytes(100 * 1024, 2)};
    FZlibInflater Inflater;
    for (const std::vector<uint8>& Raw : Inputs)
    {
        const std::vector<uint8> Packed = Compress(Raw);
        ASSERT_GE(Packed.size(), 6u);
        EXPECT_EQ(Packed[0], 0x78);
        EXPECT_EQ(Packed[1], 0x9C);
        const uint32 Adler = static_cast<uint32>(adler32(adler32(0, nullptr, 0), Raw.data(), static_cast<uInt>(Raw.size())));
        EXPECT_EQ(ReadBigEndian32(Packed.data() + Packed.size() - 4), Adler);
        EXPECT_LE(Packed.size(), FCompression::CompressMemoryBound("zlib", Raw.size()));

        std::vector<uint8> Unpacked = {1, 2, 3};
        std::string Error;
        ASSERT_TRUE(FCompression::UncompressMemory("ZLIB", Packed, Raw.size(), Unpacked, Error)) << Error;
        EXPECT_EQ(Unpacked, Raw);
        ASSERT_TRUE(Inflater.Uncompress(Packed, Raw.size(), Unpacked, Error)) << Error;
        EXPECT_EQ(Unpacked, Raw);
    }
}

TEST(Compression, UnknownFormatIsRefused)
{
    const std::vector<uint8> Raw = {1, 2, 3};
    std::vector<uint8> Out = {9};
    std::string Error;
    EXPECT_FALSE(FCompression::CompressMemory("Gzip", Raw, Out, Error));
    EXPECT_EQ(Error, "Unknown compression format: Gzip");
    EXPECT_TRUE(Out.empty());
    EXPECT_FALSE(FCompression::UncompressMemory("", Compress(Raw), Raw.size(), Out, Error));
    EXPECT_EQ(Error, "Unknown compression format: ");
    EXPECT_EQ(FCompression::CompressMemoryBound("Oodle", 100), 0u);
}

TEST(Compression, BadInputIsRefusedAndTheInflaterStaysUsable)
{
    const std::vector<uint8> Raw = RowBytes(500, 3);
    const std::vector<uint8> Good = Compress(Raw);
    auto With = [&Good](auto Change) {
        std::vector<uint8> Bytes = Good;
        Change(Bytes);
        return Bytes;
    };
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Packed;
        size_t RawSize;
        std::string ErrorStart;
    };
    const FCase Cases[] = {
        {"corrupt body byte", With([](auto& B) { B[B.size() / 2] ^= 0x55; }), Raw.size(), "Compressed data"},
        {"corrupt checksum", With([](auto& B) { B.back() ^= 0x01; }), Raw.size(), "Compressed data is corrupt (incorrect data check)"},
        {"corrupt header", With([](auto& B) { B[1] ^= 0x01; }), Raw.size(), "Compressed data is corrupt (incorrect header check)"},
        {"truncated by one byte", With([](auto& B) { B.pop_back(); }), Raw.size(), "Compressed data ends early"},
        {"truncated to half", With([](auto& B) { B.resize(B.size() / 2); }), Raw.size(), "Compressed data ends early"},
        {"only the header", With([](auto& B) { B.resize(2); }), Raw.size(), "Compressed data ends early"},
        {"raw size one larger", Good, Raw.size() + 1, "Compressed data holds 1000 bytes, not the expected 1001"},
        {"raw size one smaller", Good, Raw.size() - 1, "Compressed data holds more than the expected 999 bytes"},
        {"raw size zero", Good, 0, "Compressed data holds more than the expected 0 bytes"},
        {"trailing garbage", With([](auto& B) { B.push_back(0); }), Raw.size(), "Compressed data has 1 bytes after the end of its stream"},
        {"a second stream behind", With([&Good](auto& B) { B.insert(B.end(), Good.begin(), Good.end()); }), Raw.size(),
         "Compressed data has"},
        {"gzip framing", DeflateWithWindowBits(Raw, 15 + 16), Raw.size(), "Compressed data is corrupt (incorrect header check)"},
        {"raw deflate without header", DeflateWithWindowBits(Raw, -15), Raw.size(), "Compressed data is corrupt"},
        {"empty input", {}, 0, "Compressed data is empty"},
        {"raw size above the cap", Good, FCompression::MaxRawSize + 1, "Raw size 67108865 is above the limit of 67108864 bytes"},
    };
    FZlibInflater Inflater;
    for (const FCase& Case : Cases)
    {
        std::vector<uint8> Out = {7};
        std::string Error;
        EXPECT_FALSE(FCompression::UncompressMemory("Zlib", Case.Packed, Case.RawSize, Out, Error)) << Case.Name;
        EXPECT_EQ(Error.rfind(Case.ErrorStart, 0), 0u) << Case.Name << ": " << Error;
        EXPECT_TRUE(Out.empty()) << Case.Name;

        std::string InflaterError;
        EXPECT_FALSE(Inflater.Uncompress(Case.Packed, Case.RawSize, Out, InflaterError)) << Case.Name;
        EXPECT_EQ(InflaterError, Error) << Case.Name;
        ASSERT_TRUE(Inflater.Uncompress(Good, Raw.size(), Out, InflaterError)) << Case.Name << ": " << InflaterError;
        EXPECT_EQ(Out, Raw) << Case.Name;
    }
}

TEST(Compression, NullDataIsRefusedUnlessEmpty)
{
    std::vector<uint8> Out;
    std::string Error;
    EXPECT_FALSE(FCompression::CompressMemory("Zlib", nullptr, 4, Out, Error));
    EXPECT_EQ(Error, "No data to compress");
    ASSERT_TRUE(FCompression::CompressMemory("Zlib", nullptr, 0, Out, Error)) << Error;
    EXPECT_FALSE(FCompression::UncompressMemory("Zlib", nullptr, 4, 0, Out, Error));
    EXPECT_EQ(Error, "Compressed data is empty");
}

TEST(ZlibDeflater, GivesTheSameBytesAsCompressMemoryOverManyReuses)
{
    const std::vector<std::vector<uint8>> Inputs = {
        RowBytes(64, 10), {}, RandomBytes(20 * 1024, 11), {0}, RowBytes(207, 12), std::vector<uint8>(16 * 1024, 0xAB),
        RandomBytes(3, 13)};
    FZlibDeflater Deflater;
    ASSERT_TRUE(Deflater.IsValid());
    std::vector<uint8> Packed;
    for (int Round = 0; Round < 20; ++Round)
    {
        for (const std::vector<uint8>& Raw : Inputs)
        {
            ASSERT_TRUE(Deflater.Compress(Raw.data(), Raw.size(), Packed)) << Round;
            ASSERT_EQ(Packed, Compress(Raw)) << "round " << Round << ", " << Raw.size() << " bytes";
        }
    }
}

TEST(ZlibDeflater, MovedStreamsKeepWorkingAndTheMovedFromOnesRefuse)
{
    const std::vector<uint8> Raw = RowBytes(64, 20);
    FZlibDeflater First;
    FZlibDeflater Second(std::move(First));
    FZlibInflater Inflater;
    FZlibInflater OtherInflater;
    OtherInflater = std::move(Inflater);

    std::vector<uint8> Packed;
    std::vector<uint8> Unpacked;
    std::string Error;
    ASSERT_TRUE(Second.Compress(Raw, Packed, Error)) << Error;
    EXPECT_EQ(Packed, Compress(Raw));
    ASSERT_TRUE(OtherInflater.Uncompress(Packed, Raw.size(), Unpacked, Error)) << Error;
    EXPECT_EQ(Unpacked, Raw);

    // Reading the moved-from objects is the point here.
    EXPECT_FALSE(First.IsValid());
    EXPECT_FALSE(First.Compress(Raw, Packed, Error));
    EXPECT_EQ(Error, "The zlib deflater is not set up");
    EXPECT_FALSE(Inflater.Uncompress(Packed, Raw.size(), Unpacked, Error));
    EXPECT_EQ(Error, "The zlib inflater is not set up");
}

TEST(DeflateCompressor, WritesOneZlibStreamEveryInflaterReadsTheSameEveryTime)
{
    FDeflateCompressor Compressor;
    ASSERT_TRUE(Compressor.IsValid());
    FZlibInflater Inflater;
    for (const std::vector<uint8>& Raw : {RowBytes(206, 3), RowBytes(2048, 4), RandomBytes(5000, 5), std::vector<uint8>(414, 0)})
    {
        std::vector<uint8> Packed;
        std::vector<uint8> Again;
        std::vector<uint8> Unpacked;
        std::string Error;
        ASSERT_TRUE(Compressor.Compress(Raw.data(), Raw.size(), Packed, Error)) << Error;
        // CMF 0x78: deflate with a 32 KiB (15-bit) window; the header's check bits hold.
        ASSERT_GE(Packed.size(), 6u);
        EXPECT_EQ(Packed[0], 0x78);
        EXPECT_EQ((Packed[0] * 256 + Packed[1]) % 31, 0);
        ASSERT_TRUE(Inflater.Uncompress(Packed, Raw.size(), Unpacked, Error)) << Error;
        EXPECT_EQ(Unpacked, Raw);
        ASSERT_TRUE(FCompression::UncompressMemory("Zlib", Packed, Raw.size(), Unpacked, Error)) << Error;
        EXPECT_EQ(Unpacked, Raw);
        uLongf Size = static_cast<uLongf>(Raw.size());
        std::vector<uint8> ByZlib(Raw.size());
        EXPECT_EQ(uncompress(ByZlib.data(), &Size, Packed.data(), static_cast<uLong>(Packed.size())), Z_OK);
        EXPECT_EQ(ByZlib, Raw);
        ASSERT_TRUE(Compressor.Compress(Raw.data(), Raw.size(), Again, Error));
        EXPECT_EQ(Again, Packed) << "the same input gives the same bytes";
    }
}
