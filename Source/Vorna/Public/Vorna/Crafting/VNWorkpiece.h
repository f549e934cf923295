// AVNWorkpiece: the bar one player is forging. It holds the bar's thickness grid and
// its forging state, replicates both to every client (the grid as packed rows), runs
// the bar's heat on the server and stands where the bar lies: in its smith's hand, in
// a furnace, on the anvil or at the wheel. The smith component spawns it on the server
// (the character owns it), makes every change to it there and destroys it when the
// piece is finished, melted down or the smith goes. While its own smith works it at the
// anvil or the wheel with the floating piece on, that smith's machine alone also shows
// a floating copy of the bar in front of the station's close-up camera, lit only by the
// smithy's floating lights (lighting channel 1), with a dark see-through veil behind it
// that dims the room (the workpiece owns the veil and its material instance). Over the
// bar (and its copy) it draws the too-thin marks, the pattern's outline as a thin tube on
// the anvil and while grinding to the blank, and a model of the finished piece at the wheel.
#pragma once
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/VNBarMesh.h"
#include "Vorna/Crafting/VNSmithTypes.h"

#include "Render/LineBatchComponent.h"
#include "World/Actor.h"

#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

#include "Core/RandomStream.h"
#include "Core/Transform.h"
#include "Core/Vector2D.h"

#include <vector>

class AVNSmithy;
class UMaterial;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UProceduralMeshComponent;
class UStaticMeshComponent;
struct FVNForgeMaterial;
struct FVNForgePattern;

class AVNWorkpiece : public AActor
{
    VN_CLASS(AVNWorkpiece, AActor)
public:
    AVNWorkpiece();

    void Tick(float DeltaSeconds) override;

    // A fresh stock bar of the pattern in the metal, started at Smithy.
    void StartBar(int32 InPatternIndex, int32 InMaterialIndex, AVNSmithy* AtSmithy);
    void SetSpot(EVNWorkSpot NewSpot);
    // After every change of the grid: publishes the rows, tests for scrap, rebuilds the mesh.
    void CheckScrap();
    // The configured rows; none when an index lies outside the settings' lists.
    const FVNForgePattern* GetPattern() const;
    const FVNForgeMaterial* GetMaterial() const;
    // The smithy it was last used at (replicated, so clients place it at the same one).
    AVNSmithy* GetSmithy() const { return Smithy.Get(); }
    void SetSmithy(AVNSmithy* AtSmithy) { Smithy = AtSmithy; }
    // Rebuilds the drawn bar from the grid (nothing to draw on a dedicated server).
    void RebuildBarMesh();
    UProceduralMeshComponent* GetMesh() const { return Mesh; }
    UProceduralMeshComponent* GetFloatMesh() const { return FloatMesh; }
    UStaticMeshComponent* GetVeil() const { return Veil; }
    UMaterialInstanceDynamic* GetVeilTint() const { return VeilTint; }
    UMaterialInstanceDynamic* GetTint() const { return Tint; }
    // Shown floating on this machine: its own locally controlled smith works it at the
    // anvil, or at the wheel before the quench, with the floating piece switched on.
    bool IsFloating() const;
    // Where the bar is seen: the floating copy while it floats, else the actor.
    FVector ShownLocation() const;
    // From the work spot's frame to the floating view's, refreshed every frame while floating.
    const FTransform& GetFloatFromSpot() const { return FloatFromSpot; }
    // The last build: the drawn solid and the overlay's top face and silhouette.
    const FVNBarMesh& GetBuiltMesh() const { return Built; }
    // A point of the bar's plane (grid metres along and across, cm above the middle plane)
    // where this machine shows it in the world: on the floating copy while it floats.
    FVector BarPointToWorld(double Along, double Across, double Up) const;

    // Every frame: the too-thin marks, the outline tube and the finished piece's model.
    void UpdateGhost();
    // The tube along the pattern laid at the origin (grid metres); Offset below 0 while shaping,
    // else how far under the finished thickness it runs. Rebuilt only when an input changed.
    void RebuildOutline(const FVNForgePattern& Pattern, double OriginX, double OriginY, float Offset);
    // The marks into Ghost, and carried onto the floating copy into FloatGhost while it shows.
    void DrawGhostLines(const std::vector<FBatchedLine>& Lines);
    UProceduralMeshComponent* GetOutlineMesh() const { return OutlineMesh; }
    UProceduralMeshComponent* GetFloatOutline() const { return FloatOutline; }
    ULineBatchComponent* GetGhost() const { return Ghost; }
    ULineBatchComponent* GetFloatGhost() const { return FloatGhost; }
    UStaticMeshComponent* GetGhostModel() const { return GhostModel; }
    // How many times the outline tube was built: it is rebuilt only when its inputs change.
    int32 GetOutlineBuilds() const { return OutlineBuilds; }

