// Ini parsing: a game settings file of about 400 keys in nine sections with
// struct-text arrays, the reads the settings layer makes from it, and the
// worst layer a hostile file can hold (every line churning a full array).
#include "Core/ConfigFile.h"
#include "Core/Format.h"

#include <benchmark/benchmark.h>

namespace
{
const char* const SectionNames[] = {
    "VNPlayerSettings", "VNGatewaySettings",    "VNPathwaySettings",  "VNCreatureSettings",  "VNDropSettings",
    "VNForgingSettings", "VNOnlineSettings",    "VNGenerationSettings", "VNTestCourseSettings",
};

std::string ArrayLines(int Section)
{
    std::string Text;
    for (int I = 0; I < 5; ++I)
    {
        switch (Section % 3)
        {
        case 0:
            Text += VNPrintf("+Kinds=(Name=\"Kind%d\",Attack=Melee,Health=%d,Colour=(R=0.8,G=0.2,B=0.%d,A=1),"
                             "ModelOffset=(X=0,Y=0,Z=-90),ModelScale=1.25)\n",
                             I, 40 + I * 10, I);
            break;
        case 1:
            Text += VNPrintf("+Recipes=(Name=\"Run%d\",Weight=%d,Modules=((Module=Flat,Weight=2),(Module=Gap,Weight=1),"
                             "(Module=Ramp,Weight=3)),Tint=(R=0.06,G=0.05,B=0.09,A=1),bChaseWave=False)\n",
                             I, I + 1);
            break;
        default:
            Text += VNPrintf("+Patterns=(Name=\"Pattern%d\",Widths=(0.03,0.035,0.04),StockExtra=%d)\n", I, I);
        }
    }
    return Text;
}

// 9 sections x (39 scalar keys + 5 array entries) = 396 keys.
std::string GameIni()
{
    std::string Text = "; Game settings\n";
    for (int Section = 0; Section < 9; ++Section)
    {
        Text += VNPrintf("\n[/Script/Vorna.%s]\n", SectionNames[Section]);
        for (int Key = 0; Key < 39; ++Key)
        {
            switch (Key % 4)
            {
            case 0:
                Text += VNPrintf("FloatValue%d=%d.%03d\n", Key, Key, Key * 7);
                break;
            case 1:
                Text += VNPrintf("CountValue%d=%d\n", Key, Key * 13);
                break;
            case 2:
                Text += VNPrintf("bSwitch%d=%s\n", Key, Key % 3 ? "True" : "False");
                break;
            default:
                Text += VNPrintf("AssetPath%d=/Game/Vorna/Meshes/SM_Piece%d.SM_Piece%d\n", Key, Key, Key);
            }
        }
        Text += ArrayLines(Section);
    }
    return Text;
}

void ReportPerParse(benchmark::State& State, size_t Bytes)
{
    State.SetItemsProcessed(State.iterations());
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
    // Seconds per parse, printed with an SI prefix ("250u" is 250 microseconds).
    State.counters["per_parse"] = benchmark::Counter(static_cast<double>(State.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParseGameIni(benchmark::State& State)
{
    const std::string Text = GameIni();
    for (auto _ : State)
    {
        FConfigFile File;
        File.ParseText(Text, "DefaultGame.ini");
        benchmark::DoNotOptimize(File);
    }
    ReportPerParse(State, Text.size());
}
BENCHMARK(BM_ParseGameIni)->Unit(benchmark::kMicrosecond);

// Every scalar read typed and every array read raw, as loading the settings objects does.
void BM_ReadEveryGameIniKey(benchmark::State& State)
{
    FConfigFile File;
    File.ParseText(GameIni(), "DefaultGame.ini");
    for (auto _ : State)
    {
        for (const char* Name : SectionNames)
        {
            const std::string Section = std::string("/Script/Vorna.") + Name;
            for (const FConfigEntry& Entry : File.FindSection(Section)->GetEntries())
            {
                float Float = 0;
                int32 Int = 0;
                bool Bool = false;
                std::string Text;
                benchmark::DoNotOptimize(File.GetFloat(Section, Entry.Key, Float) ||
                                         File.GetInt(Section, Entry.Key, Int) ||
                                         File.GetBool(Section, Entry.Key, Bool) ||
                                         File.GetString(Section, Entry.Key, Text));
            }
            benchmark::DoNotOptimize(File.GetArray(Section, "Kinds"));
        }
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_ReadEveryGameIniKey)->Unit(benchmark::kMicrosecond);

void BM_GameIniToText(benchmark::State& State)
{
    FConfigFile File;
    File.ParseText(GameIni(), "DefaultGame.ini");
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(File.ToText());
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_GameIniToText)->Unit(benchmark::kMicrosecond);

// The largest file accepted, filling one array to its limit and then removing and
// re-adding its first value on every line: the slowest any single layer can be.
void BM_ParseWorstCaseArrayChurn(benchmark::State& State)
{
    std::string Text = "[S]\n";
    for (size_t I = 0; I < FConfigFile::MaxValuesPerKey; ++I)
    {
        Text += VNPrintf(".K=%zu\n", I);
    }
    while (Text.size() + 16 < FConfigFile::MaxFileBytes)
    {
        Text += "-K=0\n.K=0\n";
    }
    for (auto _ : State)
    {
        FConfigFile File;
        File.ParseText(Text, "Hostile.ini");
        benchmark::DoNotOptimize(File);
    }
    ReportPerParse(State, Text.size());
}
BENCHMARK(BM_ParseWorstCaseArrayChurn)->Unit(benchmark::kMillisecond);
} // namespace
