/*
 * Replays one captured frame with plain GL calls. Load reads the stream strictly in order, turns
 * textures and draws into GL objects plus small records, then builds the programs, the shadow
 * target and the uniforms that stay fixed for the frame. Draw walks the records in stored order
 * and switches state by pass. Both need a current GL context, and Load has to succeed before Draw.
 * Shadow draws fill the depth map that the mesh program samples, so in the list they must come
 * before the draws they shade.
 */
#include "bare_frame.h"

#include <array>
#include <fstream>
#include <sstream>
#include <vector>

namespace rookshot::bench {
namespace {

// The values are stored in the dump, so their order is part of the format. kOverlay has to stay
// last: Load rejects any greater value, and a negative one too, since -1 becomes 4294967295 as
// uint32_t.
enum Pass : uint32_t { kShadow, kMask, kOpaque, kSky, kTransparent, kOverlay };
// The parts start at floats 0, 3, 6 and 8, so one vertex takes 48 bytes; the attribute offsets in
// Load rely on this.
constexpr int kFloatsPerVertex = 12;  // position, normal, uv, colour

struct DrawItem {
  uint32_t pass = 0;
  bool lit = true, blend = false, shadowed = false;
  // Index into Data::textures; a negative value means the draw has none.
  int texture = -1;
  float color[4] = {};
  int viewport[4] = {};
  // For a sky draw this holds the inverse matrix, as Draw passes it to uInverseViewProj.
  float viewProj[16] = {};
  float camera[3] = {};
  GLuint vao = 0;
  GLsizei indices = 0;
  GLsizei instances = 0;
};

struct Texture {
  GLuint name = 0;
  bool cube = false;
};

// GLSL wants the version directive before everything else, so it is added here and the shader
// files cannot carry their own. The defines come before the file's text so that its conditionals
// see them.
std::string ShaderSource(const char* file, const char* defines) {
  std::ifstream in(std::string(ROOKSHOT_SHADER_DIR) + "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  return std::string("#version 330 core\nprecision highp float;\nprecision highp int;\n") + defines + text.str();
}

// Both stages get the same defines. GL copies the text inside glShaderSource, so the local string
// may die at the end of each turn.
GLuint Program(const char* vertex, const char* fragment, const char* defines = "") {
  const GLuint program = glCreateProgram();
  for (const auto& [kind, file] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
    const std::string source = ShaderSource(file, defines);
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
  }
  glLinkProgram(program);
  return program;
}

void Blend(bool on) {
  if (on) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
}

// Every other minifying filter reads smaller levels, and without those the texture is incomplete
// and does not sample its picture.
bool UsesMips(int filter) { return filter != GL_LINEAR && filter != GL_NEAREST; }

}  // namespace

struct BareFrame::Data {
  std::vector<Texture> textures;
  std::vector<DrawItem> draws;
  GLuint mesh = 0, shadow = 0, sky = 0, ui = 0, flat = 0;
  GLuint skyVao = 0, shadowFbo = 0, shadowMap = 0;
  // Uniform locations a draw sets, looked up once.
  GLint shadowViewProj = -1;
  GLint meshViewProj = -1, meshCamera = -1, meshShadows = -1, meshColor = -1, meshLit = -1;
  GLint skyInverse = -1, skyCube = -1, skyColor = -1;
  int shadowSize = 0;
  int64_t triangles = 0;
};

BareFrame::BareFrame() : data_(new Data) {}
BareFrame::~BareFrame() { delete data_; }
// Each loaded item leads to exactly one GL draw call, the sky included.
int BareFrame::drawCalls() const { return static_cast<int>(data_->draws.size()); }
int64_t BareFrame::triangles() const { return data_->triangles; }

bool BareFrame::Load(std::istream& in, std::string* error) {
  Data& d = *data_;
  // Values are taken as raw bytes in the machine's own byte order. Once the stream has failed,
  // later reads store nothing and i32 gives 0, so checking `in` after a group of reads is enough.
  const auto read = [&in](void* to, size_t bytes) { in.read(static_cast<char*>(to), static_cast<std::streamsize>(bytes)); };
  const auto i32 = [&read] {
    int32_t v = 0;
    read(&v, 4);
    return v;
  };
  int frameSize[2];
  read(frameSize, sizeof(frameSize));
  float sun[3], sunColor[4], ambient[4], fogParams[3], fogColor[4], shadowMatrix[16];
  read(sun, sizeof(sun));
  read(sunColor, sizeof(sunColor));
  read(ambient, sizeof(ambient));
  const int fogMode = i32();
  read(fogParams, sizeof(fogParams));
  read(fogColor, sizeof(fogColor));
  read(shadowMatrix, sizeof(shadowMatrix));
  d.shadowSize = std::max(1, i32());

  d.textures.resize(static_cast<size_t>(std::max(0, i32())));
  for (Texture& t : d.textures) {
    // Declarators in one declaration are evaluated left to right, so width is read before height.
    // As arguments of one call their order would be open.
    const int w = i32(), h = i32();
    t.cube = i32() != 0;
    const int minFilter = i32(), magFilter = i32(), wrap = i32();
    // Tested before the pixel buffer is sized, which caps a face at 16384 * 16384 * 4 bytes, or 1
    // GiB.
    if (!in || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
      *error = "a texture is cut short";
      return false;
    }
    // Four bytes a pixel: a 256 by 128 face takes 131072 bytes, and a cube of them 786432.
    const size_t face = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    std::vector<uint8_t> pixels(face * (t.cube ? 6 : 1));
    read(pixels.data(), pixels.size());
    const GLenum target = t.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &t.name);
    glBindTexture(target, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int f = 0; f < (t.cube ? 6 : 1); ++f) {
      // The six face targets are consecutive values, so the faces must be stored as +X, -X, +Y,
      // -Y, +Z, -Z; f = 3 is -Y.
      glTexImage2D(t.cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + f : GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, pixels.data() + face * static_cast<size_t>(f));
    }
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (UsesMips(minFilter)) glGenerateMipmap(target);
  }

