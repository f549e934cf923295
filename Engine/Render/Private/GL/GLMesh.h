// FGLMesh: one indexed triangle mesh on the GPU (position, normal, colour).
#pragma once
#include "GL/GLApi.h"

#include "Render/BasicShapeMeshes.h"

class FGLMesh
{
public:
    FGLMesh() = default;
    ~FGLMesh();
    FGLMesh(const FGLMesh&) = delete;
    FGLMesh& operator=(const FGLMesh&) = delete;

    // Replaces what the mesh held.
    void Upload(const FMeshData& Data);
    void Draw() const;
    bool IsEmpty() const { return IndexCount == 0; }

private:
    GLuint VertexArray = 0;
    GLuint VertexBuffer = 0;
    GLuint IndexBuffer = 0;
    GLsizei IndexCount = 0;
};
