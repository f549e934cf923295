// AVNPathway: the corridor a trip runs through, one actor per trip far below the
// overworld. The server plans and builds it from a request; only the request, the
// size and a build stamp replicate, and every client builds the same boxes again
// from them. The actor owns every component a build made (Parts) and destroys
// exactly those when it clears. Creatures and the barrier it spawned are weak:
// they may go elsewhere first.
#pragma once
#include "Vorna/Travel/Planning/VNBuildInputs.h"
#include "Vorna/Travel/Planning/VNCorridorLayout.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Travel/Planning/VNCorridorRequest.h"

#include "World/Actor.h"

#include "Object/WeakObjectPtr.h"

#include <vector>

class AVNBarrier;
class AVNGateway;
class APawn;
class FRandomStream;
struct FVNDangerScale;
class ACharacter;
class AVNCreature;
class UMaterial;
class UPointLightComponent;
class UStaticMesh;
class UStaticMeshComponent;

class AVNPathway : public AActor
{
    VN_CLASS(AVNPathway, AActor)
public:
    AVNPathway();

    // Server only; without authority nothing happens. Length in cm.
    void BuildCorridor(float Length, int32 PartySize, const FVNCorridorRequest& Request);
    // The build both sides share; starts by clearing. Size in cm.
    void BuildFromSize(const FVector& Size);
    void OnRep_BuiltSize();
    void OnRep_BuildStamp();
    void ClearCorridor();
    void ClearCreatures();

    // Queries (world points, cm along the corridor).
    float DistanceAlong(const FVector& WorldPoint) const;
    bool IsAtExit(const FVector& WorldPoint) const;
    int32 CountAliveCreatures();
    int32 CountAliveOfKind(int32 KindIndex);
    FVector BladePoint(int32 Index) const;
    float StartOffset() const;
    FVector StartPoint() const;
    float ProgressAt(float X) const;
    float ProgressOf(const FVector& WorldPoint) const;
    // 1-based section at X, 0 in a rest or before the first; the name from the live recipe list.
    int32 SectionAt(float X, int32& OutSectionCount, std::string& OutRecipeName) const;
    float CreatureScaleAt(float X) const;
    bool FloorAt(float X, float& OutHeight) const;
    float LowestFloor() const;
    bool IsTouchingWall(const ACharacter* Character, float Margin) const;
    const std::vector<TWeakObjectPtr<AVNCreature>>& GetCreatures() const { return Creatures; }
    void AddCreature(AVNCreature* Creature);
    void SetBarrier(AVNBarrier* InBarrier);

    // Trips' spawns (VNPathwaySpawns.cpp), server only. A creature of the kind near Near, aimed at
    // Target, made for the danger; none when the kind, the corridor or the spawn fails. Draws from Stream.
    AVNCreature* SpawnCreature(int32 KindIndex, const FVNDangerScale& Danger, const FVector& Near, APawn* Target,
                               FRandomStream& Stream, bool bElite);
    // A barrier BarrierAhead metres beyond the front point; none too near the exit or unbuilt.
    AVNBarrier* SpawnBarrier(const FVNDangerScale& Danger, const FVector& FrontPoint);
    AVNBarrier* GetStandingBarrier() const;
    // The gateway the corridor leads to (its far portal shows it once portals exist).
    void SetLeadsTo(AVNGateway* Gateway);
    AVNGateway* GetLeadsTo() const;

    // Geometry (corridor frame, relative to Origin).
    UStaticMeshComponent* AddPiece(const FVector& Centre, const FVector& Size, const FLinearColor& Colour,
        const FRotator& Rotation, bool bMovable);
    UStaticMeshComponent* AddLaidPiece(const FVector& Centre, const FVector& Size, const FRotator& Rotation,
        const FLinearColor& Colour, uint8 Kind, bool bMovable);

    const std::vector<UActorComponent*>& GetParts() const { return Parts; }
    const FVNCorridorPlan& GetPlan() const { return Plan; }
    float GetBuiltLength() const { return BuiltLength; }
    float GetBuiltWidth() const { return BuiltWidth; }
    float GetBuiltHeight() const { return BuiltHeight; }

    static inline const FName WallTag = FName("VNWall");
    static inline const FName ClimbableTag = FName("Climbable");

    // Replicated.
    FVNCorridorRequest BuiltRequest;
    FVNPathwayBuildStamp BuildStamp;
    FVector BuiltSize = FVector(0.0, 0.0, 0.0);
    int32 OpenGates = 0;
    std::vector<float> TileFallAt;
    std::vector<float> WaveStarts;

    std::vector<UStaticMeshComponent*> RiftBars;

private:
    struct FSegmentBoxes
    {
        std::vector<UStaticMeshComponent*> Floors;
        std::vector<UStaticMeshComponent*> Walls;
    };
    void BuildSegments(float SegmentLengthMetres, FSegmentBoxes& Out);
    void AddStartWall(FSegmentBoxes& Boxes);
    void LayOutPlan();
    void AddExitWallAndLight();
    // Hazard parts come with the hazard work; the call stays where the build makes them.
    void BuildHazards() {}
    UPointLightComponent* AddLight(const std::string& Name, const FVector& Location, float Intensity,
        float Radius, const FLinearColor& SRGBColour);
    void ClientBuild();
    void CheckServerParams() const;
    std::string PartName(const char* Prefix) const;

    USceneComponent* Origin = nullptr;
    UStaticMesh* BoxMesh = nullptr;
    UMaterial* BoxMaterial = nullptr;
    UStaticMeshComponent* ExitWall = nullptr;
    UPointLightComponent* ExitLight = nullptr;
    std::vector<UActorComponent*> Parts;
    std::vector<TWeakObjectPtr<AVNCreature>> Creatures;
    TWeakObjectPtr<AVNBarrier> Barrier;
    TWeakObjectPtr<AVNGateway> LeadsTo;
    FVNCorridorPlan Plan;
    float BuiltLength = 0.0f;
    float BuiltWidth = 0.0f;
    float BuiltHeight = 0.0f;
    // The stamp a client last built from; a new count means a new build.
    int32 ClientBuiltCount = 0;
};
