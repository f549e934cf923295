// The per-address allowance of connect requests on a listening ENet host: a
// burst, then a trickle, addresses apart; a table that stays bounded and never
// turns a newcomer away; and which datagrams count as connect requests (a real
// ENet client's first datagram among them).
#include "EnetConnectLimiter.h"

#include "EnetConnectRequest.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32 Attacker = 0x0100007F;
constexpr uint32 Neighbour = 0x0200007F;

// Every request carries the same Now, so nothing refills within the loop: the result is the number
// of whole tokens the address had at that moment, provided Requests exceeds it. It also spends
// them, so later calls on the same Limiter depend on earlier ones.
int32 AllowedOf(FEnetConnectLimiter& Limiter, uint32 Address, int32 Requests, double Now)
{
    int32 Allowed = 0;
    for (int32 Request = 0; Request < Requests; ++Request)
    {
        Allowed += Limiter.Allow(Address, Now) ? 1 : 0;
    }
    return Allowed;
}
} // namespace

TEST(EnetConnectLimiter, AnAddressGetsItsBurstThenATrickleAndOthersKeepTheirOwn)
{
    FEnetConnectLimiter Limiter;
    const int32 Burst = static_cast<int32>(FEnetConnectLimiter::Burst);
    // 128 has to stay above Burst, or the loop would run out before the allowance does.
    EXPECT_EQ(AllowedOf(Limiter, Attacker, 128, 10.0), Burst);
    EXPECT_EQ(AllowedOf(Limiter, Neighbour, 1, 10.0), 1);
    EXPECT_EQ(AllowedOf(Limiter, Attacker, 128, 10.4), 0) << "0.4 s earn less than one request";
    // At 2 requests a second, the refused calls at 10.4 must leave the 0.8 token earned by then in
    // place: with the 1.2 earned since, it makes 2. Dropping it on refusal would leave 1.
    EXPECT_EQ(AllowedOf(Limiter, Attacker, 128, 11.0), 2) << "a second earns PerSecond requests";
    EXPECT_EQ(AllowedOf(Limiter, Attacker, 128, 100.0), Burst) << "a long pause earns no more than a burst";
    EXPECT_EQ(AllowedOf(Limiter, Attacker, 128, 50.0), 0) << "a clock that steps back earns nothing";
}

TEST(EnetConnectLimiter, AFullTableForgetsWholeAllowancesAndNeverTurnsANewcomerAway)
{
    FEnetConnectLimiter Limiter;
    for (uint32 Address = 0; Address < FEnetConnectLimiter::MaxAddresses; ++Address)
    {
        ASSERT_TRUE(Limiter.Allow(Address, 0.0));
    }
    // After 0.1 s each entry has regained only 0.2 of its spent token, so none is whole and none
    // can be forgotten.
    EXPECT_TRUE(Limiter.Allow(Attacker, 0.1)) << "no room to track it, so it goes unchecked";
    EXPECT_TRUE(Limiter.Allow(Attacker, 0.1));
    EXPECT_EQ(Limiter.NumTracked(), FEnetConnectLimiter::MaxAddresses);

    // One request costs a token that refills in 1 / PerSecond seconds: then every entry is whole.
    const double Whole = 1.0 / FEnetConnectLimiter::PerSecond;
    EXPECT_TRUE(Limiter.Allow(Attacker, Whole));
    EXPECT_EQ(Limiter.NumTracked(), 1u);
}

TEST(EnetConnectLimiter, OnlyAHeaderForNoPeerFollowedByAConnectCommandIsAConnectRequest)
{
    const std::vector<uint8> Real = CaptureEnetConnectRequest();
    ASSERT_FALSE(Real.empty()) << "no connect request caught from a real ENet client";
    std::vector<uint8> Compressed = Real;
    // ENet keeps flags in the top bits of the big-endian peer field; 0x40 here marks a compressed
    // body.
    Compressed[0] |= 0x40;
    std::vector<uint8> ToPeerZero = Real;
    // Clears the 12-bit peer id, 0xFFF for no peer, and keeps the flags above it.
    ToPeerZero[0] &= 0xF0;
    ToPeerZero[1] = 0x00;
    std::vector<uint8> Acknowledge = Real;
    // The command byte follows the peer field (2 bytes), the sent time (2) and the check (4),
    // hence offset 8. Without a sent time it sits at 6.
    Acknowledge[8] = 0x01;
    struct FCase
    {
        const char* What;
        std::vector<uint8> Datagram;
        bool bConnect;
    };
    const FCase Cases[] = {
        {"a real ENet client's first datagram", Real, true},
        {"without a sent time, the command follows the peer field and the check",
         {0x0F, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x82, 0xFF}, true},
        {"empty", {}, false},
        {"one byte", {0x0F}, false},
        {"a header and no command", {0x8F, 0xFF, 0x12, 0x34}, false},
        {"a header, the check and no command", {0x8F, 0xFF, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04}, false},
        {"a connect command where an unchecked datagram has it", {0x0F, 0xFF, 0x82, 0xFF}, false},
        {"a compressed body", Compressed, false},
        {"addressed to peer 0", ToPeerZero, false},
        {"an acknowledgement for no peer", Acknowledge, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FEnetConnectLimiter::IsConnectRequest(Case.Datagram), Case.bConnect) << Case.What;
    }
}
