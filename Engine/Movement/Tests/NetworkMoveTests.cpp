// Client prediction without a network: the server's checks of received moves
// (each refused or clamped, never moving the character further than its own
// rules), and the owning client's handling of acknowledgements and corrections.
#include "MovementTestWorld.h"

#include "Core/FrameStats.h"

#include <limits>

namespace
{
// Stands for the net driver's share, which delivers the moves.
const FFrameStat DeliveryStat("NetworkMoveTestsDelivery");

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// The location is the origin whatever lane the character stands in, yet such moves are expected to
// be performed, so the verdict does not hang on the claimed place agreeing.
FCharacterNetworkMove Forward(float TimeStamp, double AccelerationX = 2048.0)
{
    return {TimeStamp, FVector(AccelerationX, 0.0, 0.0), FVector(0.0, 0.0, 0.0), 0, PackMovementMode(MOVE_Walking, 0)};
}
} // namespace

TEST_F(FMovementTest, TheServerRefusesOrClampsEveryMoveItsOwnRulesDoNotAllow)
{
    struct FCase
    {
        const char* Name;
        std::vector<FCharacterNetworkMove> Moves;
        // Client time the server's clock has allowed, s.
        float Budget;
        EServerMoveVerdict LastVerdict;
        // The most client time the server may have performed, s.
        float MaxPerformedSeconds;
    };
    // Each of these starts as the good move of the first case with one field changed, so a
    // Malformed verdict can only come from that field.
    FCharacterNetworkMove NaNAcceleration = Forward(0.1f);
    NaNAcceleration.Acceleration.Y = NaN;
    FCharacterNetworkMove NaNLocation = Forward(0.1f);
    NaNLocation.Location.Z = NaN;
    FCharacterNetworkMove ReservedBit = Forward(0.1f);
    ReservedBit.CompressedFlags = FSavedMove_Character::FLAG_Reserved_1;
    // Ten seconds of client time in steps of a 60th. Against a budget of 0.25 s only about the
    // first fifteen moves can be paid for, and the rest must be turned away.
    std::vector<FCharacterNetworkMove> Flood;
    for (int32 Index = 1; Index <= 600; ++Index)
    {
        Flood.push_back(Forward(Index / 60.0f));
    }
    // The last column bounds the distance. With stamps 0.2 then 0.1 the second move is old, so
    // only the first 0.2 s count. The stamp of 1000 s is performed, but may carry the character no
    // further than 0.125 s would, although the budget is 10 s. In the future case the first move
    // uses up the whole 0.1 s and the second finds nothing left.
    const FCase Cases[] = {
        {"a good move", {Forward(0.1f)}, 0.5f, EServerMoveVerdict::Performed, 0.1f},
        {"a non-finite acceleration", {NaNAcceleration}, 0.5f, EServerMoveVerdict::Malformed, 0.0f},
        {"a non-finite location", {NaNLocation}, 0.5f, EServerMoveVerdict::Malformed, 0.0f},
        {"a non-finite time stamp", {Forward(NaN)}, 0.5f, EServerMoveVerdict::Malformed, 0.0f},
        {"an infinite time stamp", {Forward(Inf)}, 0.5f, EServerMoveVerdict::Malformed, 0.0f},
        {"a reserved flag bit", {ReservedBit}, 0.5f, EServerMoveVerdict::Malformed, 0.0f},
        {"time going backwards", {Forward(0.2f), Forward(0.1f)}, 0.5f, EServerMoveVerdict::Old, 0.2f},
        {"the same move twice", {Forward(0.1f), Forward(0.1f)}, 0.5f, EServerMoveVerdict::Old, 0.1f},
        {"a huge delta", {Forward(1000.0f)}, 10.0f, EServerMoveVerdict::Performed, 0.125f},
        {"a move from the future", {Forward(0.1f), Forward(0.2f)}, 0.1f, EServerMoveVerdict::NoTimeLeft, 0.1f},
        {"a flood of moves", Flood, 0.25f, EServerMoveVerdict::NoTimeLeft, 0.25f},
        {"a huge acceleration", {Forward(0.1f, 1.0e12)}, 0.5f, EServerMoveVerdict::Performed, 0.1f},
    };
    // Characters of earlier cases stay in the world, so each new one starts 300 further along Y,
    // out of the way of the others, and runs along X.
    double Lane = 0.0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Lane += 300.0;
        ATestCharacter* Server = SpawnCharacter(FVector(0.0, Lane, 0.0));
        UCharacterMovementComponent* Movement = Server->GetCharacterMovement();
        // It moves only by the moves it receives.
        Movement->SetComponentTickEnabled(false);
        // Set by hand, as no frame is stepped in this test; the case alone decides how much time
        // may be spent.
        Movement->GetPredictionData_Server()->TimeBudget = Case.Budget;
        const FVector Start = Server->GetActorLocation();
        // Only the verdict of the last move is kept, so in cases of several moves the earlier ones
        // just set the scene.
        EServerMoveVerdict Verdict = EServerMoveVerdict::Performed;
        for (const FCharacterNetworkMove& Move : Case.Moves)
        {
            Verdict = Movement->ServerPerformMove(Move);
        }
        EXPECT_EQ(Verdict, Case.LastVerdict);
        // Where nothing may be performed the distance bound shrinks to the 0.01 of slack, so a
        // refused move must leave the character in place.
        const FVector End = Server->GetActorLocation();
        ASSERT_TRUE(std::isfinite(End.X) && std::isfinite(End.Y) && std::isfinite(End.Z));
        // From rest at full acceleration the speed never passes the walking top speed.
        EXPECT_LE((End - Start).Size2D(), Movement->MaxWalkSpeed * Case.MaxPerformedSeconds + 0.01);
        // Matters most for the huge acceleration, which is performed rather than refused: it must
        // not turn into a speed above the walking limit.
        EXPECT_LE(Movement->Velocity.Size2D(), Movement->MaxWalkSpeed * 1.01);
    }
}

