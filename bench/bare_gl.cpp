// rookshot-bench-bare: the render benchmark's geometry drawn by SDL2 and GL
// alone, one instanced draw per mesh, no engine: the yardstick the game's
// frame is held against. Reads what `rookshot-bench-render --dump` wrote:
// version 1, the benchmark scene's meshes in one colour each from its fixed
// camera; version 3 (--game), a whole frame of the game, every pass with
// the game's own shaders and textures (bare_frame.h).
//
//   rookshot-bench-bare FILE [--frames N] [--size WxH] [--paced HZ]
//
// --paced sleeps each frame to a grid of deadlines at that rate, the way
// the game paces where the swap does not wait: the yardstick for the
// game's CPU time on a paced menu.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bare_frame.h"
#include "render_stats.h"

namespace {

// Loads a geometry dump, puts it in GL buffers once, then draws the same frame repeatedly and
// times each pass. `main` checks the file's four-byte tag before opening a window, and the tag
// picks the path: `BareFrame` reads and draws a whole frame, or the groups are read here, one
// vertex array and one instanced draw each. Both paths hand `Run` a draw callback that borrows
// `main`'s locals, so these must outlive the call. `Run` also destroys the context and window, so
// it comes last.
struct Group {
  GLuint vao = 0;
  GLsizei indices = 0;
  GLsizei instances = 0;
  float color[4] = {};
};

// The mat4 at location 3 takes up locations 3 to 6, one per column, which is where
// `UploadInstances` puts the per-instance matrices.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
out vec3 vNormal;
void main() {
  vNormal = mat3(aModel) * aNormal;
  gl_Position = uViewProj * aModel * vec4(aPosition, 1.0);
})";

// Sky-weighted ambient plus a sun term clamped at zero. With the sun's y at 0.74, a face pointing
// straight up gets 0.2 + 0.74 = 0.94 of its colour; one pointing straight down gets 0.2 * 0.5 =
// 0.1. Interpolation shortens the normal, hence the normalize.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uSun;
out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  outColor = vec4(uColor.rgb * (0.2 * (0.75 + 0.25 * n.y) + max(dot(n, uSun), 0.0)), 1.0);
})";

GLuint Compile(GLenum kind, const char* text) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// Column-major 4x4, the same left-handed perspective the game uses.
using Mat = std::vector<float>;
// Returns a * b, so b acts on a vertex first. Element (row, c) lives at c * 4 + row.
Mat Multiply(const Mat& a, const Mat& b) {
  Mat r(16, 0);
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) r[c * 4 + row] += a[k * 4 + row] * b[c * 4 + k];
  return r;
}

Mat ViewProj(float aspect) {
  const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
  const float n = 0.3f, far = 400.0f;
  Mat p(16, 0);
  // f is for a 60 degree vertical field of view. p[11] = 1 copies view z into w, so the camera
  // looks along +z. Depth then maps z = 0.3 to -0.3 / 0.3 = -1 and z = 400 to 400 / 400 = 1, GL's
  // clip range.
  p[0] = f / aspect, p[5] = f, p[10] = (far + n) / (far - n), p[14] = -2 * far * n / (far - n), p[11] = 1;
  // The camera at (0, 2.5, -96) pitched 4 degrees down: the inverse of its pose.
  const float a = 4.0f * 3.14159265f / 180.0f;
  Mat rot = {1, 0, 0, 0, 0, std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1};
  Mat move = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2.5f, 96, 1};
  return Multiply(p, Multiply(rot, move));
}

// Zero means unpaced. Set from the command line before `Run` reads it.
int gPacedHz = 0;

