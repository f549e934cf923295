// UProceduralMeshComponent: triangles that game code builds at run time (a
// workpiece's bar, generated geometry), in sections. Vertices are in the
// component's frame with per-vertex colours in linear light; the section's
// material colour multiplies them (white when no slot is set). Triangles list
// vertex indices, three per triangle. The renderer uploads a section again
// when its revision changes. No collision.
#pragma once
#include "Render/MeshComponent.h"

#include "Core/Color.h"
#include "Core/Vector.h"

#include <string>
#include <vector>

struct FProcMeshSection
{
    std::vector<FVector> Vertices;
    std::vector<int32> Triangles;
    std::vector<FVector> Normals;
    std::vector<FLinearColor> VertexColors;
    bool bVisible = true;
    bool IsEmpty() const { return Triangles.empty(); }
};

class UProceduralMeshComponent : public UMeshComponent
{
    VN_CLASS(UProceduralMeshComponent, UMeshComponent)
public:
    static constexpr int32 MaxSections = 64;
    static constexpr size_t MaxVerticesPerSection = 1u << 20;

    // Replaces the section. Normals and colours may be empty (then flat normals from the
    // triangles and white); otherwise they need one entry per vertex. False with a reason when
    // the index, the counts or a triangle's index is out of range; the section is left as it was.
    bool CreateMeshSection(int32 SectionIndex, const std::vector<FVector>& Vertices, const std::vector<int32>& Triangles,
                           const std::vector<FVector>& Normals, const std::vector<FLinearColor>& VertexColors,
                           std::string& OutError);
    // New positions (and optionally normals and colours) for a section of the same vertex count.
    bool UpdateMeshSection(int32 SectionIndex, const std::vector<FVector>& Vertices, const std::vector<FVector>& Normals,
                           const std::vector<FLinearColor>& VertexColors, std::string& OutError);
    void ClearMeshSection(int32 SectionIndex);
    void ClearAllMeshSections();
    void SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility);

    int32 GetNumSections() const { return static_cast<int32>(Sections.size()); }
    const FProcMeshSection* GetProcMeshSection(int32 SectionIndex) const;
    // Changes with every edit of any section.
    uint32 GetRevision() const { return Revision; }

private:
    std::vector<FProcMeshSection> Sections;
    uint32 Revision = 0;
};
