/*
 * Draws the 3D view with OpenGL, camera by camera, into whatever framebuffer is bound when Render
 * is called. Render turns the enabled mesh renderers into one shared list of instances, and each
 * camera then culls that list, picks levels of detail and sorts the result into instanced batches.
 * Batches are ranges in instances_, so the camera's batches and the shadow casters must all be
 * built before the single upload and before anything is drawn. A camera draws its shadow map first
 * if it has one, then opaque meshes, sky and transparent meshes. GL state passes from step to
 * step, so the order of calls matters, and a capture, when set, records the draws as they are
 * issued.
 */
#include "platform/backend/sdl/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/backend/sdl/frame_capture.h"
#include "platform/backend/sdl/shader_program.h"
#include "platform/backend/sdl/window_backend.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace rookshot::gl {
namespace {

// A renderer as the frame sees it: its mesh on the GPU, material, model
// matrix and world bounding sphere.
struct Instance {
  const GpuMesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4x4 model;
  Vector3 center;
  float radius = 0;
  float scale = 1;  // mesh units to world
};

using Plane = std::array<float, 4>;

// The six planes of a clip-space frustum, pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& m) {
  // A clip-space point is inside when -w <= x, y, z <= w, so each plane is the matrix's last row
  // plus or minus one of the first three.
  std::array<Plane, 6> planes{};
  for (int i = 0; i < 3; ++i) {
    for (int sign = 0; sign < 2; ++sign) {
      Plane& p = planes[i * 2 + sign];
      const float s = sign == 0 ? 1.0f : -1.0f;
      for (int c = 0; c < 4; ++c) p[c] = m(3, c) + s * m(i, c);
      const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (length > 0) {
        // With unit normals the plane equation gives a distance in world units, which
        // SphereVisible compares with a radius.
        for (float& v : p) v /= length;
      }
    }
  }
  return planes;
}

// Rejects a sphere only when it lies wholly behind one plane: with radius 2, a centre 3 behind is
// dropped and one 1 behind is kept. A sphere just outside a corner of the frustum can still pass,
// which costs a draw but loses nothing.
bool SphereVisible(const std::array<Plane, 6>& planes, const Vector3& c, float r) {
  for (const Plane& p : planes) {
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
  }
  return true;
}

// The length of the longest of the matrix's three axis columns. A mesh scaled by 1, 2 and 3 gives
// 3, so a bounding radius multiplied by it still encloses the stretched mesh.
float MaxScale(const Matrix4x4& m) {
  float best = 0;
  for (int c = 0; c < 3; ++c) best = std::max(best, m(0, c) * m(0, c) + m(1, c) * m(1, c) + m(2, c) * m(2, c));
  return std::sqrt(best);
}

// Picks the blended list or the opaque one in Collect, and keeps see-through meshes out of the
// shadow map.
bool Transparent(const Material& material) { return material.color.a < 0.999f; }

// A single object with a lasting address: items keep pointers to it, and renderers without a
// material can share a batch because batches compare material pointers.
const Material& DefaultMaterial() {
  static const Material fallback("default");
  return fallback;
}

// A name the program does not have gives -1, which the glUniform calls ignore.
GLint Uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// The program must be in use already, since glUniform calls write to the current one. The matrix
// is passed untransposed, so GL reads its storage column by column.
void SetMatrix(GLuint program, const char* name, const Matrix4x4& m) {
  glUniformMatrix4fv(Uniform(program, name), 1, GL_FALSE, m.m);
}

