/*
 * Turns a corridor request and the generation params into a plan: an opening flat, sections of
 * randomly weighted modules with rests between them, and a closing flat. PlanCorridor cleans the
 * request, sets up the shared FPlanWork and calls FillSection per section; both append pieces to
 * the same plan and move Work.Position forward. One random stream seeded from the request feeds
 * the recipe, module and piece draws in turn, so adding, dropping or reordering a draw changes
 * everything laid after it.
 */
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"

#include "VNPlannerWork.h"

#include "Core/MathUtil.h"
#include "Core/RandomStream.h"

#include <cmath>

namespace Vorna::Corridor
{
namespace
{
// Request values arrive by replication: non-finite numbers count as 0, lengths are
// bounded, and an OnlyModule that names no module switches test mode off.
FVNCorridorRequest SanitiseRequest(const FVNCorridorRequest& In)
{
    auto Finite = [](float Value) { return std::isfinite(Value) ? Value : 0.0f; };
    FVNCorridorRequest Out = In;
    // Length gets no lower bound here; PlanCorridor answers zero or less with a plan that has no
    // pieces.
    Out.Length = FMath::Min(Finite(In.Length), MaxPlanLength);
    Out.StartFlat = FMath::Clamp(Finite(In.StartFlat), 0.0f, MaxPlanLength);
    Out.EndFlat = FMath::Clamp(Finite(In.EndFlat), 0.0f, MaxPlanLength);
    Out.TripDistance = Finite(In.TripDistance);
    Out.TargetSeconds = Finite(In.TargetSeconds);
    if (In.OnlyModule >= ModuleCount)
    {
        Out.OnlyModule = 255;
    }
    return Out;
}

std::vector<FVNModuleChoice> MakeTestEntries(uint8 OnlyModule)
{
    const EVNModule Module = static_cast<EVNModule>(OnlyModule);
    // When both entries are candidates, the tested module is drawn three times in four and Flat
    // otherwise.
    std::vector<FVNModuleChoice> Entries = {{Module, 3.0f}, {EVNModule::Flat, 1.0f}};
    if (Module == EVNModule::ShaftDown)
    {
        Entries.push_back({EVNModule::ShaftUp, 3.0f});
    }
    return Entries;
}

std::vector<float> MakeRecipeWeights(const FVNCorridorRequest& Request, const FVNGenerationParams& Params)
{
    std::vector<float> Weights;
    Weights.reserve(Params.Recipes.size());
    for (size_t I = 0; I < Params.Recipes.size(); ++I)
    {
        // Request weights replace the params by index: with two request weights and four recipes,
        // the last two keep their own weight.
        Weights.push_back(I < Request.RecipeWeights.size() ? Request.RecipeWeights[I] : Params.Recipes[I].Weight);
    }
    return Weights;
}

// The candidate list, rebuilt for every piece; kept across pieces to avoid allocations.
struct FCandidates
{
    std::vector<EVNModule> Modules;
    std::vector<float> Weights;
};

// Lays pieces until the section is within 1 cm of its end or its time target is used up. Null
// Entries, or no module that fits, gives Flat. The loop relies on LayPiece to advance
// Work.Position or the plan's StandardSeconds.
void FillSection(FPlanWork& Work, const std::vector<FVNModuleChoice>* Entries, int32 Section, float Difficulty,
    float SectionEnd, float SectionTarget, FRandomStream& Stream, FCandidates& Candidates)
{
    const float SecondsAtStart = Work.Plan.StandardSeconds;
    while (Work.Position < SectionEnd - 1.0f)
    {
        // Tested before each piece, so the last one may overshoot the target; a target of 0 means
        // no time limit.
        if (SectionTarget > 0.0f && Work.Plan.StandardSeconds - SecondsAtStart >= SectionTarget)
        {
            break;
        }
        const float Room = SectionEnd - Work.Position;
        FStoneField Stones;
        Candidates.Modules.clear();
        Candidates.Weights.clear();
        if (Entries)
        {
            for (const FVNModuleChoice& Entry : *Entries)
            {
                if (IsCandidate(Work, Entry.Module, Room, Difficulty, Stones))
                {
                    Candidates.Modules.push_back(Entry.Module);
                    Candidates.Weights.push_back(Entry.Weight);
                }
            }
        }
        const int32 Pick = PickWeighted(Candidates.Weights, Stream);
        const EVNModule Module = Pick >= 0 ? Candidates.Modules[static_cast<size_t>(Pick)] : EVNModule::Flat;
        // Difficulty 0 keeps T below 0.4, 0.6 opens the whole range, and above that the highest
        // draws are cut to 1.
        const float T = FMath::Clamp(Stream.GetFraction() * (Difficulty + 0.4f), 0.0f, 1.0f);
        LayPiece(Work, Module, Room, T, Stones, Stream, Section);
    }
    // A section must not leave the floor sunken. At Floor -800 this adds a 500 cm ShaftUp back to
    // 0 with a climb of 800, which may run past SectionEnd.
    if (Work.Floor < -1.0f)
    {
        AddPiece(Work, EVNModule::ShaftUp, Work.Position, Work.Position + 500.0f, 0.0f, -Work.Floor, Section);
        Work.Position = Work.Plan.Pieces.back().End;
    }
}
} // namespace

int32 PieceSeed(int32 RequestSeed, int32 PieceNumber)
{
    // Unsigned arithmetic wraps where signed would overflow. Request seed 5 and piece 1 give 5 ^
    // 7919 = 7914; piece 0 keeps the request seed.
    const uint32 Mixed = static_cast<uint32>(RequestSeed) ^ (static_cast<uint32>(PieceNumber) * 7919u);
    return static_cast<int32>(Mixed);
}

int32 PickWeighted(const std::vector<float>& Weights, FRandomStream& Stream)
{
    float Sum = 0.0f;
    for (const float Weight : Weights)
    {
        Sum += FMath::Max(Weight, 0.0f);
    }
    // The negated test also catches a NaN sum. This path takes no draw from the stream.
    if (!(Sum > 0.0f))
    {
        return -1;
    }
    // Walks the shares until the draw is used up: weights 1, 0, 3 and a draw of 0.5 start at 2,
    // leave 1 after the first, and pick index 2.
    float Remaining = Stream.GetFraction() * Sum;
    int32 LastPositive = -1;
    for (size_t I = 0; I < Weights.size(); ++I)
    {
        const float Share = FMath::Max(Weights[I], 0.0f);
        if (Remaining < Share && Share > 0.0f)
        {
            return static_cast<int32>(I);
        }
        Remaining -= Share;
        if (Share > 0.0f)
        {
            LastPositive = static_cast<int32>(I);
        }
    }
    return LastPositive; // rounding left a remainder past the last share
}

FVNCorridorPlan PlanCorridor(const FVNCorridorRequest& InRequest, const FVNGenerationParams& Params)
{
    const FVNCorridorRequest Request = SanitiseRequest(InRequest);
    FVNCorridorPlan Plan;
    Plan.Seed = Request.Seed;
    Plan.Length = Request.Length;
    Plan.Params = Params;
    if (Request.Seed == 0 || !(Request.Length > 0.0f))
    {
        return Plan;
    }

    // If the two flats overlap, this falls back to StartFlat, the span becomes 0 and the section
    // loop stops at once.
    const float UsableEnd = FMath::Max(Request.Length - Request.EndFlat, Request.StartFlat);
    FPlanWork Work{Params, Plan};
    Work.RequestSeed = Request.Seed;
    Work.MaxRiseCm = FMath::Max(Params.MaxRise, 0.0f) * 100.0f;
    Work.Deepest = -FMath::Max(Params.ShaftDepthMax, 0.0f) * 100.0f;
    FRandomStream Stream(Request.Seed);

    Work.bTestMode = Request.OnlyModule != 255;
    const std::vector<FVNModuleChoice> TestEntries =
        Work.bTestMode ? MakeTestEntries(Request.OnlyModule) : std::vector<FVNModuleChoice>();
    // Test mode wins over a forced recipe. Neither draws a recipe from the stream.
    const bool bForcedRecipe = !Work.bTestMode && Request.OnlyRecipe < Params.Recipes.size();

    AddPiece(Work, EVNModule::Flat, 0.0f, Request.StartFlat, 0.0f, 0.0f, -1);

    const float Span = UsableEnd - Request.StartFlat;
    const int32 Sections = FMath::Clamp(FMath::RoundToInt(Span / FMath::Max(Params.SectionLength * 100.0f, 100.0f)),
        1, FMath::Max(Params.MaxSections, 1));
    const float RestCm = FMath::Max(Params.RestLength, 1.0f) * 100.0f;
    // The rests are taken out before dividing: a span of 26000 cm with three sections and 1000 cm
    // rests leaves 8000 cm each.
    const float SectionCm =
        FMath::Max((Span - static_cast<float>(Sections - 1) * RestCm) / static_cast<float>(Sections), 100.0f);
    const std::vector<float> RecipeWeights = MakeRecipeWeights(Request, Params);
    const float Km = FMath::Max(Request.TripDistance, 0.0f) * 0.001f;
    const float SectionTarget =
        Request.TargetSeconds > 0.0f ? Request.TargetSeconds / static_cast<float>(Sections) : 0.0f;
    Work.Position = Request.StartFlat;

    FCandidates Candidates;
    for (int32 K = 0; K < Sections; ++K)
    {
        if (Work.Position >= UsableEnd)
        {
            break;
        }
        int32 Recipe = -1;
        if (bForcedRecipe)
        {
            Recipe = Request.OnlyRecipe;
        }
        else if (!Work.bTestMode)
        {
            Recipe = PickWeighted(RecipeWeights, Stream);
        }
        const float Raised = (static_cast<float>(K) * Params.DifficultyPerSection + Params.DifficultyStart)
            + Km * Params.DifficultyPerKm;
        const float Difficulty = FMath::Clamp(Raised, 0.0f, 1.0f);
        // End is a placeholder until FillSection returns. The rest that follows lies outside the
        // section's range, though its piece carries the section's index.
        Plan.Sections.push_back({Recipe, Work.Position, 0.0f, Difficulty});
        Work.CurrentDifficulty = Difficulty;

        // The last section runs to UsableEnd itself, so it takes up whatever earlier sections left
        // over or overran.
        const float SectionEnd = K == Sections - 1 ? UsableEnd : FMath::Min(Work.Position + SectionCm, UsableEnd);
        const std::vector<FVNModuleChoice>* Entries = nullptr;
        if (Work.bTestMode)
        {
            Entries = &TestEntries;
        }
        else if (Recipe >= 0 && static_cast<size_t>(Recipe) < Params.Recipes.size())
        {
            Entries = &Params.Recipes[static_cast<size_t>(Recipe)].Modules;
        }
        FillSection(Work, Entries, K, Difficulty, SectionEnd, SectionTarget, Stream, Candidates);
        Plan.Sections.back().End = Work.Position;

        if (K < Sections - 1 && Work.Position + RestCm < UsableEnd)
        {
            AddPiece(Work, EVNModule::Rest, Work.Position, Work.Position + RestCm, Work.Floor, 0.0f, K);
            Work.Position = Plan.Pieces.back().End;
        }
    }

    const bool bCutByTarget = SectionTarget > 0.0f && Work.Position < UsableEnd;
    // A plan cut short by its time target ends EndFlat after the last piece. Otherwise the closing
    // flat reaches the requested length, or Work.Position if a closing shaft went beyond it.
    const float FinalEnd = bCutByTarget ? Work.Position + Request.EndFlat : FMath::Max(Request.Length, Work.Position);
    Work.CurrentDifficulty = 0.0f;
    AddPiece(Work, EVNModule::Flat, Work.Position, FinalEnd, Work.Floor, 0.0f, -1);
    Plan.Length = FinalEnd;
    return Plan;
}
} // namespace Vorna::Corridor
