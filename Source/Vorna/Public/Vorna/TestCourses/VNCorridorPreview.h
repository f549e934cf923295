// AVNCorridorPreview: a place in a level where players walk generated corridors
// without travelling. On the server it spawns a pathway at its own place and
// heading and builds a corridor from a fresh seed; a sign names the seed, the
// length and the sections; its blue pad, before the corridor's open start, rolls
// a new corridor when a player uses it through the test-course hub. It owns its pathway: one at a time, destroyed
// with it. Clients get the pathway and the sign's text from the server.
#pragma once
#include "Vorna/Settings/VNCorridorRecipe.h"
#include "Vorna/TestCourses/VNGreyBox.h"
#include "Vorna/Travel/Planning/VNCorridorRequest.h"

#include "Object/Replicated.h"

#include "Core/CoreTypes.h"

#include <string>
#include <vector>

class AVNPathway;
class UTextRenderComponent;
struct FVNCorridorPlan;

class AVNCorridorPreview : public AVNGreyBox
{
    VN_CLASS(AVNCorridorPreview, AVNGreyBox)
public:
    AVNCorridorPreview();

    void BuildPieces() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    bool GetRegistryBounds(FBox& OutBounds) const override;

    // Server: replaces the corridor with one of a new seed and moves the players who stood in
    // the old one or stand in the new one to the start. Nothing on a client.
    void Reroll();
    // The first preview of World whose pad is within Range (cm) along the ground of Point and
    // less than PadHeightReach above or below it; null when none.
    static AVNCorridorPreview* FindNear(const UWorld* World, const FVector& Point, float Range);
    void OnRep_Shown();
    FVector PadLocation() const;

    // The request's seed from a draw R of the C runtime's generator (0..32767): never 0.
    static int32 SeedFromDraw(int32 R);
    // The index of the recipe named Name (any letter case), 255 for none or an index past 254.
    static uint8 RecipeIndex(const std::string& Name, const std::vector<FVNCorridorRecipe>& Recipes);
    // The request for a corridor of LengthMetres with the seed of draw R.
    FVNCorridorRequest MakeRequest(int32 R, float LengthMetres, const std::vector<FVNCorridorRecipe>& Recipes) const;
    // The sign's first line for a planned corridor.
    std::string DescribePlan(const FVNCorridorPlan& Plan, const std::vector<FVNCorridorRecipe>& Recipes) const;
    // The corridor's length in metres: LengthOverride, else the generation settings'.
    float CorridorLength() const;

    // Editable on each placed preview.
    bool bOnlyModule = false;
    EVNModule OnlyModule = EVNModule::Flat;
    std::string OnlyRecipe;
    float LengthOverride = 0.0f;
    // Replicated.
    TReplicated<std::string> Shown;
    TReplicated<AVNPathway*> Pathway = nullptr;

    UTextRenderComponent* SeedSign = nullptr;

    // The pad stands outside the corridor, 3 m before its open start, in the light of the level
    // around it; whoever uses it stands in the reroll's reach and is set down in the new corridor.
    static inline const FVector PadCentre = FVector(-300.0, 0.0, 0.0);
    // Where players are set down when the corridor is replaced, in the preview's frame.
    static inline const FVector SetDownPoint = FVector(1100.0, -150.0, 100.0);
    static constexpr double PadHeightReach = 400.0;
    static inline const std::string SecondLine = "Walk it to the end; E on the blue pad rolls a new one";

private:
    // The corridor's box in the preview's frame, taken before it goes or once it is built.
    struct FCorridorBox
    {
        double Length = 0.0;
        double Width = 0.0;
        double Height = 0.0;
    };
    FCorridorBox BoxOf(const AVNPathway* Built) const;
    // Players standing in Box (or the other) are set down at the corridor's start.
    void SetDownPlayersIn(const FCorridorBox& Old, const FCorridorBox& New);
};
