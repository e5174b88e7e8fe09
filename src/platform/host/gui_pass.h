// The immediate-mode GUI's pass as the host runs it: the world's GUI phase
// runs it each frame, a window backend plugs its drawing in, the automation
// reads what was drawn. Components only draw (platform/gui.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui.h"

namespace rookshot {

class World;

// One control of a pass, as drawn.
struct GuiControl {
  enum class Kind { kButton, kTexture, kLabel, kTextArea, kBox };
  Kind kind = Kind::kButton;
  Rect rect;
  std::string style;     // the style name asked for or used; "" for DrawTexture
  int customStyle = -1;  // index into the current skin's customStyles, or -1
  bool clicked = false;
};

// What a window backend plugs into the pass. With no hooks the pass is
// headless: it still builds the full frame and its draw data.
struct GuiBackend {
  // Before the frame starts (the backend's own new-frame work).
  void (*newFrame)(void* user) = nullptr;
  // After the frame ends; `drawData` is the frame's ImDrawData. Texture ids
  // in it are `const Texture*`, except the font atlas's own id.
  void (*render)(const void* drawData, void* user) = nullptr;
  void* user = nullptr;
};

class GuiPass {
 public:
  // One GUI frame: feeds the frame's pointer input, calls
  // world.DispatchOnGUI() inside a full-screen window, ends the frame.
  static void Run(World& world);
  static bool InPass();

  // The controls of the last complete pass, in drawing order.
  static const std::vector<GuiControl>& Controls();
  // Controls of the last pass drawn with that style name, or with that
  // custom-style index when the text is a number.
  static int DrawnCount(std::string_view styleOrIndex);
  // The game textures the last pass's draw data refers to, in first-use order.
  static std::vector<const Texture*> DrawnTextures();

  // The last pass's ImDrawData (null before the first pass).
  static const void* DrawData();
  // The ImGui context (made on first use), for a backend to share.
  static void* Context();
  static void SetBackend(const GuiBackend& backend);
  // Text with code points past ASCII is drawn from a second face: the file
  // a window backend found for it, carrying the code points the game asked
  // for (and ASCII). Both before the first pass builds the font atlas;
  // SetWideFont is refused after. Without them such text draws as gaps.
  static void AddWideGlyphs(std::string_view utf8);
  static bool SetWideFont(const std::string& file);
  static bool headless();
  // Drops the context with its held buttons and the record (tests, shutdown).
  static void Shutdown();
};

}  // namespace rookshot
