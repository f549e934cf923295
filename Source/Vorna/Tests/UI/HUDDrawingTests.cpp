// The heads-up display's rows for given states of the player, read back from
// the recording canvas: which rows show, their texts, places and colours; and
// the wall warning's beep through the recording audio output.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Characters/VNCharacterView.h"
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNTravellerComponent.h"
#include "Vorna/UI/VNBeep.h"
#include "Vorna/UI/VNHUD.h"

#include "UI/RecordingCanvas.h"

#include "Framework/GameStateBase.h"
#include "Framework/PlayerController.h"

#include "Audio/RecordingAudioOutput.h"

#include "Core/Clock.h"
#include "Core/Format.h"

#include <cmath>
#include <functional>
#include <tuple>

namespace
{
// The expected places below are worked out from this size: the centre is at 640, 360, and a row at
// H - 60 lies at 660. Two tests call SetSize and then count in their own sizes.
constexpr float W = 1280.0f;
constexpr float H = 720.0f;
// Texts() tells a shadow from its text by this exact colour, so a text drawn in the same colour
// would be left out as well.
const FLinearColor Shadow(0.0f, 0.0f, 0.0f, 0.8f);

// Holds one player who possesses one character and owns one HUD. A test writes state straight into
// the components, the settings or the view, calls Draw, and then looks up what landed on the
// canvas by text or by corner.
class FHUDDrawingTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        // Distances in the world are in units of 1/100 m, so a gateway placed at x = 100 is 1 m
        // from the origin and well within this range of 3 m.
        GetMutableDefault<UVNGatewaySettings>()->InteractRange = 3.0f;
        // With discovery off, a gateway that a test has just placed counts as a destination
        // without having been found first.
        GetMutableDefault<UVNGatewaySettings>()->bDiscovery = false;
        Player = World->SpawnActor<APlayerController>();
        Character = SpawnCharacter();
        Player->Possess(Character);
        FActorSpawnParameters Params;
        // The owner is passed with the spawn, so the HUD has its player from the moment it exists.
        Params.Owner = Player;
        HUD = World->SpawnActor<AVNHUD>(FTransform::Identity, Params);
        Player->SetHUD(HUD);
    }

    // Gives write access to the travel state that the HUD reads. Tests set the fields directly, so
    // no trip has to be run to show one, and a field keeps its value over later draws until it is
    // written again.
    FVNTravelView& View() { return Character->TravelComp->Shown.Edit(); }
    // Clearing first makes each look-up see one frame only, so a row that has gone can be tested
    // by its absence. Pointers from Text or RectAt belong to the frame they were taken from and
    // must be fetched again after the next Draw.
    void Draw()
    {
        Canvas.Clear();
        HUD->PostRender(Canvas);
    }

    // Texts as drawn in their colour (their shadows left out), in drawing order.
    std::vector<const FCanvasItem*> Texts(std::string_view Fragment = "") const
    {
        std::vector<const FCanvasItem*> Found;
        for (const FCanvasItem* Item : Canvas.FindTexts(Fragment))
        {
            if (!(Item->Color == Shadow))
            {
                Found.push_back(Item);
            }
        }
        return Found;
    }
    // Gives the first match in drawing order, or null when no row holds the fragment. Where two
    // rows share a fragment, the one drawn earlier wins.
    const FCanvasItem* Text(std::string_view Fragment) const
    {
        const auto Found = Texts(Fragment);
        return Found.empty() ? nullptr : Found.front();
    }
    // Stands in for a direct read of Text()->Text: a missing row gives "(none)", so the comparison
    // fails with a readable message instead of following a null pointer.
    std::string TextOr(std::string_view Fragment) const
    {
        const FCanvasItem* Item = Text(Fragment);
        return Item ? Item->Text : std::string("(none)");
    }
    // The rectangle drawn with its top-left corner at X, Y (the last one when there are several).
    const FCanvasItem* RectAt(float X, float Y) const
    {
        const FCanvasItem* Found = nullptr;
        for (const FCanvasItem& Item : Canvas.GetItems())
        {
            // Places are matched within 0.01 because some are products of fractions, such as 0.42
            // * 720 + 62 = 364.4, which floats hold only nearly.
            if (Item.Kind == ECanvasItemKind::Rect && std::abs(Item.X - X) < 0.01f && std::abs(Item.Y - Y) < 0.01f)
            {
                Found = &Item;
            }
        }
        return Found;
    }
    // The two strokes are known by their corners, at 639, 352 and at 632, 359. Both must be there;
    // their sizes and colours are not looked at.
    bool HasCrosshair() const { return RectAt(W / 2 - 1, H / 2 - 8) && RectAt(W / 2 - 8, H / 2 - 1); }
    // Uses the width that the canvas recorded, so a centred row can be checked without knowing how
    // wide its text came out.
    static float Centre(const FCanvasItem& Item) { return Item.X + Item.Width / 2; }

    // The gateway belongs to World, and a test that needs it gone destroys it there. The name is
    // set after the spawn, which is early enough because the HUD reads it when it draws.
    AVNGateway* AddGateway(const FVector& Where, const char* Name)
    {
        AVNGateway* Gateway = World->SpawnActor<AVNGateway>(FTransform(Where));
        Gateway->GatewayName = Name;
        return Gateway;
    }

    FRecordingCanvas Canvas{W, H};
    // These three point to actors of World. SetUp fills them anew, which the overlap test relies
    // on when it restarts the fixture between scenes.
    APlayerController* Player = nullptr;
    AVNCharacter* Character = nullptr;
    AVNHUD* HUD = nullptr;
};
} // namespace

