// Shared by the forging tests: the shipped forging settings loaded into a fresh object
// each test may change, and the configured rows by id.
#pragma once
#include "Core/VNForgingSettings.h"

#include <memory>
#include <string>
#include <vector>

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
