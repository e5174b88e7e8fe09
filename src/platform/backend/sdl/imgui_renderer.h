// The immediate-mode GUI's draw data through Dear ImGui's own OpenGL3
// backend. The GUI pass names game textures by `const Texture*`; they are
// swapped for GL names around the backend's draw and put back after, so
// the pass's record stays as it was.
#pragma once

#include <string>

namespace rookshot::gl {

class TextureCache;

class ImGuiRenderer {
 public:
  ImGuiRenderer() = default;
  ~ImGuiRenderer();
  ImGuiRenderer(const ImGuiRenderer&) = delete;
  ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

  // On the GUI pass's context; false with `error` set.
  bool Init(TextureCache& textures, std::string* error);
  void NewFrame();
  void Render(const void* drawData);

 private:
  TextureCache* textures_ = nullptr;
  bool started_ = false;
};

}  // namespace rookshot::gl
