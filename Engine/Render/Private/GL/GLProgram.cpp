/*
 * Compiles and links a vertex and fragment shader pair and hands out its uniform locations. Build
 * has to succeed before Use or Uniform, and Use has to come before uniforms are set, because
 * glUniform calls act on the current program. Errors travel up as text: Compile fills the log, and
 * Build puts the shader's name in front.
 */
#include "GL/GLProgram.h"

#include <vector>

namespace
{
std::string ShaderLog(GLuint Shader)
{
    FGLApi& GL = GetGL();
    GLint Length = 0;
    GL.glGetShaderiv(Shader, GL_INFO_LOG_LENGTH, &Length);
    // The length GL reports includes the closing zero. At least one zeroed byte is kept, so an
    // absent log reads as an empty string.
    std::vector<char> Log(static_cast<size_t>(Length > 1 ? Length : 1), '\0');
    GL.glGetShaderInfoLog(Shader, static_cast<GLsizei>(Log.size()), nullptr, Log.data());
    return Log.data();
}

GLuint Compile(GLenum Kind, const char* Source, std::string& OutLog)
{
    FGLApi& GL = GetGL();
    const GLuint Shader = GL.glCreateShader(Kind);
    GL.glShaderSource(Shader, 1, &Source, nullptr);
    GL.glCompileShader(Shader);
    GLint Ok = 0;
    GL.glGetShaderiv(Shader, GL_COMPILE_STATUS, &Ok);
    if (!Ok)
    {
        OutLog = ShaderLog(Shader);
        GL.glDeleteShader(Shader);
        return 0;
    }
    return Shader;
}
} // namespace

FGLProgram::~FGLProgram()
{
    if (Program)
    {
        GetGL().glDeleteProgram(Program);
    }
}

bool FGLProgram::Build(const char* Name, const char* VertexSource, const char* FragmentSource, std::string& OutError)
{
    FGLApi& GL = GetGL();
    std::string Log;
    const GLuint Vertex = Compile(GL_VERTEX_SHADER, VertexSource, Log);
    // Skipped when the vertex shader failed, so the log tells of the first failure.
    const GLuint Fragment = Vertex ? Compile(GL_FRAGMENT_SHADER, FragmentSource, Log) : 0;
    if (!Vertex || !Fragment)
    {
        if (Vertex)
        {
            GL.glDeleteShader(Vertex);
        }
        OutError = std::string("The ") + Name + " shader does not compile: " + Log;
        return false;
    }
    Program = GL.glCreateProgram();
    GL.glAttachShader(Program, Vertex);
    GL.glAttachShader(Program, Fragment);
    GL.glLinkProgram(Program);
    // A shader attached to a program is only marked for deletion here; GL frees it along with the
    // program.
    GL.glDeleteShader(Vertex);
    GL.glDeleteShader(Fragment);
    GLint Ok = 0;
    GL.glGetProgramiv(Program, GL_LINK_STATUS, &Ok);
    if (!Ok)
    {
        char Buffer[2048] = {};
        GL.glGetProgramInfoLog(Program, sizeof(Buffer), nullptr, Buffer);
        OutError = std::string("The ") + Name + " shader does not link: " + Buffer;
        return false;
    }
    return true;
}

void FGLProgram::Use() const
{
    GetGL().glUseProgram(Program);
}

// Asks the driver once per name. A -1 is remembered like any other location, so unused uniforms
// cost no repeated queries either.
GLint FGLProgram::Uniform(const char* Name)
{
    auto Found = Locations.find(Name);
    if (Found != Locations.end())
    {
        return Found->second;
    }
    const GLint Location = GetGL().glGetUniformLocation(Program, Name);
    Locations.emplace(Name, Location);
    return Location;
}
