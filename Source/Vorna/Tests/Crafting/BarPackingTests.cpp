/*
 * Drives a bar grid's thicknesses through PackRows into compressed rows and back through
 * UnpackRows, checking the bytes, the values and what survives bad input. PackedGladius supplies
 * the shared starting point: a stock bar packed on one grid and unpacked on another that got only
 * its dimensions, cell size and rows. Tests then spoil or alter one side and compare. Thickness is
 * the working data and Rows its packed form, so a changed grid has to be packed before its rows
 * are compared or sent.
 */
#include "ForgeTestSupport.h"

#include "Core/Compression.h"
#include "Core/Log.h"
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// The same Values are repeated for each of the Across rows, so Along is the length of the list and
// Thickness is filled row by row.
FVNBarGrid RowOf(std::initializer_list<float> Values, int32 Across = 1)
{
    FVNBarGrid Grid;
    Grid.Along = static_cast<int32>(Values.size());
    Grid.Across = Across;
    Grid.Cell = 0.005f;
    for (int32 J = 0; J < Across; ++J)
    {
        for (const float Value : Values)
        {
            Grid.Thickness.push_back(Value);
        }
    }
    return Grid;
}

// RawBytes is passed as the expected inflated size, so a row whose count disagrees with its stream
// fails here. EXPECT is used because gtest's ASSERT macros cannot return from a function that
// gives back a value.
std::vector<uint8> Inflated(const FVNBarRow& Row)
{
    std::vector<uint8> Raw;
    std::string Error;
    EXPECT_TRUE(FCompression::UncompressMemory("Zlib", Row.Packed.data(), Row.Packed.size(),
                                               static_cast<size_t>(Row.RawBytes), Raw, Error))
        << Error;
    return Raw;
}

// A bar that went through packing, with its rows and what its thicknesses became.
struct FPackedBar
{
    FVNBarGrid Sent;
    FVNBarGrid Received;
};

FPackedBar PackedGladius(FShippedForging& Shipped)
{
    FPackedBar Bar;
    Bar.Sent = MakeStockBar(Shipped.Pattern("Gladius"), Shipped.Settings());
    EXPECT_TRUE(Bar.Sent.PackRows());
    // Thickness is left empty on purpose: whatever Received holds afterwards can only have come
    // out of the rows.
    Bar.Received.Along = Bar.Sent.Along;
    Bar.Received.Across = Bar.Sent.Across;
    Bar.Received.Cell = Bar.Sent.Cell;
    Bar.Received.Rows = Bar.Sent.Rows;
    EXPECT_TRUE(Bar.Received.UnpackRows());
    return Bar;
}
} // namespace

TEST(BarPacking, ValuesAreWholeMicrometresLittleEndianAndSaturate)
{
    // In micrometres these are 1000, 0.4, -1000, 70000 and 12345.6. They pack as 1000, 0, 0, 65535
    // and 12346: rounded to the nearest whole number and clamped to what 16 bits hold. 1000 is
    // 0x03E8, stored low byte first as E8 03; 12346 is 0x303A, stored as 3A 30.
    FVNBarGrid Grid = RowOf({0.001f, 0.0000004f, -0.001f, 0.07f, 0.0123456f});
    ASSERT_TRUE(Grid.PackRows());
    ASSERT_EQ(Grid.Rows.size(), 1u);
    const FVNBarRow& Row = Grid.Rows[0];
    EXPECT_EQ(Row.RawBytes, 10);
    // A zlib stream has a two-byte header and a four-byte checksum, so anything shorter is
    // malformed; stopping here also keeps the index below in range.
    ASSERT_GE(Row.Packed.size(), 6u);
    EXPECT_EQ(Row.Packed[0], 0x78) << "a zlib stream with its header";
    const std::vector<uint8> Raw = Inflated(Row);
    const std::vector<uint8> Expected = {0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x3A, 0x30};
    EXPECT_EQ(Raw, Expected);

    FVNBarGrid Received = Grid;
    Received.Thickness.clear();
    ASSERT_TRUE(Received.UnpackRows());
    // What was lost in packing stays lost: 0.07 m comes back as the 16-bit ceiling of 0.065535 m.
    const float Back[] = {0.001f, 0.0f, 0.0f, 0.065535f, 0.012346f};
    for (int32 I = 0; I < 5; ++I)
    {
        EXPECT_FLOAT_EQ(Received.Thickness[static_cast<size_t>(I)], Back[I]) << I;
    }
}