    // Replicated
    // Where the pattern lies on the grid for grinding to the blank, metres (X along, Y across; Z unused).
    TReplicated<FVector> GrindLayout = FVector(0.0, 0.0, 0.0);
    TReplicated<bool> bGrindLayout = false;
    TReplicated<FVNBarGrid> Grid;
    TReplicated<FVNBarPose> Pose;
    TReplicated<float> Heat = 0.0f;
    TReplicated<int32> PatternIndex = -1;
    TReplicated<int32> MaterialIndex = -1;
    TReplicated<EVNWorkSpot> Spot = EVNWorkSpot::Hand;
    TReplicated<bool> bQuenched = false;
    TReplicated<float> Hardness = 0.0f;
    TReplicated<int32> Cracks = 0;
    TReplicated<float> Burn = 0.0f;
    TReplicated<float> QuenchedShape = 0.0f;
    // Set once, never cleared.
    TReplicated<bool> bScrap = false;

    // Server only
    // One per grid cell: cold-working strain for the blows.
    std::vector<float> Strain;
    float BevelAngleSum = 0.0f;
    float BevelSeconds = 0.0f;
    int32 FurnaceVisits = 0;
    FRandomStream Stream;
    bool bBurnWarned = false;
    // Half the greatest thickness, cm: how high the bar rests above its spot.
    float BarHalfHeight = 0.0f;
    // The look settings the last mesh build used.
    float BuiltSmoothing = -1.0f;
    float BuiltRounding = -1.0f;
    // Clients: the last rows that arrived could not all be read; the grid lags the server's.
    bool bRowsStale = false;

private:
    void OnRep_Bar();
    void OnRep_GrindLayout();
    void StepHeatAndBurn(float DeltaSeconds, const FVNForgeMaterial& Metal);
    void PlaceAtSpot();
    // The bar turned Roll degrees onto an edge (none at 0), lifted so that edge rests where its face lay.
    FTransform RollFrame(float Roll) const;
    // Shows or hides the floating copy and carries the bar's pose into the floating view.
    void UpdateFloating();
    // The veil's component, made by the constructor; then shown and placed behind the floating copy
    // when the copy is shown at At (hidden when At is null).
    void MakeVeil();
    void UpdateVeil(const AVNSmithy* At);
    UMaterial* FindVeilMaterial();
    // The station the bar is worked at from its spot: the anvil, or the wheel before the quench.
    EVNStation FloatingStation() const;
    // Packs the rows; a row that failed keeps trying on later frames.
    void PublishRows();
    // The packed form holds 65.535 mm at most: thicker stock is held to it, and its smith told.
    void ClampToPackedRange();
    void TellOwner(const std::string& Text, float Seconds) const;
    // The bar's material instance, of the forge bar material or, without it, the basic one.
    void MakeTint();
    // The material's heat colour: the metal's own when cool, glowing from 500 C (with the forge
    // bar material the look settings too).
    void ApplyHeatLook(const FVNForgeMaterial& Metal);

    TReplicated<TWeakObjectPtr<AVNSmithy>> Smithy;
    bool bRowsPending = false;
    UProceduralMeshComponent* Mesh = nullptr;
    UProceduralMeshComponent* FloatMesh = nullptr;
    FTransform FloatFromSpot;
    UMaterialInstanceDynamic* Tint = nullptr;
    bool bForgeBarMaterial = false;
    UStaticMeshComponent* Veil = nullptr;
    UMaterialInstanceDynamic* VeilTint = nullptr;
    bool bVeilRead = false;
    FVNBarMeshBuilder MeshBuilder;
    FVNBarMesh Built;

    // The marks, the outline and the finished piece's model; the workpiece owns them all.
    // The inputs of the last outline build; stale (far off the bar) until the first.
    struct FOutlineKey
    {
        int32 PatternIndex = -1;
        double OriginX = -1000.0;
        double OriginY = -1000.0;
        float Offset = 0.0f;
        float Width = 0.0f;
        bool operator==(const FOutlineKey&) const = default;
    };
    // Made in the constructor: the two line batches (the floating one hidden), the outline tubes
    // and the model (hidden).
    void CreateGhostComponents();
    void HideOutline();
    void ShowGhostModel(const FVNForgePattern& Pattern, const FVector2D& Origin);
    ULineBatchComponent* Ghost = nullptr;
    ULineBatchComponent* FloatGhost = nullptr;
    UProceduralMeshComponent* OutlineMesh = nullptr;
    UProceduralMeshComponent* FloatOutline = nullptr;
    UStaticMeshComponent* GhostModel = nullptr;
    UMaterialInterface* OutlineMaterial = nullptr;
    bool bOutlineMaterialTried = false;
    FOutlineKey OutlineKey;
    int32 OutlineBuilds = 0;
    // This frame's marks, kept to reuse the storage.
    std::vector<FBatchedLine> Marks;
};