// The four cases run on one fixture, so each sets all three conditions itself and the loop puts
// the pawn back at its end.
TEST_F(FHUDDrawingTest, TheCrosshairAndTheBodyBarsShowWhereThePlayerCanUseThem)
{
    struct FCase
    {
        const char* Name;
        bool bPawn;
        bool bWorking;
        bool bFirstPerson;
        bool bCrosshair;
        bool bBars;
    };
    for (const FCase& Case : {FCase{"no pawn: the crosshair alone", false, false, false, true, false},
                              FCase{"walking about", true, false, false, true, true},
                              FCase{"at a smithy station", true, true, false, false, false},
                              FCase{"in a first-person zone", true, false, true, true, false}})
    {
        SCOPED_TRACE(Case.Name);
        if (!Case.bPawn)
        {
            // The character stays in the world without its player, so the lines below can still
            // set its state.
            Player->UnPossess();
        }
        Character->SmithComp->WorkingAt = Case.bWorking ? EVNStation::Anvil : EVNStation::None;
        Character->GetView()->SetFirstPerson(Case.bFirstPerson);
        Draw();
        EXPECT_EQ(HasCrosshair(), Case.bCrosshair);
        // The corner at 30, 660 is that of the health bar's dark background, which is drawn even
        // when the bar itself is empty.
        EXPECT_EQ(RectAt(30, H - 60) != nullptr, Case.bBars);
        EXPECT_EQ(Text("Health ") != nullptr, Case.bBars);
        EXPECT_EQ(Text("Stamina ") != nullptr, Case.bBars);
        EXPECT_EQ(Text("Esc: menu") != nullptr, Case.bPawn);
        if (!Case.bPawn)
        {
            // Counts every item on the canvas, shadows included: the two strokes of the crosshair
            // and nothing else.
            EXPECT_EQ(Canvas.GetItems().size(), 2u) << "nothing but the crosshair";
        }
        // Undoes the first case's UnPossess. Without it the later cases would have no pawn and
        // show no bars or menu hint.
        Player->Possess(Character);
    }
}

// Both fills are 296 pixels wide at a full share and lie 2 pixels inside their backgrounds. The
// shares are tried at a quarter, at a zero maximum and at twice the maximum.
TEST_F(FHUDDrawingTest, HealthAndStaminaBarsFillByTheirShareAndNeverPastTheirWidth)
{
    UVNPlayerSettings& PlayerSettings = Settings();
    PlayerSettings.bStamina = true;
    PlayerSettings.MaxStamina = 100.0f;
    // The stamina is taken as the character has it, not set. It must be above zero because half of
    // it serves as the maximum further down, and a maximum of zero would hide the row.
    ASSERT_GT(Character->GetStamina(), 0.0f);
    Character->HealthComp->Max = 200.0f;
    Character->HealthComp->Current = 50.0f;
    Draw();
    // 50 of 200 is a share of 0.25, so the fill is 74 pixels wide.
    EXPECT_FLOAT_EQ(RectAt(32, H - 58)->Width, 0.25f * 296.0f);
    EXPECT_EQ(RectAt(32, H - 58)->Color, FLinearColor(0.8f, 0.15f, 0.15f, 1.0f));
    EXPECT_EQ(RectAt(30, H - 60)->Color, FLinearColor(0.0f, 0.0f, 0.0f, 0.5f));
    ASSERT_TRUE(Text("Health"));
    EXPECT_EQ(Text("Health")->Text, "Health 50 / 200");
    EXPECT_FLOAT_EQ(Text("Health")->X, 40.0f);
    EXPECT_EQ(Text("Stamina")->Text, VNPrintf("Stamina %.0f", Character->GetStamina()));
    EXPECT_FLOAT_EQ(Text("Stamina")->Scale, 0.7f);

    // With a maximum of zero there is no share to work out; the fill must come out at zero rather
    // than as the result of a division by zero. The text still gives both numbers as they are.
    Character->HealthComp->Max = 0.0f;
    // Now the stamina is twice its maximum. The share of 2 is held at 1, so the fill stops at 296
    // pixels instead of running to 592.
    PlayerSettings.MaxStamina = Character->GetStamina() / 2.0f;
    Draw();
    EXPECT_FLOAT_EQ(RectAt(32, H - 58)->Width, 0.0f) << "no maximum: an empty bar";
    EXPECT_EQ(TextOr("Health"), "Health 50 / 0");
    EXPECT_FLOAT_EQ(RectAt(32, H - 80)->Width, 296.0f) << "more stamina than the maximum fills the bar, no more";

    // Stamina differs from health here: switched off, or with a maximum of zero, its whole row
    // goes, background included, where health keeps an empty bar.
    for (const auto& [bOn, Max] : {std::pair{false, 100.0f}, std::pair{true, 0.0f}})
    {
        PlayerSettings.bStamina = bOn;
        PlayerSettings.MaxStamina = Max;
        Draw();
        EXPECT_FALSE(Text("Stamina")) << bOn << " " << Max;
        EXPECT_FALSE(RectAt(30, H - 82));
    }
}

// Both states are set directly on the combat component, and a plain actor is enough to serve as
// the holder.
TEST_F(FHUDDrawingTest, StateLinesForASlowedOrGrabbedPlayer)
{
    Character->CombatComp->SlowLeft = 1.0f;
    Character->CombatComp->AddHolder(World->SpawnActor<AActor>());
    Draw();
    ASSERT_TRUE(Text("Slowed"));
    EXPECT_EQ(Text("Slowed")->Color, FLinearColor(1.0f, 0.6f, 0.2f, 1.0f));
    const FCanvasItem* Grabbed = Text("GRABBED: shoot it to break free");
    ASSERT_TRUE(Grabbed);
    EXPECT_NEAR(Centre(*Grabbed), W / 2, 0.01f);
    // The line sits 70 pixels below the middle of the window, at 430.
    EXPECT_FLOAT_EQ(Grabbed->Y, H / 2 + 70);
    // Each text has its shadow one pixel right and down, drawn first.
    const auto All = Canvas.FindTexts("GRABBED");
    // Canvas.FindTexts is used here instead of Texts() because the shadow is wanted too; the two
    // entries are the shadow and then the text over it.
    ASSERT_EQ(All.size(), 2u);
    EXPECT_EQ(All[0]->Color, Shadow);
    EXPECT_FLOAT_EQ(All[0]->X, Grabbed->X + 1);
    EXPECT_FLOAT_EQ(All[0]->Y, Grabbed->Y + 1);
}

