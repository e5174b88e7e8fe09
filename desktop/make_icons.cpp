// Draws the game's icon, a crow on a branch inside the scope's ring on an
// amber disc, at each size the desktop asks for, plus the same shapes as SVG.
//
//   make_icons OUT_FOLDER ICON_NAME SIZE...
//
// writes OUT_FOLDER/<size>x<size>/apps/ICON_NAME.png for every SIZE and
// OUT_FOLDER/scalable/apps/ICON_NAME.svg, the hicolor theme's layout.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Colour {
  uint8_t r, g, b;
};

// The interface palette's ink, amber and reticle red.
constexpr Colour kInk{0x1b, 0x1d, 0x22};
constexpr Colour kAmberTop{0xf6, 0xbd, 0x4c};
constexpr Colour kAmberBottom{0xd9, 0x83, 0x2a};
constexpr Colour kAmberLip{0x8f, 0x54, 0x18};
constexpr Colour kReticleRed{0xd8, 0x35, 0x2a};

struct Point {
  double x, y;
};

// One filled shape in a unit square (y down). A ring is a circle's outline
// `width` wide; an ellipse turns by `angle` degrees about its centre.
struct Shape {
  // The kind decides which fields count: circles and rings use rx as their radius, a ring adds
  // width, an ellipse adds ry and angle, and a polygon uses points alone.
  enum Kind { kCircle, kRing, kEllipse, kPolygon } kind;
  Colour colour;
  Point centre{};
  double rx = 0, ry = 0, angle = 0, width = 0;
  std::vector<Point> points;
};

// The order is back to front, and both outputs depend on it: Draw searches from the end for the
// topmost shape, while Svg writes from the start so that later elements paint over earlier ones.
std::vector<Shape> IconShapes() {
  std::vector<Shape> shapes;
  // The amber disc covers all but the outer 0.04 of this one, leaving a darker rim.
  shapes.push_back({Shape::kCircle, kAmberLip, {0.5, 0.5}, 0.48, 0.48, 0, 0, {}});
  shapes.push_back({Shape::kCircle, kAmberTop, {0.5, 0.5}, 0.44, 0.44, 0, 0, {}});
  // Branch, tail, body, wing, head, beak, legs.
  shapes.push_back({Shape::kPolygon, kInk, {}, 0, 0, 0, 0, {{0.1, 0.75}, {0.9, 0.7}, {0.9, 0.75}, {0.12, 0.8}}});
  shapes.push_back({Shape::kPolygon, kInk, {}, 0, 0, 0, 0, {{0.34, 0.56}, {0.14, 0.7}, {0.2, 0.73}, {0.4, 0.64}}});
  shapes.push_back({Shape::kEllipse, kInk, {0.48, 0.55}, 0.2, 0.12, -18, 0, {}});
  shapes.push_back({Shape::kPolygon, kInk, {}, 0, 0, 0, 0, {{0.33, 0.56}, {0.5, 0.43}, {0.62, 0.5}}});
  shapes.push_back({Shape::kCircle, kInk, {0.65, 0.4}, 0.085, 0.085, 0, 0, {}});
  shapes.push_back({Shape::kPolygon, kInk, {}, 0, 0, 0, 0, {{0.7, 0.35}, {0.88, 0.42}, {0.7, 0.46}}});
  shapes.push_back({Shape::kPolygon, kInk, {}, 0, 0, 0, 0, {{0.46, 0.64}, {0.49, 0.64}, {0.5, 0.74}, {0.47, 0.74}}});
  shapes.push_back({Shape::kPolygon, kInk, {}, 0, 0, 0, 0, {{0.54, 0.62}, {0.57, 0.62}, {0.58, 0.73}, {0.55, 0.73}}});
  // The scope: a ring and four ticks that stop short of the crow.
  shapes.push_back({Shape::kRing, kReticleRed, {0.5, 0.5}, 0.33, 0.33, 0, 0.04, {}});
  // Each pair holds two opposite corners of a tick. The ticks cross the ring: the top one spans y
  // 0.1 to 0.24, and the ring lies there between 0.15 and 0.19.
  for (const auto& [a, b] : {std::pair<Point, Point>{{0.485, 0.1}, {0.515, 0.24}}, {{0.485, 0.76}, {0.515, 0.9}},
                             {{0.1, 0.485}, {0.24, 0.515}}, {{0.76, 0.485}, {0.9, 0.515}}}) {
    shapes.push_back({Shape::kPolygon, kReticleRed, {}, 0, 0, 0, 0, {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}});
  }
  return shapes;
}