// Zenith to nadir: bright at the horizon, a little darker overhead, dull
// below; the material colour tints it.
GLuint MakeDefaultRamp() {
  constexpr int kRows = 64;
  std::vector<uint8_t> pixels(kRows * 4);
  for (int row = 0; row < kRows; ++row) {
    const float t = static_cast<float>(row) / (kRows - 1);  // 0 zenith, 0.5 horizon, 1 nadir
    // The two halves do not meet at the horizon: row 31 comes out at 254 and row 32 at 140, which
    // draws a hard line there. The ends are 184 at the zenith and 115 at the nadir.
    const float v = t <= 0.5f ? 0.72f + 0.28f * (t / 0.5f) : 0.55f - 0.1f * ((t - 0.5f) / 0.5f);
    const auto b = static_cast<uint8_t>(std::lround(v * 255));
    pixels[row * 4 + 0] = pixels[row * 4 + 1] = pixels[row * 4 + 2] = b;
    pixels[row * 4 + 3] = 255;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, kRows, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // There are no mip levels, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  // Repeating would let filtering blend the zenith row with the nadir row.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}

// What the lit shader is told of the sun: the way towards it, and its
// colour times intensity (black without a sun).
struct Sunlight {
  Vector3 toSun;
  Color color;
};

// The light shines along its forward axis, so the way to it is the reverse. Without a sun the
// direction is still a valid unit vector and the black colour removes its light.
Sunlight CurrentSun() {
  const Light* sun = Light::Sun();
  if (sun == nullptr) return {Vector3::Up(), Color::Black()};
  return {-(sun->transform().forward().Normalized()),
          Color{sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity}};
}

int FogMode() {
  if (!RenderSettings::fog) return 0;
  if (RenderSettings::fogMode == "Linear") return 1;
  if (RenderSettings::fogMode == "Exponential") return 2;
  // Any mode name other than the two above ends up here.
  return 3;
}

// One list for the whole process, refilled by each Render and read by Collect and
// PrepareShadowMap. Items point at the matrices in it, so it must not grow or be cleared while a
// camera is being drawn.
std::vector<Instance>& FrameInstances() {
  static std::vector<Instance> instances;
  return instances;
}

}  // namespace

// What one camera's pass needs, worked out once in RenderCamera and handed to culling, the shadow
// box and the sky.
struct SceneRenderer::View {
  Matrix4x4 viewProj;
  Matrix4x4 skyInverse;  // of the projection times the view's rotation
  std::array<Plane, 6> planes{};
  Vector3 position;
  Vector3 forward;
  float tanHalfFov = 1;
  float halfHeight = 1;  // of the viewport, in pixels
  float nearPlane = 0.3f;
  float farPlane = 1000;
  const Camera* camera = nullptr;
};

// One visible mesh, or one shadow caster, before batching. The model pointer leads into the
// FrameInstances list; distance orders the transparent items and stays 0 for casters.
struct SceneRenderer::Item {
  const GpuMesh* mesh = nullptr;
  int level = 0;
  const Material* material = nullptr;
  const Matrix4x4* model = nullptr;
  float distance = 0;
};

// Neighbouring items with the same mesh, level and material, drawn by one instanced call. The
// material is null in the shadow pass.
struct SceneRenderer::Batch {
  const GpuMesh* mesh = nullptr;
  int level = 0;
  const Material* material = nullptr;
  size_t first = 0;  // into instances_
  size_t count = 0;
};

// Needs the GL context still current. Names still at 0 were not made, as when the programs were
// not needed, and are skipped.
SceneRenderer::~SceneRenderer() {
  for (GLuint program : {meshProgram_, shadowProgram_, skyProgram_}) {
    if (program != 0) glDeleteProgram(program);
  }
  if (skyVao_ != 0) glDeleteVertexArrays(1, &skyVao_);
  if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
  if (shadowFbo_ != 0) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_ != 0) glDeleteTextures(1, &shadowMap_);
  if (defaultRamp_ != 0) glDeleteTextures(1, &defaultRamp_);
}

// Makes the GL objects that do not depend on shaders; ProgramsReady builds the programs later. It
// reports success even when the shadow framebuffer is incomplete, and then only turns shadows off.
bool SceneRenderer::Init(TextureCache& textures, bool es, std::string* /*error*/) {
  textures_ = &textures;
  es_ = es;
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &instanceBuffer_);
  defaultRamp_ = MakeDefaultRamp();

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // 16 bits over the light's 400 m are steps of 6 mm, far under the
  // lookup's bias; 24 would take twice the memory for nothing seen.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups return the result of a depth comparison instead of the depth, and linear filtering can
  // then soften the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer has depth only, so colour drawing and reading are switched off for it.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) shadows = false;
  return true;
}

