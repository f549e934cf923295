// Determinism across processes: the test program is started twice to print a digest
// of the parts of 100 corridors, and the two digests must match. The printing case is
// disabled so that it runs only when asked for by name.
#include "PathwayTestSupport.h"

#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// Marks the one line the parent looks for among the test program's other output.
constexpr const char* DigestMark = "PATHWAY-DIGEST ";

// Takes the running hash as a parameter, so the texts of all corridors chain into one value that
// depends on their order. The cast to uint8 keeps a signed char from spreading its sign over the
// upper bits.
uint64 Fnv1a(const std::string& Text, uint64 Hash)
{
    for (const char Byte : Text)
    {
        Hash = (Hash ^ static_cast<uint8>(Byte)) * 1099511628211ull;
    }
    return Hash;
}

TEST(PathwayDigest, DISABLED_PrintsTheDigestOfAHundredCorridors)
{
    Vorna::PathwayTest::FPinnedSettings Pinned;
    UWorld* World = UWorld::CreateWorld("PathwayDigest", ENetMode::DedicatedServer, nullptr);
    World->BeginPlay();
    AVNPathway* Pathway = World->SpawnActor<AVNPathway>(FTransform(FVector(0, 0, 0)));
    uint64 Hash = 14695981039346656037ull;
    for (int32 Seed = 1; Seed <= 100; ++Seed)
    {
        FVNCorridorRequest Request;
        Request.Seed = Seed * 104729;
        Request.TripDistance = static_cast<float>(Seed * 30);
        // Seed 7 gives a length of 80000 and a third argument of 4. The same actor is rebuilt each
        // time, so anything left over from the previous corridor would show in the digest too.
        Pathway->BuildCorridor(static_cast<float>(Seed % 10 + 1) * 10000.0f, 1 + Seed % 4, Request);
        Hash = Fnv1a(Vorna::PathwayTest::DescribeParts(*Pathway), Hash);
        World->Tick(0.0f);
    }
    World->DestroyWorld();
    std::printf("%s%016llx\n", DigestMark, static_cast<unsigned long long>(Hash));
}

std::string DigestFromAnotherProcess()
{
    char Self[4096] = {};
    // readlink adds no terminating zero; the spare byte of the zeroed buffer provides it.
    const ssize_t Length = readlink("/proc/self/exe", Self, sizeof(Self) - 1);
    if (Length <= 0)
    {
        return std::string();
    }
    const std::string Command = std::string(Self) +
        " --gtest_also_run_disabled_tests --gtest_filter=PathwayDigest.DISABLED_PrintsTheDigestOfAHundredCorridors 2>/dev/null";
    FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
    {
        return std::string();
    }
    std::string Digest;
    char Line[1024];
    while (std::fgets(Line, sizeof(Line), Pipe))
    {
        const std::string Text(Line);
        if (Text.rfind(DigestMark, 0) == 0)
        {
            // The line end stays in the digest, which is why 17 characters are expected.
            Digest = Text.substr(std::string(DigestMark).size());
        }
    }
    pclose(Pipe);
    return Digest;
}

TEST(PathwayDigest, TwoProcessesBuildTheSameHundredCorridors)
{
    const std::string First = DigestFromAnotherProcess();
    const std::string Second = DigestFromAnotherProcess();
    // Two failed runs would both return an empty string and compare equal, so the length is
    // checked first.
    ASSERT_EQ(First.size(), 17u) << "16 hex digits and a line end: '" << First << "'";
    EXPECT_EQ(First, Second);
}
} // namespace
