// UTF-16 views of UTF-8 text: route hashes and length limits run these per text.
#include "Core/Utf16.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A 256-byte mix of ASCII, accented letters, euro signs and emoji, like a player's text.
std::string MixedText()
{
    std::string Text;
    while (Text.size() < 256)
    {
        Text += "Route north \xC3\xA9t\xC3\xA9 \xE2\x82\xAC" "5 \xF0\x9F\x98\x80 ";
    }
    return Text;
}

void BM_ToUtf16(benchmark::State& State)
{
    const std::string Text = MixedText();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VNUtf16::ToUtf16(Text));
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Text.size()));
}
BENCHMARK(BM_ToUtf16);

void BM_Utf16Length(benchmark::State& State)
{
    const std::string Text = MixedText();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VNUtf16::Utf16Length(Text));
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Text.size()));
}
BENCHMARK(BM_Utf16Length);

void BM_TruncateTicket(benchmark::State& State)
{
    const std::string Text = MixedText() + MixedText();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(VNUtf16::TruncateToUtf16Units(Text, 256));
    }
}
BENCHMARK(BM_TruncateTicket);
} // namespace
