// The immediate-mode GUI's draw data through Dear ImGui's own OpenGL3
// backend. The GUI pass names game textures by `const Texture*`; they are
// swapped for GL names around the backend's draw and put back after, so
// the pass's record stays as it was. Whole pictures (the scope, plain
// fills) are drawn through the quad batch instead, cell by cell, and tell
// the 3D view what they cover, as the widgets' overlays do.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"

namespace rookshot {
struct SubmittedFrame;
}

namespace rookshot::gl {

class OverlayCache;
class QuadBatch;
class TextureCache;
struct FrameStats;

// A whole texture on a screen rectangle, tinted.
struct GuiPicture {
  const Texture* texture = nullptr;
  Rect rect;
  Color tint;
};

class ImGuiRenderer {
 public:
  ImGuiRenderer();
  ~ImGuiRenderer();
  ImGuiRenderer(const ImGuiRenderer&) = delete;
  ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

  // On the GUI pass's context; false with `error` set.
  bool Init(TextureCache& textures, OverlayCache& overlays, QuadBatch& quads, std::string* error);
  void NewFrame();
  // The frame-pixel rects the draw data leaves opaque.
  void Covered(const void* drawData, std::vector<Rect>& out);
  void Render(const void* drawData, int width, int height, FrameStats* stats);

  // When set, the backend's own draws are appended there as well.
  SubmittedFrame* capture = nullptr;

 private:
  struct Run {
    size_t first = 0;  // into pictures_
    size_t count = 0;
  };
  struct FlatEntry {
    const uint8_t* pixels = nullptr;  // redone when the data moved
    std::optional<Color> color;
  };
  struct Sized {
    const uint8_t* pixels = nullptr;  // redone when the data moved
    GLuint texture = 0;
    GLuint frameBuffer = 0;
  };
  std::optional<Color> Flat(const Texture* texture);
  GLuint AtSize(const GuiPicture& picture);
  void DrawRun(size_t run);
  void Capture(const void* drawData);

  TextureCache* textures_ = nullptr;
  OverlayCache* overlays_ = nullptr;
  QuadBatch* quads_ = nullptr;
  bool started_ = false;
  std::unordered_map<const Texture*, FlatEntry> flat_;
  std::map<std::tuple<const Texture*, int, int>, Sized> sized_;
  std::vector<GuiPicture> pictures_;
  std::vector<Run> runs_;
  std::vector<GLuint> sizedNames_;  // the run's kept copies, 0 where none
  struct Commands;  // each draw list's commands as drawn, this frame
  std::unique_ptr<Commands> commands_;
  size_t nextRun_ = 0;
  int width_ = 0;
  int height_ = 0;
  FrameStats* stats_ = nullptr;
};

}  // namespace rookshot::gl
