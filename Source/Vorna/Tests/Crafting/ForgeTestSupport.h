// Shared by the forging tests: the shipped forging settings loaded into a fresh object
// each test may change, the configured rows by id, and the test smith at the anvil.
#pragma once
#include "Vorna/Settings/VNForgingSettings.h"

#include <memory>
#include <string>
#include <vector>

struct FVNBarGrid;

// Owns a settings object filled from Config/DefaultGame.ini.
class FShippedForging
{
public:
    FShippedForging();
    ~FShippedForging();
    FShippedForging(const FShippedForging&) = delete;
    FShippedForging& operator=(const FShippedForging&) = delete;

    UVNForgingSettings& Settings() { return *Object; }
    const std::vector<std::string>& Warnings() const { return LoadWarnings; }

    const FVNForgePattern& Pattern(const char* Id) const;
    const FVNForgeMaterial& Metal(const char* Id) const;

private:
    UVNForgingSettings* Object = nullptr;
    std::vector<std::string> LoadWarnings;
};

// Strikes the test smith's blows, each at the strongest safe charge at the metal's ideal
// heat, until it plans none or MaxBlows are struck. Returns the blows struck.
int32 ForgeWithTestSmith(FVNBarGrid& Bar, const FVNForgePattern& Pattern, const FVNForgeMaterial& Metal,
                         const UVNForgingSettings& Settings, int32 MaxBlows = 4000);
