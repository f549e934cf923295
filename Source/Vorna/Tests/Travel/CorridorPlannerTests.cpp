/*
 * Runs PlanCorridor on many requests and checks the plans it returns, along with the helpers
 * PickWeighted and PieceSeed. The planning tests take a request and a set of parameters, change
 * the few values they are about, plan, and then read the pieces and sections. ExpectContiguous
 * holds the rule that pieces join without a break in distance or floor height, and ExpectIdentical
 * compares two plans bit by bit. Lengths in the parameters are in metres, those in requests and
 * pieces in centimetres, hence the factors of 100.
 */
#include "Travel/CorridorTestSupport.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include "Core/MathUtil.h"
#include "Core/RandomStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Vorna::CorridorTest;

namespace
{
// Stricter than ==, which takes 0 and -0 as equal, and also usable for NaN, which == never matches
// with itself.
bool SameBits(float A, float B)
{
    return std::memcmp(&A, &B, sizeof(float)) == 0;
}

// Bit-for-bit equality of every field, also those PlansEqual leaves out.
void ExpectIdentical(const FVNCorridorPlan& A, const FVNCorridorPlan& B)
{
    // The loops below index both plans with the sizes of A, so the sizes must agree first. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(A.Pieces.size(), B.Pieces.size());
    ASSERT_EQ(A.Sections.size(), B.Sections.size());
    EXPECT_TRUE(SameBits(A.Length, B.Length));
    EXPECT_TRUE(SameBits(A.StandardSeconds, B.StandardSeconds));
    for (size_t I = 0; I < A.Pieces.size(); ++I)
    {
        const FVNCorridorPiece& P = A.Pieces[I];
        const FVNCorridorPiece& Q = B.Pieces[I];
        EXPECT_TRUE(P.Module == Q.Module && P.Seed == Q.Seed && P.Section == Q.Section && SameBits(P.Start, Q.Start)
            && SameBits(P.End, Q.End) && SameBits(P.FloorStart, Q.FloorStart) && SameBits(P.FloorEnd, Q.FloorEnd)
            && SameBits(P.Extra, Q.Extra) && SameBits(P.Difficulty, Q.Difficulty)
            && SameBits(P.StandardSeconds, Q.StandardSeconds))
            << "piece " << I;
    }
    for (size_t I = 0; I < A.Sections.size(); ++I)
    {
        const FVNCorridorSection& P = A.Sections[I];
        const FVNCorridorSection& Q = B.Sections[I];
        EXPECT_TRUE(P.Recipe == Q.Recipe && SameBits(P.Start, Q.Start) && SameBits(P.End, Q.End)
            && SameBits(P.Difficulty, Q.Difficulty))
            << "section " << I;
    }
}

// Every piece starts where the one before ended, from 0 to the plan's length.
void ExpectContiguous(const FVNCorridorPlan& Plan)
{
    // A planned corridor has at least its entry and exit flats. The check also protects front()
    // and back() below from an empty list.
    ASSERT_GE(Plan.Pieces.size(), 2u);
    EXPECT_EQ(Plan.Pieces.front().Start, 0.0f);
    for (size_t I = 0; I < Plan.Pieces.size(); ++I)
    {
        const FVNCorridorPiece& Piece = Plan.Pieces[I];
        // A length of 0 is allowed, as when a request has no start flat.
        EXPECT_GE(Piece.End, Piece.Start) << "piece " << I;
        if (I > 0)
        {
            // Compared without a tolerance: the next piece must take over the very same float, or
            // tiny gaps would add up along the corridor.
            EXPECT_EQ(Piece.Start, Plan.Pieces[I - 1].End) << "piece " << I;
            EXPECT_EQ(Piece.FloorStart, Plan.Pieces[I - 1].FloorEnd) << "piece " << I;
        }
    }
    EXPECT_EQ(Plan.Pieces.back().End, Plan.Length);
}
} // namespace

TEST(CorridorPlanner, PickWeightedSkipsEmptyAndNonPositiveWeightsWithoutDrawing)
{
    FRandomStream Stream(7);
    EXPECT_EQ(Vorna::Corridor::PickWeighted({}, Stream), -1);
    // NaN is not above 0, so it counts as no weight, like the zero and the negative one.
    EXPECT_EQ(Vorna::Corridor::PickWeighted({0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}, Stream), -1);
    // The stream's seed moves with each draw. An extra draw here would shift every random choice
    // made after it.
    EXPECT_EQ(Stream.GetCurrentSeed(), 7) << "no weight above 0 must not draw";

    for (int32 Seed = 1; Seed <= 50; ++Seed)
    {
        FRandomStream Each(Seed);
        // Only the middle entry can be picked, whatever number the stream gives, so the loop over
        // seeds tests the ends of the random range as well.
        EXPECT_EQ(Vorna::Corridor::PickWeighted({0.0f, 1.0f, 0.0f}, Each), 1);
        EXPECT_NE(Each.GetCurrentSeed(), Seed) << "a pick draws once";
        EXPECT_EQ(Vorna::Corridor::PickWeighted({-5.0f, 0.0f, 2.0f, 0.0f}, Each), 2) << "negative weights count as 0";
    }
}

