/*
 * Stores mesh sections that game code builds at run time from vertices, triangles, normals and
 * colours. CreateMeshSection and UpdateMeshSection run the check helpers first and write only when
 * all pass, so a refused call leaves the section as it was. Update works on a section made before
 * and keeps its triangles. Changes that go through raise Revision, which lets a reader of the
 * sections notice that its copy is old.
 */
#include "Render/ProceduralMeshComponent.h"

#include "Object/Reflection.h"

#include "Core/Format.h"

VN_IMPLEMENT_CLASS(UProceduralMeshComponent)

namespace
{
bool CheckSectionIndex(int32 SectionIndex, std::string& OutError)
{
    if (SectionIndex < 0 || SectionIndex >= UProceduralMeshComponent::MaxSections)
    {
        OutError = VNPrintf("Section %d is outside 0 to %d.", SectionIndex, UProceduralMeshComponent::MaxSections - 1);
        return false;
    }
    return true;
}

bool CheckPerVertex(size_t Count, size_t VertexCount, const char* What, std::string& OutError)
{
    // A count of 0 means the caller gave none, which the callers below treat as a request for a
    // fallback.
    if (Count != 0 && Count != VertexCount)
    {
        OutError = VNPrintf("%zu %s for %zu vertices: give one per vertex or none.", Count, What, VertexCount);
        return false;
    }
    return true;
}

bool CheckVertices(const std::vector<FVector>& Vertices, std::string& OutError)
{
    // The size is tested first, so an oversized list is refused without walking it.
    if (Vertices.size() > UProceduralMeshComponent::MaxVerticesPerSection)
    {
        OutError = VNPrintf("%zu vertices are more than a section holds (%zu).", Vertices.size(),
                            UProceduralMeshComponent::MaxVerticesPerSection);
        return false;
    }
    for (const FVector& Vertex : Vertices)
    {
        if (Vertex.ContainsNaN())
        {
            OutError = "A vertex is not a finite position.";
            return false;
        }
    }
    return true;
}

// Once this passes, the indices can be used on the vertices without further tests, as
// NormalsFromTriangles does. An empty list passes.
bool CheckTriangles(const std::vector<int32>& Triangles, size_t VertexCount, std::string& OutError)
{
    if (Triangles.size() % 3 != 0)
    {
        OutError = VNPrintf("%zu triangle indices are not whole triangles.", Triangles.size());
        return false;
    }
    for (int32 Index : Triangles)
    {
        if (Index < 0 || static_cast<size_t>(Index) >= VertexCount)
        {
            OutError = VNPrintf("Triangle index %d is outside the %zu vertices.", Index, VertexCount);
            return false;
        }
    }
    return true;
}

// One face normal per triangle, summed at its corners.
std::vector<FVector> NormalsFromTriangles(const std::vector<FVector>& Vertices, const std::vector<int32>& Triangles)
{
    std::vector<FVector> Normals(Vertices.size(), FVector::ZeroVector);
    for (size_t I = 0; I + 2 < Triangles.size(); I += 3)
    {
        const FVector& A = Vertices[static_cast<size_t>(Triangles[I])];
        const FVector& B = Vertices[static_cast<size_t>(Triangles[I + 1])];
        const FVector& C = Vertices[static_cast<size_t>(Triangles[I + 2])];
        // The cross product is twice as long as the triangle's area, so larger faces count for
        // more in the sum. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the last two
        // flips it to (0,0,-1).
        const FVector Face = (B - A).Cross(C - A);
        for (size_t K = 0; K < 3; ++K)
        {
            Normals[static_cast<size_t>(Triangles[I + K])] += Face;
        }
    }
    for (FVector& Normal : Normals)
    {
        // Normalised only after all faces are summed. A vertex that no triangle uses, or whose
        // faces cancel out, gets the up vector.
        Normal = Normal.GetSafeNormal(FMath::SmallNumber, FVector::UpVector);
    }
    return Normals;
}
} // namespace

