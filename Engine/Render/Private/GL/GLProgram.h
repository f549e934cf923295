// FGLProgram: a linked vertex and fragment shader with its uniform locations
// looked up once by name.
#pragma once
#include "GL/GLApi.h"

#include <string>
#include <unordered_map>

class FGLProgram
{
public:
    FGLProgram() = default;
    ~FGLProgram();
    FGLProgram(const FGLProgram&) = delete;
    FGLProgram& operator=(const FGLProgram&) = delete;

    // False with the compiler's or linker's log.
    bool Build(const char* Name, const char* VertexSource, const char* FragmentSource, std::string& OutError);
    void Use() const;
    // -1 for a uniform the program does not use (setting it is then harmless).
    GLint Uniform(const char* Name);

private:
    GLuint Program = 0;
    std::unordered_map<std::string, GLint> Locations;
};
