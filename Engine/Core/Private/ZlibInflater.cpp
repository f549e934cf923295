/*
 * Inflates zlib data whose unpacked size the caller already knows, and accepts it only if the
 * stream yields exactly that size and uses up all its input. One z_stream is set up in the
 * constructor and reset for each Uncompress call. InflateExactly does the work and returns a
 * failure sentence, which Uncompress passes on as OutError.
 */
#include "Core/Compression.h"

#include "Core/Format.h"
#include "ZlibSupport.h"

namespace
{
std::string DescribeFailure(const z_stream& Stream, int Result, size_t RawSize)
{
    switch (Result)
    {
    case Z_DATA_ERROR:
        return VNPrintf("Compressed data is corrupt (%s)", Stream.msg ? Stream.msg : "bad stream");
    case Z_NEED_DICT:
        return "Compressed data needs a preset dictionary";
    case Z_MEM_ERROR:
        return "Out of memory while inflating";
    // Neither code marks the end of the stream. InflateExactly has already ruled out surplus
    // output, so what remains is input that ran out.
    case Z_OK:
    case Z_BUF_ERROR:
        return VNPrintf("Compressed data ends early (%zu of %zu bytes inflated)", static_cast<size_t>(Stream.total_out), RawSize);
    default:
        return VNPrintf("zlib could not inflate the data (code %d)", Result);
    }
}

// The output is full but the stream has not ended: one spare byte tells a stream that
// holds more than RawSize from one whose input stops right at the end of the data.
int ProbePastEnd(z_stream& Stream, bool& bOutMore)
{
    uint8 Spare = 0;
    Stream.next_out = &Spare;
    Stream.avail_out = 1;
    const int Result = inflate(&Stream, Z_FINISH);
    // The spare byte was used, so the stream had more data to give.
    bOutMore = Stream.avail_out == 0;
    return Result;
}

// Inflates into exactly RawSize bytes at Dest; the failure sentence, or empty on success.
std::string InflateExactly(z_stream& Stream, const uint8* Data, size_t Size, uint8* Dest, size_t RawSize)
{
    // zlib refuses a null output pointer even for zero bytes.
    uint8 Empty = 0;
    Stream.next_in = Data;
    // zlib counts in uInt, so both sizes must fit one.
    Stream.avail_in = static_cast<uInt>(Size);
    Stream.next_out = RawSize > 0 ? Dest : &Empty;
    Stream.avail_out = static_cast<uInt>(RawSize);
    int Result = inflate(&Stream, Z_FINISH);
    // With RawSize 4, a fifth byte lands in the probe and is reported as too much data. Four bytes
    // with the trailer cut off leave the probe empty and are reported as ending early, 4 of 4.
    if ((Result == Z_OK || Result == Z_BUF_ERROR) && Stream.avail_out == 0)
    {
        bool bOutMore = false;
        Result = ProbePastEnd(Stream, bOutMore);
        if (bOutMore)
        {
            return VNPrintf("Compressed data holds more than the expected %zu bytes", RawSize);
        }
    }
    if (Result != Z_STREAM_END)
    {
        return DescribeFailure(Stream, Result, RawSize);
    }
    // The stream ended properly but held less than RawSize.
    if (Stream.total_out != RawSize)
    {
        return VNPrintf("Compressed data holds %zu bytes, not the expected %zu", static_cast<size_t>(Stream.total_out), RawSize);
    }
    // inflate stops at the end of the stream and leaves whatever follows it unread.
    if (Stream.avail_in != 0)
    {
        return VNPrintf("Compressed data has %u bytes after the end of its stream", Stream.avail_in);
    }
    return std::string();
}
} // namespace

// inflateEnd has to run first, as it frees the state that the z_stream points to.
void FZlibInflater::FStreamEnd::operator()(z_stream_s* Stream) const
{
    inflateEnd(Stream);
    delete Stream;
}

// If set-up fails, Stream stays null and Uncompress reports it. The plain delete bypasses
// FStreamEnd, which is meant for streams that were initialised.
FZlibInflater::FZlibInflater()
{
    auto* NewStream = new z_stream{};
    if (!VNZlib::InitInflate(*NewStream))
    {
        delete NewStream;
        return;
    }
    Stream.reset(NewStream);
}

FZlibInflater::~FZlibInflater() = default;
FZlibInflater::FZlibInflater(FZlibInflater&&) noexcept = default;
FZlibInflater& FZlibInflater::operator=(FZlibInflater&&) noexcept = default;

bool FZlibInflater::Uncompress(const uint8* Data, size_t Size, size_t RawSize, std::vector<uint8>& Out,
                               std::string& OutError)
{
    Out.clear();
    if (!Stream)
    {
        OutError = "The zlib inflater is not set up";
        return false;
    }
    if (!VNZlib::CheckPackedInput(Data, Size, RawSize, OutError))
    {
        return false;
    }
    // Clears what an earlier call left behind, even a failed one, and sets total_out back to zero,
    // which the size checks count on. It does this without setting the stream up anew.
    if (inflateReset(Stream.get()) != Z_OK)
    {
        OutError = "zlib could not reset the inflater";
        return false;
    }
    // Sized only after the checks, so a refused request allocates no output.
    Out.resize(RawSize);
    const std::string Failure = InflateExactly(*Stream, Data, Size, Out.data(), RawSize);
    if (!Failure.empty())
    {
        // Drops partly inflated bytes, so Out is empty after a reported failure.
        Out.clear();
        OutError = Failure;
        return false;
    }
    return true;
}

bool FZlibInflater::Uncompress(std::span<const uint8> Data, size_t RawSize, std::vector<uint8>& Out, std::string& OutError)
{
    return Uncompress(Data.data(), Data.size(), RawSize, Out, OutError);
}

bool FZlibInflater::Uncompress(const uint8* Data, size_t Size, size_t RawSize, std::vector<uint8>& Out)
{
    std::string Ignored;
    return Uncompress(Data, Size, RawSize, Out, Ignored);
}
