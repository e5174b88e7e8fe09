// The 3D view: every enabled camera by depth, with its viewport and clear
// flags; lit and unlit meshes with the sun, a shadow map, fog and the
// skybox; opaque meshes batched by mesh and material into instanced draws,
// transparent ones after them, far to near. Frustum culling and levels of
// detail chosen by their error on screen keep what is submitted small.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/sdl/gpu_cache.h"
#include "platform/math.h"

namespace rookshot {
class Camera;
class Material;
struct SubmittedDraw;
struct SubmittedFrame;
enum class DrawPass : uint32_t;
}  // namespace rookshot

namespace rookshot::gl {

struct FrameStats {
  int drawCalls = 0;
  int64_t triangles = 0;  // submitted, shadow pass included
  void Add(int64_t tris) {
    ++drawCalls;
    triangles += tris;
  }
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Makes the shadow map and the sky's buffers; the shaders are compiled
  // when a view first has something to draw, so a first frame with no 3D
  // view waits for none of them. False with `error` set.
  bool Init(TextureCache& textures, bool es, std::string* error);
  // Draws every camera into the bound framebuffer of that size.
  // `maskCovered`, called after each camera clears, marks in the depth
  // buffer what the overlays will cover, so nothing is drawn there.
  void Render(int width, int height, FrameStats& stats, const std::function<void()>& maskCovered = {});

  bool shadows = true;
  // When set, each draw (shadow pass and sky included) is appended there
  // as well, with the lighting it shared.
  SubmittedFrame* capture = nullptr;
  static constexpr int kShadowSize = 1024;

 private:
  struct Item;
  struct Batch;
  struct View;

  void RenderCamera(const Camera& camera, int width, int height, bool withShadows, FrameStats& stats,
                    const std::function<void()>& maskCovered);
  void DrawSky(const View& view, FrameStats& stats);
  // The sun's box over the near part of the view and its casters.
  bool PrepareShadowMap(const View& view, std::vector<Batch>& batches);
  void DrawShadowMap(const std::vector<Batch>& batches, FrameStats& stats);
  void Collect(const View& view, std::vector<Item>& opaque, std::vector<Item>& transparent);
  void BuildBatches(std::vector<Item>& items, bool sortByKey, std::vector<Batch>& out);
  void UploadInstances();
  void DrawBatches(const std::vector<Batch>& batches, GLuint program, bool materials, FrameStats& stats);
  void Capture(const Batch& batch);
  void CaptureView(SubmittedDraw& draw) const;
  void CaptureLighting(bool shadowed);
  // Builds the 3D programs the first time; false (said once in the log)
  // when they do not build.
  bool ProgramsReady();

  TextureCache* textures_ = nullptr;
  MeshCache meshes_;
  GLuint meshProgram_ = 0;
  GLuint shadowProgram_ = 0;
  GLuint skyProgram_ = 0;
  bool es_ = false;
  bool programsFailed_ = false;
  GLuint skyVao_ = 0;
  GLuint instanceBuffer_ = 0;
  GLuint shadowFbo_ = 0;
  GLuint shadowMap_ = 0;
  GLuint defaultRamp_ = 0;
  Matrix4x4 shadowMatrix_;  // world to shadow-map lookup
  Matrix4x4 lightViewProj_;
  Matrix4x4 viewProj_;  // of the camera being drawn
  Vector3 cameraPosition_;
  // What the draws being captured belong to.
  DrawPass capturePass_{};
  bool shadowed_ = false;
  std::vector<Matrix4x4> instances_;  // this upload's model matrices
  std::vector<const Mesh*> newMeshes_;  // this frame's not yet on the GPU
};

}  // namespace rookshot::gl