TEST(CorridorPlanner, PickWeightedFollowsTheWeights)
{
    FRandomStream Stream(11);
    int32 Counts[3] = {0, 0, 0};
    for (int32 I = 0; I < 4000; ++I)
    {
        const int32 Pick = Vorna::Corridor::PickWeighted({1.0f, 3.0f, 0.0f}, Stream);
        // Checked before the count, because Pick is used as an index. The third entry has weight 0
        // and must not come up.
        ASSERT_GE(Pick, 0);
        ASSERT_LE(Pick, 1);
        ++Counts[Pick];
    }
    // Expected share is 3 / (1 + 3) = 0.75. Over 4000 draws the standard deviation is about 0.007,
    // so 0.03 leaves ample room, and the fixed seed makes the result repeatable.
    EXPECT_NEAR(Counts[1] / 4000.0, 0.75, 0.03);
}

TEST(CorridorPlanner, PieceSeedsFollowTheXorRule)
{
    // The rule is seed XOR (number x 7919), with numbers from 1. Here 5 XOR 7919 = 7914, and the
    // second piece gives 5 XOR 15838 = 15835.
    EXPECT_EQ(Vorna::Corridor::PieceSeed(5, 1), 7914);
    EXPECT_EQ(Vorna::Corridor::PieceSeed(5, 2), 15835);
    // A seed of -1 has all bits set, so the XOR flips each bit of 7919 and gives -7920.
    EXPECT_EQ(Vorna::Corridor::PieceSeed(-1, 1), -7920);
    // Wraps instead of overflowing.
    EXPECT_EQ(Vorna::Corridor::PieceSeed(0, 1000000), static_cast<int32>(1000000u * 7919u));

    for (const int32 Seed : {5, -1, 123456789, std::numeric_limits<int32>::min()})
    {
        const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(MakeRequest(450.0f, Seed), MakeParams());
        ASSERT_GT(Plan.Pieces.size(), 10u);
        for (size_t I = 0; I < Plan.Pieces.size(); ++I)
        {
            // Pieces are numbered from 1, so the first one does not simply inherit the corridor's
            // seed. The product is unsigned, where wrapping is well defined.
            const uint32 Expected = static_cast<uint32>(Seed) ^ (static_cast<uint32>(I + 1) * 7919u);
            EXPECT_EQ(Plan.Pieces[I].Seed, static_cast<int32>(Expected)) << "seed " << Seed << " piece " << I;
        }
    }
}

TEST(CorridorPlanner, UnusableRequestsPlanTheFlatCorridor)
{
    struct FCase
    {
        int32 Seed;
        float Length;
    };
    // Seed 0 is unusable even with a good length, while the other three cases have a good seed and
    // a length that is zero, negative or NaN.
    const FCase Cases[] = {{0, 45000.0f}, {5, 0.0f}, {5, -100.0f}, {5, std::numeric_limits<float>::quiet_NaN()}};
    for (const FCase& Case : Cases)
    {
        FVNCorridorRequest Request = MakeRequest(450.0f, Case.Seed);
        Request.Length = Case.Length;
        const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, MakeParams());
        // An empty piece list stands for the flat corridor; the layout then emits just its lower
        // walls.
        EXPECT_TRUE(Plan.Pieces.empty()) << Case.Seed << " " << Case.Length;
        EXPECT_TRUE(Plan.Sections.empty());
        EXPECT_EQ(Plan.StandardSeconds, 0.0f);
        EXPECT_EQ(Plan.Seed, Case.Seed);
    }
}

TEST(CorridorPlanner, NoRoomForSectionsGivesTwoFlats)
{
    // The corridor is 1000 cm long, shorter than the start flat set next, so nothing is left for a
    // section.
    FVNCorridorRequest Request = MakeRequest(10.0f, 4);
    Request.StartFlat = 1200.0f; // beyond Length - EndFlat
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, MakeParams());
    ASSERT_EQ(Plan.Pieces.size(), 2u);
    EXPECT_TRUE(Plan.Sections.empty());
    EXPECT_EQ(Plan.Pieces[0].End, 1200.0f);
    EXPECT_EQ(Plan.Pieces[1].Module, EVNModule::Flat);
    // The second flat runs from 1200 to 1200. It is kept with no length, so a plan still ends with
    // an exit flat.
    EXPECT_EQ(Plan.Pieces[1].End, 1200.0f) << "reaches max(Length, StartFlat)";
    EXPECT_EQ(Plan.Length, 1200.0f);
}