// Builds the three programs on the first call that needs them. A failure is remembered, so it is
// logged once and not tried again every frame.
bool SceneRenderer::ProgramsReady() {
  if (meshProgram_ != 0 || programsFailed_) return !programsFailed_;
  std::string error;
  meshProgram_ = BuildProgram("mesh.vert", "mesh.frag", es_, &error);
  // Each build waits for the one before it, so skyProgram_ is 0 if any of the three failed, and
  // that one test is enough.
  if (meshProgram_ != 0) shadowProgram_ = BuildProgram("shadow.vert", "shadow.frag", es_, &error);
  if (shadowProgram_ != 0) skyProgram_ = BuildProgram("sky.vert", "sky.frag", es_, &error);
  if (skyProgram_ == 0) {
    Log("render: the 3D view cannot draw: ", error);
    programsFailed_ = true;
    return false;
  }
  glUseProgram(meshProgram_);
  // Sampler units stay with the program, so they are set just once. The cube map has unit 2 to
  // itself because samplers of different types may not share a unit in one draw.
  glUniform1i(Uniform(meshProgram_, "uTexture"), 0);
  glUniform1i(Uniform(meshProgram_, "uShadowMap"), 1);
  glUseProgram(skyProgram_);
  glUniform1i(Uniform(skyProgram_, "uRamp"), 0);
  glUniform1i(Uniform(skyProgram_, "uCubeMap"), 2);
  glUseProgram(0);
  return true;
}

void SceneRenderer::Render(int width, int height, FrameStats& stats, const std::function<void()>& maskCovered) {
  // The shadow pass binds its own framebuffer, so the caller's is remembered and bound again for
  // each camera and at the end.
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  glViewport(0, 0, width, height);
  // Clearing obeys the scissor, and parts of the target that no camera covers must turn black too.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Every renderer once a frame: the world matrices and spheres serve each
  // camera and the shadow pass.
  std::vector<Instance>& all = FrameInstances();
  all.clear();
  if (World* world = World::CurrentOrNull()) {
    const std::vector<Component*> renderers = world->FindObjectsOfType(TypeOf<MeshRenderer>());
    // A new scene's meshes go up together, so their levels of detail are
    // worked out side by side.
    newMeshes_.clear();
    for (Component* component : renderers) {
      const auto* renderer = static_cast<const MeshRenderer*>(component);
      if (renderer->enabled() && !meshes_.Holds(renderer->mesh.Get())) newMeshes_.push_back(renderer->mesh.Get());
    }
    if (!newMeshes_.empty()) meshes_.Warm(newMeshes_);
    for (Component* component : renderers) {
      const auto* renderer = static_cast<const MeshRenderer*>(component);
      if (!renderer->enabled()) continue;
      const GpuMesh* mesh = meshes_.Get(renderer->mesh.Get());
      // Renderers whose mesh has no GPU form are left out here, so later steps can use the mesh
      // pointer unchecked.
      if (mesh == nullptr) continue;
      Instance instance;
      instance.mesh = mesh;
      instance.material = renderer->material() != nullptr ? renderer->material() : &DefaultMaterial();
      instance.model = renderer->transform().localToWorldMatrix();
      // Centre and radius are moved to world space here, so culling for the cameras and for the
      // light needs no matrix.
      instance.center = instance.model.MultiplyPoint(mesh->center);
      instance.scale = MaxScale(instance.model);
      instance.radius = mesh->radius * instance.scale;
      all.push_back(instance);
    }
  }
  bool shadowed = false;
  for (const Camera* camera : Camera::AllInDrawOrder()) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    // One shadow map a frame, made for the first camera that draws a scene.
    const bool withShadows = !shadowed && camera->ClearMode() != CameraClear::kDepth;
    RenderCamera(*camera, width, height, withShadows, stats, maskCovered);
    shadowed = shadowed || withShadows;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
}

