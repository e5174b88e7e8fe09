/*
 * Draws the GUI through ImGui's OpenGL 3 backend, but takes out commands made of whole pictures
 * and draws those with the quad batch. Render rewrites the command lists, putting a callback where
 * such a command stood, so that the backend calls DrawRun at the right place in the order; it then
 * swaps the recorded lists back. Covered finds pictures the same way and reports the rectangles
 * they hide completely. `pictures_` is scratch for both, while `runs_` and `nextRun_` belong to
 * one Render. Init has to succeed before NewFrame, Covered or Render does anything.
 */
#include "platform/backend/sdl/imgui_renderer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/backend/sdl/frame_capture.h"
#include "platform/backend/sdl/gpu_cache.h"
#include "platform/backend/sdl/overlay_cells.h"
#include "platform/backend/sdl/quad_batch.h"
#include "platform/gui.h"
#include "platform/host/gui_pass.h"

namespace rookshot::gl {
namespace {

Color ColorOf(ImU32 packed) {
  const ImVec4 c = ImGui::ColorConvertU32ToFloat4(packed);
  return {c.x, c.y, c.z, c.w};
}

// Appends the pictures of a command when it is nothing but whole textures
// on axis-aligned rectangles inside its clip (what GUI::DrawTexture and
// the picture controls add), in frame pixels; false, leaving `out` as it
// was, otherwise.
bool Pictures(const ImDrawData& data, const ImDrawList& list, const ImDrawCmd& command, std::vector<GuiPicture>& out) {
  if (command.UserCallback != nullptr || command.ElemCount == 0 || command.ElemCount % 6 != 0) return false;
  const size_t before = out.size();
  const ImVec2 origin = data.DisplayPos;
  const ImVec2 scale = data.FramebufferScale;
  for (unsigned quad = 0; quad < command.ElemCount / 6; ++quad) {
    const ImDrawIdx* idx = list.IdxBuffer.Data + command.IdxOffset + size_t{quad} * 6;
    const unsigned first = idx[0];
    const ImDrawVert* v = list.VtxBuffer.Data + command.VtxOffset + first;
    // ImGui writes a rectangle as two triangles over four new vertices, 0 1 2 and 0 2 3, clockwise
    // from the top left. The checks after this rely on that corner order.
    const bool quadOrder =
        idx[1] == first + 1 && idx[2] == first + 2 && idx[3] == first && idx[4] == first + 2 && idx[5] == first + 3;
    const bool whole = quadOrder && v[0].uv.x == 0 && v[0].uv.y == 0 && v[2].uv.x == 1 && v[2].uv.y == 1 &&
                       v[1].uv.x == 1 && v[1].uv.y == 0 && v[3].uv.x == 0 && v[3].uv.y == 1;
    const bool square = whole && v[1].pos.y == v[0].pos.y && v[1].pos.x == v[2].pos.x && v[3].pos.x == v[0].pos.x &&
                        v[3].pos.y == v[2].pos.y;
    const bool oneColor = square && v[1].col == v[0].col && v[2].col == v[0].col && v[3].col == v[0].col;
    const ImVec4& clip = command.ClipRect;
    // The run is drawn from rectangles alone, with no clip passed on, so a picture that its clip
    // would cut goes back to the backend. Quads already added for this command are taken off
    // again.
    if (!oneColor || v[0].pos.x < clip.x || v[0].pos.y < clip.y || v[2].pos.x > clip.z || v[2].pos.y > clip.w) {
      out.resize(before);
      return false;
    }
    // With the display's origin at x 10 and a scale of 2, a corner at 110 lands on frame pixel
    // 200.
    const Rect rect{(v[0].pos.x - origin.x) * scale.x, (v[0].pos.y - origin.y) * scale.y,
                    (v[2].pos.x - v[0].pos.x) * scale.x, (v[2].pos.y - v[0].pos.y) * scale.y};
    out.push_back({static_cast<const Texture*>(command.TextureId), rect, ColorOf(v[0].col)});
  }
  return true;
}

// The texture's one texel when every texel is the same (the plain fills'
// white), else nothing.
std::optional<Color> UniformTexel(const Texture& texture, const uint8_t* p) {
  const size_t texels = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height);
  if (texels == 0 || p == nullptr) return std::nullopt;
  for (size_t i = 1; i < texels; ++i) {
    if (p[i * 4] != p[0] || p[i * 4 + 1] != p[1] || p[i * 4 + 2] != p[2] || p[i * 4 + 3] != p[3]) return std::nullopt;
  }
  const auto unit = [](uint8_t v) { return static_cast<float>(v) / 255.0f; };
  return Color{unit(p[0]), unit(p[1]), unit(p[2]), unit(p[3])};
}

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

struct ImGuiRenderer::Commands {
  // One entry per ImGui draw list, kept between frames so that the storage is reused.
  std::vector<ImVector<ImDrawCmd>> lists;
};

ImGuiRenderer::ImGuiRenderer() : commands_(std::make_unique<Commands>()) {}

ImGuiRenderer::~ImGuiRenderer() {
  for (auto& [key, sized] : sized_) {
    glDeleteFramebuffers(1, &sized.frameBuffer);
    glDeleteTextures(1, &sized.texture);
  }
  // The backend keeps its data in the ImGui context, so that has to be current before the
  // shutdown. When Init failed there is nothing to shut down.
  if (!started_) return;
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(GuiPass::Context()));
  ImGui_ImplOpenGL3_Shutdown();
}

