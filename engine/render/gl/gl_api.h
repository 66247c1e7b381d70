/*
 * Builds a table of OpenGL function pointers from two name lists, so the names are written once
 * and reused by whatever macro is handed to the lists. One list holds the calls shared by both
 * kinds of context, the other those that need desktop OpenGL 3.3 core. The struct turns each name
 * into a null pointer of the matching type, and load() fills the pointers from the context that is
 * current at that moment. So the order is fixed: create a context, make it current, load, and call
 * through the table after load() has returned true.
 */
#pragma once
// The OpenGL entry points the renderer uses, looked up through SDL once a context exists (the
// program never links the GL library itself). The same names serve OpenGL 3.3 core and OpenGL ES 2.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

namespace engine::gl {

// A list that takes a macro X and applies it to each name, written without the gl prefix so that X
// can paste the prefix on or turn the name into a string. To add an entry point, add one line
// here: the member follows from it. The name must be declared by the SDL header, and it must exist
// in OpenGL ES 2 as well, or it belongs in the core list below. Each line but the last needs its
// trailing backslash, as the list is a single macro.
#define TZ_GL_FUNCTIONS(X)                                                                                   \
    X(ActiveTexture)                                                                                         \
    X(AttachShader)                                                                                          \
    X(BindAttribLocation)                                                                                    \
    X(BindBuffer)                                                                                            \
    X(BindFramebuffer)                                                                                       \
    X(BindTexture)                                                                                           \
    X(BlendFuncSeparate)                                                                                     \
    X(BufferData)                                                                                            \
    X(CheckFramebufferStatus)                                                                                \
    X(Clear)                                                                                                 \
    X(ClearColor)                                                                                            \
    X(CompileShader)                                                                                         \
    X(CreateProgram)                                                                                         \
    X(CreateShader)                                                                                          \
    X(DeleteBuffers)                                                                                         \
    X(DeleteFramebuffers)                                                                                    \
    X(DeleteProgram)                                                                                         \
    X(DeleteShader)                                                                                          \
    X(DeleteTextures)                                                                                        \
    X(Disable)                                                                                               \
    X(DisableVertexAttribArray)                                                                              \
    X(DrawArrays)                                                                                            \
    X(DrawElements)                                                                                          \
    X(Enable)                                                                                                \
    X(EnableVertexAttribArray)                                                                               \
    X(Finish)                                                                                                \
    X(Flush)                                                                                                 \
    X(FramebufferTexture2D)                                                                                  \
    X(GenBuffers)                                                                                            \
    X(GenFramebuffers)                                                                                       \
    X(GenTextures)                                                                                           \
    X(GetError)                                                                                              \
    X(GetIntegerv)                                                                                           \
    X(GetProgramInfoLog)                                                                                     \
    X(GetProgramiv)                                                                                          \
    X(GetShaderInfoLog)                                                                                      \
    X(GetShaderiv)                                                                                           \
    X(GetString)                                                                                             \
    X(GetUniformLocation)                                                                                    \
    X(LinkProgram)                                                                                           \
    X(PixelStorei)                                                                                           \
    X(ReadPixels)                                                                                            \
    X(Scissor)                                                                                               \
    X(ShaderSource)                                                                                          \
    X(TexImage2D)                                                                                            \
    X(TexParameteri)                                                                                         \
    X(TexSubImage2D)                                                                                         \
    X(Uniform1f)                                                                                             \
    X(Uniform1i)                                                                                             \
    X(Uniform4f)                                                                                             \
    X(UseProgram)                                                                                            \
    X(VertexAttribPointer)                                                                                   \
    X(Viewport)

// Only in OpenGL 3.3 core (where a vertex array object is required).
#define TZ_GL_CORE_FUNCTIONS(X)                                                                              \
    X(BindVertexArray)                                                                                       \
    X(DeleteVertexArrays)                                                                                    \
    X(GenVertexArrays)                                                                                       \
    X(GetTexImage)

// Pointers belong to the context they were looked up in, so a new context calls for a new load().
// Before that they are null, and calling one would crash. The device reaches the members of the
// core list only on paths that a 3.3 core context opens: it makes and binds vertex arrays when its
// core flag is set, deletes them when their ids are not zero, and reads textures back when it lays
// layers on the CPU, which also asks for core.
struct Api {
// For BindBuffer this gives: decltype(&::glBindBuffer) BindBuffer = nullptr. The type is copied
// from the header's prototype, so arguments are checked as in a direct call and the calling
// convention comes along. An operand of decltype is never evaluated, so naming the function here
// leaves no reference for the linker to resolve. The leading colons pick the global function
// rather than something in this namespace.
#define TZ_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    // Both lists become members whatever the context turns out to be, so the struct has one layout
    // for desktop and ES.
    TZ_GL_FUNCTIONS(TZ_GL_MEMBER)
    TZ_GL_CORE_FUNCTIONS(TZ_GL_MEMBER)
#undef TZ_GL_MEMBER

    // Looks every entry point up in the current context; false when one that this kind of context
    // must have is missing.
    bool load(bool core);
};

} // namespace engine::gl