// The HUD finds the player's own state through the controller and the others through the game
// state's list; two players are mates when their PartyId is the same.
TEST_F(FHUDDrawingTest, ThePartyLineNamesTheMatesAndAnInvitationNamesTheInviter)
{
    auto* State = World->SpawnActor<AGameStateBase>();
    // Adds the new state to the game state's list as well, so that the HUD can come across it
    // there.
    auto MakePlayer = [&](const char* Name, int32 Id) {
        auto* Made = World->SpawnActor<AVNPlayerState>();
        Made->SetPlayerName(Name);
        Made->SetPlayerId(Id);
        State->AddPlayerState(Made);
        return Made;
    };
    AVNPlayerState* Own = MakePlayer("Ann", 1);
    // Ties Ann's state to the controller, which makes her the one whose mates and invitation are
    // shown.
    Player->PlayerState = Own;
    AVNPlayerState* Bob = MakePlayer("Bob", 2);
    AVNPlayerState* Cy = MakePlayer("Cy", 3);
    // Dee never gets party 7, so her name missing from the line below shows that the list is
    // picked by party and is not simply all the players.
    MakePlayer("Dee", 4);
    Draw();
    // All four still have the PartyId they were made with. That shared starting value must not
    // count as a party, or Ann would see three mates here.
    EXPECT_FALSE(Text("Party")) << "a party of one has no line";

    for (AVNPlayerState* Member : {Own, Bob, Cy})
    {
        Member->PartyId = 7;
    }
    // Eve stays outside the party too; an invitation is shown by her name alone and does not put
    // her in the party line.
    Own->SetInviteFrom(MakePlayer("Eve", 5));
    Draw();
    ASSERT_TRUE(Text("Party: "));
    // Ann's own name is left out, and the mates come in the order in which they were added.
    EXPECT_EQ(Text("Party: ")->Text, "Party: Bob, Cy");
    EXPECT_FLOAT_EQ(Text("Party: ")->Y, 24.0f);
    EXPECT_EQ(TextOr("invites you"), "Eve invites you to their party: open the menu (Esc) to answer");
}

// The numbers are chosen to show the rounding: progress 0.426 gives 43%, difficulty 2.24 gives
// 2.2, and 61.6 seconds give 62 s.
TEST_F(FHUDDrawingTest, TheTripDisplaysSectionsProgressAndTheStatusLine)
{
    View().bTravelling = true;
    View().Destination = "Harbour";
    View().Progress = 0.426f;
    View().Level = 3.0f;
    View().Difficulty = 2.24f;
    View().Alive = 4;
    View().TripSeconds = 61.6f;
    struct FCase
    {
        int32 Section;
        int32 Sections;
        EVNPace Pace;
        float Rush;
        int32 Inside;
        const char* SectionLine;
        // What follows the seconds in the status line: the pace, the rush and the number of party
        // members inside, each left out when there is nothing to tell.
        const char* Tails;
    };
    // The first two cases sit on both sides of the limits: a rush of 0.05 is not mentioned and
    // 0.06 is, one member inside is not mentioned and two are. Section 0 of 3 means that none has
    // been entered yet, and a count of 0 means a pathway without sections.
    for (const FCase& Case : {FCase{0, 3, EVNPace::Calm, 0.05f, 1, "3 sections ahead", ""},
                              FCase{2, 3, EVNPace::Wave, 0.06f, 2, "Section 2 of 3: Falls", "    WAVE    Rushing 6%    Party inside 2"},
                              FCase{1, 0, EVNPace::Lull, 0.0f, 0, nullptr, "    lull"}})
    {
        SCOPED_TRACE(Case.Tails);
        View().Section = Case.Section;
        View().Sections = Case.Sections;
        // The name is set in all three cases, so the first and the last also show that a name
        // alone does not bring up a section line.
        View().SectionName = "Falls";
        View().Pace = Case.Pace;
        View().Rush = Case.Rush;
        View().Inside = Case.Inside;
        Draw();
        EXPECT_EQ(TextOr("PATHWAY to"), "PATHWAY to Harbour");
        // In the second case the status line holds a percent sign too ("Rushing 6%"). This finds
        // the progress because the progress is drawn before it.
        EXPECT_EQ(TextOr("%"), "43%");
        // The bar is filled by the unrounded progress: 0.426 of 496 is about 211.3 pixels, not the
        // 213.3 that the shown 43% would give.
        EXPECT_FLOAT_EQ(RectAt(W / 2 - 248, 54)->Width, 0.426f * 496.0f);
        if (Case.SectionLine)
        {
            ASSERT_TRUE(Text(Case.SectionLine));
            EXPECT_FLOAT_EQ(Text(Case.SectionLine)->X, W - 290);
        }
        else
        {
            EXPECT_FALSE(Text("Section")) << "no sections, no section line";
            EXPECT_FALSE(Text("sections ahead"));
        }
        // The whole line is compared, so a tail that should be missing makes the test fail as
        // surely as a wrong number.
        EXPECT_EQ(TextOr("Level "), std::string("Level 3    Difficulty 2.2    Creatures 4    62 s") + Case.Tails);
    }
}

// Difficulty 0 is yellow and 6 is red, with a blend through the hue in between: 3 is halfway.
// Values outside that range, such as 9 and -2, keep the colour of the nearer end.
TEST_F(FHUDDrawingTest, TheStatusLineTurnsFromYellowToRedWithDifficulty)
{
    View().bTravelling = true;
    const FLinearColor Yellow(1.0f, 0.9f, 0.3f, 1.0f);
    const FLinearColor Red(1.0f, 0.15f, 0.1f, 1.0f);
    for (const auto& [Difficulty, Expected] :
         {std::pair{0.0f, Yellow}, std::pair{6.0f, Red}, std::pair{9.0f, Red}, std::pair{-2.0f, Yellow},
          std::pair{3.0f, FLinearColor::LerpUsingHSV(Yellow, Red, 0.5f)}})
    {
        View().Difficulty = Difficulty;
        Draw();
        ASSERT_TRUE(Text("Level "));
        // Equals allows a small difference, which the blended colour needs after its way through
        // HSV and back.
        EXPECT_TRUE(Text("Level ")->Color.Equals(Expected)) << Difficulty << " " << Text("Level ")->Color.ToString();
    }
}

