// The OpenGL functions the renderer calls, loaded through SDL from the
// current context's driver (nothing links against libGL). Call them as
// GL.glClear(...) on the table returned by GetGL().
#pragma once
// Makes glext.h declare its functions, whose types the table takes through decltype. It must stand
// before the includes. The declarations serve only for their types, so nothing needs linking.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

// The one list of functions: X is applied to each name, once to declare the table's members and
// once to load them. A name added here gets both.
#define VN_GL_FUNCTIONS(X)                                                                                         \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindTexture) X(glBindVertexArray) X(glBlendFunc) X(glBlendFuncSeparate)      \
    X(glBufferData) X(glClear) X(glClearColor) X(glCompileShader) X(glCreateProgram) X(glCreateShader)             \
    X(glDeleteBuffers) X(glDeleteProgram) X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays)            \
    X(glDepthFunc) X(glDepthMask) X(glDisable) X(glDrawArrays) X(glDrawElements) X(glEnable)                       \
    X(glEnableVertexAttribArray) X(glFinish) X(glGenBuffers) X(glGenTextures) X(glGenVertexArrays) X(glGetError)   \
    X(glGetIntegerv) X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv)                \
    X(glGetString) X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei) X(glReadBuffer) X(glReadPixels)       \
    X(glShaderSource) X(glTexImage2D) X(glTexParameteri) X(glUniform1f) X(glUniform1fv) X(glUniform1i) X(glUniform2f)             \
    X(glUniform3f) X(glUniform3fv) X(glUniform4fv) X(glUniformMatrix4fv) X(glUseProgram) X(glVertexAttribPointer) \
    X(glViewport) X(glBindFramebuffer) X(glCopyTexImage2D) X(glCopyTexSubImage2D) X(glTexImage3D) X(glGenFramebuffers)                  \
    X(glDeleteFramebuffers) X(glFramebufferTexture2D) X(glGenRenderbuffers) X(glDeleteRenderbuffers)              \
    X(glBindRenderbuffer) X(glRenderbufferStorage) X(glFramebufferRenderbuffer) X(glCheckFramebufferStatus)        \
    X(glBlitFramebuffer) X(glFenceSync) X(glClientWaitSync) X(glDeleteSync) X(glDrawBuffer) X(glColorMask)          \
    X(glPolygonOffset) X(glScissor) X(glTexParameterfv) X(glTexSubImage3D) X(glUniform4f) X(glUniform2fv) X(glUniform1iv) X(glUniform2i)

// Each member has the name and type of the OpenGL function it points to. After a failed Load the
// members listed before the missing function are set and the later ones are not, so the table must
// not be used.
struct FGLApi
{
// The leading :: reaches the global function; a plain name would mean the member being declared.
#define VN_GL_MEMBER(Name) decltype(&::Name) Name = nullptr;
    VN_GL_FUNCTIONS(VN_GL_MEMBER)
#undef VN_GL_MEMBER

    // False with the first missing function's name.
    bool Load(std::string& OutError);
};

// The same table on each call. Load must have succeeded on it before anything is drawn.
FGLApi& GetGL();