// The three helpers are kept by pointer, so they must outlive their use here, and `error` must not
// be null. On failure `started_` stays false and the drawing calls return at once.
bool ImGuiRenderer::Init(TextureCache& textures, OverlayCache& overlays, QuadBatch& quads, std::string* error) {
  textures_ = &textures;
  overlays_ = &overlays;
  quads_ = &quads;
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

// A "not uniform" answer is kept too, so the texels are read again when the pixels move, not on
// each call.
std::optional<Color> ImGuiRenderer::Flat(const Texture* texture) {
  if (texture == nullptr) return std::nullopt;
  auto it = flat_.find(texture);
  if (it == flat_.end() || !PixelsUnchanged(*texture, it->second.pixels)) {
    it = flat_.insert_or_assign(texture, FlatEntry{texture->pixels.data(), UniformTexel(*texture, textures_->Pixels(texture))}).first;
  }
  return it->second.color;
}

// Reads TextureId as a Texture pointer, so it needs the draw data as the GUI pass recorded it,
// which Render restores when it is done. Commands it does not recognise add nothing to `out`, so a
// missing rectangle does not prove the area is open.
void ImGuiRenderer::Covered(const void* drawData, std::vector<Rect>& out) {
  if (!started_ || drawData == nullptr) return;
  const auto& data = *static_cast<const ImDrawData*>(drawData);
  const ImTextureID font = ImGui::GetIO().Fonts->TexID;
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    for (const ImDrawCmd& command : list.CmdBuffer) {
      pictures_.clear();
      if (command.TextureId == font || !Pictures(data, list, command, pictures_)) continue;
      for (const GuiPicture& picture : pictures_) {
        // An overlay may be opaque in some cells and not in others, so it reports its own. A plain
        // fill counts when texel alpha times tint alpha reaches 1: a white texel under a tint of
        // 0.5 hides nothing.
        if (const OverlayCells* cells = overlays_->Find(picture.texture, picture.rect)) {
          CoveredByOverlay(*cells, picture.rect, picture.tint, out);
        } else if (const std::optional<Color> texel = Flat(picture.texture); texel && Times(*texel, picture.tint).a >= 1) {
          out.push_back(picture.rect);
        }
      }
    }
  }
}

