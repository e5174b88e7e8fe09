/*
 * Draws and measures UTF-8 text, rasterising each glyph on first use into shared texture pages.
 * Draw decodes the text, splits it with Layout and sends one quad per visible glyph to the batch;
 * Measure and CountMissing fill the same glyph cache without drawing. A character the chosen font
 * lacks is looked for in a second font found through fontconfig. Faces, glyphs and pages stay
 * until the destructor. Since measuring may upload textures too, it needs a current GL context
 * just as drawing does.
 */
#include "platform/backend/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/quad_batch.h"
#include "platform/log.h"

namespace rookshot::gl {
namespace {

constexpr int kPageSize = 1024;

// Takes ownership of the pattern and destroys it, so callers must not touch it afterwards. The
// path belongs to the match and is copied out before that is destroyed; the result is empty when
// nothing matches.
std::string MatchFile(FcPattern* pattern) {
  std::string file;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// One coarse range whose characters Layout may break before or after, with no space needed.
bool IsWide(char32_t cp) { return cp >= 0x2E80 && cp <= 0xFFEF; }

}  // namespace

std::string FontFileForFamily(std::string_view family) {
  const std::string name = family.empty() ? std::string("sans-serif") : std::string(family);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  return pattern != nullptr ? MatchFile(pattern) : std::string();
}

std::string FontFileForCodePoint(char32_t codePoint) {
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* set = FcCharSetCreate();
  FcCharSetAddChar(set, codePoint);
  FcPatternAddCharSet(pattern, FC_CHARSET, set);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // The pattern holds its own reference to the set, so ours can go; MatchFile frees the pattern.
  FcCharSetDestroy(set);
  return MatchFile(pattern);
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length, 0 for a stray byte. E2 82 AC has length
    // 3: 0x2 from the lead, then six bits from each follower, gives 0x20AC.
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = length > 0 && i + length <= text.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // A bad sequence yields one U+FFFD and skips a single byte, so decoding picks up again at the
    // next valid lead byte.
    i += ok ? length : 1;
  }
  return out;
}

// One font file opened at one pixel size. A null font records that opening failed.
struct TextRenderer::Face {
  TTF_Font* font = nullptr;
  int ascent = 0;
  int lineSkip = 0;
  ~Face() {
    if (font != nullptr) TTF_CloseFont(font);
  }
};

TextRenderer::TextRenderer() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) Log("text: SDL2_ttf did not start: ", TTF_GetError());
  FcInit();
}

// The page textures are deleted here, so the GL context must still be current.
TextRenderer::~TextRenderer() {
  glyphs_.clear();
  faces_.clear();
  for (Page& page : pages_) glDeleteTextures(1, &page.texture);
}

// Opens each file once per size. A failed open stays in the map, so it is logged once and later
// calls just get nullptr. The face is held by pointer, which keeps its address fixed for use as a
// key in the glyph cache.
TextRenderer::Face* TextRenderer::FaceFor(const std::string& file, int pixels) {
  if (file.empty()) return nullptr;
  auto& slot = faces_[{file, pixels}];
  if (!slot) {
    slot = std::make_unique<Face>();
    slot->font = TTF_OpenFont(file.c_str(), pixels);
    if (slot->font == nullptr) {
      Log("text: cannot open ", file, ": ", TTF_GetError());
    } else {
      slot->ascent = TTF_FontAscent(slot->font);
      slot->lineSkip = TTF_FontLineSkip(slot->font);
    }
  }
  return slot->font != nullptr ? slot.get() : nullptr;
}

TextRenderer::Face* TextRenderer::Primary(const TextStyle& style, int pixels) {
  auto it = familyFiles_.find(style.family);
  if (it == familyFiles_.end()) it = familyFiles_.emplace(style.family, FontFileForFamily(style.family)).first;
  return FaceFor(it->second, pixels);
}

