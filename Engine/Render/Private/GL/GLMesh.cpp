/*
 * Keeps one triangle mesh in a vertex buffer and an index buffer, tied together by a vertex array.
 * The first Upload makes the objects and records the vertex layout; later ones only refill the
 * buffers, and Draw needs nothing but the vertex array and the index count.
 */
#include "GL/GLMesh.h"

#include <cstddef>

FGLMesh::~FGLMesh()
{
    FGLApi& GL = GetGL();
    // The three objects are made together, so the vertex array's name stands for all of them.
    if (VertexArray)
    {
        GL.glDeleteVertexArrays(1, &VertexArray);
        GL.glDeleteBuffers(1, &VertexBuffer);
        GL.glDeleteBuffers(1, &IndexBuffer);
    }
}

void FGLMesh::Upload(const FMeshData& Data)
{
    FGLApi& GL = GetGL();
    if (!VertexArray)
    {
        GL.glGenVertexArrays(1, &VertexArray);
        GL.glGenBuffers(1, &VertexBuffer);
        GL.glGenBuffers(1, &IndexBuffer);
        GL.glBindVertexArray(VertexArray);
        GL.glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
        // The vertex array remembers this binding and the attribute layout below, so the refill
        // path repeats neither.
        GL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
        const GLsizei Stride = sizeof(FMeshVertex);
        GL.glEnableVertexAttribArray(0);
        GL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FMeshVertex, Position)));
        GL.glEnableVertexAttribArray(1);
        GL.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FMeshVertex, Normal)));
        GL.glEnableVertexAttribArray(2);
        GL.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FMeshVertex, Color)));
    }
    else
    {
        GL.glBindVertexArray(VertexArray);
        // GL_ARRAY_BUFFER is not part of a vertex array's state and has to be bound again.
        GL.glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    }
    GL.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Data.Vertices.size() * sizeof(FMeshVertex)),
                    Data.Vertices.data(), GL_STATIC_DRAW);
    GL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Data.Indices.size() * sizeof(uint32)),
                    Data.Indices.data(), GL_STATIC_DRAW);
    IndexCount = static_cast<GLsizei>(Data.Indices.size());
    // Unbound so that an index buffer bound later does not replace this mesh's own.
    GL.glBindVertexArray(0);
}

void FGLMesh::Draw() const
{
    // Also covers a mesh that was never uploaded and has no vertex array.
    if (IndexCount == 0)
    {
        return;
    }
    FGLApi& GL = GetGL();
    GL.glBindVertexArray(VertexArray);
    GL.glDrawElements(GL_TRIANGLES, IndexCount, GL_UNSIGNED_INT, nullptr);
}
