// The player movement's saved moves on their own: the held inputs survive the
// compressed flags, and the rules that keep moves apart when they are sent.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/VNSavedMove.h"

namespace
{
// The baseline for the combining cases: walking from start to end, steady acceleration, no input
// held. Two of these combine, so when a case changes one field and the answer turns to false, that
// field alone is the reason.
std::shared_ptr<FVNSavedMove> PlainMove()
{
    auto Move = std::make_shared<FVNSavedMove>();
    // Two such moves last about 0.033 s together, far under the 0.125 s limit used below, so
    // length decides nothing unless a case sets it.
    Move->DeltaTime = 1.0f / 60.0f;
    Move->Acceleration = FVector(1000.0, 0.0, 0.0);
    Move->StartPackedMovementMode = PackMovementMode(MOVE_Walking, 0);
    Move->EndPackedMovementMode = PackMovementMode(MOVE_Walking, 0);
    return Move;
}
} // namespace

TEST_F(FCharacterTest, TheHeldInputsTravelInTheCompressedFlags)
{
    AVNCharacter* Character = SpawnCharacter();
    struct FCase
    {
        bool bSprint;
        bool bJumpHeld;
        bool bRoll;
    };
    // Each input is set in some rows and clear in others. The first row must give 0x10 and 0x40
    // but not 0x20, the last row all three bits.
    const FCase Cases[] = {{true, false, true}, {false, true, false}, {false, false, false}, {true, true, true}};
    for (const FCase& Case : Cases)
    {
        FVNSavedMove Move;
        Move.Input.bSprintHeld = Case.bSprint;
        Move.Input.bJumpHeld = Case.bJumpHeld;
        Move.Input.bRollRequested = Case.bRoll;
        const uint8 Flags = Move.GetCompressedFlags();
        EXPECT_EQ((Flags & 0x10) != 0, Case.bSprint);
        EXPECT_EQ((Flags & 0x20) != 0, Case.bJumpHeld);
        EXPECT_EQ((Flags & 0x40) != 0, Case.bRoll);
        EXPECT_EQ(Flags & 0x80, 0) << "the last bit stays clear";
        // The opposite first, so that every field must really be written.
        Movement(Character)->SetSprintHeld(!Case.bSprint);
        Movement(Character)->SetJumpHeld(!Case.bJumpHeld);
        Movement(Character)->SetRollRequested(!Case.bRoll);
        Movement(Character)->UpdateFromCompressedFlags(Flags);
        EXPECT_EQ(Movement(Character)->GetMoveInput().bSprintHeld, Case.bSprint);
        EXPECT_EQ(Movement(Character)->GetMoveInput().bJumpHeld, Case.bJumpHeld);
        EXPECT_EQ(Movement(Character)->GetMoveInput().bRollRequested, Case.bRoll);
    }
    // The mask names the bits that no input uses. It has to include 0x80, which the loop above
    // shows a packed move leaves clear.
    EXPECT_NE(Movement(Character)->UnusedCompressedFlags & 0x80, 0) << "a move carrying the last bit is refused by the server";
}

// Combining replaces two moves with one longer one, so it must be refused when an input, a timed
// action or a mode differs between them or is still running. Each case starts from a pair that
// combines and breaks one condition, on the older or the newer move.
TEST(SavedMoveRules, MovesCombineOnlyWhenNothingBetweenThemMatters)
{
    struct FCase
    {
        const char* Name;
        std::function<void(FVNSavedMove& Older, FVNSavedMove& Newer)> Change;
        bool bCombines;
    };
    const FCase Cases[] = {
        {"two plain moves", [](FVNSavedMove&, FVNSavedMove&) {}, true},
        {"sprint pressed between them", [](FVNSavedMove&, FVNSavedMove& Newer) { Newer.Input.bSprintHeld = true; }, false},
        {"jump let go between them", [](FVNSavedMove& Older, FVNSavedMove&) { Older.Input.bJumpHeld = true; }, false},
        {"a roll asked for in the older", [](FVNSavedMove& Older, FVNSavedMove&) { Older.Input.bRollRequested = true; }, false},
        {"a roll asked for in the newer", [](FVNSavedMove&, FVNSavedMove& Newer) { Newer.Input.bRollRequested = true; }, false},
        {"the older starts in a roll", [](FVNSavedMove& Older, FVNSavedMove&) { Older.StartState.RollTimeLeft = 0.2f; }, false},
        {"the older starts in a slide", [](FVNSavedMove& Older, FVNSavedMove&) { Older.StartState.SlideTimeLeft = 0.2f; }, false},
        {"the older starts in a mantle", [](FVNSavedMove& Older, FVNSavedMove&) { Older.StartState.MantleDuration = 0.3f; }, false},
        {"they end in different modes",
         [](FVNSavedMove&, FVNSavedMove& Newer) { Newer.EndPackedMovementMode = PackMovementMode(MOVE_Falling, 0); }, false},
        {"the jump stops rising between them", [](FVNSavedMove& Older, FVNSavedMove&) { Older.EndState.bJumpRising = true; }, false},
        {"a live jump buffer", [](FVNSavedMove&, FVNSavedMove& Newer) { Newer.EndState.JumpBufferLeft = 0.1f; }, false},
        {"together longer than the limit", [](FVNSavedMove& Older, FVNSavedMove&) { Older.DeltaTime = 0.12f; }, false},
    };
    for (const FCase& Case : Cases)
    {
        // A new pair for each case keeps one case's change out of the next.
        std::shared_ptr<FVNSavedMove> Older = PlainMove();
        std::shared_ptr<FVNSavedMove> Newer = PlainMove();
        Case.Change(*Older, *Newer);
        // No character is passed, so the answer rests on the two moves and the limit. In the last
        // case 0.12 + 0.0167 = 0.1367 s is over 0.125 s and is refused.
        EXPECT_EQ(Older->CanCombineWith(Newer, nullptr, 0.125f), Case.bCombines) << Case.Name;
    }
}
