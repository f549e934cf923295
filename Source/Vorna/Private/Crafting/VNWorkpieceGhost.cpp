// What the workpiece draws over its bar besides the bar itself: the too-thin marks
// (redrawn every frame, on the bar or on its floating copy), the pattern's outline as
// a thin tube (on the anvil at the shaping thickness; at the wheel while grinding to
// the blank at the finished thickness), rebuilt only when its inputs change, and the
// model of the finished piece where the pattern lies while the bar is at the wheel.
#include "Vorna/Crafting/VNWorkpiece.h"

#include "VNForgeLooks.h"

#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/VNOutlineTube.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNThinMarks.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Render/LineBatchComponent.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/ProceduralMeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/World.h"

#include "Core/Log.h"

#include <algorithm>
#include <string>

namespace
{
const char* const OutlineMaterialPath = "/Game/Forging/M_ForgeOutline.M_ForgeOutline";
const char* const GhostMaterialPath = "/Game/Forging/M_ForgeGhost.M_ForgeGhost";

// Both switches are needed: none of these shapes may block or shade anything, and each starts
// hidden until the update has decided which of them to show.
void MakeQuiet(UPrimitiveComponent& Component)
{
    Component.SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Component.bCastShadow = false;
    Component.SetVisibility(false, true);
}
} // namespace

// Each outline hangs under its own bar mesh, so one set of local-space vertices fits both the bar
// and its floating copy without being moved.
void AVNWorkpiece::CreateGhostComponents()
{
    Ghost = CreateDefaultSubobject<ULineBatchComponent>("Ghost");
    Ghost->SetupAttachment(GetRootComponent());
    OutlineMesh = CreateDefaultSubobject<UProceduralMeshComponent>("Outline");
    OutlineMesh->SetupAttachment(Mesh);
    MakeQuiet(*OutlineMesh);
    FloatOutline = CreateDefaultSubobject<UProceduralMeshComponent>("FloatingOutline");
    FloatOutline->SetupAttachment(FloatMesh);
    MakeQuiet(*FloatOutline);
    // Its lines are in world space already, carried onto the floating copy.
    FloatGhost = CreateDefaultSubobject<ULineBatchComponent>("FloatingGhost");
    FloatGhost->SetupAttachment(GetRootComponent());
    FloatGhost->SetVisibility(false);
    GhostModel = CreateDefaultSubobject<UStaticMeshComponent>("GhostModel");
    GhostModel->SetupAttachment(Mesh);
    MakeQuiet(*GhostModel);
}

void AVNWorkpiece::HideOutline()
{
    OutlineMesh->SetVisibility(false);
    FloatOutline->SetVisibility(false);
}

void AVNWorkpiece::UpdateGhost()
{
    // Both batches are emptied before the first early return, so a bar that stops drawing leaves
    // no old marks behind.
    Ghost->Flush();
    FloatGhost->Flush();
    // Nobody looks at a dedicated server's bar.
    if (GetWorld() && GetWorld()->GetNetMode() == ENetMode::DedicatedServer)
    {
        return;
    }
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    const bool bAtWheel = Spot == EVNWorkSpot::Grinder;
    // Grinding to the blank: the layout is taken and the floating piece shows it.
    const bool bBlank = bAtWheel && !bQuenched && Settings.bFloatingPiece && bGrindLayout;
    // Only the anvil and grinding to the blank use the outline. Any other grinding hides it but
    // goes on to the marks and the model, while a bar anywhere else hides all of it and stops
    // here.
    if (!bBlank && Spot != EVNWorkSpot::Anvil)
    {
        HideOutline();
        if (!bAtWheel)
        {
            GhostModel->SetVisibility(false);
            return;
        }
    }
    const FVNForgePattern* Pattern = GetPattern();
    // The span is searched for only on a usable grid; otherwise a default one stands in and is
    // tested with the pattern below.
    const FVNMetalSpan Span = Grid->IsUsable() ? Grid->FindMetalSpan(Settings.MinThickness) : FVNMetalSpan();
    // Written as not greater than zero, the length test turns away a NaN as well as zero and
    // negative lengths.
    if (!Pattern || !(Pattern->Length > 0.0f) || !Span.bAny)
    {
        GhostModel->SetVisibility(false);
        return;
    }
    const FVector2D Origin = Grid->PatternOrigin(Span, *Pattern, Settings);
    // Marks is cleared rather than made anew, so the vector keeps its memory from frame to frame.
    Marks.clear();
    Vorna::ThinMarks::Collect(Grid, *Pattern, Span, Spot == EVNWorkSpot::Anvil, Settings, Mesh->GetComponentTransform(), Marks);
    DrawGhostLines(Marks);
    if (bBlank)
    {
        GhostModel->SetVisibility(false);
        // GrindLayout is read only here, where bBlank has already made sure that a layout was
        // taken. The outline keeps to that layout and not to Origin, which is worked out again
        // from the metal's present span on each call.
        const float Offset = Settings.bEvenToThinnest ? DeepestShortfall(Grid, *Pattern, GrindLayout->X, GrindLayout->Y) : 0.0f;
        RebuildOutline(*Pattern, GrindLayout->X, GrindLayout->Y, Offset);
    }
    else if (bAtWheel)
    {
        ShowGhostModel(*Pattern, Origin);
    }
    else
    {
        GhostModel->SetVisibility(false);
        // The anvil passes a negative offset, which the wheel's call does not use for its plain
        // case: that one passes 0 when evening to the thinnest is off.
        RebuildOutline(*Pattern, Origin.X, Origin.Y, -1.0f);
    }
}