// Works out the view, builds and uploads the batches, draws the shadow map, then clears and draws
// inside the camera's part of the target. On the way out culling, depth test and blending are off
// again, but the scissor stays on for Render to disable.
void SceneRenderer::RenderCamera(const Camera& camera, int width, int height, bool withShadows, FrameStats& stats,
                                 const std::function<void()>& maskCovered) {
  const Rect& r = camera.rect;
  const int x = std::clamp(static_cast<int>(std::lround(r.x * static_cast<float>(width))), 0, width);
  const int y = std::clamp(static_cast<int>(std::lround(r.y * static_cast<float>(height))), 0, height);
  // The size is limited to what is left of the target: on 1280 pixels, a rect at 0.75 with width
  // 0.5 starts at 960 and is cut from 640 to 320.
  const int w = std::clamp(static_cast<int>(std::lround(r.width * static_cast<float>(width))), 0, width - x);
  const int h = std::clamp(static_cast<int>(std::lround(r.height * static_cast<float>(height))), 0, height - y);
  if (w <= 0 || h <= 0) return;

  View view;
  view.camera = &camera;
  const Transform& t = camera.transform();
  view.position = t.position();
  const Quaternion rotation = t.rotation();
  view.forward = rotation * Vector3::Forward();
  // The near plane stays above zero and the far plane beyond it, since the projection divides by
  // their difference.
  view.nearPlane = std::max(camera.nearClipPlane, 0.01f);
  view.farPlane = std::max(camera.farClipPlane, view.nearPlane + 0.01f);
  const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  view.tanHalfFov = std::tan(fov * Mathf::kDeg2Rad * 0.5f);
  view.halfHeight = static_cast<float>(h) * 0.5f;
  const Matrix4x4 projection =
      Matrix4x4::Perspective(fov, static_cast<float>(w) / static_cast<float>(h), view.nearPlane, view.farPlane);
  // Position and rotation only, so a scale on the camera's transform does not stretch the picture.
  const Matrix4x4 viewMatrix = Matrix4x4::TRS(view.position, rotation, Vector3::One()).Inverse();
  view.viewProj = projection * viewMatrix;
  // Without the position, the sky stays put however far the camera moves.
  view.skyInverse = (projection * Matrix4x4::TRS({}, rotation, Vector3::One()).Inverse()).Inverse();
  view.planes = FrustumPlanes(view.viewProj);

  std::vector<Item> opaque;
  std::vector<Item> transparent;
  Collect(view, opaque, transparent);
  std::vector<Batch> opaqueBatches;
  std::vector<Batch> transparentBatches;
  // Cleared once per camera. Opaque, transparent and caster batches all append to this list, so a
  // batch's first stays right for the one upload.
  instances_.clear();
  BuildBatches(opaque, true, opaqueBatches);
  BuildBatches(transparent, false, transparentBatches);

  const CameraClear clear = camera.ClearMode();
  const Material* sky = RenderSettings::skybox();
  // A view with nothing in it (a splash's, a menu's) only clears: no depth
  // mask and no 3D programs, which are built when first needed.
  const bool drawsAnything = !opaqueBatches.empty() || !transparentBatches.empty() ||
                             (clear == CameraClear::kSkybox && sky != nullptr);
  const bool ready = drawsAnything && ProgramsReady();
  std::vector<Batch> casterBatches;
  // The order of these tests matters: PrepareShadowMap uses the sun without checking it for null.
  const bool useShadows =
      ready && withShadows && shadows && Light::Sun() != nullptr && PrepareShadowMap(view, casterBatches);
  // Has to follow PrepareShadowMap, which appends the casters' matrices, and come before the first
  // draw that reads them.
  if (ready) UploadInstances();
  if (useShadows) DrawShadowMap(casterBatches, stats);
  if (capture != nullptr) CaptureLighting(useShadows);

  // Set after the shadow pass, which uses a viewport of its own and turns the scissor off.
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  if (clear == CameraClear::kDepth) {
    // The colours of earlier cameras stay, while the new depth lets this camera draw over them.
    glClear(GL_DEPTH_BUFFER_BIT);
  } else if (clear == CameraClear::kSkybox && sky != nullptr) {
    // Colour needs no clearing here, because the sky fills the pixels the opaque meshes leave.
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    const Color& c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (!ready) return;
  if (maskCovered) {
    // Runs after the clear, which would wipe any depth it writes, and before the meshes and sky
    // that are tested against that depth. It may change viewport and program, so both are set
    // again afterwards.
    maskCovered();
    glViewport(x, y, w, h);
  }

  glUseProgram(meshProgram_);
  // Kept for Capture and CaptureView, which do not get the view.
  viewProj_ = view.viewProj;
  cameraPosition_ = view.position;
  SetMatrix(meshProgram_, "uViewProj", view.viewProj);
  SetMatrix(meshProgram_, "uShadowMatrix", shadowMatrix_);
  glUniform1i(Uniform(meshProgram_, "uShadows"), useShadows ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // DrawBatches binds material textures to whichever unit is active, so unit 0 must be left
  // selected.
  glActiveTexture(GL_TEXTURE0);
  const Sunlight sun = CurrentSun();
  glUniform3f(Uniform(meshProgram_, "uSunDirection"), sun.toSun.x, sun.toSun.y, sun.toSun.z);
  glUniform3f(Uniform(meshProgram_, "uSunColor"), sun.color.r, sun.color.g, sun.color.b);
  const Color& ambient = RenderSettings::ambientLight;
  glUniform3f(Uniform(meshProgram_, "uAmbient"), ambient.r, ambient.g, ambient.b);
  glUniform3f(Uniform(meshProgram_, "uCameraPosition"), view.position.x, view.position.y, view.position.z);
  glUniform1i(Uniform(meshProgram_, "uFogMode"), FogMode());
  glUniform3f(Uniform(meshProgram_, "uFogParams"), RenderSettings::fogDensity, RenderSettings::fogStartDistance,
              RenderSettings::fogEndDistance);
  const Color& fog = RenderSettings::fogColor;
  glUniform3f(Uniform(meshProgram_, "uFogColor"), fog.r, fog.g, fog.b);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // Front faces wind clockwise on screen (left-handed axes).
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  capturePass_ = DrawPass::kOpaque;
  DrawBatches(opaqueBatches, meshProgram_, true, stats);
  // The sky after the opaque meshes, behind their depth, so only the
  // pixels that show it run its shader.
  if (clear == CameraClear::kSkybox && sky != nullptr) {
    DrawSky(view, stats);
    // DrawSky leaves its own program in use and culling off, and the transparent meshes need both
    // put back.
    glUseProgram(meshProgram_);
    glEnable(GL_CULL_FACE);
  }
  if (!transparentBatches.empty()) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: 0.25 over 1 gives 0.25 + 0.75 =
    // 1, where the colour factors would give 0.0625 + 0.75 = 0.8125.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones but do not hide each other.
    glDepthMask(GL_FALSE);
    capturePass_ = DrawPass::kTransparent;
    DrawBatches(transparentBatches, meshProgram_, true, stats);
    // Clearing depth obeys this mask, so leaving it off would keep the next camera's clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Culls the shared instances against the camera and chooses a level of detail for the ones that
// stay.
void SceneRenderer::Collect(const View& view, std::vector<Item>& opaque, std::vector<Item>& transparent) {
  for (const Instance& instance : FrameInstances()) {
    if (!SphereVisible(view.planes, instance.center, instance.radius)) continue;
    const float distance = Vector3::Distance(instance.center, view.position);
    // The sphere's size against half the view's height at its distance.
    const float nearest = std::max(distance - instance.radius, view.nearPlane);
    const float size = instance.radius / (nearest * view.tanHalfFov);
    // With a tanHalfFov of 0.577, a radius of 0.1 at 100 units gives 0.0017 and is dropped, while
    // 0.12 gives 0.0021 and stays.
    if (size < 0.002f) continue;  // under a pixel
    // The coarsest level that strays no more than a couple of pixels: at
    // four a perched crow through the scope lost its feet.
    constexpr float kMostPixelsOff = 2.0f;
    const float worldPerPixel = nearest * view.tanHalfFov / view.halfHeight;
    // Starts at the coarsest level and steps finer while the error is too large; level 0 is taken
    // whatever its error. At 100 units, with tanHalfFov 0.577 and a viewport 1080 high, a pixel
    // spans about 0.107, so errors up to about 0.214 pass.
    int level = GpuMesh::kLevels - 1;
    while (level > 0 && instance.mesh->levels[level].error * instance.scale > kMostPixelsOff * worldPerPixel) --level;
    Item item{instance.mesh, level, instance.material, &instance.model, distance};
    (Transparent(*instance.material) ? transparent : opaque).push_back(item);
  }
}

// Sorts the items, then merges neighbours that are alike and appends their matrices to instances_.
// Only neighbours merge: A A B A in depth order makes three batches, while sorting by key first
// makes two.
void SceneRenderer::BuildBatches(std::vector<Item>& items, bool sortByKey, std::vector<Batch>& out) {
  if (sortByKey) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      // Comparing addresses gives no meaningful order, but it brings equal items together, and
      // that is all merging needs.
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      return a.level < b.level;
    });
  } else {
    // Far to near, so nearer glass blends over what is behind it.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  }
  for (const Item& item : items) {
    if (out.empty() || out.back().mesh != item.mesh || out.back().material != item.material ||
        out.back().level != item.level) {
      // The batch starts at the list's present end, where the matrix pushed just below will land.
      out.push_back({item.mesh, item.level, item.material, instances_.size(), 0});
    }
    instances_.push_back(*item.model);
    ++out.back().count;
  }
}

// Sends the whole list in one go. Giving the buffer new storage each time means draws already
// queued keep the old contents.
void SceneRenderer::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Matrix4x4)), instances_.data(),
               GL_STREAM_DRAW);
}