TEST(CorridorPlanner, SamePlanTwiceIsIdenticalToTheBit)
{
    for (const float LengthM : {80.0f, 450.0f, 3000.0f})
    {
        // Includes a negative seed and the largest int32, where a signed step in the seed
        // arithmetic could go wrong.
        for (const int32 Seed : {1, 42, -77, 2147483647})
        {
            FVNCorridorRequest Request = MakeRequest(LengthM, Seed);
            // Only the 3 km corridor gets a time target, so both ways of ending sections are
            // compared.
            Request.TargetSeconds = LengthM > 1000.0f ? 200.0f : 0.0f;
            const FVNCorridorPlan A = Vorna::Corridor::PlanCorridor(Request, MakeParams());
            const FVNCorridorPlan B = Vorna::Corridor::PlanCorridor(Request, MakeParams());
            ExpectIdentical(A, B);
            // PlansEqual leaves some fields out, but it must still call two identical plans equal.
            EXPECT_TRUE(Vorna::Corridor::PlansEqual(A, B));
        }
    }
}

TEST(CorridorPlanner, TwentySeedsGiveTwentyDifferentCorridors)
{
    const FVNCorridorPlan First = Vorna::Corridor::PlanCorridor(MakeRequest(300.0f, 1), MakeParams());
    for (int32 Seed = 2; Seed <= 21; ++Seed)
    {
        // Each seed is compared with seed 1 only, not with the other seeds.
        const FVNCorridorPlan Other = Vorna::Corridor::PlanCorridor(MakeRequest(300.0f, Seed), MakeParams());
        EXPECT_FALSE(Vorna::Corridor::PlansEqual(First, Other)) << "seed " << Seed;
    }
}

TEST(CorridorPlanner, SectionArithmeticWithFlatOnlyRecipe)
{
    // With only Flat pieces every section ends exactly where its size says.
    FVNGenerationParams Params;
    // The other parameters keep the defaults of the structure, which the numbers below are worked
    // out from.
    Params.Recipes = {MakeRecipe("flat", {{EVNModule::Flat, 1.0f}})};
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(MakeRequest(450.0f, 3), Params);
    // 45000 - 950 - 600 = 43450 cm remain between the start and end flats, which is the 434.5 m in
    // the message.
    ASSERT_EQ(Plan.Sections.size(), 5u) << "round(434.5 / 70) = 6, limited to MaxSections";
    EXPECT_EQ(CountRests(Plan), 4);
    // A section stops once less than 1 cm is left, so ends may fall short by up to 1 cm.
    EXPECT_EQ(Plan.Sections[0].Start, 950.0f);
    for (size_t K = 0; K < Plan.Sections.size(); ++K)
    {
        const FVNCorridorSection& Section = Plan.Sections[K];
        if (K > 0)
        {
            // The rest between two sections is 600 cm long.
            EXPECT_NEAR(Section.Start, Plan.Sections[K - 1].End + 600.0f, 0.01f) << K;
        }
        // The last section is left out here because it runs to the usable end instead of stopping
        // at its computed size.
        if (K + 1 < Plan.Sections.size())
        {
            // Four rests take 2400 of the 43450 cm, and the remaining 41050 shared by five
            // sections gives 8210 each.
            EXPECT_NEAR(Section.End - Section.Start, 8210.0f, 1.0f) << K;
        }
    }
    EXPECT_NEAR(Plan.Sections.back().End, 45000.0f - 600.0f, 1.0f) << "the last section runs to the usable end";
    // An 80 m corridor has 6450 cm to fill. 6450 / 7000 rounds to 1, so there is a single section.
    EXPECT_EQ(Vorna::Corridor::PlanCorridor(MakeRequest(80.0f, 3), Params).Sections.size(), 1u);
}