TEST_F(FMovementTest, ThePacketListIsBoundedAndTheBudgetFillsOnlyUpToItsCap)
{
    ATestCharacter* Server = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    UCharacterMovementComponent* Movement = Server->GetCharacterMovement();
    Movement->SetComponentTickEnabled(false);
    FNetworkPredictionData_Server_Character* ServerData = Movement->GetPredictionData_Server();
    // One second pays for 60 moves of a 60th, so a packet limit raised above that would need a
    // larger budget here.
    ServerData->TimeBudget = 1.0f;
    std::vector<FCharacterNetworkMove> TooMany;
    // Stamps start at 1/60, since a stamp of 0 would leave the first move no time, and the list
    // ends one move over the limit.
    for (int32 Index = 1; Index <= VNNetworkMoves::MaxMovesPerPacket + 1; ++Index)
    {
        TooMany.push_back(Forward(Index / 60.0f));
    }
    Movement->ServerMovePacked(TooMany, 0.0f);
    EXPECT_EQ(ServerData->MovesPerformed, 0) << "an over-long packet is refused whole";
    // The same stamps are sent again with one move fewer. They are all performed, which shows that
    // the refused packet did not advance the server's clock either; otherwise they would count as
    // old.
    TooMany.pop_back();
    Movement->ServerMovePacked(TooMany, 0.0f);
    EXPECT_EQ(ServerData->MovesPerformed, VNNetworkMoves::MaxMovesPerPacket);
}