  d.draws.resize(static_cast<size_t>(std::max(0, i32())));
  for (DrawItem& draw : d.draws) {
    draw.pass = static_cast<uint32_t>(i32());
    // One bit per switch: 5 means lit and shadowed but not blended.
    const int flags = i32();
    draw.lit = (flags & 1) != 0;
    draw.blend = (flags & 2) != 0;
    draw.shadowed = (flags & 4) != 0;
    draw.texture = i32();
    read(draw.color, sizeof(draw.color));
    read(draw.viewport, sizeof(draw.viewport));
    read(draw.viewProj, sizeof(draw.viewProj));
    read(draw.camera, sizeof(draw.camera));
    const int vertices = i32(), indices = i32();
    // Only the upper bound of the texture index is tested, because negative means none. The counts
    // must pass before they size the buffers below.
    if (!in || vertices < 0 || indices < 0 || draw.pass > kOverlay || draw.texture >= static_cast<int>(d.textures.size())) {
      *error = "a draw is cut short";
      return false;
    }
    std::vector<float> vbo(static_cast<size_t>(vertices) * kFloatsPerVertex);
    std::vector<uint32_t> ibo(static_cast<size_t>(indices));
    read(vbo.data(), vbo.size() * 4);
    read(ibo.data(), ibo.size() * 4);
    draw.instances = i32();
    std::vector<float> models(static_cast<size_t>(std::max(0, draw.instances)) * 16);
    read(models.data(), models.size() * 4);
    draw.indices = indices;
    // The sky is left out because Draw ignores its index buffer. The floor of 1 serves the passes
    // drawn without instancing: 36 indices give 120 triangles with 10 instances and 12 with a
    // count of 0.
    if (draw.pass != kSky) {
      d.triangles += static_cast<int64_t>(indices / 3) * std::max<GLsizei>(draw.instances, 1);
    }

    // These two passes use ui.vert, which takes a 2D position, uv and colour at locations 0 to 2;
    // the others take position, normal and uv there, with the model matrix after them.
    const bool screen = draw.pass == kMask || draw.pass == kOverlay;
    draw.vao = MakeVertexArray(vbo, ibo, [&] {
      const auto attribute = [](GLuint at, int size, int offset) { FloatAttribute(at, size, kFloatsPerVertex, offset); };
      if (screen) {
        attribute(0, 2, 0);
        attribute(1, 2, 6);
        attribute(2, 4, 8);
      } else {
        attribute(0, 3, 0);
        attribute(1, 3, 3);
        attribute(2, 2, 6);
        // Has to come last: it binds a buffer of its own, and an attribute set after it would
        // point into the matrices instead of the vertices.
        UploadInstances(models);
      }
    });
  }
  glBindVertexArray(0);
  // Catches a stream that ended after the last check inside the loops, such as in the final draw's
  // matrices.
  if (!in) {
    *error = "cut short";
    return false;
  }