// The plan's shape over many lengths and seeds (the Part's own sweep).
TEST(CorridorPlanner, PlansKeepTheirShapeOverManySeeds)
{
    const FVNGenerationParams Params = MakeParams();
    // Counts the pieces of each module over the whole sweep. The loop after the sweep uses it to
    // show that the checks inside met these modules at all.
    int32 Seen[Vorna::Corridor::ModuleCount] = {};
    for (const float LengthM : {80.0f, 200.0f, 450.0f, 900.0f})
    {
        for (int32 Seed = 1; Seed <= 40; ++Seed)
        {
            const FVNCorridorRequest Request = MakeRequest(LengthM, Seed);
            const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, Params);
            SCOPED_TRACE(testing::Message() << LengthM << " m, seed " << Seed);
            ExpectContiguous(Plan);
            EXPECT_EQ(Plan.Pieces.front().Module, EVNModule::Flat);
            EXPECT_GE(Plan.Pieces.front().End, Request.StartFlat - 0.5f);
            EXPECT_EQ(Plan.Pieces.back().Module, EVNModule::Flat);
            EXPECT_NEAR(Plan.Pieces.back().End, Request.Length, 0.5f);
            EXPECT_EQ(Plan.Pieces.front().Section, -1);
            EXPECT_EQ(Plan.Pieces.back().Section, -1);
            EXPECT_EQ(Plan.Pieces.back().Difficulty, 0.0f);

            // The number of sections is the usable length divided by the section length, rounded,
            // cut to MaxSections and raised to at least 1, so a short corridor still gets a
            // section.
            const int32 Expected = FMath::Max(FMath::Min(FMath::RoundToInt((Request.Length - Request.EndFlat
                - Request.StartFlat) / (Params.SectionLength * 100.0f)), Params.MaxSections), 1);
            EXPECT_EQ(static_cast<int32>(Plan.Sections.size()), Expected);
            // Rests stand only between sections, so there is one fewer of them than of sections.
            EXPECT_EQ(static_cast<int32>(Plan.Sections.size()), CountRests(Plan) + 1);

            for (const FVNCorridorPiece& Piece : Plan.Pieces)
            {
                ++Seen[static_cast<int32>(Piece.Module)];
                // The floor may sink no deeper than the deepest shaft and rise no higher than
                // MaxRise. Both are in metres, and half a centimetre allows for float rounding.
                EXPECT_GE(Piece.FloorEnd, -Params.ShaftDepthMax * 100.0f - 0.5f);
                EXPECT_LE(Piece.FloorEnd, Params.MaxRise * 100.0f + 0.5f);
                if (Piece.Module == EVNModule::Gap)
                {
                    EXPECT_GE(Piece.Extra, Params.GapMin * 100.0f);
                    EXPECT_LE(Piece.Extra, Params.GapMax * 100.0f);
                }
                if (Piece.Module == EVNModule::StepUp || Piece.Module == EVNModule::StepDown)
                {
                    EXPECT_LE(Piece.Extra, Params.StepMax * 100.0f);
                }
            }
            for (const FVNCorridorSection& Section : Plan.Sections)
            {
                float Floor = 0.0f;
                // Looks 1 cm before the section's end, so the answer comes from the section and
                // not from the piece after it. Stops if no floor is found, since Floor would then
                // mean nothing.
                ASSERT_TRUE(Vorna::Corridor::FloorAt(Plan, Section.End - 1.0f, Floor));
                EXPECT_GE(Floor, -1.0f) << "shafts are climbed back before a section ends";
            }
            // The exit must not lie below the start level, even when the last section contained a
            // shaft.
            EXPECT_GE(Plan.Pieces.back().FloorEnd, -1.0f);
        }
    }
    // Not every module is named here. The sweep makes no promise about the ones left out.
    for (const EVNModule Module : {EVNModule::Gap, EVNModule::Pillars, EVNModule::RampUp, EVNModule::RampDown,
             EVNModule::StepUp, EVNModule::StepDown, EVNModule::Rest, EVNModule::ShaftDown, EVNModule::ShaftUp,
             EVNModule::FloatingStones})
    {
        EXPECT_GT(Seen[static_cast<int32>(Module)], 0) << Vorna::Corridor::ModuleName(Module);
    }
}

TEST(CorridorPlanner, DifficultyGrowsWithSectionsAndTripDistance)
{
    const FVNGenerationParams Params = MakeParams();
    EXPECT_EQ(Vorna::Corridor::PlanCorridor(MakeRequest(80.0f, 3), Params).Sections.size(), 1u);
    EXPECT_GE(Vorna::Corridor::PlanCorridor(MakeRequest(400.0f, 3), Params).Sections.size(), 3u);
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(MakeRequest(400.0f, 9), Params);
    // The floor under this check is the section count: with a single section, front and back would
    // be the same and the comparison would fail.
    EXPECT_GT(Plan.Sections.back().Difficulty, Plan.Sections.front().Difficulty);
    // 0.25 + 1.6 km x 0.3 for the first section.
    EXPECT_FLOAT_EQ(Plan.Sections.front().Difficulty, 0.25f + 1.6f * 0.3f);
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        // The entry and exit flats carry section -1 and have no section to compare with. Using -1
        // as an index would read outside the list.
        if (Piece.Section >= 0)
        {
            EXPECT_EQ(Piece.Difficulty, Plan.Sections[static_cast<size_t>(Piece.Section)].Difficulty);
        }
    }
}

