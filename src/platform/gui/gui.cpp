// The GUI pass and its controls on Dear ImGui. Controls are laid out in one
// full-screen window with no decoration, so they sit at absolute positions;
// ImGui keeps which button is held between passes.
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdio>
#include <charconv>
#include <deque>
#include <string>

#include "platform/assets.h"
#include "platform/gui.h"
#include "platform/host/gui_pass.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// The ## prefix makes the name an ID with nothing to display. The flags also keep the window from
// moving or saving its place, since control rectangles are taken as screen pixels.
constexpr const char* kWindowName = "##rookshot_gui";
constexpr ImGuiWindowFlags kWindowFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                          ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing;

// State that lasts between passes, alongside what the running pass is collecting. Controls are
// recorded in current and swapped into last once the pass ends, so a query made from inside OnGUI
// still sees the previous pass.
struct PassState {
  ImGuiContext* context = nullptr;
  bool inPass = false;
  // The position of the next control in call order, which is also its ImGui ID. A button held
  // across passes is recognised only while the same number of controls comes before it.
  int nextControl = 0;
  std::vector<GuiControl> current;
  std::vector<GuiControl> last;
  // Pointer 0 events not yet given to ImGui; see FeedPointer.
  std::deque<PointerEvent> pending;
  // The button as last told to ImGui, which can lag behind the real one while events wait in
  // pending.
  bool down = false;
  // Memory owned by the context: the next frame rewrites it, and destroying the context ends it.
  const ImDrawData* drawData = nullptr;
  // Set by content, which may be made on a background thread. A skin made
  // as an asset goes with the assets, so it counts only in the assets'
  // generation it was set in.
  // The skin is stored before its generation and read after it, so a
  // reader that sees the new generation also sees the new skin.
  std::atomic<const GUISkin*> defaultSkin = nullptr;
  std::atomic<uint64_t> defaultSkinGeneration = 0;
  GuiBackend backend;
};

PassState& S() {
  static PassState state;
  return state;
}

// A second face for text beyond ASCII (Chinese, say), asked for before the
// atlas is built: its file and the code points it must carry.
struct WideFontRequest {
  std::string file;
  std::string glyphs;  // UTF-8
  // Set on the first attempt, even when no wide font results; from then on SetWideFont refuses.
  bool built = false;
  ImFont* font = nullptr;
};

WideFontRequest& Wide() {
  static WideFontRequest request;
  return request;
}

// The size the wide glyphs are rasterised at; DrawText scales them to the style's size.
constexpr float kWideFontPixels = 32;

// Runs while the atlas is being assembled, before its pixels are made. On an empty request or a
// failed load, font stays null and FontFor keeps to the default face.
void AddWideFont(ImFontAtlas& atlas) {
  WideFontRequest& wide = Wide();
  wide.built = true;
  if (wide.file.empty() || wide.glyphs.empty()) return;
  // Opened only to test that it can be: ImGui's own loader asserts on a missing file, where a log
  // line is enough here.
  if (std::FILE* f = std::fopen(wide.file.c_str(), "rb")) {
    std::fclose(f);
  } else {
    Log("GUI: the font " + wide.file + " cannot be opened; wide text stays undrawn");
    return;
  }
  // Static because the atlas keeps a pointer to the ranges and reads them when it is built, after
  // this function has returned.
  static ImVector<ImWchar> ranges;
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(atlas.GetGlyphRangesDefault());
  builder.AddText(wide.glyphs.data(), wide.glyphs.data() + wide.glyphs.size());
  builder.BuildRanges(&ranges);
  ImFontConfig config;
  // No oversampling, which keeps the atlas small when many wide glyphs are requested.
  config.OversampleH = 1;
  config.OversampleV = 1;
  wide.font = atlas.AddFontFromFileTTF(wide.file.c_str(), kWideFontPixels, &config, ranges.Data);
  if (wide.font == nullptr) Log("GUI: the font " + wide.file + " could not be read; wide text stays undrawn");
}

// The face for `text`: the wide one once it has a code point past ASCII.
ImFont* FontFor(std::string_view text) {
  ImFont* wide = Wide().font;
  // In UTF-8 every byte of a code point past ASCII is 0x80 or more, so no decoding is needed. One
  // such byte moves the whole string to the wide face, which is why the default ranges are added
  // to it too.
  const auto past = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  return wide != nullptr && std::any_of(text.begin(), text.end(), past) ? wide : ImGui::GetFont();
}

