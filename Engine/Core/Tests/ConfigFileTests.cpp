#include "Core/ConfigCache.h"
#include "Core/ConfigFile.h"
#include "Core/FileHelper.h"
#include "Core/Format.h"
#include "Core/Paths.h"
#include "TestProject.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace
{
std::vector<std::string> ConfigWarnings(const FLogCapture& Capture)
{
    std::vector<std::string> Messages;
    for (const FLogLine& Line : Capture.Lines())
    {
        if (Line.Category == "LogConfig" && Line.Verbosity == ELogVerbosity::Warning)
        {
            Messages.push_back(Line.Message);
        }
    }
    return Messages;
}

FConfigFile Parse(std::string_view Text)
{
    FConfigFile File;
    File.ParseText(Text, "Test.ini");
    return File;
}

std::string Value(const FConfigFile& File, std::string_view Section, std::string_view Key)
{
    std::string Out = "<absent>";
    File.GetValue(Section, Key, Out);
    return Out;
}

const std::string LongLine = "Big=" + std::string(70000, 'x');
} // namespace

struct FMalformedCase
{
    const char* Name;
    std::string Text;
    int Line;
    const char* Reason;
};

TEST(ConfigParse, EachMalformedLineWarnsOnceWithFileAndLineAndTheRestLoads)
{
    const std::vector<FMalformedCase> Cases = {
        {"no equals", "[S]\nBefore=1\nJustWords\nAfter=2\n", 3, "expected Key=Value"},
        {"empty key", "[S]\nBefore=1\n  = 5\nAfter=2\n", 3, "empty key"},
        {"empty key after prefix", "[S]\nBefore=1\n+=5\nAfter=2\n", 3, "empty key"},
        {"doubled prefix", "[S]\nBefore=1\n+-Key=5\nAfter=2\n", 3, "key starts with a second + - . or !"},
        {"key before any section", "Orphan=1\n[S]\nBefore=1\nAfter=2\n", 1, "key before any section"},
        {"unterminated header", "[S]\nBefore=1\n[/Script/Vorna.VNPathwaySettings\n[S]\nAfter=2\n", 3,
         "section header has no closing ']'"},
        {"empty section name", "[S]\nBefore=1\n[  ]\n[S]\nAfter=2\n", 3, "empty section name"},
        {"line over 64 KiB", "[S]\nBefore=1\n" + LongLine + "\nAfter=2\n", 3, "line is longer than 65536 bytes"},
        {"NUL byte", std::string("[S]\nBefore=1\nNul=a\0b\nAfter=2\n", 29), 3, "line holds a NUL byte"},
        {"CRLF line numbers", "[S]\r\nBefore=1\r\n\r\nJustWords\r\nAfter=2\r\n", 4, "expected Key=Value"},
        {"Latin-1 byte", "[S]\nBefore=1\nName=Caf\xE9\nAfter=2\n", 3, "line is not valid UTF-8"},
        {"cut UTF-8 sequence", "[S]\nBefore=1\n; caf\xC3\nAfter=2\n", 3, "line is not valid UTF-8"},
    };
    for (const FMalformedCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FLogCapture Capture;
        const FConfigFile File = Parse(Case.Text);
        EXPECT_EQ(ConfigWarnings(Capture),
                  std::vector<std::string>{VNPrintf("Test.ini:%d: %s", Case.Line, Case.Reason)});
        EXPECT_EQ(Value(File, "S", "Before"), "1");
        EXPECT_EQ(Value(File, "S", "After"), "2");
    }
}

TEST(ConfigParse, KeysUnderAnUnreadableHeaderAreSkippedNotFiledUnderTheSectionAbove)
{
    FLogCapture Capture;
    const FConfigFile File = Parse("[S]\nBefore=1\n[Broken\nLost=1\n[T]\nAfter=2\n");
    EXPECT_EQ(ConfigWarnings(Capture), (std::vector<std::string>{
                                           "Test.ini:3: section header has no closing ']'",
                                           "Test.ini:4: key under the unreadable section header above",
                                       }));
    EXPECT_EQ(Value(File, "S", "Lost"), "<absent>");
    EXPECT_EQ(Value(File, "T", "After"), "2");
    EXPECT_EQ(File.GetSectionNames(), (std::vector<std::string>{"S", "T"}));
}

