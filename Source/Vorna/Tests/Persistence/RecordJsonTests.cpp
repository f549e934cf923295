/*
 * Pins the JSON text of a player record in both directions: the exact bytes written, the digits of
 * coordinates, and what reading accepts, ignores or refuses. BobsRecord supplies a filled record,
 * and Written turns a record into text while checking that the write succeeded. The round-trip
 * test hands Written's text to FromText and compares the records. The refusal tests put a
 * recognisable value in the output first, so a failed call that touches it shows up.
 */
#include "Vorna/Persistence/VNRecordJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// The discovered gateways are out of alphabetical order (Overworld before Isle), so a writer or
// reader that sorted them would fail the tests.
FVNPlayerRecord BobsRecord()
{
    FVNPlayerRecord Record;
    Record.PlayerId = "Bob";
    Record.Level = 12;
    Record.Discovered = {{FName("Overworld"), FName("North")}, {FName("Isle"), FName("Dock")}};
    Record.Zone = FName("Overworld");
    Record.Location = FVector(100.0, 200.0, 30.0);
    Record.bHasLocation = true;
    Record.SavedAt = "2026-01-31T18:05:09.042Z";
    return Record;
}

std::string Written(const FVNPlayerRecord& Record)
{
    std::string Text;
    std::string Error;
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed write is recorded
    // here and the caller's comparison still runs.
    EXPECT_TRUE(Vorna::RecordJson::ToText(Record, Text, Error)) << Error;
    return Text;
}
} // namespace

TEST(RecordJson, WritesThePrettyFormByteForByte)
{
    // The layout is part of the contract: CRLF line ends, tabs, an array's bracket on the key's
    // line but an object's brace on its own, and no line break at the end. Whole coordinates lose
    // their fraction, so 100.0 is written as 100.
    EXPECT_EQ(Written(BobsRecord()),
              "{\r\n"
              "\t\"playerId\": \"Bob\",\r\n"
              "\t\"level\": 12,\r\n"
              "\t\"discovered\": [\r\n"
              "\t\t{\r\n"
              "\t\t\t\"zone\": \"Overworld\",\r\n"
              "\t\t\t\"gateway\": \"North\"\r\n"
              "\t\t},\r\n"
              "\t\t{\r\n"
              "\t\t\t\"zone\": \"Isle\",\r\n"
              "\t\t\t\"gateway\": \"Dock\"\r\n"
              "\t\t}\r\n"
              "\t],\r\n"
              "\t\"zone\": \"Overworld\",\r\n"
              "\t\"location\":\r\n"
              "\t{\r\n"
              "\t\t\"x\": 100,\r\n"
              "\t\t\"y\": 200,\r\n"
              "\t\t\"z\": 30\r\n"
              "\t},\r\n"
              "\t\"bHasLocation\": true,\r\n"
              "\t\"savedAt\": \"2026-01-31T18:05:09.042Z\"\r\n"
              "}");
    // A default record still writes each field: the empty list stays on one line and an unset zone
    // name becomes "None".
    EXPECT_EQ(Written(FVNPlayerRecord()),
              "{\r\n\t\"playerId\": \"\",\r\n\t\"level\": 1,\r\n\t\"discovered\": [],\r\n\t\"zone\": \"None\",\r\n"
              "\t\"location\":\r\n\t{\r\n\t\t\"x\": 0,\r\n\t\t\"y\": 0,\r\n\t\t\"z\": 0\r\n\t},\r\n"
              "\t\"bHasLocation\": false,\r\n\t\"savedAt\": \"\"\r\n}");
}

TEST(RecordJson, CoordinatesUseUpToSeventeenDigitsAndMustBeFinite)
{
    // Seventeen significant digits are enough to tell any two doubles apart, which is why 0.1
    // comes out as 0.10000000000000001. Shorter values get no padding, and negative zero keeps its
    // sign.
    const std::pair<double, const char*> Cases[] = {
        {0.1, "0.10000000000000001"}, {-2.5, "-2.5"}, {1e20, "1e+20"}, {123456.75, "123456.75"}, {-0.0, "-0"},
    };
    for (const auto& [Value, Text] : Cases)
    {
        FVNPlayerRecord Record;
        Record.Location.Y = Value;
        // The search includes the comma and line end, so "-2.5" can't match the start of a longer
        // number such as "-2.51".
        EXPECT_NE(Written(Record).find(std::string("\"y\": ") + Text + ",\r\n"), std::string::npos) << Text;
    }
    // JSON has no way to write NaN or infinity, so the write must fail and leave the caller's text
    // as it was.
    for (const double Bad : {std::nan(""), std::numeric_limits<double>::infinity()})
    {
        FVNPlayerRecord Record;
        Record.Location.Z = Bad;
        std::string Text = "untouched";
        std::string Error;
        EXPECT_FALSE(Vorna::RecordJson::ToText(Record, Text, Error));
        EXPECT_EQ(Text, "untouched");
    }
}