// One atlas for every context, built once: headless runs need it built
// before the first frame, and a renderer uploads it from here.
ImFontAtlas* SharedAtlas() {
  static ImFontAtlas* atlas = [] {
    auto* made = new ImFontAtlas();
    made->AddFontDefault();
    AddWideFont(*made);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Asking for the pixels is what forces the build; the results themselves are not used here.
    made->GetTexDataAsRGBA32(&pixels, &width, &height);
    return made;
  }();
  return atlas;
}

void BeginFrame() {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  // ImGui requires a positive step, so a frame with no elapsed time counts as a sixtieth of a
  // second.
  io.DeltaTime = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.0f / 60.0f;
  // The backend prepares its frame before ImGui starts its own.
  if (S().backend.newFrame != nullptr) S().backend.newFrame(S().backend.user);
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin(kWindowName, nullptr, kWindowFlags);
}

void EndFrame() {
  ImGui::End();
  ImGui::Render();
  S().drawData = ImGui::GetDrawData();
}

// Makes the shared context current, creating it on first use or after Shutdown. The atlas is
// passed in, so the context does not own it and destroying the context leaves it intact.
void EnsureContext() {
  PassState& s = S();
  if (s.context != nullptr) {
    ImGui::SetCurrentContext(s.context);
    return;
  }
  s.context = ImGui::CreateContext(SharedAtlas());
  ImGui::SetCurrentContext(s.context);
  ImGuiIO& io = ImGui::GetIO();
  // Null names stop ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGuiStyle& style = ImGui::GetStyle();
  // Without padding or border the window's content area starts exactly at the screen corner.
  style.WindowPadding = ImVec2(0, 0);
  style.WindowBorderSize = 0;
  style.WindowRounding = 0;
  // An empty frame makes the window, so a press in the first real pass
  // already finds it under the pointer.
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  BeginFrame();
  EndFrame();
}

bool PointerHeld() {
  if (Input::GetMouseButton(0)) return true;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch touch = Input::GetTouch(i);
    if (touch.pointer == 0) return touch.phase != PointerPhase::kUp && touch.phase != PointerPhase::kCancel;
  }
  return false;
}

// ImGui sees one button state a frame, so a press and a release in one
// frame would vanish: each pass takes events up to the first change of the
// button and leaves the rest for the next pass.
void FeedPointer(ImGuiIO& io) {
  // Moves before a change collapse into the last position. If a move, a down and an up arrive
  // together, this pass takes the move and the down and reports the button pressed; the next pass
  // takes the up and reports it released, which completes the click.
  PassState& s = S();
  for (const PointerEvent& e : Input::PointerEvents()) {
    if (e.pointer == 0) s.pending.push_back(e);
  }
  bool consumed = false;
  bool changed = false;
  while (!s.pending.empty() && !changed) {
    const PointerEvent e = s.pending.front();
    s.pending.pop_front();
    consumed = true;
    io.MousePos = ImVec2(e.position.x, e.position.y);
    // A down while already down is not a change, so the loop goes on to the next event; the same
    // holds for an up while already up.
    if (e.phase == PointerPhase::kDown && !s.down) {
      s.down = changed = true;
    } else if ((e.phase == PointerPhase::kUp || e.phase == PointerPhase::kCancel) && s.down) {
      s.down = false;
      changed = true;
      // A cancelled touch lets go away from every control, so nothing clicks.
      if (e.phase == PointerPhase::kCancel) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
  }
  // With no event to place the pointer, hover follows the current mouse position.
  if (!consumed) io.MousePos = ImVec2(Input::mousePosition().x, Input::mousePosition().y);
  // Input dropped the pointer without an up (a modal overlay took it).
  if (s.pending.empty() && s.down && !PointerHeld()) {
    // Released far from every control, as for a cancelled touch, so the button that was held does
    // not click.
    s.down = false;
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  io.MouseDown[0] = s.down;
  io.MouseWheel = Input::mouseScrollDelta();
}

// -- Drawing -------------------------------------------------------------------

ImU32 Tinted(const Color& c) {
  // Channels multiply, alpha included: a colour with alpha 0.5 under a tint with alpha 0.5 is
  // drawn at 0.25.
  const Color& t = GUI::color;
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a));
}

// The Texture pointer itself serves as ImGui's opaque ID. DrawnTextures casts it back, and a
// renderer must read it the same way, apart from the font atlas's own ID.
ImTextureID TextureId(const Texture* texture) { return const_cast<Texture*>(texture); }

struct Box2 {
  ImVec2 min;
  ImVec2 max;
};

Box2 ToBox(const Rect& rect) { return {ImVec2(rect.xMin(), rect.yMin()), ImVec2(rect.xMax(), rect.yMax())}; }