TEST(ConfigParse, OversizedTextIsRefusedWholeAndFloodsOfBadLinesAreSummarised)
{
    {
        FLogCapture Capture;
        std::string Huge = "[S]\nA=1\n";
        Huge.resize(FConfigFile::MaxFileBytes + 1, ';');
        const FConfigFile File = Parse(Huge);
        EXPECT_TRUE(File.IsEmpty());
        EXPECT_EQ(ConfigWarnings(Capture), std::vector<std::string>{"Test.ini: larger than 16777216 bytes; not read"});
    }
    {
        FLogCapture Capture;
        std::string Text = "[S]\n";
        for (int I = 0; I < 150; ++I)
        {
            Text += "junk\n";
        }
        Parse(Text + "Good=1\n");
        const std::vector<std::string> Warnings = ConfigWarnings(Capture);
        ASSERT_EQ(Warnings.size(), 101u);
        EXPECT_EQ(Warnings.back(), "Test.ini: 50 more malformed lines were skipped");
    }
}

// 200,000 sections of one key each fit in a few megabytes of text and took over a hundred
// megabytes once read: sections and the keys of a section are bounded, with one warning each.
TEST(ConfigParse, SectionsAndKeysPastTheirBoundsAreSkippedWithOneWarningEach)
{
    const struct
    {
        const char* Name;
        std::string Text;
        size_t Sections;
        size_t KeysOfS;
        std::vector<std::string> Warnings;
    } Cases[] = {
        {"sections",
         [] {
             std::string Text;
             for (int I = 0; I < 200000; ++I)
             {
                 Text += "[S" + std::to_string(I) + "]\nKey=1\n";
             }
             return Text + "[S0]\nLate=2\n";
         }(),
         FConfigFile::MaxSections, 1,
         {"Test.ini:8193: more sections than the 4096 allowed: this one and each later new one are skipped",
          "Test.ini: 195904 sections and 0 keys past the bounds were skipped"}},
        {"keys",
         [] {
             std::string Text = "[S]\n";
             for (int I = 0; I < 5000; ++I)
             {
                 Text += "Key" + std::to_string(I) + "=1\n";
             }
             return Text + "Key0=2\n";
         }(),
         1, FConfigFile::MaxKeysPerSection,
         {"Test.ini:4098: more keys in one section than the 4096 allowed: this one and each later new one are skipped",
          "Test.ini: 0 sections and 904 keys past the bounds were skipped"}},
    };
    for (const auto& Case : Cases)
    {
        FLogCapture Capture;
        const FConfigFile File = Parse(Case.Text);
        EXPECT_EQ(File.NumSections(), Case.Sections) << Case.Name;
        ASSERT_NE(File.FindSection(Case.Sections == 1 ? "S" : "S0"), nullptr) << Case.Name;
        EXPECT_EQ(File.FindSection(Case.Sections == 1 ? "S" : "S0")->NumKeys(), Case.KeysOfS + (Case.Sections == 1 ? 0 : 1))
            << Case.Name << ": a known section and key still take their later lines";
        EXPECT_EQ(ConfigWarnings(Capture), Case.Warnings) << Case.Name;
    }
}

TEST(ConfigParse, BomCrLfCommentsAndPaddingAreNotPartOfTheData)
{
    const FConfigFile File = Parse("\xEF\xBB\xBF[ /Script/Vorna.VNPlayerSettings ]\r\n"
                                   "; a comment\r\n"
                                   "   # another = not a key\r\n"
                                   "\tWalkSpeed =  6 \r\n"
                                   "Empty=\r\n"
                                   "Formula=A=B");
    EXPECT_EQ(File.GetSectionNames(), std::vector<std::string>{"/Script/Vorna.VNPlayerSettings"});
    EXPECT_EQ(Value(File, "/Script/Vorna.VNPlayerSettings", "WalkSpeed"), "6");
    EXPECT_EQ(Value(File, "/Script/Vorna.VNPlayerSettings", "Empty"), "");
    EXPECT_EQ(Value(File, "/Script/Vorna.VNPlayerSettings", "Formula"), "A=B");
    EXPECT_EQ(Value(File, "/Script/Vorna.VNPlayerSettings", "# another"), "<absent>");
}