// Going back to the section's start comes first, but needs both the setting and a pathway that has
// sections. Failing that, the penalty's share is named, and with the penalty off the hint stands
// alone.
TEST_F(FHUDDrawingTest, TheAbortHintSaysWhereAnAbortThrowsThePlayerBack)
{
    View().bTravelling = true;
    struct FCase
    {
        int32 Sections;
        bool bFromSections;
        bool bPenalty;
        const char* Hint;
    };
    for (const FCase& Case : {FCase{3, true, true, "Hold Q to abort (back to this section's start)"},
                              FCase{0, true, true, "Hold Q to abort (thrown back 25% of the way)"},
                              FCase{3, false, true, "Hold Q to abort (thrown back 25% of the way)"},
                              FCase{3, false, false, "Hold Q to abort"}})
    {
        View().Sections = Case.Sections;
        GetMutableDefault<UVNGenerationSettings>()->bAbortFromSections = Case.bFromSections;
        GetMutableDefault<UVNGatewaySettings>()->bAbortPenalty = Case.bPenalty;
        // A loss of 0.25 is what the hint words as "25% of the way".
        GetMutableDefault<UVNGatewaySettings>()->AbortProgressLoss = 0.25f;
        Draw();
        // The fragment matches all four hints, so it is the comparison of the full text that tells
        // them apart.
        EXPECT_EQ(TextOr("Hold Q to abort"), Case.Hint);
    }
    View().AbortFraction = 0.5f;
    Draw();
    // Half of the hold fills half of the 236 pixel bar, 118 pixels, from its corner at 522, 638.
    EXPECT_FLOAT_EQ(RectAt(W / 2 - 118, H - 82)->Width, 118.0f);
}

// 30 of 120 gives 25%. A maximum of zero must give 0% and not a division by zero.
TEST_F(FHUDDrawingTest, TheBarrierLineGivesTheBarriersHealthShare)
{
    View().bTravelling = true;
    auto* Barrier = World->SpawnActor<AVNBarrier>();
    View().Barrier = Barrier;
    for (const auto& [Current, Max, Line] : {std::tuple{30.0f, 120.0f, "(25%)"}, std::tuple{30.0f, 0.0f, "(0%)"}})
    {
        Barrier->HealthComp->Max = Max;
        Barrier->HealthComp->Current = Current;
        Draw();
        EXPECT_EQ(TextOr("A barrier"), std::string("A barrier blocks the way: shoot it down ") + Line);
    }
    // The view's Barrier field is not cleared here. The line has to go because the barrier itself
    // is gone, so the HUD must check the actor before it reads its health.
    Barrier->Destroy();
    Draw();
    EXPECT_FALSE(Text("A barrier"));
}

// The strength of the touch, from 0 to 1, sets the frame's width and alpha as well as the beep's
// pitch and gap. The overridden clock places each drawn frame at an exact time.
TEST_F(FHUDDrawingTest, TheWallWarningFramesTheScreenAndBeepsFasterAndHigherNearTheDropOut)
{
    FClockOverride Clock(100.0, 0);
    FRecordingAudioOutput Audio;
    GetMutableDefault<UVNPathwaySettings>()->bWallTouchWarning = true;
    View().bTravelling = true;
    View().WallTouch = 1.0f;
    // This first frame, at 100.0, beeps at once. That is the first of the two sounds counted
    // further down.
    Draw();
    const FCanvasItem* Top = RectAt(0, 0);
    ASSERT_TRUE(Top);
    // At full touch the frame is 140 pixels wide. The sides run between the top and bottom strips,
    // 720 - 280 = 440 pixels high, so the translucent strips do not overlap in the corners.
    EXPECT_FLOAT_EQ(Top->Height, 140.0f);
    EXPECT_FLOAT_EQ(Top->Width, W);
    EXPECT_FLOAT_EQ(Top->Color.A, 0.6f);
    EXPECT_FLOAT_EQ(RectAt(0, H - 140)->Height, 140.0f);
    EXPECT_FLOAT_EQ(RectAt(0, 140)->Height, H - 280);
    EXPECT_FLOAT_EQ(RectAt(W - 140, 140)->Width, 140.0f);
    EXPECT_TRUE(Text("Off the walls! The pathway will drop you out"));

    // Real seconds of each drawn frame, and whether it beeps, at the drop-out (every 0.12 s) ...
    for (const auto& [Seconds, bBeeps] : {std::pair{100.05, false}, std::pair{100.119, false},
                                          std::pair{100.125, true}, std::pair{100.2, false}})
    {
        Clock.SetSeconds(Seconds);
        const size_t Before = Audio.GetPlayed().size();
        Draw();
        // The gap is counted from the last beep: 100.05 and 100.119 fall short of 0.12 s after
        // 100.0, 100.125 is past it, and 100.2 is only 0.075 s after that one.
        EXPECT_EQ(Audio.GetPlayed().size() - Before, bBeeps ? 1u : 0u) << Seconds;
    }
    ASSERT_EQ(Audio.GetPlayed().size(), 2u);
    EXPECT_EQ(Audio.GetPlayed()[0].Sound->Samples, Vorna::Beep::MakeSamples(1100.0f, 0.08f));
    EXPECT_EQ(Audio.GetPlayed()[0].Volume, 0.5f);
    EXPECT_EQ(Audio.GetPlayed()[1].Seconds, 100.125);

    // ... and at the first touch (every 0.5 s at 600 Hz, frame 30 pixels at alpha 0.25).
    View().WallTouch = 0.001f;
    // 0.875 s have passed since the last beep, more than the gap of 0.5 s at a light touch, so
    // this frame beeps. The one at 101.4 is too early and the one at 101.5 is due again.
    Clock.SetSeconds(101.0);
    Draw();
    Clock.SetSeconds(101.4);
    Draw();
    Clock.SetSeconds(101.5);
    Draw();
    ASSERT_EQ(Audio.GetPlayed().size(), 4u);
    EXPECT_EQ(Audio.GetPlayed()[2].Seconds, 101.0);
    EXPECT_EQ(Audio.GetPlayed()[3].Seconds, 101.5);
    // The pitch goes from 600 Hz to 1100 Hz with the touch: 600 + 500 * 0.001 = 600.5.
    EXPECT_EQ(Audio.GetPlayed()[2].Sound->Samples, Vorna::Beep::MakeSamples(600.5f, 0.08f));
    // The width goes from 30 to 140 pixels in the same way: 30 + 110 * 0.001 = 30.11.
    EXPECT_NEAR(RectAt(0, 0)->Height, 30.11f, 1e-3f);

    // Either condition alone must silence the warning: no touch with the setting on, or a clear
    // touch with it off.
    for (const auto& [Touch, bWarning] : {std::pair{0.0f, true}, std::pair{0.5f, false}})
    {
        View().WallTouch = Touch;
        GetMutableDefault<UVNPathwaySettings>()->bWallTouchWarning = bWarning;
        // Far later than the last beep, so the silence cannot come from the gap between beeps.
        Clock.SetSeconds(200.0);
        Audio.Clear();
        Draw();
        EXPECT_FALSE(Text("Off the walls")) << Touch;
        EXPECT_FALSE(RectAt(0, 0));
        EXPECT_TRUE(Audio.GetPlayed().empty());
    }
}