// Tests a point in unit-square coordinates. Each case has to agree with the element Svg writes for
// the same kind, or the PNG and SVG icons would differ.
bool Inside(const Shape& s, Point p) {
  const double dx = p.x - s.centre.x;
  const double dy = p.y - s.centre.y;
  switch (s.kind) {
    case Shape::kCircle:
      return dx * dx + dy * dy <= s.rx * s.rx;
    case Shape::kRing:
      return std::fabs(std::sqrt(dx * dx + dy * dy) - s.rx) <= s.width / 2;
    case Shape::kEllipse: {
      // Turns the point back by the shape's angle and then tests it against an upright ellipse.
      // With y down, a positive angle is clockwise, as in SVG's rotate, so the body's -18 lifts
      // its right end towards the head.
      const double a = -s.angle * M_PI / 180;
      const double u = dx * std::cos(a) - dy * std::sin(a);
      const double v = dx * std::sin(a) + dy * std::cos(a);
      return (u * u) / (s.rx * s.rx) + (v * v) / (s.ry * s.ry) <= 1;
    }
    case Shape::kPolygon: {
      bool in = false;
      // Even-odd rule: a ray to the right flips the state at each edge it crosses. j starts at the
      // last point, which includes the closing edge.
      for (size_t i = 0, j = s.points.size() - 1; i < s.points.size(); j = i++) {
        const Point a = s.points[i];
        const Point b = s.points[j];
        // One end is compared strictly and the other not, so a ray through a shared corner is not
        // counted twice by the edges passing through it. A horizontal edge fails the first test,
        // so the division never sees a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
      }
      return in;
    }
  }
  return false;
}

// The amber disc shades from top to bottom, as the game's buttons do.
Colour Fill(const Shape& s, double y) {
  // The disc is recognised by its red and green values, so another shape given kAmberTop would be
  // shaded as well. Svg makes the same test.
  if (s.colour.r != kAmberTop.r || s.colour.g != kAmberTop.g) return s.colour;
  // 0.06 and 0.94 are the disc's top and bottom, 0.5 less and plus 0.44. Half way down, t is 0.5
  // and the green goes from 189 towards 131, giving 160.
  const double t = std::clamp((y - 0.06) / 0.88, 0.0, 1.0);
  // The subtraction is done in int, so a channel that gets darker downwards gives a negative
  // difference and not a wrapped one.
  auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
  return {mix(kAmberTop.r, kAmberBottom.r), mix(kAmberTop.g, kAmberBottom.g), mix(kAmberTop.b, kAmberBottom.b)};
}

// 4×4 samples a pixel keep the small sizes smooth.
std::vector<uint8_t> Draw(const std::vector<Shape>& shapes, int size) {
  constexpr int kSamples = 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 x 4 grid in the pixel: offsets 0.125, 0.375, 0.625
          // and 0.875. Dividing by size brings them into the shapes' unit square.
          const Point p{(x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size};
          // Searches from the front shape backwards and stops at the first hit, so hidden shapes
          // add nothing and a counts each covered sample once.
          for (auto s = shapes.rbegin(); s != shapes.rend(); ++s) {
            if (!Inside(*s, p)) continue;
            const Colour c = Fill(*s, p.y);
            r += c.r;
            g += c.g;
            b += c.b;
            a += 1;
            break;
          }
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      // Colour averaged over covered samples only: straight alpha.
      if (a > 0) {
        out[0] = static_cast<uint8_t>(std::lround(r / a));
        out[1] = static_cast<uint8_t>(std::lround(g / a));
        out[2] = static_cast<uint8_t>(std::lround(b / a));
      }
      // Coverage becomes alpha: 8 covered samples of 16 give 127.5, rounded to 128. An uncovered
      // pixel stays at zero in all four channels.
      out[3] = static_cast<uint8_t>(std::lround(255 * a / (kSamples * kSamples)));
    }
  }
  return rgba;
}

