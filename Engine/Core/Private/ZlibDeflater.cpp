/*
 * Compresses byte buffers with an FDeflateCompressor that is created once per FZlibDeflater and
 * reused by later calls. The other Compress overloads forward to the one taking a pointer, a size
 * and an error string, which clears Out before it checks anything.
 */
#include "Core/Compression.h"

#include "Core/DeflateCompressor.h"
#include "Core/Format.h"
#include "ZlibSupport.h"

FZlibDeflater::FZlibDeflater() : Compressor(std::make_unique<FDeflateCompressor>())
{
}

// Defaulted here, where FDeflateCompressor is a complete type, as unique_ptr needs to delete it.
FZlibDeflater::~FZlibDeflater() = default;
FZlibDeflater::FZlibDeflater(FZlibDeflater&&) noexcept = default;
FZlibDeflater& FZlibDeflater::operator=(FZlibDeflater&&) noexcept = default;

bool FZlibDeflater::IsValid() const
{
    // Compressor is null after a move, so it is tested before use.
    return Compressor && Compressor->IsValid();
}

bool FZlibDeflater::Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out, std::string& OutError)
{
    Out.clear();
    if (!IsValid())
    {
        OutError = "The zlib deflater is not set up";
        return false;
    }
    if (!VNZlib::CheckRawInput(Data, Size, OutError))
    {
        return false;
    }
    return Compressor->Compress(Data, Size, Out, OutError);
}

bool FZlibDeflater::Compress(std::span<const uint8> Data, std::vector<uint8>& Out, std::string& OutError)
{
    return Compress(Data.data(), Data.size(), Out, OutError);
}

bool FZlibDeflater::Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out)
{
    std::string Ignored;
    return Compress(Data, Size, Out, Ignored);
}