// Replaces whatever the section held before. Missing normals are worked out from the triangles and
// missing colours become white.
bool UProceduralMeshComponent::CreateMeshSection(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                                 const std::vector<int32>& Triangles, const std::vector<FVector>& Normals,
                                                 const std::vector<FLinearColor>& VertexColors, std::string& OutError)
{
    if (!CheckSectionIndex(SectionIndex, OutError) || !CheckVertices(Vertices, OutError) ||
        !CheckPerVertex(Normals.size(), Vertices.size(), "normals", OutError) ||
        !CheckPerVertex(VertexColors.size(), Vertices.size(), "colours", OutError) ||
        !CheckTriangles(Triangles, Vertices.size(), OutError))
    {
        return false;
    }
    if (static_cast<size_t>(SectionIndex) >= Sections.size())
    {
        // Creating section 2 on an empty component makes three, with 0 and 1 left empty. Growing
        // can move the sections in memory, so pointers from GetProcMeshSection must not be kept
        // across this call.
        Sections.resize(static_cast<size_t>(SectionIndex) + 1);
    }
    FProcMeshSection& Section = Sections[static_cast<size_t>(SectionIndex)];
    Section.Vertices = Vertices;
    Section.Triangles = Triangles;
    Section.Normals = Normals.empty() ? NormalsFromTriangles(Vertices, Triangles) : Normals;
    Section.VertexColors = VertexColors.empty() ? std::vector<FLinearColor>(Vertices.size(), FLinearColor::White) : VertexColors;
    // Making a section again also shows it again if it had been hidden.
    Section.bVisible = true;
    ++Revision;
    return true;
}

bool UProceduralMeshComponent::UpdateMeshSection(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                                 const std::vector<FVector>& Normals,
                                                 const std::vector<FLinearColor>& VertexColors, std::string& OutError)
{
    if (!CheckSectionIndex(SectionIndex, OutError))
    {
        return false;
    }
    if (static_cast<size_t>(SectionIndex) >= Sections.size() || Sections[static_cast<size_t>(SectionIndex)].IsEmpty())
    {
        OutError = VNPrintf("Section %d has not been made.", SectionIndex);
        return false;
    }
    FProcMeshSection& Section = Sections[static_cast<size_t>(SectionIndex)];
    // The count must stay the same because the stored triangles are not checked again; equal
    // counts keep their indices in range.
    if (Vertices.size() != Section.Vertices.size())
    {
        OutError = VNPrintf("%zu vertices for a section of %zu.", Vertices.size(), Section.Vertices.size());
        return false;
    }
    if (!CheckVertices(Vertices, OutError) || !CheckPerVertex(Normals.size(), Vertices.size(), "normals", OutError) ||
        !CheckPerVertex(VertexColors.size(), Vertices.size(), "colours", OutError))
    {
        return false;
    }
    Section.Vertices = Vertices;
    // Normals left out are worked out again from the new positions, not kept from before.
    Section.Normals = Normals.empty() ? NormalsFromTriangles(Vertices, Section.Triangles) : Normals;
    // Colours left out keep their old values here, unlike in CreateMeshSection, which turns them
    // white.
    if (!VertexColors.empty())
    {
        Section.VertexColors = VertexColors;
    }
    ++Revision;
    return true;
}

void UProceduralMeshComponent::ClearMeshSection(int32 SectionIndex)
{
    if (SectionIndex >= 0 && static_cast<size_t>(SectionIndex) < Sections.size())
    {
        // The slot is emptied but not removed, so the sections after it keep their indices. An
        // index out of range does nothing.
        Sections[static_cast<size_t>(SectionIndex)] = FProcMeshSection();
        ++Revision;
    }
}

void UProceduralMeshComponent::ClearAllMeshSections()
{
    Sections.clear();
    ++Revision;
}

void UProceduralMeshComponent::SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility)
{
    if (SectionIndex >= 0 && static_cast<size_t>(SectionIndex) < Sections.size())
    {
        Sections[static_cast<size_t>(SectionIndex)].bVisible = bNewVisibility;
        // Raised even if the visibility was already the same.
        ++Revision;
    }
}

// The pointer leads into the section list, so it holds only until sections are added or all are
// cleared. A slot that was skipped or cleared gives an empty section, not null.
const FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex) const
{
    if (SectionIndex < 0 || static_cast<size_t>(SectionIndex) >= Sections.size())
    {
        return nullptr;
    }
    return &Sections[static_cast<size_t>(SectionIndex)];
}
