/*
 * Fills the table of OpenGL functions by asking SDL for each name, stopping at the first one the
 * driver lacks. GetGL hands out one shared table, whose pointers are null until Load has run with
 * a context current.
 */
#include "GL/GLApi.h"

#include <SDL.h>

bool FGLApi::Load(std::string& OutError)
{
#define VN_GL_LOAD(Name)                                                                                            \
    Name = reinterpret_cast<decltype(Name)>(SDL_GL_GetProcAddress(#Name));                                         \
    if (!Name)                                                                                                      \
    {                                                                                                               \
        OutError = "The OpenGL driver has no " #Name ".";                                                          \
        return false;                                                                                               \
    }
    VN_GL_FUNCTIONS(VN_GL_LOAD)
#undef VN_GL_LOAD
    return true;
}

FGLApi& GetGL()
{
    static FGLApi Api;
    return Api;
}