namespace {

// The mesh shader's uLit: 0 unlit, 1 lit, 2 lit ground with close detail,
// 3 a lit small target (kept a few pixels across, rim-lit).
int LitMode(const Material& material) {
  if (material.shader == "unlit") return 0;
  if (material.shader == "lit/detail") return 2;
  if (material.shader == "lit/target") return 3;
  // Any shader name not listed above is drawn as plain lit.
  return 1;
}

}  // namespace

// Serves both the shadow pass and the mesh passes; the program must already be in use. With
// materials false the batch's material is not read, so it may be null.
void SceneRenderer::DrawBatches(const std::vector<Batch>& batches, GLuint program, bool materials, FrameStats& stats) {
  const GLint color = Uniform(program, "uColor");
  const GLint lit = Uniform(program, "uLit");
  // Starts at null on each call, so the first batch sets its colour and texture whatever the sky
  // or an earlier pass left bound.
  const Material* bound = nullptr;
  for (const Batch& batch : batches) {
    if (materials && batch.material != bound) {
      bound = batch.material;
      const Color& c = bound->color;
      glUniform4f(color, c.r, c.g, c.b, c.a);
      glUniform1i(lit, LitMode(*bound));
      glBindTexture(GL_TEXTURE_2D, textures_->Get(bound->texture));
    }
    glBindVertexArray(batch.mesh->vao);
    // The attribute pointers below take the buffer bound at that moment, and Capture leaves
    // another one bound.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint column = 0; column < 4; ++column) {
      // Attributes 3 to 6 take the four columns of the model matrix, aimed at the batch's first
      // instance. With matrices of 64 bytes, first 10 and column 2 give 640 + 32 = 672.
      const size_t offset = batch.first * sizeof(Matrix4x4) + column * 4 * sizeof(float);
      glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4), reinterpret_cast<const void*>(offset));
    }
    const GpuMesh::Range& range = batch.mesh->levels[batch.level];
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<size_t>(range.first) * sizeof(uint32_t)),
                            static_cast<GLsizei>(batch.count));
    // Counts triangles: 300 indices drawn for 5 instances add 500.
    stats.Add(static_cast<int64_t>(range.count / 3) * static_cast<int64_t>(batch.count));
    if (capture != nullptr) Capture(batch);
  }
}

