// AVNPathway: the corridor a trip runs through, one actor per trip far below the
// overworld. The server plans and builds it from a request; only the request, the
// size, a build stamp and the gateway it leads to replicate, and every client
// builds the same boxes again from them. The actor owns every component a build
// made (Parts) and destroys exactly those when it clears. Creatures and the
// barrier it spawned are weak: they may go elsewhere first.
//
// Its hazards (blades, spinning bars, rift bars, crumbling tiles, pressure gates,
// collapse waves) move on every machine from the hazard clock, the server's world
// time; only the server arms tiles and waves, opens gates and applies hits, and the
// replicated TileFallAt, OpenGates and WaveStarts carry its decisions.
#pragma once
#include "Vorna/Travel/Planning/VNBuildInputs.h"
#include "Vorna/Travel/Planning/VNCorridorLayout.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Travel/Planning/VNCorridorRequest.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"
#include "Vorna/Settings/VNDangerScale.h"

#include "World/Actor.h"

#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AVNBarrier;
class AVNGateway;
class ACharacter;
class AVNCreature;
class FRandomStream;
struct FVNCloudInputs;
struct FVNCloudLayout;
struct FVNCorridorPawn;
class UAnimatedVolumeTexture;
class UMaterial;
class UMaterialInstanceDynamic;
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
    // Server, before BuildCorridor: the corridor's start stands open (its start wall and cloud cap
    // are there but neither shown nor solid), so it is walked into from the level around it.
    void SetOpenStart(bool bOpen) { BuildStamp.Edit().bOpenStart = bOpen; }
    bool HasOpenStart() const { return BuildStamp->bOpenStart; }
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

    // Geometry (corridor frame, relative to Origin).
    UStaticMeshComponent* AddPiece(const FVector& Centre, const FVector& Size, const FLinearColor& Colour,
        const FRotator& Rotation, bool bMovable);
    UStaticMeshComponent* AddLaidPiece(const FVector& Centre, const FVector& Size, const FRotator& Rotation,
        const FLinearColor& Colour, uint8 Kind, bool bMovable);
    // Visual parts (VNPathwayExit.cpp), built after every box on machines that draw.
    // True when the portal was built (gateway portals on, a portal material, a plane).
    bool BuildExitPortal();
    // The far-end portal's "CubeMapTexture": the destination gateway's captured view.
    void ShowDestinationView();
    // Nothing when fixed exposure is off.
    void BuildExposureVolume();
    UStaticMeshComponent* GetExitPortal() const { return ExitPortal; }
    UMaterialInstanceDynamic* GetExitPortalLook() const { return ExitPortalLook; }
    const FVector& GetExitPortalScale() const { return ExitPortalScale; }
    UStaticMeshComponent* GetExitWall() const { return ExitWall; }
    // The cloud tunnel (VNPathwayClouds.cpp), after every box and light on machines that draw.
    // False, with nothing built, when clouds are off, the cloud material is missing, a pack texture
    // has no frames or the sizes are refused.
    bool BuildClouds();
    bool HasPackClouds() const { return bPackClouds; }
    bool HasOwnClouds() const { return bOwnClouds; }
    float GetCloudHollow() const { return CloudHollow; }
    const std::vector<USceneComponent*>& GetCloudPivots() const { return CloudPivots; }
    const std::vector<UActorComponent*>& GetCloudLights() const { return CloudLights; }

    // Hazards (VNPathwayHazards.cpp, VNPathwayHits.cpp, VNPathwayTraps.cpp).
    void Tick(float DeltaSeconds) override;
    // Motion on every machine, the rules on the server.
    void TickHazards(float DeltaSeconds);
    // Seconds: the game state's server world time, else the world's own.
    double HazardTime() const;
    // Server: one hit on an actor (a creature or a player character), Knock in m/s.
    void HitByHazard(AActor* Actor, float Damage, float Knock, const FVector& Direction, double Now);
    // The character's hazard hits since last asked (0 when none), forgotten once read.
    int32 TakeHitCount(const ACharacter* Character);
    // Writes the relative location and scale only where they changed beyond 0.01 cm and 0.0001.
    void MovePart(USceneComponent* Part, const FVector& Location, const FVector& Scale);
    bool IsTileDown(int32 Index) const;
    void ApplyGates();
    // cm along; -1 for a bad run or one not armed.
    float WaveFrontAt(int32 Run) const;
    bool IsCaughtByWave(const ACharacter* Character) const;
    void OnRep_OpenGates();
    void OnRep_WaveStarts();
    FVector TileCentre(int32 Index) const;
    FVector PlateCentre(int32 Index) const;
    FVector SpinPivotPoint(int32 Index) const;

    // Spawns (VNPathwaySpawns.cpp), server only. Draws 3 or 4 times from Stream unless refused first.
    AVNCreature* SpawnCreature(int32 KindIndex, const FVNDangerScale& Danger, const FVector& Near, ACharacter* Target,
        FRandomStream& Stream, bool bElite);
    AVNBarrier* SpawnBarrier(const FVNDangerScale& Danger, const FVector& Near);
    AVNBarrier* GetStandingBarrier() const;
    // The gateway the corridor leads to; the far-end portal shows its captured view when both exist.
    void SetLeadsTo(AVNGateway* Gateway);
    AVNGateway* GetLeadsTo() const;
    // A client's far end learns its destination; before the build there is no portal to show it yet.
    void OnRep_LeadsTo();

    const std::vector<UActorComponent*>& GetParts() const { return Parts; }
    const FVNCorridorPlan& GetPlan() const { return Plan; }
    float GetBuiltLength() const { return BuiltLength; }
    float GetBuiltWidth() const { return BuiltWidth; }
    float GetBuiltHeight() const { return BuiltHeight; }

    static inline const FName WallTag = FName("VNWall");
    // The sunlit skin outside the shells of a corridor that stands open in the world.
    static inline const FName DaylightSkinTag = FName("VNDaylightSkin");
    // Laid-out boxes take this material (vector "Colour", scalar "Glow") when it exists.
    static constexpr const char* PieceMaterialPath = "/Game/Pathway/M_PathwayPiece.M_PathwayPiece";
    static inline const FName ClimbableTag = FName("Climbable");

    // Replicated.
    TReplicated<FVNCorridorRequest> BuiltRequest;
    TReplicated<FVNPathwayBuildStamp> BuildStamp;
    TReplicated<FVector> BuiltSize = FVector(0.0, 0.0, 0.0);
    TReplicated<int32> OpenGates = 0;
    // Hazard-clock times (s), -1 while idle; doubles, so a server up for weeks still times them.
    TReplicated<std::vector<double>> TileFallAt;
    TReplicated<std::vector<double>> WaveStarts;

    std::vector<UStaticMeshComponent*> RiftBars;

    // The hazard parts, in build order; each also sits in Parts, which owns it.
    struct FTileRecord
    {
        float Start = 0.0f;
        float End = 0.0f;
        float Floor = 0.0f;
        float FallDelay = 0.0f;
    };
    struct FPlateRecord
    {
        float X = 0.0f;
        float Floor = 0.0f;
        int32 Gate = 0;
    };
    struct FWaveRun
    {
        float Start = 0.0f;
        float End = 0.0f;
    };
    std::vector<USceneComponent*> BladePivots;
    std::vector<UStaticMeshComponent*> BladeMeshes;
    std::vector<FVNBladeLayout> BladeLayouts;
    std::vector<USceneComponent*> SpinPivots;
    std::vector<UStaticMeshComponent*> SpinMeshes;
    std::vector<FVNSpinBarLayout> SpinLayouts;
    std::vector<FTileRecord> TileLayouts;
    std::vector<UStaticMeshComponent*> TileMeshes;
    std::vector<uint8> TileDown;
    std::vector<UStaticMeshComponent*> GateWalls;
    std::vector<float> GateOpenLeft;
    std::vector<FPlateRecord> PlateLayouts;
    std::vector<UStaticMeshComponent*> PlateDiscs;
    std::vector<FWaveRun> WaveRuns;
    std::vector<UStaticMeshComponent*> WaveMeshes;
    std::vector<UStaticMeshComponent*> WaveFronts;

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
    void BuildHazards();
    void BuildBlades(const FVNCorridorPiece& Piece);
    void BuildSpinBars(const FVNCorridorPiece& Piece);
    void BuildShaftLight(const FVNCorridorPiece& Piece);
    void BuildTiles(const FVNCorridorPiece& Piece);
    void BuildGate(const FVNCorridorPiece& Piece);
    void BuildWaveRuns();
    void ClearHazardLists();
    UStaticMeshComponent* AddHazardMesh(USceneComponent* Parent, const std::string& Name, const FLinearColor& Colour);
    // Every blade and bar, or with OnlyNear only those a pawn of it is near.
    void MoveBladesAndBars(double Now, const std::vector<FVNCorridorPawn>* OnlyNear);
    void ShowTilesAndWaves(double Now);
    // The characters near this corridor this frame (the hazards' rules look at no others).
    std::vector<FVNCorridorPawn> GatherPawns() const;
    void ArmTilesAndWaves(double Now, const std::vector<FVNCorridorPawn>& Pawns);
    void RemoveFallenCreatures();
    // On the ground down at the bottom of the pit under X (a pit the plan has under its tiles too).
    bool StandsOnPitBottom(const AVNCreature& Creature, float X, double Feet) const;
    void SweepBlades(double Now, const std::vector<FVNCorridorPawn>& Pawns);
    void SweepSpinBars(double Now, const std::vector<FVNCorridorPawn>& Pawns);
    void SweepRiftBars(double Now, const std::vector<FVNCorridorPawn>& Pawns);
    void PressPlates(float DeltaSeconds, const std::vector<FVNCorridorPawn>& Pawns);
    // A world point in the corridor's frame (x along, y across, z up).
    FVector ToLocal(const FVector& WorldPoint) const;
    // Inside the corridor's box (with the tolerances the tiles and waves use).
    bool IsInside(const FVector& Local) const;
    float PitBottom() const;
    UPointLightComponent* AddLight(const std::string& Name, const FVector& Location, float Intensity,
        float Radius, const FLinearColor& SRGBColour);
    void BuildVisuals(const FSegmentBoxes& Boxes);
    FVNCloudInputs CloudInputs(const UAnimatedVolumeTexture* Texture) const;
    void AddCloudSection(int32 Index, const FVNCloudLayout& Layout, UMaterial& Material, const UAnimatedVolumeTexture* Texture);
    void AddCloudLight(const std::string& Number, USceneComponent& Pivot);
    void AddCloudShells(const FVNCloudLayout& Layout);
    void AddDaylightSkins(const FVNCloudLayout& Layout);
    void AddDaylightSkin(size_t Index, const FBox& Place);
    // Once clouds stand: the corridor's own lights and visible boxes on channel 1 only.
    void ApplyLightingChannels();
    // Per frame: the pack sections turn; in our own clouds the exit portal opens with nearness.
    void TurnClouds(float DeltaSeconds);
    void OpenExitPortal();
    void ClientBuild();
    void CheckServerParams() const;
    std::string PartName(const char* Prefix) const;
    static UMaterial* FindPieceMaterial();

    USceneComponent* Origin = nullptr;
    UStaticMesh* BoxMesh = nullptr;
    UMaterial* BoxMaterial = nullptr;
    // Found once per build, for every laid box of it.
    UMaterial* PieceMaterial = nullptr;
    UStaticMeshComponent* ExitWall = nullptr;
    UPointLightComponent* ExitLight = nullptr;
    UStaticMesh* PortalPlane = nullptr;
    UStaticMeshComponent* ExitPortal = nullptr;
    UMaterialInstanceDynamic* ExitPortalLook = nullptr;
    FVector ExitPortalScale = FVector(1.0, 1.0, 1.0);
    // Set by the clouds: the clear middle (cm) that sizes the portal, and whether they are our own.
    float CloudHollow = 0.0f;
    bool bOwnClouds = false;
    bool bPackClouds = false;
    std::vector<USceneComponent*> CloudPivots;
    std::vector<UActorComponent*> CloudLights;
    std::vector<UActorComponent*> Parts;
    std::vector<TWeakObjectPtr<AVNCreature>> Creatures;
    TWeakObjectPtr<AVNBarrier> Barrier;
    // Replicated: a placed gateway, found on each client by its name.
    TWeakObjectPtr<AVNGateway> LeadsTo;
    // Server: the hazard time of each actor's last accepted hit, and each player's count.
    // Few actors at a time, so plain lists; gone actors are dropped as new ones join.
    struct FLastHit
    {
        TWeakObjectPtr<AActor> Actor;
        double At = -1000.0;
    };
    struct FHitCount
    {
        TWeakObjectPtr<const ACharacter> Character;
        int32 Count = 0;
    };
    std::vector<FLastHit> LastHazardHit;
    std::vector<FHitCount> HazardHits;
    // Each rift bar's place along the corridor and the reach of its box, as built (the bars never
    // move): the sweep passes the many bars no one is near without reading their components.
    struct FRiftBarSpan
    {
        double Along = 0.0;
        double Reach = 0.0;
    };
    static FRiftBarSpan SpanOf(const UStaticMeshComponent& Bar);
    std::vector<FRiftBarSpan> RiftBarSpans;
    FVNCorridorPlan Plan;
    float BuiltLength = 0.0f;
    float BuiltWidth = 0.0f;
    float BuiltHeight = 0.0f;
    // The stamp a client last built from; a new count means a new build.
    int32 ClientBuiltCount = 0;
};
