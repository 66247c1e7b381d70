// The floor under the render bench: its sprites drawn straight through OpenGL, with one vertex
// buffer, the simplest textured program and the same blending, and nothing else — what the GL driver
// can do at all, to set `tarrik-zuve --bench render` beside. Each iteration is one frame: the
// sprites turn, their corners are worked out on the CPU, sent, drawn and shown. median_ms is the
// median frame, as the render bench reports it.
//
// In a window when there is a display (run it under `xvfb-run -a -s '-screen 0 1280x720x24'` to stand
// beside ../shared/peer-bench/run), offscreen otherwise. Args: sprites, size factor in thousandths.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "engine/render/gl/gl_api.h"

namespace {

struct Vertex {
    float x, y, u, v;
    uint32_t rgba;
};

struct Sprite {
    double x, y, scale, angle, spin;
    int group;
};

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / 640.0 - 1.0, 1.0 - aPos.y / 360.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

GLuint compile(engine::gl::Api& gl, GLenum kind, const char* src) {
    GLuint s = gl.CreateShader(kind);
    gl.ShaderSource(s, 1, &src, nullptr);
    gl.CompileShader(s);
    return s;
}

void BM_GlFloor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const double size = state.range(1) / 1000.0;
    bool windowed = getenv("DISPLAY") && !getenv("SDL_VIDEODRIVER");
    if (!windowed) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window =
        SDL_CreateWindow("floor", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | (windowed ? 0 : SDL_WINDOW_HIDDEN));
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    engine::gl::Api gl;
    if (!context || !gl.load(true)) {
        state.SkipWithError("no OpenGL 3.3 context");
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GL_SetSwapInterval(0);
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, compile(gl, GL_VERTEX_SHADER, kVertex));
    gl.AttachShader(program, compile(gl, GL_FRAGMENT_SHADER, kFragment));
    gl.LinkProgram(program);
    gl.UseProgram(program);
    GLuint vao = 0, vbo = 0, ibo = 0, tex = 0;
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenBuffers(1, &vbo);
    gl.GenBuffers(1, &ibo);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    for (GLuint i = 0; i < 3; ++i)
        gl.EnableVertexAttribArray(i);
    // The render bench's picture: a colour ramp in a disc with a transparent rim.
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 4), p[2] = 200;
            p[3] = std::hypot(x - 31.5, y - 31.5) > 28 ? 0 : 255;
        }
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.Viewport(0, 0, 1280, 720);
    gl.ClearColor(0.1f, 0.1f, 0.15f, 1);

    // The same scene as the render bench: ten nested groups, each offset and shrunk a little.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(0, 1280), uy(0, 720), us(0.5, 1.5), ur(0, 2 * M_PI),
        uspin(-0.05, 0.05);
    std::vector<Sprite> sprites(count);
    for (int i = 0; i < count; ++i)
        sprites[i] = {ux(rng), uy(rng), us(rng) * size, ur(rng), uspin(rng), i * 10 / count};
    double groupScale[10], groupX[10], groupY[10];
    for (int g = 0; g < 10; ++g) {
        groupScale[g] = g == 0 ? 1 : groupScale[g - 1] * 0.995;
        groupX[g] = g == 0 ? 0 : groupX[g - 1] + 4 * groupScale[g - 1];
        groupY[g] = g == 0 ? 0 : groupY[g - 1] + 3 * groupScale[g - 1];
    }
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i)
        indices.insert(indices.end(), {4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3});
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                  GL_STATIC_DRAW);
    std::vector<Vertex> verts(static_cast<size_t>(count) * 4);
    const uint32_t tint = 0xccffffffu; // white at alpha 0.8
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        for (int i = 0; i < count; ++i) {
            Sprite& s = sprites[i];
            s.angle += s.spin;
            double k = groupScale[s.group] * s.scale * 32;
            double cx = groupX[s.group] + groupScale[s.group] * s.x,
                   cy = groupY[s.group] + groupScale[s.group] * s.y;
            double c = std::cos(s.angle) * k, n = std::sin(s.angle) * k;
            const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int j = 0; j < 4; ++j) {
                double lx = corner[j][0], ly = corner[j][1];
                verts[4 * i + j] = {
                    static_cast<float>(cx + c * lx - n * ly), static_cast<float>(cy + n * lx + c * ly),
                    static_cast<float>(lx * 0.5 + 0.5), static_cast<float>(ly * 0.5 + 0.5), tint};
            }
        }
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                      GL_STREAM_DRAW);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        if (windowed) {
            SDL_GL_SwapWindow(window);
        } else {
            uint32_t one = 0;
            gl.ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &one); // waits until it is drawn
        }
    };
    for (int i = 0; i < 30; ++i)
        frame();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
    state.SetLabel(windowed ? "window" : "offscreen");
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// "fill" and "many", the scenes of ../shared/peer-bench/run.
BENCHMARK(BM_GlFloor)->Args({2000, 1000})->Args({20000, 125})->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