TEST(CorridorPlanner, RequestWeightsAndForcedRecipeChooseTheRecipe)
{
    const FVNGenerationParams Params = MakeParams();
    FVNCorridorRequest Request = MakeRequest(300.0f, 17);
    // The request has one weight per recipe, and these take the place of the recipes' own. With 0
    // on both sides, each section must draw recipe 1.
    Request.RecipeWeights = {0.0f, 1.0f, 0.0f};
    for (const FVNCorridorSection& Section : Vorna::Corridor::PlanCorridor(Request, Params).Sections)
    {
        EXPECT_EQ(Section.Recipe, 1);
    }
    // The weights are cleared first, since they would allow only recipe 1 while OnlyRecipe now
    // asks for recipe 2.
    Request.RecipeWeights.clear();
    Request.OnlyRecipe = 2;
    for (const FVNCorridorSection& Section : Vorna::Corridor::PlanCorridor(Request, Params).Sections)
    {
        EXPECT_EQ(Section.Recipe, 2);
    }
    Request.OnlyRecipe = 3; // not a recipe: drawn as usual
    // Compares with a request that never set OnlyRecipe, which shows that an index past the last
    // recipe leaves the random draws untouched too.
    EXPECT_TRUE(Vorna::Corridor::PlansEqual(Vorna::Corridor::PlanCorridor(Request, Params),
        Vorna::Corridor::PlanCorridor(MakeRequest(300.0f, 17), Params)));
}

TEST(CorridorPlanner, RecipesWithoutPiecesGiveFlatSections)
{
    FVNGenerationParams Params;
    // One recipe has no modules and the other only a module of weight 0. Either way there is
    // nothing to draw, and the section must be filled with flats.
    Params.Recipes = {MakeRecipe("empty", {}), MakeRecipe("zero", {{EVNModule::Gap, 0.0f}})};
    for (const int32 Seed : {1, 2, 3, 4})
    {
        const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(MakeRequest(300.0f, Seed), Params);
        ExpectContiguous(Plan);
        for (const FVNCorridorPiece& Piece : Plan.Pieces)
        {
            EXPECT_TRUE(Piece.Module == EVNModule::Flat || Piece.Module == EVNModule::Rest);
        }
    }
}

TEST(CorridorPlanner, TestModeMakesSectionsOfOneModule)
{
    const EVNModule Modules[] = {EVNModule::CrumblingPath, EVNModule::LowRift, EVNModule::SpinningBar,
        EVNModule::FloatingStones, EVNModule::SwingingBlades, EVNModule::PressurePlates};
    FVNGenerationParams Params = MakeParams();
    for (const EVNModule Module : Modules)
    {
        int32 Count = 0;
        for (int32 Seed = 1; Seed <= 30; ++Seed)
        {
            FVNCorridorRequest Request = MakeRequest(120.0f, Seed);
            // The request stores the module as a plain byte, which is why values outside the enum
            // are possible and have their own test below.
            Request.OnlyModule = static_cast<uint8>(Module);
            const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, Params);
            for (const FVNCorridorPiece& Piece : Plan.Pieces)
            {
                EXPECT_TRUE(Piece.Module == Module || Piece.Module == EVNModule::Flat
                    || Piece.Module == EVNModule::Rest);
                if (Piece.Module == Module)
                {
                    ++Count;
                    // The time to run the piece's length with nothing in the way. An obstacle must
                    // cost more than that, or the time target would treat it as plain floor.
                    const float RunSeconds = (Piece.End - Piece.Start) / (Params.RunPace * 100.0f);
                    EXPECT_GT(Piece.StandardSeconds, RunSeconds);
                }
            }
            std::string Plain;
            for (size_t K = 0; K < Plan.Sections.size(); ++K)
            {
                // In test mode a section's recipe does not say what is in it, so SectionNames must
                // give "plain" for each section. Two sections read "plain, plain".
                Plain += K == 0 ? "plain" : ", plain";
            }
            EXPECT_EQ(Vorna::Corridor::SectionNames(Plan, Params.Recipes), Plain);
        }
        // At least 30 over 30 corridors, so one per corridor on average. A single seed may still
        // give none.
        EXPECT_GE(Count, 30) << Vorna::Corridor::ModuleName(Module);
    }
}