TEST(ConfigParse, StructTextKeepsSemicolonsHashesQuotesAndNesting)
{
    const std::string Kind = R"((Name="Grunt; the #1",Attack=Melee,Health=60,Colour=(R=0.8,G=0.2,B=0.2,A=1)))";
    const std::string Recipe =
        R"((Name="Run",Weight=1,Modules=((Module=Flat,Weight=2),(Module=Gap,Weight=1)),Tint=(R=0.06,G=0.05,B=0.09,A=1),bChaseWave=False))";
    const FConfigFile File =
        Parse("[/Script/Vorna.VNCreatureSettings]\n+Kinds=" + Kind + "\n+Recipes=" + Recipe + "  \nWidths=(0.03,0.035)\n");
    EXPECT_EQ(File.GetArray("/Script/Vorna.VNCreatureSettings", "Kinds"), std::vector<std::string>{Kind});
    EXPECT_EQ(File.GetArray("/Script/Vorna.VNCreatureSettings", "Recipes"), std::vector<std::string>{Recipe});
    std::string Out;
    ASSERT_TRUE(File.GetString("/Script/Vorna.VNCreatureSettings", "Kinds", Out));
    EXPECT_EQ(Out, Kind); // struct text is not one quoted string, so it comes back raw
}

TEST(ConfigParse, SectionsAndKeysIgnoreCaseAndKeepTheirFirstSpelling)
{
    const FConfigFile File = Parse("[Game]\nMaxPlayers=8\n[GAME]\nmaxplayers=16\nOther=1\n");
    EXPECT_EQ(File.GetSectionNames(), std::vector<std::string>{"Game"});
    EXPECT_EQ(Value(File, "gAmE", "MAXPLAYERS"), "16");
    ASSERT_NE(File.FindSection("game"), nullptr);
    const std::vector<FConfigEntry>& Entries = File.FindSection("game")->GetEntries();
    ASSERT_EQ(Entries.size(), 2u);
    EXPECT_EQ(Entries[0].Key, "MaxPlayers");
    EXPECT_EQ(File.FindSection("Missing"), nullptr);
}

TEST(ConfigLayers, PrefixesAppendRemoveAndClearAcrossLayers)
{
    FConfigFile File;
    File.ParseText("[/Script/Vorna.VNCreatureSettings]\n"
                   "+Kinds=(Name=\"Grunt\")\n"
                   "+Kinds=(Name=\"Archer\")\n"
                   "+Kinds=(Name=\"Grunt\")\n" // already there: ignored
                   "Speed=5\n"
                   "+Tags=a\n+Tags=b\n",
                   "Base.ini");
    File.ParseText("[/script/vorna.vncreaturesettings]\n"
                   "-Kinds=(Name=\"Archer\")\n"
                   ".Kinds=(Name=\"Grunt\")\n"
                   "+Kinds=(Name=\"Brute\")\n"
                   "-Kinds=(Name=\"Nobody\")\n"
                   "speed=7\n"
                   "!Tags=anything\n"
                   "!NeverSet=\n",
                   "Test.ini");
    const char* Section = "/Script/Vorna.VNCreatureSettings";
    EXPECT_EQ(File.GetArray(Section, "Kinds"),
              (std::vector<std::string>{"(Name=\"Grunt\")", "(Name=\"Grunt\")", "(Name=\"Brute\")"}));
    EXPECT_EQ(Value(File, Section, "Speed"), "7");
    EXPECT_TRUE(File.GetArray(Section, "Tags").empty());
    EXPECT_EQ(Value(File, Section, "Tags"), "<absent>");
}

TEST(ConfigLayers, APlainLineReplacesEveryEarlierValueEvenInItsOwnLayer)
{
    const FConfigFile File = Parse("[S]\n+List=a\n+List=b\nList=c\nMode=x\nMode=y\n");
    EXPECT_EQ(File.GetArray("S", "List"), std::vector<std::string>{"c"});
    EXPECT_EQ(File.GetArray("S", "Mode"), std::vector<std::string>{"y"});
}

TEST(ConfigLayers, EntriesListKeysInFirstSeenOrderWithTheirValuesTogether)
{
    const FConfigFile File = Parse("[S]\nA=1\n+B=x\nC=3\n+B=y\nA=2\n");
    std::vector<std::string> Lines;
    for (const FConfigEntry& Entry : File.FindSection("S")->GetEntries())
    {
        Lines.push_back(Entry.Key + "=" + Entry.Value);
    }
    EXPECT_EQ(Lines, (std::vector<std::string>{"A=2", "B=x", "B=y", "C=3"}));
    EXPECT_EQ(*File.FindSection("S")->FindValue("b"), "y");
}

