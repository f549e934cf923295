/*
 * Compresses a buffer in one call, sending inputs up to FSmallDeflateWriter::MaxInput to the small
 * writer and larger ones to libdeflate. Both compressors are made once in the constructor and
 * reused by each call.
 */
#include "Core/DeflateCompressor.h"

#include "Core/Compression.h"

#include "SmallDeflate.h"

#include <libdeflate.h>

namespace
{
// zlib's Z_DEFAULT_COMPRESSION is level 6.
constexpr int DefaultLevel = 6;
} // namespace

void FDeflateCompressor::FStateEnd::operator()(libdeflate_compressor* Compressor) const
{
    libdeflate_free_compressor(Compressor);
}

FDeflateCompressor::FDeflateCompressor()
    : State(libdeflate_alloc_compressor(DefaultLevel)), Small(std::make_unique<FSmallDeflateWriter>())
{
}

FDeflateCompressor::~FDeflateCompressor() = default;

bool FDeflateCompressor::Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out, std::string& OutError)
{
    Out.clear();
    // A failed allocation in the constructor shows up here as null, and then small inputs are
    // refused too.
    if (!State)
    {
        OutError = "libdeflate could not set up a compressor";
        return false;
    }
    if (Size > FCompression::MaxRawSize)
    {
        OutError = "the buffer is larger than the compressor takes";
        return false;
    }
    if (Size <= FSmallDeflateWriter::MaxInput)
    {
        Small->Compress(Data, Size, Out);
        return true;
    }
    // The bound is the worst-case stream size; Out is cut down to the bytes written afterwards.
    Out.resize(libdeflate_zlib_compress_bound(State.get(), Size));
    const size_t Written = libdeflate_zlib_compress(State.get(), Data, Size, Out.data(), Out.size());
    if (Written == 0)
    {
        Out.clear();
        OutError = "libdeflate found no room for the stream";
        return false;
    }
    Out.resize(Written);
    return true;
}
