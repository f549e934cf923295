// Shared by the catalogue and override tests: the settings default objects of
// the catalogue's classes, started from their class defaults and a project ini
// of the test's own (every settings default object is put back as it was when
// the scope ends); worlds made for one test; an actor that re-reads settings as
// characters and gateways do; and, for every test that reads it, where the
// shipped game ini lies; checked-in text fixtures.
#pragma once
#include "Vorna/Settings/VNSettingsRefresh.h"
#include "World/World.h"

#include "SettingsScope.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FSettingsDefaultsScope
{
public:
    explicit FSettingsDefaultsScope(std::string_view ProjectIni);
    FSettingsDefaultsScope(const FSettingsDefaultsScope&) = delete;
    FSettingsDefaultsScope& operator=(const FSettingsDefaultsScope&) = delete;

    const std::vector<std::string>& Warnings() const { return LoadWarnings; }

private:
    // Taken before the catalogue's classes are reset; puts every settings class back.
    FSettingsScope Restore;
    std::vector<std::string> LoadWarnings;
};

// Config/DefaultGame.ini of the project folder the engine finds (VORNA_PROJECT_DIR under ctest).
std::string ShippedGameIniPath();

// Compares Actual line by line with the checked-in fixture at RelativePath (from the
// project folder). With VORNA_UPDATE_FIXTURES=1 it writes the fixture instead, for
// review in the diff.
void ExpectMatchesFixture(const std::string& RelativePath, const std::string& Actual);

// The project values the tests start from: two creature kinds (the second
// without a name), three patterns, two metals, one furnace, one wheel.
extern const char* const TestProjectIni;

// Worlds made for one test, destroyed with it.
class FTestWorlds
{
public:
    FTestWorlds() = default;
    FTestWorlds(const FTestWorlds&) = delete;
    FTestWorlds& operator=(const FTestWorlds&) = delete;
    ~FTestWorlds();

    UWorld* Make(ENetMode Mode, bool bGameWorld = true);
    void Destroy(UWorld* World);

private:
    std::vector<UWorld*> Worlds;
};

// Listens as a character does (the player section) and as a gateway does (the portal group).
class AVNTestSettingsReader : public AActor
{
    VN_CLASS(AVNTestSettingsReader, AActor)
public:
    int32 PlayerRereads = 0;
    int32 LookRereads = 0;
    std::function<void()> OnReread;

    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnPlayerSettingsChanged();
    void OnGatewayLookChanged() { ++LookRereads; }
};