TEST(CorridorPlanner, TestModeIgnoresMinimumDifficultyAndPairsShafts)
{
    FVNGenerationParams Params = MakeParams();
    // With all three set to 0 each section has difficulty 0, below what the blades need outside
    // test mode, so any blades found are there because the minimum is ignored.
    Params.DifficultyStart = 0.0f;
    Params.DifficultyPerSection = 0.0f;
    Params.DifficultyPerKm = 0.0f;
    int32 Blades = 0;
    int32 Ups = 0;
    for (int32 Seed = 1; Seed <= 20; ++Seed)
    {
        FVNCorridorRequest Request = MakeRequest(120.0f, Seed);
        Request.OnlyModule = static_cast<uint8>(EVNModule::SwingingBlades); // needs 0.2 outside test mode
        Blades += CountModule(Vorna::Corridor::PlanCorridor(Request, Params), EVNModule::SwingingBlades);
        Request.OnlyModule = static_cast<uint8>(EVNModule::ShaftDown);
        // ShaftUp is not the module asked for. It appears because a shaft that goes down has to be
        // climbed again.
        Ups += CountModule(Vorna::Corridor::PlanCorridor(Request, Params), EVNModule::ShaftUp);
    }
    EXPECT_GT(Blades, 0);
    EXPECT_GT(Ups, 0);
}

TEST(CorridorPlanner, OnlyModuleOutsideTheModulesIsOff)
{
    const FVNGenerationParams Params = MakeParams();
    FVNCorridorRequest Request = MakeRequest(200.0f, 8);
    const FVNCorridorPlan Normal = Vorna::Corridor::PlanCorridor(Request, Params);
    for (const uint8 Value : {16, 100, 254})
    {
        Request.OnlyModule = Value;
        // Equal plans show that such a value is ignored entirely, without changing a draw. The
        // cast prints the byte as a number and not as a character.
        EXPECT_TRUE(Vorna::Corridor::PlansEqual(Vorna::Corridor::PlanCorridor(Request, Params), Normal)) << int(Value);
    }
    Request.OnlyModule = static_cast<uint8>(EVNModule::Rest); // never a candidate: all flat
    for (const FVNCorridorPiece& Piece : Vorna::Corridor::PlanCorridor(Request, Params).Pieces)
    {
        EXPECT_TRUE(Piece.Module == EVNModule::Flat || Piece.Module == EVNModule::Rest);
    }
}

TEST(CorridorPlanner, TimeTargetCutsTheCorridor)
{
    const FVNGenerationParams Params = MakeParams();
    FVNCorridorRequest Request = MakeRequest(900.0f, 42);
    const FVNCorridorPlan Untimed = Vorna::Corridor::PlanCorridor(Request, Params);
    Request.TargetSeconds = 60.0f;
    const FVNCorridorPlan Timed = Vorna::Corridor::PlanCorridor(Request, Params);
    EXPECT_LT(Timed.Length, Untimed.Length);
    // The range is wide because a section ends on a whole piece, so the time overshoots the target
    // by different amounts, and the flats and rests add their own time.
    EXPECT_GE(Timed.StandardSeconds, 45.0f);
    EXPECT_LE(Timed.StandardSeconds, 110.0f);
    EXPECT_EQ(Timed.Pieces.back().Module, EVNModule::Flat);
    EXPECT_EQ(Timed.Pieces.back().End, Timed.Length);
    EXPECT_EQ(Timed.Pieces.back().End - Timed.Pieces.back().Start, Request.EndFlat) << "the exit flat follows the cut";
    ExpectContiguous(Timed);

    FVNCorridorRequest Short = MakeRequest(80.0f, 42);
    // Running 80 m takes far less than 600 s. A target can cut a corridor but must not stretch it
    // beyond the 8000 cm asked for.
    Short.TargetSeconds = 600.0f;
    EXPECT_EQ(Vorna::Corridor::PlanCorridor(Short, Params).Length, 8000.0f);
}

TEST(CorridorPlanner, TimeTargetEndsEachSectionOnceItsShareIsReached)
{
    FVNGenerationParams Params = MakeParams();
    Params.Recipes.pop_back(); // no shafts, so no climb back is appended after a cut
    for (const int32 Seed : {42, 43, 44})
    {
        FVNCorridorRequest Request = MakeRequest(900.0f, Seed);
        Request.TargetSeconds = 60.0f;
        const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, Params);
        // The target is divided evenly among the sections. With five sections each share would be
        // 60 / 5 = 12 s.
        const float Share = 60.0f / static_cast<float>(Plan.Sections.size());
        for (size_t K = 0; K < Plan.Sections.size(); ++K)
        {
            float Seconds = 0.0f;
            float BeforeLast = 0.0f;
            for (const FVNCorridorPiece& Piece : Plan.Pieces)
            {
                // Rests are left out, as their time does not count towards a section's share.
                if (Piece.Section == static_cast<int32>(K) && Piece.Module != EVNModule::Rest)
                {
                    // Keeps the total before the newest piece, so after the loop it tells whether
                    // the section could have stopped one piece earlier. With a share of 12, totals
                    // of 11 and then 14 pass, while 12.5 and then 14 would mean one piece too
                    // many.
                    BeforeLast = Seconds;
                    Seconds += Piece.StandardSeconds;
                }
            }
            // The plan sums in one running total; allow for its rounding.
            EXPECT_LT(BeforeLast, Share + 0.001f) << "seed " << Seed << " section " << K;
            // The other half of the rule: the last piece must bring the section up to its share.
            EXPECT_GE(Seconds, Share - 0.001f) << "seed " << Seed << " section " << K;
        }
    }
}

