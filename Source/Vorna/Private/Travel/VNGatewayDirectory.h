// FVNGatewayDirectory: the gateways of one world as travel asks for them — all
// of them, by place or by name, the nearest to a point, the destinations a
// gateway offers a character, and the discovery of those a player comes near.
// Owned by the travel subsystem; finds gateways through the world's actor
// registry (never by walking the world's actors) and keeps nothing.
#pragma once
#include "Vorna/Travel/Planning/VNPlaceRef.h"

#include "Core/Vector.h"

#include <string_view>
#include <vector>

class ACharacter;
class AVNGateway;
class UObject;
class UWorld;

class FVNGatewayDirectory
{
public:
    explicit FVNGatewayDirectory(const UObject& InOwner) : Owner(InOwner) {}

    // In the world's order.
    std::vector<AVNGateway*> All() const;
    AVNGateway* FindByPlace(const FVNPlaceRef& Place) const;
    // The first gateway whose name is Text, ends with a blank and Text, or whose place is Text
    // (trimmed, letter case ignored, at most the subsystem's MaxGatewayNameLength read); none for an
    // empty text.
    static AVNGateway* FindByName(const UWorld* World, std::string_view Text);
    AVNGateway* NearestTo(const FVector& Point) const;
    // Where the gateways stand on average (the origin without any).
    FVector Centre() const;
    // Every other gateway of the gateway's world (only those the character discovered, with
    // discovery on), nearest first.
    std::vector<AVNGateway*> ListDestinations(const ACharacter* Character, const AVNGateway* Gateway) const;
    // The gateway's own destination when listed, else the nearest listed one.
    AVNGateway* ChooseDestination(const ACharacter* Character, AVNGateway* Gateway) const;
    // Each of Players discovers the gateways within the discovery radius, and is told of each new one.
    void DiscoverNear(const std::vector<ACharacter*>& Players) const;

private:
    const UObject& Owner;
};