void AVNWorkpiece::ShowGhostModel(const FVNForgePattern& Pattern, const FVector2D& Origin)
{
    // The mesh is looked up only while the component has none, so a failed lookup is tried again
    // on the next call and a found mesh stays.
    if (!Pattern.GhostMesh.IsNull() && !GhostModel->GetStaticMesh())
    {
        if (UStaticMesh* Model = UStaticMesh::FindStaticMesh(Pattern.GhostMesh.ToString()))
        {
            GhostModel->SetStaticMesh(Model);
            if (UMaterial* Look = Vorna::ForgeLooks::Find(GhostMaterialPath))
            {
                // At least slot 0 gets the ghost look, even if the mesh reports no material slots.
                for (int32 Slot = 0; Slot < std::max(GhostModel->GetNumMaterials(), 1); ++Slot)
                {
                    GhostModel->SetMaterial(Slot, Look);
                }
            }
        }
    }
    // The pattern's place is scaled by 100 into the engine's centimetres and its Y is mirrored: an
    // origin of (0.12, 0.03) puts the model at (12, -3, 0).
    GhostModel->SetRelativeLocation(FVector(Origin.X * 100.0, -Origin.Y * 100.0, 0.0));
    GhostModel->SetVisibility(GhostModel->GetStaticMesh() != nullptr);
}

void AVNWorkpiece::DrawGhostLines(const std::vector<FBatchedLine>& Lines)
{
    Ghost->DrawLines(Lines);
    // The second set of lines is worked out only while the floating batch is shown; FloatFromSpot
    // carries each end from the bar's place to the copy's.
    if (!FloatGhost->IsVisible())
    {
        return;
    }
    for (const FBatchedLine& Line : Lines)
    {
        FloatGhost->DrawLine(FloatFromSpot.TransformPosition(Line.Start), FloatFromSpot.TransformPosition(Line.End), Line.Color,
                             Line.DepthPriority, Line.Thickness);
    }
}

void AVNWorkpiece::RebuildOutline(const FVNForgePattern& Pattern, double OriginX, double OriginY, float Offset)
{
    // Visibility is settled before the key is compared, because the bar can change between lying
    // and floating while the outline's inputs stay the same. Both meshes hold the same section, so
    // that change needs no rebuild.
    const bool bFloating = FloatMesh->IsVisible();
    OutlineMesh->SetVisibility(!bFloating);
    FloatOutline->SetVisibility(bFloating);
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    const FOutlineKey Key{PatternIndex, OriginX, OriginY, Offset, Settings.OutlineWidth};
    if (Key == OutlineKey)
    {
        return;
    }
    // The key is stored before the build, so a refused outline is not built and logged again every
    // frame, only once an input changes.
    OutlineKey = Key;
    ++OutlineBuilds;
    FVNOutlineTube Tube;
    Vorna::OutlineTube::Build(Pattern, OriginX, OriginY, Offset, Settings, Tube);
    std::string Error;
    if (!OutlineMesh->CreateMeshSection(0, Tube.Vertices, Tube.Triangles, {}, {}, Error) ||
        !FloatOutline->CreateMeshSection(0, Tube.Vertices, Tube.Triangles, {}, {}, Error))
    {
        VN_LOG(LogVornaForge, Warning, "The pattern's outline was refused: %s", Error.c_str());
    }
    if (!bOutlineMaterialTried)
    {
        // Marked before the lookup, so a missing material is searched for once per workpiece and
        // not at each rebuild.
        bOutlineMaterialTried = true;
        OutlineMaterial = Vorna::ForgeLooks::Find(OutlineMaterialPath);
    }
    if (OutlineMaterial)
    {
        OutlineMesh->SetMaterial(0, OutlineMaterial);
        FloatOutline->SetMaterial(0, OutlineMaterial);
    }
}
