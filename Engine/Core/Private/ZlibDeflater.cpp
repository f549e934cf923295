#include "Core/Compression.h"

#include "Core/Format.h"
#include "ZlibSupport.h"

void FZlibDeflater::FStreamEnd::operator()(z_stream_s* Stream) const
{
    deflateEnd(Stream);
    delete Stream;
}

FZlibDeflater::FZlibDeflater()
{
    auto* NewStream = new z_stream{};
    if (!VNZlib::InitDeflate(*NewStream))
    {
        delete NewStream;
        return;
    }
    Stream.reset(NewStream);
}

FZlibDeflater::~FZlibDeflater() = default;
FZlibDeflater::FZlibDeflater(FZlibDeflater&&) noexcept = default;
FZlibDeflater& FZlibDeflater::operator=(FZlibDeflater&&) noexcept = default;

bool FZlibDeflater::Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out, std::string& OutError)
{
    Out.clear();
    if (!Stream)
    {
        OutError = "The zlib deflater is not set up";
        return false;
    }
    if (!VNZlib::CheckRawInput(Data, Size, OutError))
    {
        return false;
    }
    // Reset keeps the allocated state and gives the same bytes as a fresh stream.
    if (deflateReset(Stream.get()) != Z_OK)
    {
        OutError = "zlib could not reset the deflater";
        return false;
    }
    Out.resize(deflateBound(Stream.get(), Size));
    Stream->next_in = Data;
    Stream->avail_in = static_cast<uInt>(Size);
    Stream->next_out = Out.data();
    Stream->avail_out = static_cast<uInt>(Out.size());
    const int Result = deflate(Stream.get(), Z_FINISH);
    if (Result != Z_STREAM_END)
    {
        Out.clear();
        OutError = VNPrintf("zlib could not compress the data (code %d)", Result);
        return false;
    }
    Out.resize(Stream->total_out);
    return true;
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