// Where a block of `size` sits inside `area` for an alignment.
ImVec2 Place(const Box2& area, ImVec2 size, TextAnchor alignment) {
  // Relies on TextAnchor being declared row by row, three to a row. kLowerCenter is 7, giving
  // column 1 and row 2: a 100x20 block in a 200x80 area has 100 and 60 to spare, so it is placed
  // 50 right and 60 down. A block larger than the area has negative spare and overhangs it.
  const int column = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;
  const float spareX = area.max.x - area.min.x - size.x;
  const float spareY = area.max.y - area.min.y - size.y;
  return ImVec2(area.min.x + spareX * 0.5f * static_cast<float>(column),
                area.min.y + spareY * 0.5f * static_cast<float>(row));
}

void DrawBackground(ImDrawList& list, const Box2& box, const GUIStyleState& look) {
  // A texture takes precedence over backgroundColor, which then has no effect; only GUI::color
  // tints it.
  if (look.background != nullptr) {
    list.AddImage(TextureId(look.background), box.min, box.max, ImVec2(0, 0), ImVec2(1, 1), Tinted(Color::White()));
  } else if (look.backgroundColor.a > 0) {
    list.AddRectFilled(box.min, box.max, Tinted(look.backgroundColor));
  }
}

void DrawText(ImDrawList& list, const Box2& box, std::string_view text, const GUIStyle& style,
              const GUIStyleState& look) {
  if (text.empty()) return;
  const Box2 area = ToBox(style.padding.Remove({box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y}));
  ImFont* font = FontFor(text);
  const float size = style.fontSize > 0 ? style.fontSize : ImGui::GetFontSize();
  // Zero means no wrapping to ImGui, so the width is held to at least one pixel when padding uses
  // up the whole box.
  const float wrap = style.wordWrap ? std::max(area.max.x - area.min.x, 1.0f) : 0.0f;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // Measured with the same size and wrap width as the drawing below, or the alignment would be
  // off.
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
  // Clipped to the full box, not the padded area: long text may run into the padding but not past
  // the control.
  const ImVec4 clip(box.min.x, box.min.y, box.max.x, box.max.y);
  list.AddText(font, size, Place(area, extent, style.alignment), Tinted(look.textColor), begin, end, wrap, &clip);
}

// The picture scaled to fit the padded area, keeping its proportions.
void DrawPicture(ImDrawList& list, const Box2& box, const Texture* picture, const GUIStyle& style) {
  if (picture == nullptr) return;
  Box2 area = ToBox(style.padding.Remove({box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y}));
  const float areaW = area.max.x - area.min.x;
  const float areaH = area.max.y - area.min.y;
  if (areaW <= 0 || areaH <= 0) return;
  ImVec2 size(areaW, areaH);
  if (picture->width > 0 && picture->height > 0) {
    // The tighter direction decides. A 64x32 picture in a 200x80 area could grow 3.125 or 2.5
    // times; 2.5 wins and gives 160x80. A picture without a known size fills the area.
    const float scale = std::min(areaW / static_cast<float>(picture->width), areaH / static_cast<float>(picture->height));
    size = ImVec2(static_cast<float>(picture->width) * scale, static_cast<float>(picture->height) * scale);
  }
  const ImVec2 at = Place(area, size, style.alignment);
  list.AddImage(TextureId(picture), at, ImVec2(at.x + size.x, at.y + size.y), ImVec2(0, 0), ImVec2(1, 1),
                Tinted(Color::White()));
}

// Matches by address, not by name: a copy of a custom style, or a style from another skin, gives
// -1.
int CustomIndexOf(const GUIStyle& style) {
  const std::vector<GUIStyle>& custom = GUI::CurrentSkin().customStyles;
  if (custom.empty() || &style < custom.data() || &style >= custom.data() + custom.size()) return -1;
  return static_cast<int>(&style - custom.data());
}

struct Content {
  std::string_view text;
  const Texture* picture = nullptr;
};