// Checks the samples themselves against the formula and then what reaches the audio output. 0.08 s
// at 22050 samples a second make 1764 samples.
TEST_F(FHUDDrawingTest, TheBeepIsAFadedSineOfTheAskedLength)
{
    const std::vector<int16> Beep = Vorna::Beep::MakeSamples(600.0f, 0.08f);
    ASSERT_EQ(Beep.size(), 1764u);
    EXPECT_EQ(Beep[0], 0);
    int16 Peak = 0;
    for (int16 Sample : Beep)
    {
        // std::abs works on the sample as an int, so its result has to be cast back to compare as
        // int16.
        Peak = std::max<int16>(Peak, static_cast<int16>(std::abs(Sample)));
    }
    EXPECT_LE(Peak, 12000);
    // The lower limit shows that the tone really reaches its full strength of 12000 between the
    // fades.
    EXPECT_GE(Peak, 11990);
    // Within the fade the tone is scaled by i / 220.5; past it, the full sine, cut toward zero.
    for (const size_t I : {size_t{10}, size_t{100}, size_t{500}, size_t{1700}})
    {
        // The fade lasts 220.5 samples, which is 10 ms, at both ends, and the nearer end decides:
        // sample 100 is scaled by about 0.45 and sample 1700 by 64 / 220.5, about 0.29.
        const double Fade = std::min(std::min<double>(I, 1764 - I) / 220.5, 1.0);
        const double Expected = std::sin(600.0 * 2.0 * 3.141592653589793 / 22050.0 * I) * Fade * 12000.0;
        EXPECT_EQ(Beep[I], static_cast<int16>(std::trunc(Expected))) << I;
    }
    // 0.00001 s is about 0.22 of a sample. The count is held at one or more, and a length that is
    // not a number must end there too instead of becoming an unusable size.
    EXPECT_EQ(Vorna::Beep::MakeSamples(600.0f, 0.00001f).size(), 1u) << "less than a sample still plays one";
    EXPECT_EQ(Vorna::Beep::MakeSamples(600.0f, std::nanf("")).size(), 1u);

    FRecordingAudioOutput Audio;
    PlayBeep(900.0f, 0.02f, 4.0f);
    ASSERT_EQ(Audio.GetPlayed().size(), 1u);
    const FSoundWaveProcedural& Wave = *Audio.GetPlayed()[0].Sound;
    EXPECT_EQ(Wave.SampleRate, 22050);
    EXPECT_EQ(Wave.NumChannels, 1);
    EXPECT_EQ(Wave.Samples, Vorna::Beep::MakeSamples(900.0f, 0.02f)) << "the bytes queued are the samples, little-endian";
    EXPECT_EQ(Audio.GetPlayed()[0].Volume, 1.0f) << "a volume above 1 plays at 1";
}