TEST(ConfigLayers, AKeyHoldsAtMostTheAllowedNumberOfValues)
{
    std::string Text = "[S]\n";
    for (size_t I = 0; I <= FConfigFile::MaxValuesPerKey; ++I)
    {
        Text += ".List=v\n";
    }
    FLogCapture Capture;
    const FConfigFile File = Parse(Text);
    EXPECT_EQ(File.GetArray("S", "List").size(), FConfigFile::MaxValuesPerKey);
    EXPECT_EQ(ConfigWarnings(Capture),
              std::vector<std::string>{"Test.ini:1026: key already has the most values allowed (1024)"});
}

struct FQuotedCase
{
    const char* Raw;
    std::string Expected;
};

TEST(ConfigValues, OneWholeQuotedStringIsUnquotedAnythingElseStaysRaw)
{
    const std::vector<FQuotedCase> Cases = {
        {R"("Hello World")", "Hello World"},
        {R"("a\"b\\c\nd\te\rf")", "a\"b\\c\nd\te\rf"},
        {R"("")", ""},
        {R"("keep \q as written")", R"(keep \q as written)"},
        {R"("never closed)", R"("never closed)"},
        {R"("escaped close\")", R"("escaped close\")"},
        {R"("a" "b")", R"("a" "b")"},
        {R"(plain "x")", R"(plain "x")"},
        {R"(C:\path\n)", R"(C:\path\n)"},
    };
    for (const FQuotedCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Raw);
        const FConfigFile File = Parse(std::string("[S]\nKey=") + Case.Raw + "\n");
        std::string Out;
        ASSERT_TRUE(File.GetString("S", "Key", Out));
        EXPECT_EQ(Out, Case.Expected);
    }
}

TEST(ConfigValues, SetStringReadsBackExactlyAndCannotInjectLines)
{
    const std::vector<std::string> Values = {
        "", "Vorna Player", " padded ", "\"starts with a quote", "back\\slash", "tab\there",
        "line\nbreak\r\n", "x\n[Evil]\nAdmin=1", "(Name=\"x\",Health=60)", "\xC3\xA9t\xC3\xA9",
    };
    FConfigFile Written;
    for (size_t I = 0; I < Values.size(); ++I)
    {
        Written.SetString("/Script/Vorna.VNPlayerPrefs", "Value" + std::to_string(I), Values[I]);
    }
    const FConfigFile Read = Parse(Written.ToText());
    EXPECT_EQ(Read.GetSectionNames(), std::vector<std::string>{"/Script/Vorna.VNPlayerPrefs"});
    for (size_t I = 0; I < Values.size(); ++I)
    {
        SCOPED_TRACE(I);
        std::string Out;
        ASSERT_TRUE(Read.GetString("/Script/Vorna.VNPlayerPrefs", "Value" + std::to_string(I), Out));
        EXPECT_EQ(Out, Values[I]);
    }
    EXPECT_EQ(Value(Read, "/Script/Vorna.VNPlayerPrefs", "Value1"), "Vorna Player"); // no quotes when not needed
}

TEST(ConfigValues, SettersRefuseWhatWouldNotReadBack)
{
    FConfigFile File;
    FLogCapture Capture;
    File.SetValue("S", "+Key", "1");
    File.SetValue("S", "A=B", "1");
    File.SetValue("S", "Key", "two\nlines");
    File.SetValue("Bad\nSection", "Key", "1");
    File.SetString("S", "Key", std::string("a\0b", 3));
    File.SetArray("S", "List", {"ok", "bad\nline"});
    EXPECT_EQ(ConfigWarnings(Capture).size(), 6u);
    EXPECT_EQ(File.ToText(), "");
}

struct FTypedCase
{
    const char* Raw;
    bool bValid;
    double Expected;
};