// A full server's frame is broken down by share: the moves a client sent are movement work,
// not the work of the net driver's tick that hands them over.
TEST_F(FMovementTest, PerformingAClientsMovesCountsAsMovementInTheFrameStats)
{
    ATestCharacter* Server = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    UCharacterMovementComponent* Movement = Server->GetCharacterMovement();
    Movement->SetComponentTickEnabled(false);
    Movement->GetPredictionData_Server()->TimeBudget = 1.0f;
    std::vector<FCharacterNetworkMove> Moves;
    for (int32 Index = 1; Index <= VNNetworkMoves::MaxMovesPerPacket; ++Index)
    {
        Moves.push_back(Forward(Index / 60.0f));
    }
    // Started after the spawning and the building of the moves, so that their cost stays out of
    // the recording.
    FFrameStatsRecording Recording;
    {
        // The delivery share is open around the call, as it would be in the net driver's tick. The
        // moves must still be booked under their own share inside it.
        const FScopedFrameStat Delivery(DeliveryStat);
        Movement->ServerMovePacked(Moves, 0.0f);
    }
    // Asserted first, because a time measured for moves that were refused would prove nothing
    // about performed ones.
    ASSERT_EQ(Movement->GetPredictionData_Server()->MovesPerformed, VNNetworkMoves::MaxMovesPerPacket);
    EXPECT_GT(Recording.Seconds(std::string("Movement")), 0.0);
}

// Gives each test an owning client that has just run forward for 30 frames, half a second, with no
// answer from a server. All 30 moves are therefore still saved when the test body starts, and the
// tests count on that number.
class FClientAnswerTest : public FMovementTest
{
protected:
    void SetUp() override
    {
        FMovementTest::SetUp();
        World->SetNetMode(ENetMode::Client);
        Client = SpawnCharacter(FVector(0.0, 0.0, 0.0));
        Client->SetRole(ENetRole::AutonomousProxy);
        // The server's copy, a lane over: it moves only by the moves it is given.
        Server = SpawnCharacter(FVector(0.0, 1000.0, 0.0));
        Server->GetCharacterMovement()->SetComponentTickEnabled(false);
        Step(Client, 30, FVector(1.0, 0.0, 0.0));
    }

    FNetworkPredictionData_Client_Character& ClientData() const { return *Client->GetCharacterMovement()->GetPredictionData_Client(); }
    // Index 0 is the oldest move still saved, so the same index names a later move once an answer
    // has dropped some. The index is not checked.
    const FSavedMove_Character& SavedMove(size_t Index) const { return *ClientData().SavedMoves[Index]; }

    ATestCharacter* Client = nullptr;
    ATestCharacter* Server = nullptr;
};

TEST_F(FClientAnswerTest, AnAcknowledgementDropsTheMovesUpToItAndAStaleOneNothing)
{
    ASSERT_EQ(ClientData().SavedMoves.size(), 30u);
    // Index 9 is the tenth move. The stamp is copied out because the acknowledgement removes that
    // move from the list.
    const float Tenth = SavedMove(9).TimeStamp;
    Client->GetCharacterMovement()->ClientAckGoodMove(Tenth);
    ASSERT_EQ(ClientData().SavedMoves.size(), 20u);
    EXPECT_GT(SavedMove(0).TimeStamp, Tenth);
    // A twentieth of a second is three frames, so this names a move already dropped. The twenty
    // later ones must stay.
    Client->GetCharacterMovement()->ClientAckGoodMove(Tenth - 0.05f);
    EXPECT_EQ(ClientData().SavedMoves.size(), 20u);
}