// The cases go down the order of precedence: a seal hides combat, combat hides the destinations,
// and without either the number of other gateways picks the wording.
TEST_F(FHUDDrawingTest, TheGatewayPromptSaysWhatTheGatewayInReachWillDo)
{
    AVNGateway* Here = AddGateway(FVector(100.0, 0.0, 0.0), "Mill");
    struct FCase
    {
        const char* Name;
        double Sealed;
        double Combat;
        int32 Others;
        const char* Prompt;
    };
    // Remaining times are rounded up, so 4.1 s show as 5 and 5.2 s as 6. The first case has both
    // timers running to show that the seal wins.
    for (const FCase& Case : {FCase{"sealed and in combat", 5.2, 9.0, 1, "Mill is sealed"},
                              FCase{"in combat", 0.0, 4.1, 1, "In combat: Mill opens in 5 s"},
                              FCase{"nowhere to go", 0.0, 0.0, 0,
                                    "Mill can't take you anywhere yet: walk to another gateway to discover it"},
                              FCase{"one place", 0.0, 0.0, 1, "E: travel from Mill to Harbour (1234 m)"},
                              FCase{"two places", 0.0, 0.0, 2, "E: travel from Mill (2 places you've found)"}})
    {
        SCOPED_TRACE(Case.Name);
        std::vector<AVNGateway*> Others;
        for (int32 I = 0; I < Case.Others; ++I)
        {
            // The first one lies 123400 units beyond Mill, which is the 1234 m in the prompt; the
            // distance is counted from the gateway and not from the player, who is 1 m further
            // off.
            Others.push_back(AddGateway(FVector(100.0 + 123400.0 * (I + 1), 500.0 * I, 3000.0), "Harbour"));
        }
        const double Now = Character->TravelComp->WorldSeconds();
        // Zero stands for no seal and no combat, so the offset is added only when the case asks
        // for one.
        View().SealedUntil = Case.Sealed > 0.0 ? Now + Case.Sealed : 0.0;
        View().CombatUntil = Case.Combat > 0.0 ? Now + Case.Combat : 0.0;
        Draw();
        const FCanvasItem* Prompt = Text(Case.Prompt);
        ASSERT_TRUE(Prompt);
        EXPECT_EQ(Prompt->Text, Case.Prompt);
        EXPECT_NEAR(Centre(*Prompt), W / 2, 0.01f);
        EXPECT_FALSE(Text("In combat: gateways shut")) << "the combat line is for away from gateways";
        if (Case.Sealed > 0.0)
        {
            // The seal's own line is shown along with the prompt, and it is the one that carries
            // the time.
            EXPECT_EQ(TextOr("Gateways sealed"), "Gateways sealed: 6 s");
        }
        for (AVNGateway* Other : Others)
        {
            Other->Destroy();
        }
        // Time moves on by a frame between cases, which is why Now is read afresh in each one.
        Step(1);
    }
    Here->Destroy();
    Step(1);
    // With Mill gone there is no gateway in reach, so combat gets the line of its own, and 2.5 s
    // are rounded up to 3.
    View().CombatUntil = Character->TravelComp->WorldSeconds() + 2.5;
    View().SealedUntil = Character->TravelComp->WorldSeconds() + 1.0;
    View().bPenalty = true;
    Draw();
    EXPECT_EQ(TextOr("In combat"), "In combat: gateways shut for 3 s");
    EXPECT_EQ(Text("Gateways sealed")->Color, FLinearColor(1.0f, 0.3f, 0.2f, 1.0f)) << "a penalty seal is red";
    // Both timers are still running here, so it is the trip alone that takes the lines away.
    View().bTravelling = true;
    Draw();
    EXPECT_FALSE(Text("Gateways sealed")) << "the gateway display is for off a trip";
}

// The pad stays in place throughout. First a gateway and then a trip take its prompt away, each on
// its own.
TEST_F(FHUDDrawingTest, ATestCoursePadUnderThePlayerPromptsForEUnlessAGatewayIsInReach)
{
    UVNTestCourseSettings& Courses = *GetMutableDefault<UVNTestCourseSettings>();
    Courses.bTestCourses = true;
    // A single course gives the hub one pad, whose prompt carries the course's name.
    Courses.Courses = {{"Movement", FSoftObjectPath("/Game/TestCourses/L_MovementCourse.L_MovementCourse")}};
    Courses.PadRange = 1.5f;
    World->SpawnActor<AVNTestCourseHub>(FTransform(FVector(0.0, 0.0, 0.0)));
    Draw();
    const FCanvasItem* Prompt = Text("E: Movement");
    ASSERT_TRUE(Prompt);
    EXPECT_EQ(Prompt->Color, FLinearColor(0.8f, 0.65f, 1.0f, 1.0f));
    EXPECT_NEAR(Centre(*Prompt), W / 2, 0.01f);
    AVNGateway* Gateway = AddGateway(FVector(100.0, 0.0, 0.0), "Mill");
    Draw();
    EXPECT_FALSE(Text("E: Movement")) << "the gateway in reach has the prompt";
    // The gateway has to go before the trip is tried, or it would still be the reason for the
    // missing prompt.
    Gateway->Destroy();
    Step(1);
    View().bTravelling = true;
    Draw();
    EXPECT_FALSE(Text("E: Movement")) << "not on a trip";
}

// Goes through both sides of a revive: first this player is downed and waits, then he stands
// beside a downed mate. Both show a bar that fills with ReviveShare.
TEST_F(FHUDDrawingTest, DownedPlayersSeeTheirClockAndOthersSeeTheReviveHold)
{
    UVNCombatComponent& Combat = *Character->CombatComp;
    Combat.bDowned = true;
    // 2.2 s are shown as 3, rounded up like the other countdowns.
    Combat.DownedUntil = Character->TravelComp->WorldSeconds() + 2.2;
    Draw();
    const FCanvasItem* Clock = Text("DOWNED");
    ASSERT_TRUE(Clock);
    EXPECT_EQ(Clock->Text, "DOWNED: 3 s");
    EXPECT_FLOAT_EQ(Clock->Y, 0.42f * H);
    EXPECT_TRUE(Text("A party member can bring you back: they hold E beside you. Hold Q to give up."));
    EXPECT_FALSE(RectAt(W / 2 - 150, 0.42f * H + 62)) << "no revive under way";
    Combat.ReviveShare = 0.5f;
    // The end of the wait is no longer ahead, so the clock must stay at 0 and not count into
    // negative numbers.
    Combat.DownedUntil = 0.0;
    Draw();
    EXPECT_EQ(TextOr("DOWNED"), "DOWNED: 0 s");
    // Half of the 296 pixel bar is 148.
    EXPECT_FLOAT_EQ(RectAt(W / 2 - 148, 0.42f * H + 64)->Width, 148.0f);

    Combat.bDowned = false;
    GetMutableDefault<UVNGatewaySettings>()->ReviveRange = 2.5f;
    // The mate is 1.5 m away, within the range of 2.5 m. No name is given to this character, and
    // the prompt below says "them".
    AVNCharacter* Mate = SpawnCharacter(FVector(0.0, 150.0, 0.0));
    Mate->CombatComp->bDowned = true;
    Mate->CombatComp->ReviveShare = 0.25f;
    Draw();
    EXPECT_FALSE(Text("DOWNED"));
    EXPECT_EQ(TextOr("Hold E to revive"), "Hold E to revive them");
    // A quarter of 236 pixels is 59. The share is read from the mate's component; this player's
    // own is still at 0.5 and would give 118.
    EXPECT_FLOAT_EQ(RectAt(W / 2 - 118, H / 2 + 100)->Width, 59.0f);
}