TEST(RecordJson, ReadsBackExactlyWhatItWrote)
{
    FVNPlayerRecord Odd = BobsRecord();
    // The id mixes a two-byte UTF-8 letter with a quote, a backslash and a slash, to prove that
    // escaping is undone exactly.
    Odd.PlayerId = "Zo\xC3\xAB \"the\" \\ /";
    // The last coordinate is the largest finite double: rounding it up when writing would make it
    // overflow on the way back.
    Odd.Location = FVector(0.1, -1e-300, 1.7976931348623157e308);
    Odd.Discovered.push_back({FName(), FName("Gate\ttab")});
    for (const FVNPlayerRecord& Record : {BobsRecord(), FVNPlayerRecord(), Odd})
    {
        FVNPlayerRecord Back;
        std::string Error;
        ASSERT_TRUE(Vorna::RecordJson::FromText(Written(Record), Back, Error)) << Error;
        EXPECT_EQ(Back, Record) << Written(Record);
    }
}

TEST(RecordJson, ReadingKeepsDefaultsForWhatIsMissingAndRefusesWhatIsMalformed)
{
    struct FCase
    {
        const char* Text;
        bool bReads;
        std::function<bool(const FVNPlayerRecord&)> Check;
    };
    auto Any = [](const FVNPlayerRecord&) { return true; };
    // Keys match whatever their case, null counts as missing, and unknown keys are skipped with
    // all they contain. A wrong type is refused, not converted: "12" is no level. 1e10 is a valid
    // number but too big for a 32-bit level, and 1e999 is refused even under an unknown key
    // because it overflows a double.
    const FCase Cases[] = {
        {"{}", true, [](const FVNPlayerRecord& R) { return R == FVNPlayerRecord(); }},
        {"{\"playerId\":\"x\"}", true, [](const FVNPlayerRecord& R) { return R.Level == 1; }},
        {"{\"LEVEL\":7,\"ZONE\":\"Isle\",\"Discovered\":[{\"ZONE\":\"a\",\"GateWay\":\"b\"}]}", true,
         [](const FVNPlayerRecord& R)
         {
             return R.Level == 7 && R.Zone == FName("Isle") && R.Discovered.size() == 1 &&
                    R.Discovered[0].Gateway == FName("b");
         }},
        {"{\"level\":null,\"location\":null,\"zone\":null}", true,
         [](const FVNPlayerRecord& R) { return R == FVNPlayerRecord(); }},
        {"{\"level\":3,\"colour\":\"red\",\"extra\":{\"deep\":[1]}}", true,
         [](const FVNPlayerRecord& R) { return R.Level == 3; }},
        {"{\"location\":{\"y\":5}}", true,
         [](const FVNPlayerRecord& R) { return R.Location.X == 0.0 && R.Location.Y == 5.0; }},
        {"{\"zone\":\"None\"}", true, [](const FVNPlayerRecord& R) { return R.Zone.IsNone(); }},
        {"{\"level\":\"12\"}", false, Any},
        {"{\"level\":1e10}", false, Any},
        {"{\"level\":true}", false, Any},
        {"{\"discovered\":{}}", false, Any},
        {"{\"discovered\":[1]}", false, Any},
        {"{\"discovered\":[{\"zone\":5}]}", false, Any},
        {"{\"location\":[1,2,3]}", false, Any},
        {"{\"location\":{\"x\":\"1\"}}", false, Any},
        {"{\"bHasLocation\":\"yes\"}", false, Any},
        {"{\"playerId\":3}", false, Any},
        {"[]", false, Any},
        {"12", false, Any},
        {"", false, Any},
        {"{\"level\":", false, Any},
        {"{\"x\":1e999}", false, Any},
    };
    for (const FCase& Case : Cases)
    {
        FVNPlayerRecord Record;
        // A successful read starts from the defaults, not from what the record held: the row with
        // just a playerId expects level 1, not 99.
        Record.Level = 99; // stays unless the read succeeds
        std::string Error;
        const bool bRead = Vorna::RecordJson::FromText(Case.Text, Record, Error);
        EXPECT_EQ(bRead, Case.bReads) << Case.Text;
        if (bRead)
        {
            EXPECT_TRUE(Case.Check(Record)) << Case.Text;
        }
        else
        {
            EXPECT_EQ(Record.Level, 99) << Case.Text;
            EXPECT_FALSE(Error.empty()) << Case.Text;
        }
    }
}
