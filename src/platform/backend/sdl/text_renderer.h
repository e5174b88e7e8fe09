// Text through SDL2_ttf into glyph atlas pages, fonts found through
// fontconfig. A code point the asked-for font lacks comes from another
// installed font that has it (Chinese from a CJK font, say); one no font
// has is counted as missing and drawn as nothing.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/gui.h"
#include "platform/math.h"

typedef struct _TTF_Font TTF_Font;

namespace rookshot::gl {

class QuadBatch;

// fontconfig: the file of the best match for a family name, and of a font
// that covers a code point. Empty when there is none.
std::string FontFileForFamily(std::string_view family);
std::string FontFileForCodePoint(char32_t codePoint);

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

struct TextStyle {
  std::string family;  // empty: the system's sans-serif
  float pixelSize = 14;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  bool wrap = true;
  Color color = Color::White();
};

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Lays the text out in `box` (pixels from the top-left) and queues its
  // glyphs; lines that overflow the box still draw.
  void Draw(QuadBatch& batch, std::string_view text, const Rect& box, const TextStyle& style);
  // Width and height the text takes, unwrapped.
  Vector2 Measure(std::string_view text, const TextStyle& style);
  // Code points of `text` that no installed font could draw.
  int CountMissing(std::string_view text, std::string_view family);
  // Missing code points met while drawing, since the start.
  int missingSoFar() const { return missing_; }

 private:
  struct Face;
  struct Glyph {
    bool present = false;
    int page = 0;
    Rect uv;
    int width = 0;   // the bitmap, pixels
    int height = 0;
    int offsetX = 0;  // from the pen
    int offsetY = 0;  // from the line's top
    int advance = 0;
  };
  struct Line {
    size_t begin = 0;
    size_t end = 0;
    int width = 0;
  };

  Face* FaceFor(const std::string& file, int pixels);
  Face* Primary(const TextStyle& style, int pixels);
  const Glyph& GlyphFor(Face& primary, char32_t cp, int pixels);
  bool Rasterise(Face& face, char32_t cp, Glyph& glyph, int ascentShift);
  std::vector<Line> Layout(Face& primary, const std::u32string& text, int pixels, float wrapWidth);

  struct Page {
    GLuint texture = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };
  std::vector<Page> pages_;
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
  std::unordered_map<std::string, std::string> familyFiles_;
  std::unordered_map<uint32_t, std::string> fallbackFiles_;  // by code point
  std::map<std::tuple<const Face*, char32_t>, Glyph> glyphs_;
  int missing_ = 0;
};

}  // namespace rookshot::gl