// Copies a batch back from the GPU as a self-contained draw. It runs right after that batch was
// drawn, while its vertex array and the pass's viewport are still set.
void SceneRenderer::Capture(const Batch& batch) {
  SubmittedDraw draw;
  draw.pass = capturePass_;
  const GpuMesh::Range& range = batch.mesh->levels[batch.level];
  std::vector<uint32_t> indices(static_cast<size_t>(range.count));
  // This binding belongs to the current vertex array, which is this mesh's own.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.mesh->ibo);
  glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(range.first) * 4,
                     static_cast<GLsizeiptr>(indices.size() * 4), indices.data());
  GLint bytes = 0;
  glBindBuffer(GL_ARRAY_BUFFER, batch.mesh->vbo);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
  std::vector<float> vertices(static_cast<size_t>(bytes) / sizeof(float));
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
  // Only the vertices this level uses, renumbered.
  std::vector<int64_t> remap(vertices.size() / 8, -1);
  for (uint32_t& index : indices) {
    if (remap[index] < 0) {
      remap[index] = static_cast<int64_t>(draw.positions.size());
      const float* v = &vertices[static_cast<size_t>(index) * 8];
      draw.positions.push_back({v[0], v[1], v[2]});
      draw.normals.push_back({v[3], v[4], v[5]});
      draw.uvs.push_back({v[6], v[7]});
    }
    index = static_cast<uint32_t>(remap[index]);
  }
  draw.indices = std::move(indices);
  draw.models.assign(instances_.begin() + static_cast<std::ptrdiff_t>(batch.first),
                     instances_.begin() + static_cast<std::ptrdiff_t>(batch.first + batch.count));
  // Shadow batches carry no material, so colour, texture and blending keep their defaults.
  if (draw.pass == DrawPass::kShadow) {
    draw.viewProj = lightViewProj_;
  } else {
    const Material& material = batch.material != nullptr ? *batch.material : DefaultMaterial();
    draw.color = material.color;
    draw.lit = material.shader != "unlit";
    draw.blend = draw.pass == DrawPass::kTransparent;
    draw.texture = CaptureTexture(*capture, textures_->Get(material.texture), false);
    draw.viewProj = viewProj_;
  }
  CaptureView(draw);
  capture->draws.push_back(std::move(draw));
}