// Returns false only when the font gives no metrics. After that the glyph counts as present with
// its advance, even if it is blank or rendering fails, and Draw then moves the pen without a quad.
bool TextRenderer::Rasterise(Face& face, char32_t cp, Glyph& glyph, int ascentShift) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
  glyph.present = true;
  glyph.advance = advance;
  if (cp == U' ' || cp == U'\t' || cp == 0x3000) return true;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) return true;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (rgba == nullptr) return true;
  // At most 1022 texels, so with the one-texel gap any glyph fits on an empty page.
  const int w = std::min(rgba->w, kPageSize - 2);
  const int h = std::min(rgba->h, kPageSize - 2);
  // Glyphs fill a page left to right in shelves. A glyph 30 wide at shelfX 1000 would need 1031 of
  // 1024, so a new shelf starts below the tallest glyph of this one.
  if (pages_.empty() || pages_.back().shelfX + w + 1 > kPageSize) {
    if (!pages_.empty()) {
      Page& page = pages_.back();
      page.shelfX = 0;
      page.shelfY += page.shelfHeight + 1;
      page.shelfHeight = 0;
    }
  }
  // Tested after the shelf may have moved down, so shelfY is already the row this glyph would use.
  // Only the last page takes new glyphs.
  if (pages_.empty() || pages_.back().shelfY + h + 1 > kPageSize) {
    Page page;
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // Glyphs come white, so a page keeps only their coverage and reads back
    // as white with it for alpha: a quarter of the memory, the same texels.
    const std::vector<uint8_t> clear(static_cast<size_t>(kPageSize) * kPageSize, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    for (GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B}) {
      glTexParameteri(GL_TEXTURE_2D, channel, GL_ONE);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages_.push_back(page);
  }
  Page& page = pages_.back();
  glBindTexture(GL_TEXTURE_2D, page.texture);
  // Rows are stepped by the surface's pitch, which can be wider than w * 4; byte 3 of each RGBA32
  // pixel is its alpha.
  std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < w; ++x) coverage[static_cast<size_t>(y) * w + x] = row[x * 4 + 3];
  }
  SDL_FreeSurface(rgba);
  // The coverage rows are packed w bytes apart. With GL's default alignment of 4, a row 5 wide
  // would be read as 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, page.shelfX, page.shelfY, w, h, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
  glyph.page = static_cast<int>(pages_.size()) - 1;
  glyph.width = w;
  glyph.height = h;
  // With a primary ascent of 20 and a fallback ascent of 16 the shift is 4, which lowers the glyph
  // until both baselines sit 20 below the line's top.
  glyph.offsetY = ascentShift;
  constexpr float kInv = 1.0f / kPageSize;
  glyph.uv = {static_cast<float>(page.shelfX) * kInv, static_cast<float>(page.shelfY) * kInv,
              static_cast<float>(w) * kInv, static_cast<float>(h) * kInv};
  // The spare texel keeps linear filtering from picking up the neighbouring glyph.
  page.shelfX += w + 1;
  page.shelfHeight = std::max(page.shelfHeight, h);
  return true;
}

const TextRenderer::Glyph& TextRenderer::GlyphFor(Face& primary, char32_t cp, int pixels) {
  // The entry goes in before any font is tried, so a character that no font has is remembered as
  // missing and not searched for again. The face in the key already stands for file and size.
  auto [it, fresh] = glyphs_.try_emplace({&primary, cp});
  Glyph& glyph = it->second;
  if (!fresh) return glyph;
  if (TTF_GlyphIsProvided32(primary.font, cp) != 0 && Rasterise(primary, cp, glyph, 0)) return glyph;
  auto fallback = fallbackFiles_.find(cp);
  if (fallback == fallbackFiles_.end()) fallback = fallbackFiles_.emplace(cp, FontFileForCodePoint(cp)).first;
  if (Face* other = FaceFor(fallback->second, pixels)) {
    // Baselines line up across the two fonts.
    if (TTF_GlyphIsProvided32(other->font, cp) != 0 && Rasterise(*other, cp, glyph, primary.ascent - other->ascent)) {
      return glyph;
    }
  }
  glyph.present = false;
  return glyph;
}

