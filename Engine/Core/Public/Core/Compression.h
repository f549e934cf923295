// The engine's compression interface. The one format is "Zlib" (names match without
// regard to case): a single RFC 1950 stream, deflate at the default level, 15-bit window,
// Adler-32 trailer. The same input gives the same bytes within one build. Streams are
// written with libdeflate (faster than zlib, and any inflater reads them), buffers of a
// few KiB with our own one-block writer (see DeflateCompressor.h), and read with zlib.
// Decompression is strict because the input comes from outside: it must give exactly
// the expected raw size, end cleanly and carry nothing after the stream; output never
// grows past that size, and raw sizes above MaxRawSize are refused.
// FZlibDeflater / FZlibInflater own one compressor and one zlib stream, set up once and
// reused per buffer, for hot paths that handle many small buffers (rows of a forged bar).
#pragma once
#include "Core/CoreTypes.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct z_stream_s;
class FDeflateCompressor;

struct FCompression
{
    static constexpr size_t MaxRawSize = 64u * 1024u * 1024u;

    static bool IsKnownFormat(std::string_view FormatName);
    // Largest compressed size for RawSize bytes; 0 for an unknown format.
    static size_t CompressMemoryBound(std::string_view FormatName, size_t RawSize);

    // Out holds exactly the compressed bytes; it is emptied on failure.
    static bool CompressMemory(std::string_view FormatName, const uint8* Data, size_t Size, std::vector<uint8>& Out,
                               std::string& OutError);
    static bool CompressMemory(std::string_view FormatName, std::span<const uint8> Data, std::vector<uint8>& Out,
                               std::string& OutError);

    // Out holds exactly RawSize bytes on success; it is emptied on failure.
    static bool UncompressMemory(std::string_view FormatName, const uint8* Data, size_t Size, size_t RawSize,
                                 std::vector<uint8>& Out, std::string& OutError);
    static bool UncompressMemory(std::string_view FormatName, std::span<const uint8> Data, size_t RawSize,
                                 std::vector<uint8>& Out, std::string& OutError);
};

// Gives the same bytes as FCompression::CompressMemory("Zlib", ...).
class FZlibDeflater
{
public:
    FZlibDeflater();
    ~FZlibDeflater();
    FZlibDeflater(const FZlibDeflater&) = delete;
    FZlibDeflater& operator=(const FZlibDeflater&) = delete;
    FZlibDeflater(FZlibDeflater&&) noexcept;
    FZlibDeflater& operator=(FZlibDeflater&&) noexcept;

    // False when the compressor could not set up its state, or after a move away.
    bool IsValid() const;

    bool Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out, std::string& OutError);
    bool Compress(std::span<const uint8> Data, std::vector<uint8>& Out, std::string& OutError);
    // For callers that drop the reason.
    bool Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out);

private:
    std::unique_ptr<FDeflateCompressor> Compressor;
};

// Same rules and errors as FCompression::UncompressMemory("Zlib", ...); stays usable after a refused input.
class FZlibInflater
{
public:
    FZlibInflater();
    ~FZlibInflater();
    FZlibInflater(const FZlibInflater&) = delete;
    FZlibInflater& operator=(const FZlibInflater&) = delete;
    FZlibInflater(FZlibInflater&&) noexcept;
    FZlibInflater& operator=(FZlibInflater&&) noexcept;

    bool IsValid() const { return Stream != nullptr; }

    bool Uncompress(const uint8* Data, size_t Size, size_t RawSize, std::vector<uint8>& Out, std::string& OutError);
    bool Uncompress(std::span<const uint8> Data, size_t RawSize, std::vector<uint8>& Out, std::string& OutError);
    bool Uncompress(const uint8* Data, size_t Size, size_t RawSize, std::vector<uint8>& Out);

private:
    struct FStreamEnd
    {
        void operator()(z_stream_s* Stream) const;
    };
    std::unique_ptr<z_stream_s, FStreamEnd> Stream;
};