TEST(CorridorPlanner, StandardSecondsAddUp)
{
    const FVNGenerationParams Params = MakeParams();
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(MakeRequest(900.0f, 5), Params);
    float Sum = 0.0f;
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        Sum += Piece.StandardSeconds;
        switch (Piece.Module)
        {
        case EVNModule::StepUp:
        // 3 m at 6 m/s is 0.5 s, and the step itself adds 1.5, so 2 s in total whatever the
        // piece's length.
        case EVNModule::StepDown: EXPECT_EQ(Piece.StandardSeconds, 3.0f / 6.0f + 1.5f); break;
        // 5 m of running takes 0.83 s and the climb 8 s. The depth of the shaft plays no part.
        case EVNModule::ShaftUp: EXPECT_EQ(Piece.StandardSeconds, 5.0f / 6.0f + 8.0f); break;
        case EVNModule::Flat:
        case EVNModule::Rest:
            // The factor is computed before it is multiplied, because the comparison is exact and
            // another order of operations may round differently. A flat of 950 cm comes to about
            // 1.58 s.
            EXPECT_EQ(Piece.StandardSeconds, (0.01f / 6.0f) * (Piece.End - Piece.Start));
            break;
        case EVNModule::Gap:
            EXPECT_EQ(Piece.StandardSeconds, (0.01f / 6.0f) * (Piece.End - Piece.Start) + 1.5f);
            break;
        // The remaining modules have no fixed formula here. They count only towards the sum.
        default: break;
        }
    }
    // Exact equality holds only if both sides add the same floats in the same order, from the
    // first piece to the last.
    EXPECT_EQ(Plan.StandardSeconds, Sum);
}

TEST(CorridorPlanner, SmallRemainderEndsWithAnExactFlat)
{
    FVNGenerationParams Params;
    // Minimum and maximum are equal, so each drawn flat is exactly 10 m long and the remainder is
    // known in advance.
    Params.FlatMin = 10.0f;
    Params.FlatMax = 10.0f;
    Params.Recipes = {MakeRecipe("flat", {{EVNModule::Flat, 1.0f}})};
    FVNCorridorRequest Request;
    Request.Seed = 3;
    Request.Length = 1050.0f;
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, Params);
    // An entry flat, the drawn flat up to 1000, a flat for what is left, and the exit flat.
    ASSERT_EQ(Plan.Pieces.size(), 4u);
    EXPECT_EQ(Plan.Pieces[1].End, 1000.0f);
    EXPECT_EQ(Plan.Pieces[2].Module, EVNModule::Flat);
    EXPECT_EQ(Plan.Pieces[2].Start, 1000.0f);
    // The 50 cm left are too short for another flat of 10 m. They get a flat of their own size, so
    // the section neither overshoots nor stops short.
    EXPECT_EQ(Plan.Pieces[2].End, 1050.0f);
}

TEST(CorridorPlanner, StoneOnlyRecipePlansStones)
{
    FVNGenerationParams Params;
    Params.DifficultyStart = 0.5f;
    Params.Recipes = {MakeRecipe("stones", {{EVNModule::FloatingStones, 1.0f}})};
    FVNCorridorRequest Request = MakeRequest(200.0f, 6);
    Request.TripDistance = 800.0f;
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, Params);
    EXPECT_GT(CountModule(Plan, EVNModule::FloatingStones), 0);
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        if (Piece.Module == EVNModule::FloatingStones)
        {
            const std::vector<FVNStoneLayout> Stones = Vorna::Corridor::PlanStones(Piece, Params);
            // PlanStones gives the same stones for the same piece, so the piece's end can be
            // worked out again from the last one. An empty result would make back() invalid.
            ASSERT_FALSE(Stones.empty());
            // Halfway between the smallest gap of 1.5 m and the largest of 4 m is 2.75 m, or 275
            // cm. The piece therefore ends 275 + 300 = 575 cm after the last stone.
            const float MeanGap = (1.5f + (4.0f - 1.5f) * 0.5f) * 100.0f;
            EXPECT_FLOAT_EQ(Piece.End, Stones.back().End + MeanGap + 300.0f) << "stones, one mean gap, 300 cm floor";
        }
    }
}