// The path every control takes: claim an index, let ImGui handle the press if it is a button,
// draw, then record the control for Controls and DrawnCount.
bool Control(GuiControl::Kind kind, const Rect& rect, const GUIStyle& style, std::string_view recordedName,
             Content content) {
  PassState& s = S();
  if (!s.inPass) {
    World::LogOnceInCurrent("GUI: controls are drawn only inside OnGUI");
    return false;
  }
  const int index = s.nextControl++;
  const Box2 box = ToBox(rect);
  bool clicked = false;
  bool hovered = false;
  bool held = false;
  // ImGui asserts on an empty button, so one without area gets no input; it is still recorded.
  if (kind == GuiControl::Kind::kButton && box.max.x > box.min.x && box.max.y > box.min.y) {
    ImGui::SetCursorScreenPos(box.min);
    // Every button has the same label, so the index is what tells them apart.
    ImGui::PushID(index);
    clicked = ImGui::InvisibleButton("##b", ImVec2(box.max.x - box.min.x, box.max.y - box.min.y));
    hovered = ImGui::IsItemHovered();
    held = ImGui::IsItemActive();
    ImGui::PopID();
  }
  // Held comes before hovered, so a pressed button keeps its active look while the pointer is
  // dragged off it.
  const GUIStyleState& look = held ? style.active : hovered ? style.hover : style.normal;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (kind == GuiControl::Kind::kTexture) {
    if (content.picture != nullptr) {
      list.AddImage(TextureId(content.picture), box.min, box.max, ImVec2(0, 0), ImVec2(1, 1), Tinted(Color::White()));
    }
  } else {
    DrawBackground(list, box, look);
    DrawPicture(list, box, content.picture, style);
    DrawText(list, box, content.text, style, look);
  }
  // The name is copied because the caller's view need not outlive the call. It is the name asked
  // for, even if the skin fell back to another style.
  s.current.push_back({kind, rect, std::string(recordedName), CustomIndexOf(style), clicked});
  return clicked;
}

const GUIStyle& Named(std::string_view name, const GUIStyle& fallback) {
  return GUI::CurrentSkin().GetStyle(name, fallback);
}

}  // namespace

// -- GUI -------------------------------------------------------------------------

const GUISkin& GUI::BuiltInSkin() {
  static const GUISkin builtIn("default");
  return builtIn;
}

const GUISkin& GUI::CurrentSkin() {
  if (skin != nullptr) return *skin;
  PassState& s = S();
  // A skin set in generation 4 is ignored once the assets reach 5, and its pointer is not
  // followed; the built-in skin takes over.
  const uint64_t generation = s.defaultSkinGeneration.load();
  const GUISkin* fallback = s.defaultSkin.load();
  const bool current = fallback != nullptr && generation == Assets::Generation();
  return current ? *fallback : BuiltInSkin();
}

void GUI::SetDefaultSkin(const GUISkin* skin) {
  PassState& s = S();
  s.defaultSkin = skin;
  s.defaultSkinGeneration = Assets::Generation();
}

bool GUI::Button(const Rect& rect, std::string_view text) { return Button(rect, text, CurrentSkin().button); }
bool GUI::Button(const Rect& rect, std::string_view text, std::string_view style) {
  return Control(GuiControl::Kind::kButton, rect, Named(style, CurrentSkin().button), style, {text});
}
bool GUI::Button(const Rect& rect, std::string_view text, const GUIStyle& style) {
  return Control(GuiControl::Kind::kButton, rect, style, style.name, {text});
}
bool GUI::Button(const Rect& rect, const Texture* picture) { return Button(rect, picture, CurrentSkin().button); }
bool GUI::Button(const Rect& rect, const Texture* picture, std::string_view style) {
  return Control(GuiControl::Kind::kButton, rect, Named(style, CurrentSkin().button), style, {{}, picture});
}
bool GUI::Button(const Rect& rect, const Texture* picture, const GUIStyle& style) {
  return Control(GuiControl::Kind::kButton, rect, style, style.name, {{}, picture});
}

void GUI::DrawTexture(const Rect& rect, const Texture* texture) {
  static const GUIStyle kNone;
  Control(GuiControl::Kind::kTexture, rect, kNone, "", {{}, texture});
}

void GUI::Label(const Rect& rect, std::string_view text) { Label(rect, text, CurrentSkin().label); }
void GUI::Label(const Rect& rect, std::string_view text, std::string_view style) {
  Control(GuiControl::Kind::kLabel, rect, Named(style, CurrentSkin().label), style, {text});
}
void GUI::Label(const Rect& rect, std::string_view text, const GUIStyle& style) {
  Control(GuiControl::Kind::kLabel, rect, style, style.name, {text});
}

std::string GUI::TextArea(const Rect& rect, std::string_view text) { return TextArea(rect, text, CurrentSkin().textArea); }
std::string GUI::TextArea(const Rect& rect, std::string_view text, std::string_view style) {
  Control(GuiControl::Kind::kTextArea, rect, Named(style, CurrentSkin().textArea), style, {text});
  return std::string(text);
}
std::string GUI::TextArea(const Rect& rect, std::string_view text, const GUIStyle& style) {
  Control(GuiControl::Kind::kTextArea, rect, style, style.name, {text});
  return std::string(text);
}