// After the time is up the line stays on at "in 0..." for half a second and then goes.
TEST_F(FHUDDrawingTest, TheGatherCountdownStaysAtZeroForHalfASecond)
{
    // Two seconds have to pass first so that Now - 0.6 is still above zero. Otherwise it could not
    // be told from 0.0, which means that no gathering is set.
    Step(FramesFor(2.0));
    View().GatherTo = "Harbour";
    View().GatherAt = "Mill";
    const double Now = Character->TravelComp->WorldSeconds();
    // 2.3 s ahead rounds up to 3; 0.4 s past the end still shows 0; 0.6 s past is beyond the half
    // second. An empty text means that no line is expected.
    for (const auto& [Until, Line] : {std::pair{Now + 2.3, "in 3..."}, std::pair{Now - 0.4, "in 0..."},
                                      std::pair{Now - 0.6, ""}, std::pair{0.0, ""}})
    {
        View().GatherUntil = Until;
        Draw();
        if (Line[0])
        {
            EXPECT_EQ(TextOr("Into the pathway"),
                      std::string("Into the pathway to Harbour ") + Line + " step into the ring at Mill");
        }
        else
        {
            EXPECT_FALSE(Text("Into the pathway")) << Until - Now;
        }
    }
}

// Messages and destination names may hold percent signs. They must be passed as arguments and
// never as the format itself, where %s would read an argument that is not there and %n would write
// through one.
TEST_F(FHUDDrawingTest, TheMessageLineShowsUntilItsTimeAndOutsideTextIsDrawnAsItIs)
{
    Character->TravelComp->ShowMessage("100% %s %n done", 3.0f);
    Draw();
    const FCanvasItem* Line = Text("done");
    ASSERT_TRUE(Line);
    EXPECT_EQ(Line->Text, "100% %s %n done");
    EXPECT_FLOAT_EQ(Line->Y, 0.3f * H);
    // Ends the message by moving its time into the past, so no frames have to be stepped.
    View().MessageUntil = Character->TravelComp->WorldSeconds() - 0.1;
    Draw();
    EXPECT_FALSE(Text("done"));
    View().bTravelling = true;
    View().Destination = "%s%s%s";
    Draw();
    EXPECT_EQ(TextOr("PATHWAY"), "PATHWAY to %s%s%s");
}

// The message is normally drawn at scale 1.1. In a window 640 pixels wide, with 10 pixels kept
// free on each side, a line wider than 620 is scaled down until it fits.
TEST_F(FHUDDrawingTest, ALongMessageIsDrawnSmallerToFitTheWindowAndAShortOneAsItIs)
{
    struct FCase
    {
        const char* Message;
        bool bSmaller;
    };
    const FCase Cases[] = {
        {"This gateway can't take you anywhere yet: walk to another gateway to discover it.", true},
        {"Move closer to the gateway.", false},
    };
    Canvas.SetSize(640.0f, 360.0f);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Message);
        Character->TravelComp->ShowMessage(Case.Message, 3.0f);
        Draw();
        const FCanvasItem* Line = Text(Case.Message);
        ASSERT_TRUE(Line);
        EXPECT_GE(Line->X, 10.0f - 0.01f);
        EXPECT_LE(Line->X + Line->Width, 630.0f + 0.01f);
        // Holds for both messages: the centre has to be worked out from the width after scaling.
        EXPECT_NEAR(Line->X + Line->Width / 2, 320.0f, 0.5f) << "centred";
        EXPECT_EQ(Line->Scale < 1.1f, Case.bSmaller) << Line->Scale;
    }
}