// A length setting missing from the ini reads as 0; the planner must still finish.
TEST(CorridorPlanner, ZeroOrNegativeLengthsNeverStallThePlanner)
{
    // A label for the failure message and a function that spoils one setting. The lambdas below
    // capture nothing, so they convert to this plain pointer.
    struct FCase
    {
        const char* Name;
        void (*Break)(FVNGenerationParams&);
    };
    const FCase Cases[] = {
        {"RampLength 0", [](FVNGenerationParams& P) { P.RampLength = 0.0f; }},
        {"PillarsLength 0", [](FVNGenerationParams& P) { P.PillarsLength = 0.0f; }},
        {"BladesLength 0", [](FVNGenerationParams& P) { P.BladesLength = 0.0f; }},
        {"PlatesLength 0", [](FVNGenerationParams& P) { P.PlatesLength = 0.0f; }},
        {"RiftLength 0", [](FVNGenerationParams& P) { P.RiftLength = 0.0f; }},
        {"SpinLength negative", [](FVNGenerationParams& P) { P.SpinLength = -4.0f; }},
        {"CrumbleLength negative", [](FVNGenerationParams& P) { P.CrumbleLength = -5.0f; }},
        {"ShaftLength negative", [](FVNGenerationParams& P) { P.ShaftLength = -5.0f; }},
        {"GapMin very negative", [](FVNGenerationParams& P) { P.GapMin = -9.0f; P.GapMax = -9.0f; }},
        {"stones of no size", [](FVNGenerationParams& P) {
             P.StoneGapMin = P.StoneGapMax = -10.0f; P.StoneSizeMin = P.StoneSizeMax = 0.0f; }},
    };
    FVNCorridorRecipe Everything = MakeRecipe("everything", {});
    // Puts each value of the enum into one recipe with equal weight, so whichever setting is
    // spoilt, its module is among the candidates. This includes values that are never drawn, such
    // as Rest.
    for (uint8 M = 0; M < Vorna::Corridor::ModuleCount; ++M)
    {
        Everything.Modules.push_back({static_cast<EVNModule>(M), 1.0f});
    }
    for (const FCase& Case : Cases)
    {
        // Fresh parameters for each case, so one spoilt setting does not carry over into the next.
        // Break runs last and therefore has the final say.
        FVNGenerationParams Params = MakeParams();
        Params.Recipes = {Everything};
        Case.Break(Params);
        for (int32 Seed = 1; Seed <= 10; ++Seed)
        {
            const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(MakeRequest(300.0f, Seed), Params);
            SCOPED_TRACE(testing::Message() << Case.Name << ", seed " << Seed);
            ExpectContiguous(Plan);
            // A planner that crept forward in tiny pieces would still finish but give far more
            // than this for 300 m.
            EXPECT_LT(Plan.Pieces.size(), 400u);
            // Leaves out the entry and exit flats, whose lengths come from the request.
            for (size_t I = 1; I + 1 < Plan.Pieces.size(); ++I)
            {
                const FVNCorridorPiece& Piece = Plan.Pieces[I];
                // Flats may be shorter than the minimum, because one of them fills whatever is
                // left at a section's end.
                if (Piece.Module != EVNModule::Flat)
                {
                    EXPECT_GE(Piece.End - Piece.Start, Vorna::Corridor::MinModuleLength)
                        << Vorna::Corridor::ModuleName(Piece.Module);
                }
            }
        }
    }
}

TEST(CorridorPlanner, OutlandishRequestsAreBounded)
{
    const FVNGenerationParams Params = MakeParams();
    FVNCorridorRequest Huge = MakeRequest(1.0f, 9);
    Huge.Length = 1.0e30f;
    const FVNCorridorPlan Capped = Vorna::Corridor::PlanCorridor(Huge, Params);
    // The length is cut to MaxPlanLength before planning. At 1e30 a float is so coarse that adding
    // a piece's length would not change the position at all.
    EXPECT_EQ(Capped.Length, Vorna::Corridor::MaxPlanLength);
    ExpectContiguous(Capped);

    FVNCorridorRequest Odd = MakeRequest(100.0f, 9);
    // Three bad values at once: negative, infinite and NaN. The plan must still join up from 0 to
    // its own length.
    Odd.StartFlat = -500.0f;
    Odd.EndFlat = std::numeric_limits<float>::infinity();
    Odd.TripDistance = std::numeric_limits<float>::quiet_NaN();
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Odd, Params);
    ExpectContiguous(Plan);
    EXPECT_EQ(Plan.Pieces.front().End, 0.0f) << "a negative start flat counts as none";
}
