#include "platform/backend/sdl/imgui_renderer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/backend/sdl/gpu_cache.h"
#include "platform/gui.h"

namespace rookshot::gl {

ImGuiRenderer::~ImGuiRenderer() {
  if (!started_) return;
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(GuiPass::Context()));
  ImGui_ImplOpenGL3_Shutdown();
}

bool ImGuiRenderer::Init(TextureCache& textures, std::string* error) {
  textures_ = &textures;
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(GuiPass::Context()));
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    *error = "the GUI's GL backend did not start";
    return false;
  }
  started_ = true;
  return true;
}

void ImGuiRenderer::NewFrame() {
  if (started_) ImGui_ImplOpenGL3_NewFrame();
}

void ImGuiRenderer::Render(const void* drawData) {
  if (!started_ || drawData == nullptr) return;
  auto* data = static_cast<ImDrawData*>(const_cast<void*>(drawData));
  const ImTextureID font = ImGui::GetIO().Fonts->TexID;
  std::vector<std::pair<ImDrawCmd*, ImTextureID>> swapped;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (ImDrawCmd& command : data->CmdLists[i]->CmdBuffer) {
      if (command.TextureId == font || command.UserCallback != nullptr) continue;
      swapped.emplace_back(&command, command.TextureId);
      const GLuint name = textures_->Get(static_cast<const Texture*>(command.TextureId));
      command.TextureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name));
    }
  }
  ImGui_ImplOpenGL3_RenderDrawData(data);
  for (auto& [command, id] : swapped) command->TextureId = id;
}

}  // namespace rookshot::gl