TEST_F(FClientAnswerTest, ACorrectionTakesTheServersStateAndPerformsTheLaterMovesAgain)
{
    const FVector PredictedEnd = Client->GetActorLocation();
    // A copy, not a reference: the correction drops this move from the list, and its values are
    // needed again for the stale correction below.
    const FSavedMove_Character Corrected = SavedMove(9);
    // The server had the character half a metre to the side after the tenth move.
    const FVector Offset(0.0, 50.0, 0.0);
    UCharacterMovementComponent* Movement = Client->GetCharacterMovement();
    Movement->ClientAdjustPosition(Corrected.TimeStamp, Corrected.SavedLocation + Offset, Corrected.SavedVelocity,
                                   Corrected.EndPackedMovementMode);
    EXPECT_EQ(ClientData().CorrectionsReceived, 1);
    // The corrected move and the nine before it are gone; the twenty after it stay saved, as the
    // server has not answered them yet.
    ASSERT_EQ(ClientData().SavedMoves.size(), 20u);
    // On a flat floor the later moves carry the same way from the shifted start.
    EXPECT_TRUE(Client->GetActorLocation().Equals(PredictedEnd + Offset, 1e-3));
    // The replay also rewrites the stored end of the last move. Left at the old prediction, it
    // would still describe a place the client is no longer at.
    EXPECT_TRUE(ClientData().SavedMoves.back()->SavedLocation.Equals(PredictedEnd + Offset, 1e-3));

    const FVector AfterFirst = Client->GetActorLocation();
    // The stamp equals that of the correction just taken. The origin and zero velocity are far
    // from the current state, so the client would visibly jump if this were accepted.
    Movement->ClientAdjustPosition(Corrected.TimeStamp, FVector(0.0, 0.0, 0.0), FVector(0.0, 0.0, 0.0), Corrected.EndPackedMovementMode);
    EXPECT_EQ(Client->GetActorLocation(), AfterFirst) << "a correction older than the last answer is stale";
    const double Inf = std::numeric_limits<double>::infinity();
    // After the first correction index 5 is the sixteenth move made, newer than the last answer.
    // Staleness cannot be the reason for ignoring this one, which leaves the infinite number.
    Movement->ClientAdjustPosition(SavedMove(5).TimeStamp, FVector(Inf, 0.0, 0.0), FVector(0.0, 0.0, 0.0), Corrected.EndPackedMovementMode);
    EXPECT_EQ(Client->GetActorLocation(), AfterFirst) << "a correction with non-finite numbers is ignored";
}

TEST_F(FClientAnswerTest, TheClientsMoveDeltaIsTheOneTheServerTakesFromTheTimeStamps)
{
    // The first move is measured from time zero, as the server's copy has performed nothing yet.
    float Previous = 0.0f;
    for (const FSavedMovePtr& Move : ClientData().SavedMoves)
    {
        // Compared exactly, not within a tolerance: the server gets only the stamps, and a delta
        // differing in its last bit would let the two simulations drift apart.
        EXPECT_EQ(Move->DeltaTime, Move->TimeStamp - Previous);
        Previous = Move->TimeStamp;
    }
    // More than the half second of moves, so that none is clamped.
    Server->GetCharacterMovement()->GetPredictionData_Server()->TimeBudget = 1.0f;
    for (const FSavedMovePtr& Move : ClientData().SavedMoves)
    {
        FCharacterNetworkMove Sent{Move->TimeStamp, Move->Acceleration, Move->SavedLocation, Move->GetCompressedFlags(),
                                   Move->EndPackedMovementMode};
        ASSERT_EQ(Server->GetCharacterMovement()->ServerPerformMove(Sent), EServerMoveVerdict::Performed);
    }
    // The server's copy started 1000 along Y, so that lane is taken off before the two places are
    // compared.
    EXPECT_TRUE((Server->GetActorLocation() - FVector(0.0, 1000.0, 0.0)).Equals(Client->GetActorLocation(), 1e-6));
}