TEST(ConfigValues, TypedGettersTakeTheWholeTextOrNothing)
{
    const std::vector<FTypedCase> Bools = {
        {"True", true, 1}, {"false", true, 0}, {"YES", true, 1}, {"no", true, 0}, {"On", true, 1},
        {"oFF", true, 0},  {"1", true, 1},     {"0", true, 0},   {"\"true\"", true, 1},
        {"maybe", false, 0}, {"2", false, 0}, {"", false, 0}, {"truex", false, 0},
    };
    const std::vector<FTypedCase> Ints = {
        {"12", true, 12}, {"-3", true, -3}, {"+4", true, 4}, {"2147483647", true, 2147483647},
        {"12abc", false, 0}, {"1.5", false, 0}, {"2147483648", false, 0}, {"", false, 0}, {"+-1", false, 0},
        {"0x10", false, 0},
    };
    const std::vector<FTypedCase> Floats = {
        {"1.5", true, 1.5}, {"-2e3", true, -2000}, {".5", true, 0.5}, {"+0.25", true, 0.25},
        {"1e39", false, 0}, {"nan", false, 0}, {"inf", false, 0}, {"1,5", false, 0}, {"5 m", false, 0},
        {"0x10", false, 0},
    };
    const std::vector<FTypedCase> Doubles = {{"1e39", true, 1e39}, {"1e400", false, 0}, {"-inf", false, 0}};

    auto Check = [](const std::vector<FTypedCase>& Cases, auto Get, auto Initial) {
        for (const FTypedCase& Case : Cases)
        {
            SCOPED_TRACE(Case.Raw);
            const FConfigFile File = Parse(std::string("[S]\nKey=") + Case.Raw + "\n");
            auto Out = Initial;
            EXPECT_EQ(Get(File, Out), Case.bValid);
            EXPECT_EQ(static_cast<double>(Out), Case.bValid ? Case.Expected : static_cast<double>(Initial));
        }
    };
    Check(Bools, [](const FConfigFile& F, bool& Out) { return F.GetBool("S", "Key", Out); }, false);
    Check(Ints, [](const FConfigFile& F, int32& Out) { return F.GetInt("S", "Key", Out); }, int32(77));
    Check(Floats, [](const FConfigFile& F, float& Out) { return F.GetFloat("S", "Key", Out); }, 77.0f);
    Check(Doubles, [](const FConfigFile& F, double& Out) { return F.GetDouble("S", "Key", Out); }, 77.0);

    int32 Missing = 5;
    EXPECT_FALSE(Parse("[S]\n").GetInt("S", "Key", Missing));
    EXPECT_EQ(Missing, 5);
}

TEST(ConfigText, ToTextWritesArraysAsPlusLinesAndRoundTrips)
{
    const FConfigFile File = Parse("; shipped values\n"
                                   "[/Script/Vorna.VNForgingSettings]\n"
                                   "+Patterns=(Name=\"Blade\",Widths=(0.03,0.035))\n"
                                   ".Patterns=(Name=\"Blade\",Widths=(0.03,0.035))\n"
                                   "+Patterns=(Name=\"Axe\")\n"
                                   "StockExtra = 2\n"
                                   "[Empty]\n"
                                   "[/Script/Vorna.VNPlayerPrefs]\n"
                                   "PlayerName=\"Ada \\\"A\\\"\"\n");
    const std::string Expected = "[/Script/Vorna.VNForgingSettings]\n"
                                 "+Patterns=(Name=\"Blade\",Widths=(0.03,0.035))\n"
                                 ".Patterns=(Name=\"Blade\",Widths=(0.03,0.035))\n"
                                 "+Patterns=(Name=\"Axe\")\n"
                                 "StockExtra=2\n"
                                 "\n"
                                 "[Empty]\n"
                                 "\n"
                                 "[/Script/Vorna.VNPlayerPrefs]\n"
                                 "PlayerName=\"Ada \\\"A\\\"\"\n";
    EXPECT_EQ(File.ToText(), Expected);
    const FConfigFile Again = Parse(File.ToText());
    EXPECT_EQ(Again.ToText(), Expected);
    EXPECT_EQ(Again.GetArray("/Script/Vorna.VNForgingSettings", "Patterns").size(), 3u);
}

