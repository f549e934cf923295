// One frame of the heads-up display on a recording canvas (its items kept as
// the screen's canvas would take them): a player walking near a gateway with
// two places to go, and a player on a trip with every trip row showing and the
// wall warning on (its beep goes to a recording output, so no device is
// opened); and a player working a gladius at a smithy's anvil, the smithy
// overlay's views of the bar and its marks drawn. Every text is formatted anew
// each frame.
#include "ShippedSettings.h"
#include "BoxFieldScene.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravellerComponent.h"
#include "Vorna/UI/VNHUD.h"

#include "UI/RecordingCanvas.h"

#include "Framework/PlayerController.h"

#include "Audio/RecordingAudioOutput.h"

#include "Object/DeveloperSettings.h"


#include <benchmark/benchmark.h>

namespace
{
AVNHUD* SpawnPlayerWithHUD(UWorld* World, AVNCharacter*& OutCharacter)
{
    APlayerController* Player = World->SpawnActor<APlayerController>();
    OutCharacter = World->SpawnActor<AVNCharacter>(FTransform(FVector(0.0, 0.0, 95.0)));
    Player->Possess(OutCharacter);
    FActorSpawnParameters Params;
    Params.Owner = Player;
    auto* HUD = World->SpawnActor<AVNHUD>(FTransform::Identity, Params);
    Player->SetHUD(HUD);
    return HUD;
}

void DrawFrames(benchmark::State& State, AVNHUD& HUD)
{
    FRecordingCanvas Canvas(1280.0f, 720.0f);
    for (auto _ : State)
    {
        Canvas.Clear();
        HUD.PostRender(Canvas);
        benchmark::DoNotOptimize(Canvas.GetItems().data());
    }
    State.counters["items"] = static_cast<double>(Canvas.GetItems().size());
}

void HUDFrameAtAGateway(benchmark::State& State)
{
    LoadShippedGameSettings();
    GetMutableDefault<UVNGatewaySettings>()->bDiscovery = false;
    UWorld* World = MakeBenchWorld(false);
    AVNCharacter* Character = nullptr;
    AVNHUD* HUD = SpawnPlayerWithHUD(World, Character);
    for (const double X : {150.0, 40000.0, 90000.0})
    {
        World->SpawnActor<AVNGateway>(FTransform(FVector(X, 0.0, 0.0)));
    }
    DrawFrames(State, *HUD);
    World->DestroyWorld();
}
BENCHMARK(HUDFrameAtAGateway);

void HUDFrameOnATrip(benchmark::State& State)
{
    LoadShippedGameSettings();
    GetMutableDefault<UVNPathwaySettings>()->bWallTouchWarning = true;
    UWorld* World = MakeBenchWorld(false);
    AVNCharacter* Character = nullptr;
    AVNHUD* HUD = SpawnPlayerWithHUD(World, Character);
    FVNTravelView& View = Character->TravelComp->Shown.Edit();
    View.bTravelling = true;
    View.Destination = "Harbour";
    View.Section = 2;
    View.Sections = 5;
    View.SectionName = "Falls";
    View.Progress = 0.4f;
    View.Difficulty = 3.5f;
    View.Alive = 6;
    View.Pace = EVNPace::Wave;
    View.Rush = 0.3f;
    View.Inside = 3;
    View.AbortFraction = 0.2f;
    View.WallTouch = 0.5f;
    FRecordingAudioOutput Audio;
    DrawFrames(State, *HUD);
    State.counters["beeps"] = static_cast<double>(Audio.GetPlayed().size());
    World->DestroyWorld();
}
BENCHMARK(HUDFrameOnATrip);

template <class FRow>
int32 RowIndex(const std::vector<FRow>& Rows, const char* Id)
{
    for (size_t Index = 0; Index < Rows.size(); ++Index)
    {
        if (Rows[Index].Id == FName(Id))
        {
            return static_cast<int32>(Index);
        }
    }
    return -1;
}

// Sets the character down 80 cm in front of a station and uses it.
bool UseStation(AVNCharacter& Character, AVNSmithy& Smithy, EVNStation Station)
{
    const FVector Point = Smithy.StationWorldPoint(Station);
    Character.SetActorLocation(FVector(Point.X - 80.0, Point.Y, Character.GetActorLocation().Z));
    return Character.SmithComp->UseStation(&Smithy, Station);
}

void HUDFrameAtTheAnvil(benchmark::State& State)
{
    LoadShippedGameSettings();
    const UVNForgingSettings& Forging = *GetDefault<UVNForgingSettings>();
    UWorld* World = MakeBenchWorld(false);
    AVNCharacter* Character = nullptr;
    AVNHUD* HUD = SpawnPlayerWithHUD(World, Character);
    AVNSmithy* Smithy = World->SpawnActor<AVNSmithy>(FTransform::Identity);
    UVNSmithComponent& Smith = *Character->SmithComp;
    const FVector Bench = Smithy->StationWorldPoint(EVNStation::Bench);
    Character->SetActorLocation(FVector(Bench.X - 80.0, Bench.Y, Character->GetActorLocation().Z));
    if (!Smith.PickBar(Smithy, RowIndex(Forging.Patterns, "Gladius"), RowIndex(Forging.Materials, "Iron")))
    {
        State.SkipWithError("no gladius bar");
        World->DestroyWorld();
        return;
    }
    Smith.Workpiece->Heat = Smith.Workpiece->GetMaterial()->IdealHeat;
    if (!UseStation(*Character, *Smithy, EVNStation::Anvil))
    {
        State.SkipWithError("the anvil refused the bar");
        World->DestroyWorld();
        return;
    }
    DrawFrames(State, *HUD);
    World->DestroyWorld();
}
BENCHMARK(HUDFrameAtTheAnvil);
} // namespace