// The rows placed by the window's height meet the trip display's fixed rows in a short window
// (at 360 px the message line fell on the barrier line), and a narrow one brings the long invitation
// line into the top right's rows (at 640 px it covered the combat line) and, on a trip, over the
// trip display (its percentage, section line and progress bar): no two texts may cover each other,
// nor a text the progress bar, from the smallest window the game is played in (640x360) up.
TEST_F(FHUDDrawingTest, NoTwoLinesOverlapAtAnyWindowHeight)
{
    // Brings up as many of the trip's rows at once as possible: destination, progress, section,
    // status, barrier and the slowed line.
    auto Travelling = [this] {
        View().bTravelling = true;
        View().Destination = "Harbour";
        View().Progress = 0.43f;
        View().Section = 2;
        View().Sections = 3;
        View().SectionName = "Falls";
        View().Barrier = World->SpawnActor<AVNBarrier>();
        Character->CombatComp->SlowLeft = 1.0f;
    };
    // In a party with Bob, and invited to Wren's.
    auto InParty = [this] {
        auto* State = World->SpawnActor<AGameStateBase>();
        auto MakePlayer = [&](const char* Name, int32 Id) {
            auto* Made = World->SpawnActor<AVNPlayerState>();
            Made->SetPlayerName(Name);
            Made->SetPlayerId(Id);
            Made->PartyId = 7;
            State->AddPlayerState(Made);
            return Made;
        };
        AVNPlayerState* Own = MakePlayer("Oska", 1);
        Player->PlayerState = Own;
        MakePlayer("Bob", 2);
        Own->SetInviteFrom(MakePlayer("Wren", 3));
    };
    // The scenes are functions and not ready-made states because each is set up on a fresh
    // fixture. They reach Character, Player and World through the test object, so they use the
    // actors that exist when they are called.
    const std::pair<const char*, std::function<void()>> Scenes[] = {
        {"on a trip with a barrier standing", Travelling},
        {"downed on a trip, a revive under way",
         [&] {
             Travelling();
             Character->CombatComp->bDowned = true;
             Character->CombatComp->ReviveShare = 0.5f;
         }},
        {"grabbed on a trip", [&] { Travelling(); Character->CombatComp->AddHolder(World->SpawnActor<AActor>()); }},
        {"against a wall on a trip",
         [&] {
             Travelling();
             GetMutableDefault<UVNPathwaySettings>()->bWallTouchWarning = true;
             View().WallTouch = 0.5f;
         }},
        {"beside a downed mate on a trip",
         [&] {
             Travelling();
             GetMutableDefault<UVNGatewaySettings>()->ReviveRange = 2.5f;
             SpawnCharacter(FVector(0.0, 150.0, 0.0))->CombatComp->bDowned = true;
         }},
        {"invited to a party while in combat with the gateways sealed",
         [&] {
             InParty();
             View().CombatUntil = Character->TravelComp->WorldSeconds() + 5.0;
             View().SealedUntil = Character->TravelComp->WorldSeconds() + 5.0;
         }},
        {"invited to a party on a trip with a barrier standing",
         [&] {
             InParty();
             Travelling();
         }},
        {"gathering at a gateway",
         [&] {
             View().GatherTo = "Harbour";
             View().GatherAt = "Mill";
             View().GatherUntil = Character->TravelComp->WorldSeconds() + 3.0;
         }},
    };
    // The scene against a wall beeps while it is drawn. The sounds go in here and are not looked
    // at.
    FRecordingAudioOutput Audio;
    for (const auto& [Scene, SetUpScene] : Scenes)
    {
        // The message is part of every scene, since its place depends on the window's height and
        // can meet the fixed rows. No time is stepped within a scene, so its 5 s do not run out.
        Character->TravelComp->ShowMessage("Oska is down: hold E beside them to bring them back", 5.0f);
        SetUpScene();
        for (const float Height : {360.0f, 540.0f, 720.0f, 1080.0f})
        {
            // Keeps 16:9, so the widths are 640, 960, 1280 and 1920 pixels.
            Canvas.SetSize(Height * 16.0f / 9.0f, Height);
            Draw();
            // Shadows are left out, because a shadow is meant to lie under its own text and would
            // count as an overlap.
            const std::vector<const FCanvasItem*> Lines = Texts();
            // Makes sure that the message is really on the canvas; without it the comparisons
            // below could pass for want of a line.
            ASSERT_TRUE(Text("Oska is down")) << Scene << " at " << Height;
            for (size_t A = 0; A < Lines.size(); ++A)
            {
                for (size_t B = A + 1; B < Lines.size(); ++B)
                {
                    const FCanvasItem& One = *Lines[A];
                    const FCanvasItem& Two = *Lines[B];
                    // Two boxes are apart as soon as one of the four sides clears the other box.
                    // Lines that just touch count as apart, hence <= and not <.
                    const bool bApart = One.X + One.Width <= Two.X || Two.X + Two.Width <= One.X ||
                                        One.Y + One.Height <= Two.Y || Two.Y + Two.Height <= One.Y;
                    EXPECT_TRUE(bApart) << Scene << " at " << Height << " px: \"" << One.Text << "\" at " << One.Y
                                        << " covers \"" << Two.Text << "\" at " << Two.Y;
                }
            }
            // Over the trip's progress bar only its own percentage.
            if (View().bTravelling)
            {
                const FCanvasItem* Bar = nullptr;
                for (const FCanvasItem& Item : Canvas.GetItems())
                {
                    // Takes the first rectangle 500 pixels wide, the bar's background, and keeps
                    // it. The fill cannot be mistaken for it: at 0.43 it is about 213 pixels wide.
                    Bar = !Bar && Item.Kind == ECanvasItemKind::Rect && Item.Width == 500.0f ? &Item : Bar;
                }
                ASSERT_TRUE(Bar) << Scene;
                for (const FCanvasItem* Line : Lines)
                {
                    const bool bOver = Line->X < Bar->X + Bar->Width && Bar->X < Line->X + Line->Width &&
                                       Line->Y < Bar->Y + Bar->Height && Bar->Y < Line->Y + Line->Height;
                    // "43%" is what the progress of 0.43 set by Travelling reads as; change one
                    // and the other has to follow.
                    EXPECT_TRUE(!bOver || Line->Text == "43%") << Scene << " at " << Height << " px: \"" << Line->Text
                                                               << "\" covers the progress bar";
                }
            }
        }
        // Each scene on a world of its own.
        TearDown();
        // The test framework tears the fixture down once more after the test, so the loop has to
        // leave it set up, even after the last scene.
        SetUp();
    }
}

// The HUD calls the drawer once in each frame, with itself, the character and the canvas size, and
// draws the message line after it.
TEST_F(FHUDDrawingTest, TheSmithyOverlayIsDrawnByWhatForgingRegistersEveryFrame)
{
    // The drawer is shared by the whole program and not held by this HUD, so the one found here
    // has to be put back.
    AVNHUD::FVNForgeOverlayDrawer Kept = AVNHUD::ForgeOverlayDrawer();
    int32 Calls = 0;
    AVNHUD::ForgeOverlayDrawer() = [&](AVNHUD& Drawing, AVNCharacter& For, float Width, float Height) {
        ++Calls;
        EXPECT_EQ(&Drawing, HUD);
        EXPECT_EQ(&For, Character);
        Drawing.DrawShadowedText("overlay", Width, Height, FLinearColor(1, 1, 1, 1), false, 1.0f);
    };
    Character->TravelComp->ShowMessage("last", 3.0f);
    Draw();
    Draw();
    // Put back before the checks below, since a failing ASSERT leaves the test at once and the
    // lambda refers to the local Calls.
    AVNHUD::ForgeOverlayDrawer() = Kept;
    EXPECT_EQ(Calls, 2);
    const auto All = Texts();
    // Guards the index size - 2 below, which would wrap round on a list with fewer than two texts.
    ASSERT_GE(All.size(), 2u);
    EXPECT_EQ(All[All.size() - 2]->Text, "overlay") << "the overlay comes just before the message line";
    EXPECT_EQ(All.back()->Text, "last");
}