// Times `frames` frames of `draw` and prints the figures, then closes.
int Run(SDL_Window* window, SDL_GLContext context, int frames, std::chrono::steady_clock::time_point processStart,
        const std::function<void()>& draw, int drawCalls, int64_t triangles) {
  std::vector<double> ms;
  double firstFrameMs = 0;
  const auto origin = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    // Deadlines count from `origin`, not from the previous frame, so one late frame does not shift
    // the rest: at 60 Hz frame 3 is due at 50 ms whatever frame 2 did. Frame 0 starts at once.
    if (gPacedHz > 0 && i > 0) {
      std::this_thread::sleep_until(origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(static_cast<double>(i) / gPacedHz)));
    }
    // Taken after the sleep, so waiting for a deadline is not counted as frame time.
    const auto start = std::chrono::steady_clock::now();
    SDL_Event e;
    // Drains the queue and discards the events; a request to close the window does not end the
    // run.
    while (SDL_PollEvent(&e) != 0) {
    }
    draw();
    SDL_GL_SwapWindow(window);
    const auto end = std::chrono::steady_clock::now();
    // Measured from process start, so it includes SDL start-up, loading and shader building as
    // well as the first draw.
    if (i == 0) firstFrameMs = std::chrono::duration<double, std::milli>(end - processStart).count();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  rookshot::bench::PrintFrameFigures("bare", ms, firstFrameMs, drawCalls, std::vector<int64_t>{triangles});
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto processStart = std::chrono::steady_clock::now();
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [--frames N] [--size WxH] [--paced HZ]\n", argv[0]);
    return 2;
  }
  int frames = 600, width = 1280, height = 720;
  // Flags come in pairs: an unknown one is skipped with its value, and a last flag without a value
  // is ignored.
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    if (std::strcmp(argv[i], "--paced") == 0) gPacedHz = std::max(0, std::atoi(argv[i + 1]));
  }
  std::ifstream in(argv[1], std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  const bool wholeFrame = std::memcmp(magic, "RBG3", 4) == 0;
  if (!in || (!wholeFrame && std::memcmp(magic, "RBG1", 4) != 0)) {
    std::fprintf(stderr, "%s: not a geometry dump\n", argv[1]);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return 3;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::fprintf(stderr, "no GL 3.3: %s\n", SDL_GetError());
    return 3;
  }
  // No waiting for the display's refresh, which would otherwise hide the cost of the frame. Needs
  // the context to be current, as creating it makes it.
  SDL_GL_SetSwapInterval(0);

  if (wholeFrame) {
    rookshot::bench::BareFrame frame;
    std::string error;
    if (!frame.Load(in, &error)) {
      std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
      return 2;
    }
    return Run(window, context, frames, processStart, [&] { frame.Draw(width, height); }, frame.drawCalls(),
               frame.triangles());
  }

  const GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program);

  // Once the stream has failed, further calls return 0, so the remaining groups come out empty and
  // the single check after the loop reports the short file.
  const auto u32 = [&in] {
    uint32_t v = 0;
    in.read(reinterpret_cast<char*>(&v), 4);
    return v;
  };
  std::vector<Group> groups(u32());
  int64_t triangles = 0;
  for (Group& g : groups) {
    const uint32_t vertices = u32();
    const uint32_t indices = u32();
    std::vector<float> vbo(vertices * 6);
    std::vector<uint32_t> ibo(indices);
    in.read(reinterpret_cast<char*>(vbo.data()), static_cast<std::streamsize>(vbo.size() * 4));
    in.read(reinterpret_cast<char*>(ibo.data()), static_cast<std::streamsize>(ibo.size() * 4));
    in.read(reinterpret_cast<char*>(g.color), sizeof(g.color));
    const uint32_t instances = u32();
    std::vector<float> models(instances * 16);
    in.read(reinterpret_cast<char*>(models.data()), static_cast<std::streamsize>(models.size() * 4));
    g.indices = static_cast<GLsizei>(indices);
    g.instances = static_cast<GLsizei>(instances);
    // Counted over instances: 36 indices drawn 10 times add 12 * 10 = 120.
    triangles += static_cast<int64_t>(indices / 3) * instances;
    // The layout runs while the vertex buffer is bound. `UploadInstances` must stay last, because
    // it binds its own buffer and later attributes would point into that one.
    g.vao = rookshot::bench::MakeVertexArray(vbo, ibo, [&models] {
      rookshot::bench::FloatAttribute(0, 3, 6, 0);
      rookshot::bench::FloatAttribute(1, 3, 6, 3);
      rookshot::bench::UploadInstances(models);
    });
  }
  if (!in) {
    std::fprintf(stderr, "%s: cut short\n", argv[1]);
    return 2;
  }

  glUseProgram(program);
  const Mat viewProj = ViewProj(static_cast<float>(width) / static_cast<float>(height));
  const GLint viewProjAt = glGetUniformLocation(program, "uViewProj");
  const GLint colorAt = glGetUniformLocation(program, "uColor");
  // No transpose, as `Mat` is already column-major. This and the sun stay fixed for the run, so
  // they are set once, after the program is in use; only the colour changes per group.
  glUniformMatrix4fv(viewProjAt, 1, GL_FALSE, viewProj.data());
  glUniform3f(glGetUniformLocation(program, "uSun"), 0.38f, 0.74f, -0.55f);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  // Clockwise triangles count as front faces; with culling on, counter-clockwise ones are dropped.
  glFrontFace(GL_CW);
  return Run(window, context, frames, processStart, [&] {
    glViewport(0, 0, width, height);
    glClearColor(0.56f, 0.7f, 0.85f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Group& g : groups) {
      glUniform4fv(colorAt, 1, g.color);
      glBindVertexArray(g.vao);
      // The null pointer is an offset of 0 into the index buffer that the vertex array remembers.
      glDrawElementsInstanced(GL_TRIANGLES, g.indices, GL_UNSIGNED_INT, nullptr, g.instances);
    }
  }, static_cast<int>(groups.size()), triangles);
}
