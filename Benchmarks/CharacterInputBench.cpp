// The player's controls and shot: one frame of input processing for a player
// character with its 19 actions (keys held and the mouse moving, every
// handler that fires running), and one flight step of a bolt through the
// benchmark's box field, swept and moved by its projectile movement (a bolt
// that stops is replaced outside the timing; "launches" counts them).
#include "ShippedSettings.h"
#include "BoxFieldScene.h"

#include "Vorna/Characters/VNBolt.h"
#include "Vorna/Characters/VNCharacter.h"

#include "Framework/PlayerController.h"
#include "Input/InputState.h"
#include "Movement/ProjectileMovementComponent.h"



#include <benchmark/benchmark.h>

namespace
{
void InputOneFrame(benchmark::State& State)
{
    LoadShippedGameSettings();
    UWorld* World = MakeBenchWorld(false);
    APlayerController* Player = World->SpawnActor<APlayerController>();
    AVNCharacter* Character = World->SpawnActor<AVNCharacter>(FTransform(FVector(0.0, 0.0, 95.0)));
    Player->Possess(Character);
    FInputState Keys;
    for (const FKey& Held : {EKeys::W, EKeys::D, EKeys::LeftShift, EKeys::C})
    {
        Keys.Apply(FInputEvent::Press(Held));
    }
    Player->ProcessPlayerInput(Keys);
    for (auto _ : State)
    {
        Keys.BeginFrame();
        Keys.Apply(FInputEvent::Axis(EKeys::MouseX, 3.0f));
        Keys.Apply(FInputEvent::Axis(EKeys::MouseY, -1.0f));
        Player->ProcessPlayerInput(Keys);
        // The movement input would be taken by the next move.
        benchmark::DoNotOptimize(Character->ConsumeMovementInputVector());
    }
    World->DestroyWorld();
}
BENCHMARK(InputOneFrame);

void BoltFlightStep(benchmark::State& State)
{
    LoadShippedGameSettings();
    UWorld* World = MakeBenchWorld(true);
    const float Step = 1.0f / 60.0f;
    const double BoltHeight = State.range(0);
    AVNBolt* Bolt = nullptr;
    int64 Launches = 0;
    const auto NewBolt = [&] {
        if (Bolt)
        {
            Bolt->Destroy();
        }
        // From outside the field, low enough to meet its boxes; each stop starts a new bolt.
        Bolt = World->SpawnActor<AVNBolt>(FTransform(FVector(-3200.0, -1500.0 + 37.0 * (Launches % 80), BoltHeight)));
        Bolt->Fire(FVector(1.0, 0.0, 0.0), nullptr);
    };
    NewBolt();
    for (auto _ : State)
    {
        if (!Bolt->Flight->IsActive())
        {
            State.PauseTiming();
            ++Launches;
            NewBolt();
            State.ResumeTiming();
        }
        Bolt->Flight->TickComponent(Step);
    }
    State.counters["launches"] = static_cast<double>(Launches);
    World->DestroyWorld();
}
// Low through the boxes, and high over them (sweeps that meet nothing).
BENCHMARK(BoltFlightStep)->Arg(60)->Arg(400);
} // namespace