TEST(NetworkMoveWire, MovesTravelInTenthsAndTheViewInStepsOfATurn)
{
    struct FCase
    {
        const char* Name;
        FCharacterNetworkMove Sent;
        FCharacterNetworkMove Read;
    };
    // Accelerations and locations travel as whole tenths: 2047.96 becomes 20480 tenths and reads
    // back as 2048.0, while -0.04 rounds to 0 and 0.051 up to 0.1. Numbers that are not finite
    // read back as 0. Larger ones stop at 214748364.7, which is 2147483647 tenths, the top of a
    // signed 32-bit integer. Angles wrap, so 370 comes back as 10 and -190 as 170.
    const FCase Cases[] = {
        {"tenths", {0.25f, FVector(2047.96, -0.04, 0.051), FVector(-123456.78, 0.04, 95.15), 0x13, 1, FRotator(-10.0, 90.0, 0.0)},
         {0.25f, FVector(2048.0, 0.0, 0.1), FVector(-123456.8, 0.0, 95.2), 0x13, 1, FRotator(-10.0, 90.0, 0.0)}},
        {"non-finite numbers", {1.0f, FVector(NaN, Inf, -Inf), FVector(NaN, 0.0, 0.0), 0, 1, FRotator(NaN, Inf, 0.0)},
         {1.0f, FVector(0.0, 0.0, 0.0), FVector(0.0, 0.0, 0.0), 0, 1, FRotator(0.0, 0.0, 0.0)}},
        {"beyond what the wire holds", {1.0f, FVector(1.0e12, -1.0e12, 0.0), FVector(1.0e10, 0.0, 0.0), 0, 1, FRotator(0.0, 0.0, 0.0)},
         {1.0f, FVector(214748364.7, -214748364.7, 0.0), FVector(214748364.7, 0.0, 0.0), 0, 1, FRotator(0.0, 0.0, 0.0)}},
        {"angles of more than a turn", {1.0f, FVector(0.0, 0.0, 0.0), FVector(0.0, 0.0, 0.0), 0, 1, FRotator(370.0, -190.0, 720.0)},
         {1.0f, FVector(0.0, 0.0, 0.0), FVector(0.0, 0.0, 0.0), 0, 1, FRotator(10.0, 170.0, 0.0)}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FCharacterNetworkMove Read = VNNetworkMoves::Dequantize(VNNetworkMoves::Quantize(Case.Sent));
        EXPECT_EQ(Read.TimeStamp, Case.Read.TimeStamp);
        EXPECT_TRUE(Read.Acceleration.Equals(Case.Read.Acceleration, 1e-6)) << Read.Acceleration.ToString();
        EXPECT_TRUE(Read.Location.Equals(Case.Read.Location, 1e-6)) << Read.Location.ToString();
        EXPECT_EQ(Read.CompressedFlags, Case.Read.CompressedFlags);
        EXPECT_EQ(Read.EndPackedMovementMode, Case.Read.EndPackedMovementMode);
        // Both sides are normalised first, so that -10 and 350 degrees count as the same view. The
        // tolerance leaves room for the step the angle is rounded to.
        EXPECT_TRUE(Read.ControlRotation.GetNormalized().Equals(Case.Read.ControlRotation.GetNormalized(), 0.01))
            << Read.ControlRotation.ToString();
    }
}

TEST(NetworkMoveWire, TheClientsRoundedAccelerationIsExactlyWhatTheServerReadsBack)
{
    // The values include ones that lie halfway between two tenths, such as 1448.15 and 0.05, in
    // both signs.
    for (const FVector& Acceleration : {FVector(1448.15, -1448.15, 0.0), FVector(0.33333, 2047.77777, 0.0), FVector(-0.05, 0.05, 0.0)})
    {
        const FVector Rounded = VNNetworkMoves::RoundAcceleration(Acceleration);
        const FCharacterNetworkMove Sent{0.5f, Rounded, FVector(0.0, 0.0, 0.0), 0, 1};
        // Exact equality is the point: a client that moves with the rounded value must use the
        // very number the server will read, or their paths part a little with each move.
        EXPECT_EQ(VNNetworkMoves::Dequantize(VNNetworkMoves::Quantize(Sent)).Acceleration, Rounded) << Acceleration.ToString();
        // Rounding to the nearest tenth shifts a component by at most 0.05; the extra 1e-9 covers
        // the halfway values.
        EXPECT_TRUE(Rounded.Equals(Acceleration, 0.05 + 1e-9));
    }
}

// An owning client that makes moves twice as often as it may send them, and the server's copy a
// lane over, which moves only by the moves it is given.
class FCombinedMoveTest : public FMovementTest
{
protected:
    static constexpr float FastFrame = 1.0f / 120.0f;

    void SetUp() override
    {
        FMovementTest::SetUp();
        World->SetNetMode(ENetMode::Client);
        Client = SpawnCharacter(FVector(0.0, 0.0, 0.0));
        Client->SetRole(ENetRole::AutonomousProxy);
        Server = SpawnCharacter(FVector(0.0, 1000.0, 0.0));
        Server->GetCharacterMovement()->SetComponentTickEnabled(false);
    }

    FNetworkPredictionData_Client_Character& ClientData() const { return *Client->GetCharacterMovement()->GetPredictionData_Client(); }

    // The input is added again before each tick, and each tick counts as one move made. A test
    // that ticks the world in another way would upset the comparison with MovesMade.
    void StepFast(int32 Frames, const FVector& Input)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Client->AddMovementInput(Input);
            World->Tick(FastFrame);
            ++MovesMade;
        }
    }

    ATestCharacter* Client = nullptr;
    ATestCharacter* Server = nullptr;
    int32 MovesMade = 0;
};