TEST(BarPacking, RowsAreTheSameBytesAsTheCompressionInterfaceGives)
{
    FShippedForging Shipped;
    FPackedBar Bar = PackedGladius(Shipped);
    for (const FVNBarRow& Row : Bar.Sent.Rows)
    {
        const std::vector<uint8> Raw = Inflated(Row);
        std::vector<uint8> Fresh;
        std::string Error;
        ASSERT_TRUE(FCompression::CompressMemory("Zlib", Raw.data(), Raw.size(), Fresh, Error)) << Error;
        EXPECT_EQ(Row.Packed, Fresh);
        EXPECT_EQ(Row.RawBytes, 2 * Bar.Sent.Along);
    }
}

TEST(BarPacking, RoundTripKeepsTheMetalAndUnchangedRowsStayUntouched)
{
    FShippedForging Shipped;
    FPackedBar Bar = PackedGladius(Shipped);
    EXPECT_NEAR(Bar.Received.MetalVolume(), Bar.Sent.MetalVolume(), Bar.Sent.MetalVolume() * 0.001);

    // The buffer addresses are noted apart from the copy in Before, because copied vectors own new
    // buffers. Equal bytes alone would not tell a row left in place from one packed again into a
    // new buffer.
    std::vector<const uint8*> Buffers;
    for (const FVNBarRow& Row : Bar.Sent.Rows)
    {
        Buffers.push_back(Row.Packed.data());
    }
    const std::vector<FVNBarRow> Before = Bar.Sent.Rows;
    ASSERT_TRUE(Bar.Sent.PackRows());
    for (size_t J = 0; J < Before.size(); ++J)
    {
        EXPECT_EQ(Bar.Sent.Rows[J].Packed, Before[J].Packed);
        EXPECT_EQ(Bar.Sent.Rows[J].Packed.data(), Buffers[J]) << "row " << J << " was rewritten";
    }

    // A cut drops the metal of some rows' ends only; an empty row stays as it was.
    ApplyCut(Bar.Sent, FVector2D(-0.1, 0.0), FVector2D(0.0, 1.0));
    ASSERT_TRUE(Bar.Sent.PackRows());
    EXPECT_EQ(Bar.Sent.Rows[0].Packed.data(), Buffers[0]);
    EXPECT_NE(Bar.Sent.Rows[Bar.Sent.Across / 2].Packed, Before[static_cast<size_t>(Bar.Sent.Across / 2)].Packed);
}

TEST(BarPacking, FaultyRowsAreRefusedAndKeepTheirThicknesses)
{
    FShippedForging Shipped;
    const FPackedBar Good = PackedGladius(Shipped);
    const int32 Middle = Good.Sent.Across / 2;
    const size_t MiddleRow = static_cast<size_t>(Middle);

    // bWholeBarRefused separates two outcomes. A fault in the grid's dimensions or row count
    // leaves all thicknesses as they were; a fault inside one row holds back that row alone while
    // the others are still taken. UnpackRows returns false for both.
    struct FCase
    {
        const char* What;
        std::function<void(FVNBarGrid&)> Spoil;
        bool bWholeBarRefused;
    };
    const FCase Cases[] = {
        {"raw size off by two", [&](FVNBarGrid& G) { G.Rows[MiddleRow].RawBytes -= 2; }, false},
        {"no bytes", [&](FVNBarGrid& G) { G.Rows[MiddleRow].Packed.clear(); }, false},
        {"cut short", [&](FVNBarGrid& G) { G.Rows[MiddleRow].Packed.resize(G.Rows[MiddleRow].Packed.size() / 2); }, false},
        {"checksum broken", [&](FVNBarGrid& G) { G.Rows[MiddleRow].Packed.back() ^= 0x5A; }, false},
        {"header broken", [&](FVNBarGrid& G) { G.Rows[MiddleRow].Packed[0] = 0x00; }, false},
        {"bytes after the stream", [&](FVNBarGrid& G) { G.Rows[MiddleRow].Packed.push_back(0x00); }, false},
        {"the stream of a shorter row",
         [&](FVNBarGrid& G) {
             // Along bytes are half of the 2 * Along a row needs, so the stream itself is valid
             // and only its inflated length gives it away.
             std::vector<uint8> Short(static_cast<size_t>(G.Along), 0x11);
             std::string Error;
             FCompression::CompressMemory("Zlib", Short.data(), Short.size(), G.Rows[MiddleRow].Packed, Error);
         },
         false},
        {"a row missing", [&](FVNBarGrid& G) { G.Rows.pop_back(); }, true},
        {"a row too many", [&](FVNBarGrid& G) { G.Rows.push_back(G.Rows.back()); }, true},
        {"no columns", [&](FVNBarGrid& G) { G.Along = 0; }, true},
        {"too many columns", [&](FVNBarGrid& G) { G.Along = 100000; }, true},
        {"too many rows", [&](FVNBarGrid& G) { G.Across = 2049; }, true},
        {"rows that overflow", [&](FVNBarGrid& G) { G.Along = 1 << 20; G.Across = 1 << 20; }, true},
    };
    for (const FCase& Case : Cases)
    {
        // What the client had before this update: the bar half as thick everywhere.
        FVNBarGrid Client = Good.Received;
        // Halving makes old and new values differ wherever there is metal, so a kept row can be
        // told from an updated one.
        for (float& T : Client.Thickness)
        {
            T *= 0.5f;
        }
        const std::vector<float> Previous = Client.Thickness;
        Case.Spoil(Client);
        // A new capture for each case, so a refusal logged by an earlier case cannot satisfy this
        // one.
        FLogCapture Capture;
        EXPECT_FALSE(Client.UnpackRows()) << Case.What;
        EXPECT_TRUE(Capture.ContainsFragment("LogVornaForge", "Refused")) << Case.What;
        if (Case.bWholeBarRefused)
        {
            EXPECT_EQ(Client.Thickness, Previous) << Case.What;
            // Several of these cases changed Along or Across, so the loops below would index
            // Thickness with dimensions it does not have.
            continue;
        }
        for (int32 J = 0; J < Client.Across; ++J)
        {
            for (int32 I = 0; I < Client.Along; ++I)
            {
                const size_t K = static_cast<size_t>(I + J * Client.Along);
                // Exact equality holds because the good rows are unpacked from the same bytes as
                // Good.Received.
                const float Expected = J == Middle ? Previous[K] : Good.Received.Thickness[K];
                ASSERT_EQ(Client.Thickness[K], Expected) << Case.What << " at " << I << "," << J;
            }
        }
    }
}