void SceneRenderer::CaptureView(SubmittedDraw& draw) const {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::copy(std::begin(viewport), std::end(viewport), draw.viewport);
  draw.cameraPosition = cameraPosition_;
  draw.shadowed = shadowed_;
}

// Runs for each camera, so the frame ends up with the last one's values. The shadow matrix is
// written only by a camera with shadows, so a later one without them leaves it alone; shadowed_
// tells the camera's draws apart.
void SceneRenderer::CaptureLighting(bool shadowed) {
  shadowed_ = shadowed;
  SubmittedFrame& frame = *capture;
  const Sunlight sun = CurrentSun();
  frame.sunDirection = sun.toSun;
  frame.sunColor = sun.color;
  frame.ambient = RenderSettings::ambientLight;
  frame.fogMode = FogMode();
  frame.fogParams = {RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};
  frame.fogColor = RenderSettings::fogColor;
  frame.shadowSize = kShadowSize;
  if (shadowed) frame.shadowMatrix = shadowMatrix_;
}

// Fits the light's box to the view and batches what casts into it, without drawing. There must be
// a sun. With no casters it returns false and leaves both stored matrices as they were.
bool SceneRenderer::PrepareShadowMap(const View& view, std::vector<Batch>& batches) {
  const Light* sun = Light::Sun();
  const Vector3 f = sun->transform().forward().Normalized();
  // With the sun almost straight up or down, the cross product with the up axis would shrink
  // towards zero, so another axis takes over.
  const Vector3 up = std::fabs(f.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  const Vector3 r = Vector3::Cross(up, f).Normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // A box of the nearest part of the view, where shadows read; texel-snapped
  // so it does not shimmer as the camera turns.
  const float range = std::min(view.farPlane, 80.0f);
  const float half = range * 0.6f;
  const float depth = 400.0f;
  Vector3 center = view.position + view.forward * (range * 0.5f);
  const float texel = 2 * half / kShadowSize;
  // Rounds the centre down to whole shadow texels: with a texel of 0.05, 1.23 becomes 1.20. The
  // depth along the light has no texels to line up with and is left as it is.
  const float cr = std::floor(Vector3::Dot(center, r) / texel) * texel;
  const float cu = std::floor(Vector3::Dot(center, u) / texel) * texel;
  const float cf = Vector3::Dot(center, f);
  Matrix4x4 light;
  // Scales the box to -1..1 on each axis: a point 48 to the side of the centre, or 200 along the
  // light, lands on 1.
  const Vector3 rows[3] = {r / half, u / half, f / (depth * 0.5f)};
  const float offsets[3] = {-cr / half, -cu / half, -cf / (depth * 0.5f)};
  for (int row = 0; row < 3; ++row) {
    light(row, 0) = rows[row].x;
    light(row, 1) = rows[row].y;
    light(row, 2) = rows[row].z;
    light(row, 3) = offsets[row];
  }

  std::vector<Item> casters;
  for (const Instance& instance : FrameInstances()) {
    const Vector3 p = light.MultiplyPoint(instance.center);
    // Tested against the light's box and not the camera's frustum, so a mesh out of sight can
    // still throw its shadow into view. With half 48, a radius of 4.8 adds 0.1 and keeps centres
    // out to 1.1.
    const float rx = instance.radius / half;
    if (std::fabs(p.x) > 1 + rx || std::fabs(p.y) > 1 + rx || std::fabs(p.z) > 1 + instance.radius / (depth * 0.5f)) {
      continue;
    }
    if (Transparent(*instance.material)) continue;
    // Casters use their farthest level: a shadow hides the difference.
    casters.push_back({instance.mesh, GpuMesh::kLevels - 1, instance.material, &instance.model, 0});
  }
  if (casters.empty()) return false;
  // Done after the transparency test, which needs the material. Depth alone is drawn, so casters
  // of one mesh can merge whatever they are made of.
  for (Item& caster : casters) caster.material = nullptr;
  BuildBatches(casters, true, batches);
  // Back to 0..1 for the lookup, with a little bias against acne.
  Matrix4x4 bias;
  bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
  bias(0, 3) = bias(1, 3) = 0.5f;
  // Depth covers 400 units in 0..1, so the 0.0015 moves the compared point 0.6 units towards the
  // light.
  bias(2, 3) = 0.5f - 0.0015f;
  shadowMatrix_ = bias * light;
  // Drawing the map needs clip space, so this one goes without the shift to 0..1.
  lightViewProj_ = light;
  return true;
}

void SceneRenderer::DrawShadowMap(const std::vector<Batch>& batches, FrameStats& stats) {
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  // A scissor left by an earlier camera would cut off part of the clear and the casters.
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths away from the light, more on steep slopes, so surfaces do not shadow
  // themselves.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadowProgram_);
  SetMatrix(shadowProgram_, "uViewProj", lightViewProj_);
  capturePass_ = DrawPass::kShadow;
  DrawBatches(batches, shadowProgram_, false, stats);
  // Left on, it would shift the depth of the camera's own meshes as well.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

// Fills what the opaque meshes left with a single triangle. It changes the program, culling and
// depth writes; only the depth writes are put back here.
void SceneRenderer::DrawSky(const View& view, FrameStats& stats) {
  const Material& sky = *RenderSettings::skybox();
  glUseProgram(skyProgram_);
  SetMatrix(skyProgram_, "uInverseViewProj", view.skyInverse);
  const GLuint cube = sky.shader == "skybox/cubemap" ? textures_->Cube(sky.texture) : 0;
  glUniform1i(Uniform(skyProgram_, "uCube"), cube != 0 ? 1 : 0);
  glUniform4f(Uniform(skyProgram_, "uColor"), sky.color.r, sky.color.g, sky.color.b, 1);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  glActiveTexture(GL_TEXTURE0);
  // When there is no cube map, the sky's own texture serves as the ramp, or the built-in one if it
  // has none.
  const GLuint ramp = sky.texture != nullptr && cube == 0 ? textures_->Get(sky.texture) : defaultRamp_;
  glBindTexture(GL_TEXTURE_2D, ramp);
  // At the far plane behind a depth test, so what the overlays cover stays
  // undrawn.
  glEnable(GL_DEPTH_TEST);
  // The cleared depth equals the far plane, so a strict less-than test would reject the sky
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  stats.Add(1);
  if (capture != nullptr) {
    SubmittedDraw draw;
    draw.pass = DrawPass::kSky;
    draw.color = sky.color;
    // For a sky draw this field holds the inverse matrix, not the view-projection that mesh draws
    // store.
    draw.viewProj = view.skyInverse;
    draw.texture = cube != 0 ? CaptureTexture(*capture, cube, true) : CaptureTexture(*capture, ramp, false);
    CaptureView(draw);
    capture->draws.push_back(std::move(draw));
  }
}

}  // namespace rookshot::gl
