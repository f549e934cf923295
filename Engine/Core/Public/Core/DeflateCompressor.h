// FDeflateCompressor: writes the engine's "Zlib" format (one RFC 1950 stream, the
// default level, 15-bit window, Adler-32 trailer) with libdeflate, which compresses a
// whole buffer several times faster than zlib's streaming deflater; buffers of at most
// FSmallDeflateWriter::MaxInput bytes go through our own writer instead, since
// libdeflate's table setup alone costs more than a few hundred bytes' work. Its bytes
// differ from zlib's but any inflater reads them (FZlibInflater included), and the same
// input gives the same bytes within one build. One compressor serves one caller at a
// time; it owns its libdeflate state.
#pragma once
#include "Core/CoreTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct libdeflate_compressor;
class FSmallDeflateWriter;

class FDeflateCompressor
{
public:
    FDeflateCompressor();
    ~FDeflateCompressor();
    FDeflateCompressor(const FDeflateCompressor&) = delete;
    FDeflateCompressor& operator=(const FDeflateCompressor&) = delete;

    // False when libdeflate could not set up its state.
    bool IsValid() const { return State != nullptr; }

    // Out holds exactly the compressed bytes; it is emptied on failure.
    bool Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out, std::string& OutError);

private:
    struct FStateEnd
    {
        void operator()(libdeflate_compressor* Compressor) const;
    };
    std::unique_ptr<libdeflate_compressor, FStateEnd> State;
    std::unique_ptr<FSmallDeflateWriter> Small;
};