void ImGuiRenderer::Render(const void* drawData, int width, int height, FrameStats* stats) {
  if (!started_ || drawData == nullptr) return;
  auto* data = static_cast<ImDrawData*>(const_cast<void*>(drawData));
  const ImTextureID font = ImGui::GetIO().Fonts->TexID;
  // Whole pictures go through the quad batch, in their place among the
  // backend's draws: overlays cell by cell, plain fills untextured, so a
  // full-screen scope costs what its mixed cells cost.
  pictures_.clear();
  runs_.clear();
  std::vector<ImVector<ImDrawCmd>>& lists = commands_->lists;
  if (lists.size() < static_cast<size_t>(data->CmdListsCount)) lists.resize(data->CmdListsCount);
  for (int i = 0; i < data->CmdListsCount; ++i) {
    ImDrawList& list = *data->CmdLists[i];
    ImVector<ImDrawCmd>& commands = lists[i];
    commands.resize(0);
    for (const ImDrawCmd& command : list.CmdBuffer) {
      const size_t first = pictures_.size();
      // The font atlas id is not a Texture pointer, so it has to be ruled out before Pictures
      // casts it.
      bool ours = command.TextureId != font && Pictures(*data, list, command, pictures_);
      // A command moves to the quad batch whole or not at all: one picture that is neither overlay
      // nor plain fill sends the lot to the backend.
      for (size_t p = first; ours && p < pictures_.size(); ++p) {
        ours = overlays_->Find(pictures_[p].texture, pictures_[p].rect) != nullptr || Flat(pictures_[p].texture);
      }
      if (!ours) {
        pictures_.resize(first);
        commands.push_back(command);
        if (command.TextureId != font && command.UserCallback == nullptr) {
          // The backend takes a GL name where the GUI pass left a Texture pointer; the copy is
          // changed, not the recorded command.
          const GLuint name = textures_->Get(static_cast<const Texture*>(command.TextureId));
          commands.back().TextureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name));
        }
        continue;
      }
      runs_.push_back({first, pictures_.size() - first});
      ImDrawCmd draw = command;
      draw.ElemCount = 0;
      // The backend takes a plain function here, so the lambda captures nothing and finds the
      // renderer through UserCallbackData. Callbacks fire in the order they were pushed, so a
      // counter is enough to find the run.
      draw.UserCallback = [](const ImDrawList*, const ImDrawCmd* cmd) {
        auto* self = static_cast<ImGuiRenderer*>(cmd->UserCallbackData);
        self->DrawRun(self->nextRun_++);
      };
      draw.UserCallbackData = this;
      commands.push_back(draw);
      // The backend's own state back for the commands after.
      draw.UserCallback = ImDrawCallback_ResetRenderState;
      draw.UserCallbackData = nullptr;
      commands.push_back(draw);
    }
    list.CmdBuffer.swap(commands);
  }
  width_ = width;
  height_ = height;
  stats_ = stats;
  nextRun_ = 0;
  ImGui_ImplOpenGL3_RenderDrawData(data);
  // Has to come before the swap back, as it reads the GL names from the rewritten commands.
  if (capture != nullptr) Capture(data);
  // The pass's record stays as it was.
  for (int i = 0; i < data->CmdListsCount; ++i) data->CmdLists[i]->CmdBuffer.swap(lists[i]);
}

