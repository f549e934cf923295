/*
 * Holds a skeletal mesh on the GPU in one vertex array with a vertex and an index buffer, and
 * draws it as indexed triangles. Upload repacks the vertices into an all-float layout, makes the
 * GL objects on first use and refills them later; Draw only binds the vertex array, which
 * remembers both the layout and the index buffer. Each method, the destructor included, needs a
 * current GL context.
 */
#include "GL/GLSkinnedMesh.h"

#include "Animation/SkeletalMesh.h"

#include <cstddef>
#include <vector>

namespace
{
// Bone indices go up as floats: exact for any bone count the shader takes.
struct FGPUSkinnedVertex
{
    // 18 floats, 72 bytes a vertex: the fields start at bytes 0, 12, 24, 40 and 56.
    float Position[3];
    float Normal[3];
    float Color[4];
    float Joints[4];
    float Weights[4];
};

void Attribute(GLuint Index, GLint Size, size_t Offset)
{
    // Acts on the bound vertex array and records the bound GL_ARRAY_BUFFER, so both must be bound
    // first.
    FGLApi& GL = GetGL();
    GL.glEnableVertexAttribArray(Index);
    GL.glVertexAttribPointer(Index, Size, GL_FLOAT, GL_FALSE, sizeof(FGPUSkinnedVertex), reinterpret_cast<void*>(Offset));
}
} // namespace

FGLSkinnedMesh::~FGLSkinnedMesh()
{
    FGLApi& GL = GetGL();
    // Upload makes all three names together, so one test covers them.
    if (VertexArray)
    {
        GL.glDeleteVertexArrays(1, &VertexArray);
        GL.glDeleteBuffers(1, &VertexBuffer);
        GL.glDeleteBuffers(1, &IndexBuffer);
    }
}

void FGLSkinnedMesh::Upload(const USkeletalMesh& Mesh)
{
    std::vector<FGPUSkinnedVertex> Vertices;
    Vertices.reserve(Mesh.GetVertices().size());
    for (const FSkinnedVertex& In : Mesh.GetVertices())
    {
        FGPUSkinnedVertex Out{};
        std::copy(std::begin(In.Position), std::end(In.Position), Out.Position);
        std::copy(std::begin(In.Normal), std::end(In.Normal), Out.Normal);
        std::copy(std::begin(In.Color), std::end(In.Color), Out.Color);
        std::copy(std::begin(In.Joints), std::end(In.Joints), Out.Joints);
        std::copy(std::begin(In.Weights), std::end(In.Weights), Out.Weights);
        Vertices.push_back(Out);
    }
    FGLApi& GL = GetGL();
    if (!VertexArray)
    {
        GL.glGenVertexArrays(1, &VertexArray);
        GL.glGenBuffers(1, &VertexBuffer);
        GL.glGenBuffers(1, &IndexBuffer);
    }
    GL.glBindVertexArray(VertexArray);
    GL.glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    // The vertex array stores this binding, so it must be bound before the index buffer is.
    GL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    Attribute(0, 3, offsetof(FGPUSkinnedVertex, Position));
    Attribute(1, 3, offsetof(FGPUSkinnedVertex, Normal));
    Attribute(2, 4, offsetof(FGPUSkinnedVertex, Color));
    Attribute(3, 4, offsetof(FGPUSkinnedVertex, Joints));
    Attribute(4, 4, offsetof(FGPUSkinnedVertex, Weights));
    GL.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * sizeof(FGPUSkinnedVertex)), Vertices.data(),
                    GL_STATIC_DRAW);
    GL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Mesh.GetIndices().size() * sizeof(uint32)),
                    Mesh.GetIndices().data(), GL_STATIC_DRAW);
    IndexCount = static_cast<GLsizei>(Mesh.GetIndices().size());
    GL.glBindVertexArray(0);
}

void FGLSkinnedMesh::Draw() const
{
    // Also covers a mesh never uploaded.
    if (IndexCount == 0)
    {
        return;
    }
    FGLApi& GL = GetGL();
    GL.glBindVertexArray(VertexArray);
    GL.glDrawElements(GL_TRIANGLES, IndexCount, GL_UNSIGNED_INT, nullptr);
}
