// Packed rows: the replicated form of the thicknesses. Each row is one zlib stream
// (header and Adler-32 trailer, default level) of little-endian 16-bit micrometres.
// One deflate and one inflate stream serve every row (reset per row, same bytes as a
// fresh stream), since the server packs after every blow and clients unpack on every
// update.
#include "Core/Compression.h"
#include "Core/Log.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Settings/VornaLog.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
struct FRowCodec
{
    FZlibDeflater Deflater;
    FZlibInflater Inflater;
    std::vector<uint8> Raw;
    std::vector<uint8> Bytes;
};

// Game thread only, so one codec serves every grid.
FRowCodec& Codec()
{
    static FRowCodec Instance;
    return Instance;
}

// Whole micrometres, halves up, held to 0..65535 (a thickness that is not a number packs as 0).
// Every cell of every row goes through here at each pack: floor(V + 0.5) is taken as the
// truncation of V + 0.5, which is the same for the values left after the two limits.
uint16 ToMicrometres(float Thickness)
{
    const double Value = static_cast<double>(Thickness) * 1000000.0 + 0.5;
    if (!(Value >= 1.0))
    {
        return 0;
    }
    return Value >= 65535.0 ? 65535 : static_cast<uint16>(static_cast<int32>(Value));
}

void WriteRawRow(const float* Thickness, int32 Along, std::vector<uint8>& Out)
{
    Out.resize(static_cast<size_t>(Along) * 2);
    uint8* Bytes = Out.data();
    for (int32 I = 0; I < Along; ++I)
    {
        const uint16 Value = ToMicrometres(Thickness[I]);
        Bytes[2 * I] = static_cast<uint8>(Value & 0xFF);
        Bytes[2 * I + 1] = static_cast<uint8>(Value >> 8);
    }
}

void ReadRawRow(const std::vector<uint8>& Raw, int32 Along, float* Thickness)
{
    const uint8* Bytes = Raw.data();
    for (int32 I = 0; I < Along; ++I)
    {
        Thickness[I] = static_cast<float>((Bytes[2 * I] + 256 * Bytes[2 * I + 1]) * 0.000001);
    }
}

bool SameBytes(const std::vector<uint8>& A, const std::vector<uint8>& B)
{
    return A.size() == B.size() && (A.empty() || std::memcmp(A.data(), B.data(), A.size()) == 0);
}
} // namespace

bool FVNBarGrid::PackRows()
{
    if (!IsUsable())
    {
        return false;
    }
    Rows.resize(static_cast<size_t>(Across));
    FRowCodec& Rc = Codec();
    const int32 RawSize = 2 * Along;
    int32 Failed = 0;
    std::string Error;
    for (int32 J = 0; J < Across; ++J)
    {
        WriteRawRow(Thickness.data() + static_cast<size_t>(J) * Along, Along, Rc.Raw);
        FVNBarRow& Row = Rows[static_cast<size_t>(J)];
        // The same raw bytes compress to the same stream: a row already made from them stays.
        if (Cache.IsPackedFrom(J, Rc.Raw, Row))
        {
            continue;
        }
        if (!Rc.Deflater.Compress(Rc.Raw.data(), RawSize, Rc.Bytes, Error))
        {
            ++Failed;
            continue;
        }
        if (Row.RawBytes != RawSize || !SameBytes(Row.Packed, Rc.Bytes))
        {
            Row.Packed.assign(Rc.Bytes.begin(), Rc.Bytes.end());
            Row.RawBytes = RawSize;
        }
        Cache.RememberPacked(J, Rc.Raw, Row);
    }
    if (Failed > 0)
    {
        VN_LOG(LogVornaForge, Warning, "Packing %d of %d bar rows failed (%s): they keep their old bytes", Failed, Across,
               Error.c_str());
    }
    return Failed == 0;
}

bool FVNBarGrid::UnpackRows()
{
    if (Along < 1 || Across < 1 || Along > MaxSide || Across > MaxSide)
    {
        VN_LOG(LogVornaForge, Warning, "Refused a bar of %d x %d cells (at most %d each way)", Along, Across, MaxSide);
        return false;
    }
    if (Rows.size() != static_cast<size_t>(Across))
    {
        VN_LOG(LogVornaForge, Warning, "Refused a bar with %d packed rows for %d rows", static_cast<int32>(Rows.size()),
               Across);
        return false;
    }
    Thickness.resize(static_cast<size_t>(Along) * static_cast<size_t>(Across), 0.0f);
    FRowCodec& Rc = Codec();
    const int32 RawSize = 2 * Along;
    int32 Refused = 0;
    std::string Error;
    for (int32 J = 0; J < Across; ++J)
    {
        const FVNBarRow& Row = Rows[static_cast<size_t>(J)];
        const bool bFits = Row.RawBytes == RawSize && !Row.Packed.empty() &&
                           Row.Packed.size() <= static_cast<size_t>(std::numeric_limits<int32>::max());
        if (!bFits || !Rc.Inflater.Uncompress(Row.Packed.data(), static_cast<int32>(Row.Packed.size()), RawSize, Rc.Raw, Error))
        {
            ++Refused;
            continue;
        }
        ReadRawRow(Rc.Raw, Along, Thickness.data() + static_cast<size_t>(J) * Along);
    }
    if (Refused > 0)
    {
        VN_LOG(LogVornaForge, Warning, "Refused %d of %d packed bar rows: they keep their previous thicknesses", Refused,
               Across);
    }
    return Refused == 0;
}
