// FTestGame: one world for one test, built from the steps that test needs: its
// net mode, a game instance of its own, scopes kept for the game's life (a
// settings ini loaded, say), parts added in order once the world exists (a
// floor, a player start, a game mode, players: TestGamePhysics.h and
// TestGameFramework.h), and play begun or not. It steps the world at a fixed
// delta. Every settings default object is put back as it was when the game
// goes, whatever the test or a scope changed. The game owns its world, game
// instance and scopes, and ends them in reverse order. A new subsystem's
// set-up is a new part, not a change to every fixture. Header only; the test
// program links the World module.
#pragma once
#include "SettingsScope.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Core/Transform.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FTestGame;

// One step of building a test game, run once its world exists.
using FTestGamePart = std::function<void(FTestGame&)>;

class FTestGame
{
public:
    class FBuilder;
    // Starts a game of the map named MapName (no file is read: the world starts empty).
    static FBuilder Builder(std::string MapName = "TestGame");

    ~FTestGame()
    {
        if (World)
        {
            World->DestroyWorld();
        }
        if (GameInstance)
        {
            GameInstance->Shutdown();
            GameInstance->DestroyObject();
        }
        while (!Scopes.empty())
        {
            Scopes.pop_back();
        }
    }
    FTestGame(const FTestGame&) = delete;
    FTestGame& operator=(const FTestGame&) = delete;

    UWorld* GetWorld() const { return World; }
    // Null unless the game was built with a game instance.
    UGameInstance* GetGameInstance() const { return GameInstance; }
    float GetFixedDelta() const { return FixedDelta; }

    template <class T = AActor>
    T* Spawn(const FTransform& Transform = FTransform::Identity, const FActorSpawnParameters& Params = {})
    {
        return World->SpawnActor<T>(Transform, Params);
    }

    // Ticks the world Frames times at the fixed delta.
    void Step(int32 Frames = 1)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            World->Tick(FixedDelta);
        }
    }
    // Steps until Done answers true; false when MaxFrames passed first.
    bool StepUntil(const std::function<bool()>& Done, int32 MaxFrames = 300)
    {
        for (int32 Frame = 0; Frame < MaxFrames && !Done(); ++Frame)
        {
            Step();
        }
        return Done();
    }

private:
    FTestGame() = default;

    // First made, last ended: taken before any scope changes a setting.
    FSettingsScope Settings;
    std::vector<std::shared_ptr<void>> Scopes;
    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;
    float FixedDelta = 1.0f / 60.0f;
};

class FTestGame::FBuilder
{
public:
    explicit FBuilder(std::string InMapName) : MapName(std::move(InMapName)) {}

    FBuilder& NetMode(ENetMode Mode)
    {
        WorldNetMode = Mode;
        return *this;
    }
    // A world outside play (as an editor's is); game worlds are the default.
    FBuilder& NotAGameWorld()
    {
        bGameWorld = false;
        return *this;
    }
    // A game instance of its own (Class, or the engine's) with its subsystems. Prepare runs after
    // the instance is initialised and before the world is made (to put a store in place, say).
    FBuilder& WithGameInstance(UClass* Class = nullptr, std::function<void(UGameInstance&)> Prepare = {})
    {
        bGameInstance = true;
        GameInstanceClass = Class;
        PrepareGameInstance = std::move(Prepare);
        return *this;
    }
    // A T made from Args when the game is built, before its world, and ended after the world
    // (and after the scopes added later): FSettingsDefaultsScope(Ini), say.
    template <class T, class... Args>
    FBuilder& Scope(Args... InArgs)
    {
        ScopeMakers.push_back([... Made = std::move(InArgs)]() -> std::shared_ptr<void> {
            return std::make_shared<T>(Made...);
        });
        return *this;
    }
    FBuilder& With(FTestGamePart Part)
    {
        Parts.push_back(std::move(Part));
        return *this;
    }
    // Seconds of each Step (1/60 s unless set).
    FBuilder& FixedDelta(float Seconds)
    {
        StepSeconds = Seconds;
        return *this;
    }
    // Play begins once every part has run.
    FBuilder& BeginPlay()
    {
        bBeginPlay = true;
        return *this;
    }

    std::unique_ptr<FTestGame> Build()
    {
        std::unique_ptr<FTestGame> Game(new FTestGame());
        for (const auto& Make : ScopeMakers)
        {
            Game->Scopes.push_back(Make());
        }
        Game->FixedDelta = StepSeconds;
        if (bGameInstance)
        {
            Game->GameInstance = NewObject<UGameInstance>(nullptr, GameInstanceClass);
            Game->GameInstance->Init();
            if (PrepareGameInstance)
            {
                PrepareGameInstance(*Game->GameInstance);
            }
        }
        Game->World = UWorld::CreateWorld(MapName, WorldNetMode, Game->GameInstance, bGameWorld);
        if (Game->GameInstance)
        {
            Game->GameInstance->SetWorld(Game->World);
        }
        for (const FTestGamePart& Part : Parts)
        {
            Part(*Game);
        }
        if (bBeginPlay)
        {
            Game->World->BeginPlay();
        }
        return Game;
    }

private:
    std::string MapName;
    ENetMode WorldNetMode = ENetMode::Standalone;
    bool bGameWorld = true;
    bool bGameInstance = false;
    UClass* GameInstanceClass = nullptr;
    std::function<void(UGameInstance&)> PrepareGameInstance;
    std::vector<std::function<std::shared_ptr<void>()>> ScopeMakers;
    std::vector<FTestGamePart> Parts;
    float StepSeconds = 1.0f / 60.0f;
    bool bBeginPlay = false;
};

inline FTestGame::FBuilder FTestGame::Builder(std::string MapName)
{
    return FBuilder(std::move(MapName));
}