TEST(BarPacking, NewRowsArriveIntoAGridOfAnotherSize)
{
    FShippedForging Shipped;
    const FPackedBar Good = PackedGladius(Shipped);
    FVNBarGrid Client;
    Client.Along = Good.Sent.Along;
    Client.Across = Good.Sent.Across;
    Client.Cell = Good.Sent.Cell;
    Client.Rows = Good.Sent.Rows;
    // Seven values do not fit the grid's dimensions; unpacking has to resize the array, and the
    // comparison below covers its length too.
    Client.Thickness.assign(7, 1.0f);
    ASSERT_TRUE(Client.UnpackRows());
    EXPECT_EQ(Client.Thickness, Good.Received.Thickness);
}

TEST(BarPacking, RepackingAfterChangesGivesTheBytesOfAFreshPack)
{
    FShippedForging Shipped;
    const UVNForgingSettings& S = Shipped.Settings();
    FVNBarGrid Bar = MakeStockBar(Shipped.Pattern("Gladius"), S);
    ASSERT_TRUE(Bar.PackRows());
    // Clearing the copy's rows leaves PackRows nothing to reuse, which gives a reference for the
    // incremental result without touching the bar under test.
    auto FreshRows = [](const FVNBarGrid& Grid) {
        FVNBarGrid Copy = Grid;
        Copy.Rows.clear();
        EXPECT_TRUE(Copy.PackRows());
        return Copy.Rows;
    };
    auto SameRows = [](const std::vector<FVNBarRow>& A, const std::vector<FVNBarRow>& B) {
        bool bSame = A.size() == B.size();
        // bSame starts false when the counts differ, so the loop does not run and B is not indexed
        // past its end.
        for (size_t J = 0; bSame && J < A.size(); ++J)
        {
            bSame = A[J].Packed == B[J].Packed && A[J].RawBytes == B[J].RawBytes;
        }
        return bSame;
    };
    FVNBlowWorkspace Workspace;
    // The blow changes thicknesses while the rows still describe the bar before it, so the next
    // PackRows works from a mix of stale and current rows.
    ApplyBlow(Workspace, Bar, FVector2D(0.02, 0.0), EVNBlow::Peen, 0.2f, FVector2D(1.0, 0.0), S);
    ASSERT_TRUE(Bar.PackRows());
    EXPECT_TRUE(SameRows(Bar.Rows, FreshRows(Bar)));

    // Rows spoiled from outside (a bad merge, a test) are packed again, not trusted.
    Bar.Rows[3].Packed.push_back(0x01);
    // Together with the extra byte above and the dropped last row below, this covers wrong bytes,
    // a wrong size and a wrong row count in a single repack, with Thickness unchanged.
    Bar.Rows[5].RawBytes = 7;
    Bar.Rows.pop_back();
    ASSERT_TRUE(Bar.PackRows());
    EXPECT_TRUE(SameRows(Bar.Rows, FreshRows(Bar)));
}