std::string Hex(Colour c) {
  // Exactly enough room: the hash, six digits and the terminator.
  char text[8];
  std::snprintf(text, sizeof(text), "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Writes the same shapes as elements in a 0 to 1 view box, so their coordinates need no scaling.
// The gradient uses that same space, with the stops at the ends Fill uses.
std::string Svg(const std::vector<Shape>& shapes) {
  std::string out =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 1 1\">\n"
      "<defs><linearGradient id=\"amber\" x1=\"0\" y1=\"0.06\" x2=\"0\" y2=\"0.94\" gradientUnits=\"userSpaceOnUse\">"
      "<stop offset=\"0\" stop-color=\"" + Hex(kAmberTop) + "\"/><stop offset=\"1\" stop-color=\"" +
      Hex(kAmberBottom) + "\"/></linearGradient></defs>\n";
  for (const Shape& s : shapes) {
    const std::string fill = s.colour.r == kAmberTop.r && s.colour.g == kAmberTop.g ? "url(#amber)" : Hex(s.colour);
    char line[512];
    switch (s.kind) {
      case Shape::kCircle:
        std::snprintf(line, sizeof(line), "<circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>\n", s.centre.x,
                      s.centre.y, s.rx, fill.c_str());
        out += line;
        break;
      case Shape::kRing:
        std::snprintf(line, sizeof(line), "<circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"none\" stroke=\"%s\" stroke-width=\"%g\"/>\n",
                      s.centre.x, s.centre.y, s.rx, fill.c_str(), s.width);
        out += line;
        break;
      case Shape::kEllipse:
        std::snprintf(line, sizeof(line),
                      "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\" transform=\"rotate(%g %g %g)\" fill=\"%s\"/>\n",
                      s.centre.x, s.centre.y, s.rx, s.ry, s.angle, s.centre.x, s.centre.y, fill.c_str());
        out += line;
        break;
      case Shape::kPolygon:
        out += "<polygon points=\"";
        for (const Point& p : s.points) {
          std::snprintf(line, sizeof(line), "%g,%g ", p.x, p.y);
          out += line;
        }
        // Turns the space after the last point into the closing quote. This relies on a polygon
        // having at least one point; with none it would overwrite the opening quote.
        out.back() = '"';
        out += " fill=\"" + fill + "\"/>\n";
        break;
    }
  }
  return out + "</svg>\n";
}

}  // namespace

// Returns 2 for bad arguments and 1 when a PNG cannot be written. Sizes are handled in turn, so
// icons written before a failure stay on disk.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_icons OUT_FOLDER ICON_NAME SIZE...\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::string name = argv[2];
  const std::vector<Shape> shapes = IconShapes();
  for (int i = 3; i < argc; ++i) {
    // atoi gives 0 for text that is not a number, which the range check below then refuses.
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "make_icons: bad size %s\n", argv[i]);
      return 2;
    }
    const std::string edge = std::to_string(size);
    const std::filesystem::path folder = root / (edge + "x" + edge) / "apps";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    // The pixel vector is a temporary that lives until the whole expression ends, so its data
    // stays valid during the write. The last argument is the row length in bytes.
    if (stbi_write_png(path.c_str(), size, size, 4, Draw(shapes, size).data(), size * 4) == 0) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::filesystem::path scalable = root / "scalable" / "apps";
  std::filesystem::create_directories(scalable);
  std::ofstream(scalable / (name + ".svg")) << Svg(shapes);
  return 0;
}