// Returns lines as half-open index ranges with their widths; a wrapWidth of 0 breaks at newlines
// only. With advances of 10 and a wrapWidth of 40, the last letter of "aa bb" would reach 50, so
// the line ends at the space as "aa", 20 wide, and "bb" starts the next.
std::vector<TextRenderer::Line> TextRenderer::Layout(Face& primary, const std::u32string& text, int pixels,
                                                     float wrapWidth) {
  std::vector<Line> lines;
  Line line;
  size_t lastBreak = std::string::npos;  // the line may end before this index
  int widthAtBreak = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = text[i];
    if (cp == U'\n') {
      line.end = i;
      lines.push_back(line);
      line = {i + 1, i + 1, 0};
      lastBreak = std::string::npos;
      continue;
    }
    const int advance = GlyphFor(primary, cp, pixels).advance;
    // A line always takes its first character, even one wider than the box, so the loop makes
    // progress. A space may overhang instead of forcing a wrap.
    if (wrapWidth > 0 && line.end > line.begin && static_cast<float>(line.width + advance) > wrapWidth && cp != U' ') {
      if (lastBreak != std::string::npos && lastBreak > line.begin) {
        Line done{line.begin, lastBreak, widthAtBreak};
        lines.push_back(done);
        // Spaces at the break belong to neither line. What follows them up to i was measured into
        // the old line, so it is added up again for the new one.
        size_t next = lastBreak;
        while (next < i && text[next] == U' ') ++next;
        line = {next, next, 0};
        for (size_t k = next; k < i; ++k) line.width += GlyphFor(primary, text[k], pixels).advance;
        line.end = i;
      } else {
        line.end = i;
        lines.push_back(line);
        line = {i, i, 0};
      }
      lastBreak = std::string::npos;
    }
    // Recorded before the advance is added, so the width of a line that ends here leaves out the
    // space.
    if (cp == U' ' || IsWide(cp)) {
      lastBreak = i;
      widthAtBreak = line.width;
    }
    line.width += advance;
    line.end = i + 1;
    // A wide character may also end its line, so this later break, with its width included,
    // replaces the one before it.
    if (IsWide(cp)) {
      lastBreak = i + 1;
      widthAtBreak = line.width;
    }
  }
  // Pushed even when empty, so text ending in a newline gets a blank last line and the result has
  // at least one.
  lines.push_back(line);
  return lines;
}

void TextRenderer::Draw(QuadBatch& batch, std::string_view text, const Rect& box, const TextStyle& style) {
  if (text.empty()) return;
  // Measure rounds and clamps in the same way, so both use the same face and agree on advances.
  const int pixels = std::clamp(static_cast<int>(std::lround(style.pixelSize)), 4, 256);
  Face* primary = Primary(style, pixels);
  if (primary == nullptr) return;
  const std::u32string codePoints = DecodeUtf8(text);
  const std::vector<Line> lines = Layout(*primary, codePoints, pixels, style.wrap ? box.width : 0);
  // The alignment value counts along rows of three: 5 gives column 2, row 1. Half of each then
  // scales the spare space, so column 2 sits flush right and row 1 is centred vertically.
  const int column = static_cast<int>(style.alignment) % 3;
  const int row = static_cast<int>(style.alignment) / 3;
  const float blockHeight = static_cast<float>(lines.size()) * static_cast<float>(primary->lineSkip);
  float top = std::round(box.y + (box.height - blockHeight) * 0.5f * static_cast<float>(row));
  for (const Line& line : lines) {
    // Whole-pixel starts keep glyph texels on screen pixels, so linear filtering does not blur
    // them.
    float pen = std::round(box.x + (box.width - static_cast<float>(line.width)) * 0.5f * static_cast<float>(column));
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph& glyph = GlyphFor(*primary, codePoints[i], pixels);
      if (!glyph.present) {
        ++missing_;
        continue;
      }
      if (glyph.width > 0) {
        batch.Quad(pages_[glyph.page].texture,
                   {pen + static_cast<float>(glyph.offsetX), top + static_cast<float>(glyph.offsetY),
                    static_cast<float>(glyph.width), static_cast<float>(glyph.height)},
                   glyph.uv, style.color);
      }
      pen += static_cast<float>(glyph.advance);
    }
    top += static_cast<float>(primary->lineSkip);
  }
}

Vector2 TextRenderer::Measure(std::string_view text, const TextStyle& style) {
  const int pixels = std::clamp(static_cast<int>(std::lround(style.pixelSize)), 4, 256);
  Face* primary = Primary(style, pixels);
  if (primary == nullptr || text.empty()) return {};
  // Passes 0 whatever style.wrap says, so the width is that of the longest line between newlines.
  const std::vector<Line> lines = Layout(*primary, DecodeUtf8(text), pixels, 0);
  int width = 0;
  for (const Line& line : lines) width = std::max(width, line.width);
  return {static_cast<float>(width), static_cast<float>(lines.size() * primary->lineSkip)};
}

int TextRenderer::CountMissing(std::string_view text, std::string_view family) {
  TextStyle style;
  style.family = std::string(family);
  Face* primary = Primary(style, 16);
  // With no usable face, every code point counts as missing, newlines included; otherwise newlines
  // are left out.
  if (primary == nullptr) return static_cast<int>(DecodeUtf8(text).size());
  int missing = 0;
  for (char32_t cp : DecodeUtf8(text)) {
    if (cp != U'\n' && !GlyphFor(*primary, cp, 16).present) ++missing;
  }
  return missing;
}

}  // namespace rookshot::gl
