// FGLSkinnedMesh: a skeletal mesh's vertices on the GPU (position, normal,
// colour, four bone indices and weights); the skinned program poses them.
#pragma once
#include "GL/GLApi.h"

class USkeletalMesh;

class FGLSkinnedMesh
{
public:
    FGLSkinnedMesh() = default;
    ~FGLSkinnedMesh();
    FGLSkinnedMesh(const FGLSkinnedMesh&) = delete;
    FGLSkinnedMesh& operator=(const FGLSkinnedMesh&) = delete;

    void Upload(const USkeletalMesh& Mesh);
    void Draw() const;

private:
    GLuint VertexArray = 0;
    GLuint VertexBuffer = 0;
    GLuint IndexBuffer = 0;
    GLsizei IndexCount = 0;
};