// The picture sampled once at the whole-pixel size it is shown at: its
// mixed cells then read one texel a pixel, the same colours the mipmapped
// texture gives there, at a fraction of the cost. 0 when not on whole pixels.
GLuint ImGuiRenderer::AtSize(const GuiPicture& picture) {
  const Rect& r = picture.rect;
  const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
  // A side of 639.9995 passes as 640; one of 639.5 does not.
  if (!whole(r.x) || !whole(r.y) || !whole(r.width) || !whole(r.height) || r.width < 1 || r.height < 1) return 0;
  const int w = static_cast<int>(std::lround(r.width));
  const int h = static_cast<int>(std::lround(r.height));
  // A few sizes at most: a picture that grows or shrinks on screen is
  // drawn from its texture as it is.
  constexpr size_t kMostSizes = 8;
  const auto key = std::make_tuple(picture.texture, w, h);
  // Checked before `sized_[key]`, which would add an entry. Once eight sizes are held, those go on
  // being served and new ones are turned away.
  if (sized_.size() >= kMostSizes && sized_.find(key) == sized_.end()) return 0;
  Sized& sized = sized_[key];
  if (sized.texture != 0 && PixelsUnchanged(*picture.texture, sized.pixels)) return sized.texture;
  if (sized.texture == 0) {
    glGenTextures(1, &sized.texture);
    glBindTexture(GL_TEXTURE_2D, sized.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Texels and pixels match one to one, so nearest reads the exact colour and no mip levels are
    // needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &sized.frameBuffer);
  }
  sized.pixels = picture.texture->pixels.data();
  GLint target = 0;
  // This runs in the middle of the GUI's draw, so the target in use is remembered and bound again
  // at the end.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  glBindFramebuffer(GL_FRAMEBUFFER, sized.frameBuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sized.texture, 0);
  // A scissor left on by the backend would cut the clear. ImDrawCallback_ResetRenderState, pushed
  // after the run, sets the backend's state up again.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  quads_->Begin(w, h, nullptr);
  quads_->Copy(textures_->Get(picture.texture), {0, 0, r.width, r.height});
  quads_->End();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  return sized.texture;
}

// Each textured command the backend drew, blended, its scissor left out.
void ImGuiRenderer::Capture(const void* drawData) {
  const auto& data = *static_cast<const ImDrawData*>(drawData);
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.UserCallback != nullptr || command.ElemCount == 0) continue;
      SubmittedDraw draw;
      draw.pass = DrawPass::kOverlay;
      draw.blend = true;
      draw.lit = false;
      const auto name = static_cast<GLuint>(reinterpret_cast<intptr_t>(command.TextureId));
      draw.texture = CaptureTexture(*capture, name, false);
      // Vertices are written out once per index, so the indices just count up and a quad gives six
      // vertices.
      for (unsigned e = 0; e < command.ElemCount; ++e) {
        const ImDrawVert& v = list.VtxBuffer[static_cast<int>(command.VtxOffset + list.IdxBuffer[static_cast<int>(command.IdxOffset + e)])];
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
        draw.indices.push_back(e);
        draw.positions.push_back({(v.pos.x - data.DisplayPos.x) * data.FramebufferScale.x,
                                  (v.pos.y - data.DisplayPos.y) * data.FramebufferScale.y, 0});
        draw.uvs.push_back({v.uv.x, v.uv.y});
        draw.colors.push_back({c.x, c.y, c.z, c.w});
      }
      draw.viewport[2] = width_;
      draw.viewport[3] = height_;
      capture->draws.push_back(std::move(draw));
    }
  }
}

void ImGuiRenderer::DrawRun(size_t run) {
  if (run >= runs_.size()) return;
  // The sized copies are made before Begin, since AtSize runs the same quad batch through its own
  // Begin and End on another target. A 0 is kept for plain fills so that positions here match
  // those in the run.
  sizedNames_.clear();
  for (size_t i = runs_[run].first; i < runs_[run].first + runs_[run].count; ++i) {
    const GuiPicture& p = pictures_[i];
    sizedNames_.push_back(overlays_->Find(p.texture, p.rect) != nullptr ? AtSize(p) : 0);
  }
  quads_->Begin(width_, height_, stats_);
  for (size_t i = runs_[run].first; i < runs_[run].first + runs_[run].count; ++i) {
    const GuiPicture& p = pictures_[i];
    if (const OverlayCells* cells = overlays_->Find(p.texture, p.rect)) {
      const GLuint shown = sizedNames_[i - runs_[run].first];
      // The kept copy's rows run bottom up, as the frame buffer drew them.
      DrawOverlay(*quads_, shown != 0 ? shown : textures_->Get(p.texture), *cells, p.rect, p.tint, shown != 0);
    } else if (const std::optional<Color> texel = Flat(p.texture)) {
      quads_->Solid(p.rect, Times(*texel, p.tint));
    }
  }
  quads_->End();
}

}  // namespace rookshot::gl