TEST(ConfigText, RemovedKeysAreNotWrittenAndSetArrayReplaces)
{
    FConfigFile File = Parse("[S]\nA=1\nB=2\n+C=x\n");
    EXPECT_TRUE(File.RemoveKey("s", "a"));
    EXPECT_FALSE(File.RemoveKey("S", "A"));
    EXPECT_FALSE(File.RemoveKey("Nope", "B"));
    File.SetArray("S", "C", {"y", " z "});
    EXPECT_EQ(File.ToText(), "[S]\nB=2\n+C=y\n+C=z\n");
}

TEST(ConfigFiles, LoadAndWriteGoThroughTheDisk)
{
    FTestTempDir Temp;
    std::string Error;
    ASSERT_TRUE(FFileHelper::SaveStringToFile("[S]\nA=1\nbad line\n", Temp / "Default.ini", Error)) << Error;

    FConfigFile File;
    FLogCapture Capture;
    ASSERT_TRUE(File.LoadFile(Temp / "Default.ini"));
    EXPECT_EQ(ConfigWarnings(Capture), std::vector<std::string>{Temp / "Default.ini:3: expected Key=Value"});

    File.SetString("S", "Name", "x y");
    ASSERT_TRUE(File.Write(Temp / "Saved/Config/User.ini", Error)) << Error;
    FConfigFile Read;
    ASSERT_TRUE(Read.LoadFile(Temp / "Saved/Config/User.ini"));
    EXPECT_EQ(Read.ToText(), File.ToText());
}

TEST(ConfigFiles, MissingFilesAreQuietFoldersAndHugeFilesWarn)
{
    FTestTempDir Temp;
    FConfigFile File;
    FLogCapture Capture;
    EXPECT_FALSE(File.LoadFile(Temp / "Missing.ini"));
    EXPECT_TRUE(ConfigWarnings(Capture).empty());

    EXPECT_FALSE(File.LoadFile(Temp.Get()));
    ASSERT_EQ(ConfigWarnings(Capture).size(), 1u);
    EXPECT_NE(ConfigWarnings(Capture)[0].find(Temp.Get()), std::string::npos);

    std::string Error;
    ASSERT_TRUE(FFileHelper::SaveStringToFile(std::string(FConfigFile::MaxFileBytes + 1, ';'), Temp / "Huge.ini", Error));
    EXPECT_FALSE(File.LoadFile(Temp / "Huge.ini"));
    EXPECT_EQ(ConfigWarnings(Capture).size(), 2u);
    EXPECT_TRUE(File.IsEmpty());
}

// What stands where the game ini should be decides the one warning: nothing, something that is no
// file, or a file without a setting. None of them may pass silently.
TEST(ConfigCacheLoad, AGameIniThatIsMissingNoFileOrEmptyIsWarnedByWhatItIs)
{
    struct FCase
    {
        const char* Name;
        std::function<void(const std::string& Path)> Make;
        std::string Expected; // after the path
    };
    const std::vector<FCase> Cases = {
        {"missing", [](const std::string&) {}, ": using class defaults"},
        {"folder", [](const std::string& Path) { mkdir(Path.c_str(), 0755); }, " is a folder, not a config file"},
        {"FIFO", [](const std::string& Path) { mkfifo(Path.c_str(), 0644); }, " is a FIFO, not a config file"},
        {"empty", [](const std::string& Path) { std::string E; FFileHelper::SaveStringToFile("", Path, E); },
         " holds no settings: using class defaults"},
        {"comments only", [](const std::string& Path) { std::string E; FFileHelper::SaveStringToFile("; cut\n", Path, E); },
         " holds no settings: using class defaults"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTestTempDir Project;
        std::string Error;
        ASSERT_TRUE(FFileHelper::SaveStringToFile("[S]\nKey=1\n", Project / "Config/DefaultEngine.ini", Error));
        const std::string GameIni = Project / "Config/DefaultGame.ini";
        Case.Make(GameIni);
        FPaths::Initialize(Project.Get());
        FLogCapture Capture;
        FConfigCache::LoadAll();
        const std::vector<std::string> Warnings = ConfigWarnings(Capture);
        ASSERT_EQ(Warnings.size(), 1u);
        EXPECT_NE(Warnings[0].find(GameIni), std::string::npos) << Warnings[0];
        EXPECT_NE(Warnings[0].find(Case.Expected), std::string::npos) << Warnings[0];
        EXPECT_TRUE(FConfigCache::GameIni().IsEmpty());
    }
    FPaths::Initialize();
    VNTestProject::LoadEngineIni();
}