TEST_F(FCombinedMoveTest, MovesWaitingToBeSentAreCombinedAndTheServerEndsWhereTheClientDoes)
{
    const FVector ServerStart = Server->GetActorLocation();
    const FVector ClientStart = Client->GetActorLocation();
    // Running, turning and braking to a stop make 140 moves, or about 1.17 s, so moves are
    // combined under steady input, at changes of input and without any.
    StepFast(60, FVector(1.0, 0.0, 0.0));
    StepFast(40, FVector(0.6, 0.8, 0.0));
    StepFast(40, FVector(0.0, 0.0, 0.0));
    EXPECT_GE(ClientData().MovesCombined, MovesMade / 3) << "about every other move waits for the next packet";
    // No answer has dropped anything, so a move made is either still in the list or was merged
    // into one that is. A move lost or counted twice would break the sum.
    EXPECT_EQ(static_cast<int32>(ClientData().SavedMoves.size()) + ClientData().MovesCombined, MovesMade);

    // Two seconds are more than the 1.17 s of moves, so none is turned away for lack of time.
    Server->GetCharacterMovement()->GetPredictionData_Server()->TimeBudget = 2.0f;
    for (const FSavedMovePtr& Move : ClientData().SavedMoves)
    {
        const FCharacterNetworkMove Sent{Move->TimeStamp, Move->Acceleration, Move->SavedLocation, Move->GetCompressedFlags(),
                                         Move->EndPackedMovementMode, Move->ControlRotation};
        // Sent through the wire format, so the server works with rounded numbers and the client
        // must have predicted with the same ones.
        ASSERT_EQ(Server->GetCharacterMovement()->ServerPerformMove(VNNetworkMoves::Dequantize(VNNetworkMoves::Quantize(Sent))),
                  EServerMoveVerdict::Performed);
        // Checked after each move rather than once at the end, so a failure shows at the first
        // move where the two part. Each place is taken relative to its own start, which cancels
        // the lane.
        EXPECT_TRUE((Server->GetActorLocation() - ServerStart).Equals(Move->SavedLocation - ClientStart, 1e-6));
    }
    // Guards against a hollow pass in which neither character moved.
    EXPECT_GT((Client->GetActorLocation() - ClientStart).Size(), 300.0);
}

TEST_F(FCombinedMoveTest, AMoveWithAJumpPressIsNeverCombined)
{
    // An ordinary move comes first, so that the jump has an earlier one it could be merged with.
    StepFast(1, FVector(1.0, 0.0, 0.0));
    const int32 Before = ClientData().MovesCombined;
    Client->Jump();
    StepFast(1, FVector(1.0, 0.0, 0.0));
    // The press must be on the newest saved move, and the count of combined moves must not have
    // grown; merged into its neighbour, the jump would start at another moment.
    EXPECT_TRUE(ClientData().SavedMoves.back()->bPressedJump);
    EXPECT_EQ(ClientData().MovesCombined, Before);
}