void GUI::Box(const Rect& rect, std::string_view text) { Box(rect, text, CurrentSkin().box); }
void GUI::Box(const Rect& rect, std::string_view text, std::string_view style) {
  Control(GuiControl::Kind::kBox, rect, Named(style, CurrentSkin().box), style, {text});
}
void GUI::Box(const Rect& rect, std::string_view text, const GUIStyle& style) {
  Control(GuiControl::Kind::kBox, rect, style, style.name, {text});
}
void GUI::Box(const Rect& rect, const Texture* picture) { Box(rect, picture, CurrentSkin().box); }
void GUI::Box(const Rect& rect, const Texture* picture, std::string_view style) {
  Control(GuiControl::Kind::kBox, rect, Named(style, CurrentSkin().box), style, {{}, picture});
}
void GUI::Box(const Rect& rect, const Texture* picture, const GUIStyle& style) {
  Control(GuiControl::Kind::kBox, rect, style, style.name, {{}, picture});
}

// -- GuiPass -------------------------------------------------------------------------

void GuiPass::Run(World& world) {
  // The order matters: input goes in before the frame begins, controls are accepted only between
  // BeginFrame and EndFrame, and the backend renders after the draw data is complete.
  PassState& s = S();
  if (s.inPass) {
    World::LogOnceInCurrent("GUI: a pass cannot start inside another");
    return;
  }
  EnsureContext();
  FeedPointer(ImGui::GetIO());
  BeginFrame();
  // Undoes what the previous pass's behaviours left in these shared statics.
  GUI::skin = nullptr;
  GUI::color = Color::White();
  s.current.clear();
  s.nextControl = 0;
  s.inPass = true;
  world.DispatchOnGUI();
  s.inPass = false;
  EndFrame();
  // The old list moves to current, where the next pass clears it and reuses its storage.
  s.last.swap(s.current);
  if (s.backend.render != nullptr) s.backend.render(s.drawData, s.backend.user);
}

bool GuiPass::InPass() { return S().inPass; }

const std::vector<GuiControl>& GuiPass::Controls() { return S().last; }

int GuiPass::DrawnCount(std::string_view styleOrIndex) {
  int index = -1;
  const char* end = styleOrIndex.data() + styleOrIndex.size();
  const auto [ptr, error] = std::from_chars(styleOrIndex.data(), end, index);
  // The whole text must be a number: "3" is an index, "3a" only a name. Negatives are refused
  // because -1 marks controls without a custom style. A control matching by both name and index
  // counts once.
  const bool isIndex = !styleOrIndex.empty() && error == std::errc() && ptr == end && index >= 0;
  return static_cast<int>(std::count_if(S().last.begin(), S().last.end(), [&](const GuiControl& control) {
    return control.style == styleOrIndex || (isIndex && control.customStyle == index);
  }));
}

std::vector<const Texture*> GuiPass::DrawnTextures() {
  std::vector<const Texture*> textures;
  const ImDrawData* data = S().drawData;
  if (data == nullptr) return textures;
  const ImTextureID font = SharedAtlas()->TexID;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawCmd& command : data->CmdLists[i]->CmdBuffer) {
      // Skips text, which uses the atlas texture, and commands that draw nothing.
      if (command.TextureId == nullptr || command.TextureId == font || command.ElemCount == 0) continue;
      const auto* texture = static_cast<const Texture*>(command.TextureId);
      if (std::find(textures.begin(), textures.end(), texture) == textures.end()) textures.push_back(texture);
    }
  }
  return textures;
}

const void* GuiPass::DrawData() { return S().drawData; }

void* GuiPass::Context() {
  EnsureContext();
  return S().context;
}

void GuiPass::SetBackend(const GuiBackend& backend) { S().backend = backend; }

// Glyphs are read once, when the atlas is built, so they must be added before the first context is
// made.
void GuiPass::AddWideGlyphs(std::string_view utf8) { Wide().glyphs.append(utf8); }

bool GuiPass::SetWideFont(const std::string& file) {
  if (Wide().built) return false;
  Wide().file = file;
  return true;
}

bool GuiPass::headless() { return S().backend.render == nullptr; }

// Drops the context and everything tied to it, including unread pointer events. The atlas, backend
// and default skin stay, and a later pass makes a new context.
void GuiPass::Shutdown() {
  PassState& s = S();
  if (s.context != nullptr) ImGui::DestroyContext(s.context);
  s.context = nullptr;
  s.drawData = nullptr;
  s.current.clear();
  s.last.clear();
  s.pending.clear();
  s.down = false;
  s.nextControl = 0;
}

}  // namespace rookshot