  d.mesh = Program("mesh.vert", "mesh.frag", "precision highp sampler2DShadow;\n");
  d.shadow = Program("shadow.vert", "shadow.frag");
  d.sky = Program("sky.vert", "sky.frag");
  d.ui = Program("ui.vert", "ui.frag");
  // The same two files with FLAT defined, used for masks and for overlays without a texture.
  d.flat = Program("ui.vert", "ui.frag", "#define FLAT\n");
  // Stays without attributes or buffers; a core profile still refuses to draw with no vertex array
  // bound.
  glGenVertexArrays(1, &d.skyVao);

  glGenTextures(1, &d.shadowMap);
  glBindTexture(GL_TEXTURE_2D, d.shadowMap);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, d.shadowSize, d.shadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a sampler2DShadow lookup return the outcome of a comparison, passing where the reference
  // depth is no greater than the stored one, instead of the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &d.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowMap, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, and GL 3.3 treats a framebuffer whose draw or read buffer names
  // an empty one as incomplete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // What every draw of the frame shares, set once.
  glUseProgram(d.mesh);
  const auto at = [&d](const char* name) { return glGetUniformLocation(d.mesh, name); };
  // The unit numbers must match the glActiveTexture calls in Draw: 0 for the picture, 1 for the
  // shadow map.
  glUniform1i(at("uTexture"), 0);
  glUniform1i(at("uShadowMap"), 1);
  glUniform3fv(at("uSunDirection"), 1, sun);
  // The colours are stored as four floats, of which only the first three are passed on.
  glUniform3fv(at("uSunColor"), 1, sunColor);
  glUniform3fv(at("uAmbient"), 1, ambient);
  glUniform1i(at("uFogMode"), fogMode);
  glUniform3fv(at("uFogParams"), 1, fogParams);
  glUniform3fv(at("uFogColor"), 1, fogColor);
  glUniformMatrix4fv(at("uShadowMatrix"), 1, GL_FALSE, shadowMatrix);
  d.meshViewProj = at("uViewProj");
  d.meshCamera = at("uCameraPosition");
  d.meshShadows = at("uShadows");
  d.meshColor = at("uColor");
  d.meshLit = at("uLit");
  d.shadowViewProj = glGetUniformLocation(d.shadow, "uViewProj");
  d.skyInverse = glGetUniformLocation(d.sky, "uInverseViewProj");
  d.skyCube = glGetUniformLocation(d.sky, "uCube");
  d.skyColor = glGetUniformLocation(d.sky, "uColor");
  glUseProgram(d.sky);
  glUniform1i(glGetUniformLocation(d.sky, "uRamp"), 0);
  // Kept off unit 0, because GL rejects a draw in which samplers of different types share one
  // unit.
  glUniform1i(glGetUniformLocation(d.sky, "uCubeMap"), 2);
  for (GLuint program : {d.ui, d.flat}) {
    glUseProgram(program);
    // This is the size stored in the dump; it does not follow the width and height given to Draw.
    glUniform2f(glGetUniformLocation(program, "uScreen"), static_cast<float>(frameSize[0]), static_cast<float>(frameSize[1]));
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
  }
  glUseProgram(0);
  return true;
}

void BareFrame::Draw(int width, int height) {
  Data& d = *data_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // Clearing ignores the viewport but obeys the scissor box and the write masks, so the scissor
  // goes off first and each pass below turns the masks back on when done.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // Alpha is weighted apart from colour so that coverage builds up: 0.5 drawn over 0.5 leaves
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Tracks which target is bound, so a run of shadow draws binds and clears the map once. A later
  // separate run would clear it again.
  bool inShadow = false;
  for (const DrawItem& draw : d.draws) {
    if (draw.pass == kShadow && !inShadow) {
      glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
      glViewport(0, 0, d.shadowSize, d.shadowSize);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pushes the stored depths slightly away from the light, so that a lit surface does not
      // shadow itself.
      glPolygonOffset(2.0f, 4.0f);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDisable(GL_BLEND);
      glUseProgram(d.shadow);
      inShadow = true;
    } else if (draw.pass != kShadow && inShadow) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDisable(GL_POLYGON_OFFSET_FILL);
      inShadow = false;
    }
    // Shadow draws keep the map-sized viewport; for the others this also undoes it after the
    // switch back.
    if (draw.pass != kShadow) glViewport(draw.viewport[0], draw.viewport[1], draw.viewport[2], draw.viewport[3]);
    glBindVertexArray(draw.vao);
    const Texture* texture = draw.texture >= 0 ? &d.textures[static_cast<size_t>(draw.texture)] : nullptr;
    switch (draw.pass) {
      case kShadow:
        glUniformMatrix4fv(d.shadowViewProj, 1, GL_FALSE, draw.viewProj);
        glDrawElementsInstanced(GL_TRIANGLES, draw.indices, GL_UNSIGNED_INT, nullptr, draw.instances);
        break;
      case kMask:
        glUseProgram(d.flat);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // GL writes no depth while the test is disabled, so it is enabled and set to pass always.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        // Every covered pixel gets depth 0, the nearest, whatever the vertices say. Later
        // depth-tested draws fail there unless they are at 0 too, which keeps the area as it was
        // cleared.
        glDepthRange(0, 0);
        glDrawElements(GL_TRIANGLES, draw.indices, GL_UNSIGNED_INT, nullptr);
        glDepthRange(0, 1);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        break;
      case kOpaque:
      case kTransparent:
        glUseProgram(d.mesh);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        Blend(draw.blend);
        // Blended surfaces are tested against depth but do not write it, so they never hide what
        // is drawn after them. The choice follows the draw's flag, not its pass.
        glDepthMask(draw.blend ? GL_FALSE : GL_TRUE);
        glUniformMatrix4fv(d.meshViewProj, 1, GL_FALSE, draw.viewProj);
        glUniform3fv(d.meshCamera, 1, draw.camera);
        glUniform1i(d.meshShadows, draw.shadowed ? 1 : 0);
        glUniform4fv(d.meshColor, 1, draw.color);
        glUniform1i(d.meshLit, draw.lit ? 1 : 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, d.shadowMap);
        // Unit 0 must be active again here, since the overlay pass binds its texture without
        // choosing a unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->name : 0);
        glDrawElementsInstanced(GL_TRIANGLES, draw.indices, GL_UNSIGNED_INT, nullptr, draw.instances);
        glDepthMask(GL_TRUE);
        break;
      case kSky: {
        const bool cube = texture != nullptr && texture->cube;
        glUseProgram(d.sky);
        glUniformMatrix4fv(d.skyInverse, 1, GL_FALSE, draw.viewProj);
        glUniform1i(d.skyCube, cube ? 1 : 0);
        glUniform4fv(d.skyColor, 1, draw.color);
        glActiveTexture(GL_TEXTURE2);
        // Of the two sky samplers only the one matching the texture's kind gets it; the other is
        // bound to 0.
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube ? texture->name : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, !cube && texture != nullptr ? texture->name : 0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        // Replaces the array bound above the switch: the sky uses three vertices without
        // attributes.
        glBindVertexArray(d.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        break;
      }
      case kOverlay:
        glUseProgram(texture != nullptr ? d.ui : d.flat);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        Blend(draw.blend);
        glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->name : 0);
        glDrawElements(GL_TRIANGLES, draw.indices, GL_UNSIGNED_INT, nullptr);
        break;
      default:
        break;
    }
  }
  glBindVertexArray(0);
}

}  // namespace rookshot::bench
