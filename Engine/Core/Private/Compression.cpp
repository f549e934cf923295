/*
 * Compresses and uncompresses whole memory buffers in the one format it knows, Zlib. The
 * FCompression calls check the format name, then hand the work to FDeflateCompressor or
 * FZlibInflater, and the span overloads forward to the pointer ones. The VNZlib helpers hold the
 * stream setup and the input checks, which report failure by returning false with a message in
 * OutError.
 */
#include "Core/Compression.h"

#include "Core/DeflateCompressor.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"
#include "ZlibSupport.h"

namespace VNZlib
{
bool InitDeflate(z_stream& Stream)
{
    // zlib expects zalloc, zfree and opaque to be set before this call. After success the stream
    // owns memory until deflateEnd, or inflateEnd for the inflating twin below.
    return deflateInit(&Stream, Z_DEFAULT_COMPRESSION) == Z_OK;
}

bool InitInflate(z_stream& Stream)
{
    return inflateInit(&Stream) == Z_OK;
}

bool CheckFormat(std::string_view FormatName, std::string& OutError)
{
    if (!FCompression::IsKnownFormat(FormatName))
    {
        OutError = "Unknown compression format: " + std::string(FormatName);
        return false;
    }
    return true;
}

bool CheckRawInput(const uint8* Data, size_t Size, std::string& OutError)
{
    if (Size > FCompression::MaxRawSize)
    {
        OutError = VNPrintf("Data to compress is too large (%zu bytes; the limit is %zu)", Size, FCompression::MaxRawSize);
        return false;
    }
    // A null pointer is accepted with size 0, as empty input is valid raw data.
    if (!Data && Size > 0)
    {
        OutError = "No data to compress";
        return false;
    }
    return true;
}

bool CheckPackedInput(const uint8* Data, size_t Size, size_t RawSize, std::string& OutError)
{
    if (RawSize > FCompression::MaxRawSize)
    {
        OutError = VNPrintf("Raw size %zu is above the limit of %zu bytes", RawSize, FCompression::MaxRawSize);
        return false;
    }
    // Empty input is refused here, unlike in CheckRawInput: even a zlib stream of nothing has a
    // header and a checksum.
    if (Size == 0 || !Data)
    {
        OutError = "Compressed data is empty";
        return false;
    }
    // compressBound of the largest raw size serves as the ceiling for packed input.
    if (Size > compressBound(FCompression::MaxRawSize))
    {
        OutError = VNPrintf("Compressed data is too large (%zu bytes)", Size);
        return false;
    }
    return true;
}
} // namespace VNZlib

bool FCompression::IsKnownFormat(std::string_view FormatName)
{
    return VNString::EqualsIgnoreCase(FormatName, "Zlib");
}

size_t FCompression::CompressMemoryBound(std::string_view FormatName, size_t RawSize)
{
    // 0 stands for an unknown format, as compressBound is above 0 even for no data.
    return IsKnownFormat(FormatName) ? compressBound(RawSize) : 0;
}

bool FCompression::CompressMemory(std::string_view FormatName, const uint8* Data, size_t Size, std::vector<uint8>& Out,
                                  std::string& OutError)
{
    // Cleared before the checks, so a refused call leaves no old bytes behind. Data must therefore
    // not point into Out.
    Out.clear();
    if (!VNZlib::CheckFormat(FormatName, OutError) || !VNZlib::CheckRawInput(Data, Size, OutError))
    {
        return false;
    }
    FDeflateCompressor Compressor;
    return Compressor.Compress(Data, Size, Out, OutError);
}

bool FCompression::CompressMemory(std::string_view FormatName, std::span<const uint8> Data, std::vector<uint8>& Out,
                                  std::string& OutError)
{
    return CompressMemory(FormatName, Data.data(), Data.size(), Out, OutError);
}

bool FCompression::UncompressMemory(std::string_view FormatName, const uint8* Data, size_t Size, size_t RawSize,
                                    std::vector<uint8>& Out, std::string& OutError)
{
    Out.clear();
    // Only the format is checked here; both sizes go on to the inflater unchecked.
    if (!VNZlib::CheckFormat(FormatName, OutError))
    {
        return false;
    }
    FZlibInflater Inflater;
    return Inflater.Uncompress(Data, Size, RawSize, Out, OutError);
}

bool FCompression::UncompressMemory(std::string_view FormatName, std::span<const uint8> Data, size_t RawSize,
                                    std::vector<uint8>& Out, std::string& OutError)
{
    return UncompressMemory(FormatName, Data.data(), Data.size(), RawSize, Out, OutError);
}
