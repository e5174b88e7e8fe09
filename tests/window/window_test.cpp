// The window backend in a real window: properties of the frames it shows,
// read back as pixels (no golden images).
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/content.h"
#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/backend/sdl/input_map.h"
#include "platform/backend/sdl/mesh_lod.h"
#include "platform/backend/sdl/shader_program.h"
#include "platform/backend/sdl/window_backend.h"
#include "platform/backend/sdl/x11_window.h"
#include "platform/host/frame_clock.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/host/event_system.h"
#include "platform/host/frame.h"
#include "platform/host/gui_pass.h"
#include "platform/host/settings.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/host/service_clock.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Channels are ints so that differences can go negative and sums can pass 255; topRows adds up 80
// samples at a width of 640. A default Pixel is black, the colour MakeCamera clears to.
struct Pixel {
  int r = 0, g = 0, b = 0;
};

// Draws whatever `draw` asks in the GUI pass.
class Panel : public Behaviour {
 public:
  static constexpr const char* kTypeName = "WindowTestPanel";
  static void Declare(TypeDecl<Panel>& d) { d.Base<Behaviour>(); }
  // A Panel whose `draw` was not set draws nothing; calling an empty std::function would throw.
  void OnGUI() override {
    if (draw) draw();
  }
  // Set by the test after AddComponent. Whatever the lambda captures by reference must outlive the
  // last frame run.
  std::function<void()> draw;
};

// Looks the name up first: when it is already registered, the other arguments are ignored and the
// earlier material comes back. The fixture does not empty Assets between tests, so one name has to
// stand for one set of values, and a different look needs a new name.
const Material& Plain(const char* name, Color color, const char* shader = "lit", const Texture* texture = nullptr) {
  if (const Material* made = Assets::Find<Material>(name)) return *made;
  auto material = std::make_unique<Material>(name);
  material->color = color;
  material->shader = shader;
  material->texture = texture;
  // Assets takes ownership here, so tests can hand out the address of the result without keeping
  // anything alive themselves.
  return static_cast<const Material&>(Assets::Add(std::move(material)));
}

// Needs the content to be registered already, which SetUp sees to; the lookup is dereferenced as
// it is.
const Mesh& Cube() { return *Assets::Find<Mesh>("cube"); }

// Gives a test its own window and world. A test builds a scene, calls Frames to simulate and show
// it, then Grab to copy the shown frame; At, Marked and Find read that copy, so they see nothing
// new until the next Grab.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogToStderr(false);
    // SDL's dummy driver plays nothing, so the tests need no sound device. It has to be in the
    // environment before SDL opens audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Assets outlives a single test in the same process, so the cube's presence tells that the
    // content is registered and must not be registered again.
    if (Assets::Find<Mesh>("cube") == nullptr) content::RegisterAll();
    // These settings, the input and the event system are reached statically, not through the
    // world, so what one test left in them would otherwise show up in the next.
    RenderSettings::Reset();
    Input::Reset();
    EventSystem::Get().Reset();
    WindowConfig config;
    config.width = 640;
    config.height = 360;
    config.vsync = false;
    // Read once, when the window opens. A derived fixture has to choose its value in its
    // constructor, which runs before SetUp.
    config.keepFrames = keepFrames_;
    std::string why;
    window_ = WindowBackend::Open(config, &why);
    // Skipping returns from here with world_ still null, and gtest still calls TearDown
    // afterwards.
    if (!window_) GTEST_SKIP() << why;
    world_ = std::make_unique<World>();
    window_->Install(*world_, nullptr);
    // Runs inside RunFrame, ahead of Present, so widget updates and OnGUI drawing belong to the
    // frame about to be shown.
    world_->SetPhaseHandler(FramePhase::kGui, [this] {
      UiUpdate(*world_);
      GuiPass::Run(*world_);
    });
  }
  void TearDown() override {
    // Null when SetUp skipped for want of a window.
    if (world_) {
      for (GameObject* root : world_->Roots()) world_->DestroyImmediate(*root);
    }
    // The window was installed on the world by reference, so it goes first, while that world still
    // exists.
    window_.reset();
    world_.reset();
    SetLogToStderr(true);
  }

  // Steps the world by a fixed 1/60 s whatever the real time taken, so waits can be counted in
  // frames: 400 of them are about 6.7 s of world time. Present follows RunFrame so that it shows
  // what that step produced.
  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) {
      world_->RunFrame(1.0 / 60.0);
      window_->Present();
    }
  }
  // Replaces the copy and its size together. With keepFrames_ off the copy comes back empty, and
  // At, Marked and Find must not be used on it.
  void Grab() { pixels_ = window_->ReadPixels(&width_, &height_); }
  // Four bytes a pixel, rows from the top: in a 640-wide frame, (2, 2) starts at byte (2 * 640 +
  // 2) * 4 = 5128. The position must lie inside the grabbed frame. Alpha is dropped.
  Pixel At(int x, int y) const {
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2]};
  }
  // Pixels of `rect` (screen pixels) that differ from `background`.
  int Marked(const Rect& rect, Pixel background) const {
    int marked = 0;
    // Edges are cut to whole pixels and the far ones are left out, so a rect at 10 with width 2
    // covers columns 10 and 11. The rect must lie within the frame.
    for (int y = static_cast<int>(rect.yMin()); y < static_cast<int>(rect.yMax()); ++y) {
      for (int x = static_cast<int>(rect.xMin()); x < static_cast<int>(rect.xMax()); ++x) {
        const Pixel p = At(x, y);
        // The three channel differences are summed, so a grey of 20, 20, 20 on black makes 60 and
        // does not count, while 21, 21, 21 makes 63 and does.
        if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 60) ++marked;
      }
    }
    return marked;
  }
  // The bounding box of pixels close to `colour`.
  Rect Find(Pixel colour) const {
    // The box starts inside out, so the first match sets all four sides; x1 still at -1 afterwards
    // means nothing matched, and an empty Rect is returned.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Pixel p = At(x, y);
        // Tighter than Marked, so that pixels blended at a shape's edge tend to stay out of the
        // box.
        if (std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) > 24) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    // x1 and y1 are the last matching pixels, hence the + 1: a single match at column 5 gives x 5
    // and width 1.
    return x1 < 0 ? Rect{} : Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                                  static_cast<float>(y1 - y0 + 1));
  }

  // The camera keeps its default pose, and tests place what it should see along +z. With
  // "SolidColor" the background is pure black, which tests use as the colour to compare against.
  GameObject& MakeCamera(const char* clear) {
    GameObject& eye = world_->CreateGameObject("Eye");
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<Camera>();
    camera.clearFlags = clear;
    camera.backgroundColor = {0, 0, 0, 1};
    return eye;
  }
  GameObject& MakeCanvas() {
    GameObject& root = world_->CreateGameObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.scaleMode = "ScaleWithScreenSize";
    // The same as the size the window opens at, so canvas units and screen pixels match until a
    // test resizes it.
    canvas.referenceResolution = {640, 360};
    root.AddComponent<RectTransform>();
    return root;
  }
  GameObject& MakeWidget(GameObject& canvas, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& widget = world_->CreateGameObject(name, &canvas.transform());
    auto& rect = widget.AddComponent<RectTransform>();
    // One value serves as both anchors and the pivot, so `position` is the offset between matching
    // points of widget and canvas. With {1, 0} and {-10, 10}, the widget's bottom right corner
    // sits 10 units left of and 10 above the canvas's own; y grows upwards here, unlike in the
    // grabbed pixels.
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return widget;
  }

  // A red cube filling the middle of the view, lit by the sun.
  void MakeRedCube() {
    world_->CreateGameObject("Sun").AddComponent<Light>();  // shines along +z, onto the cube's face
    GameObject& cube = world_->CreateGameObject("Cube");
    cube.transform().SetPosition({0, 0, 4});
    auto& renderer = cube.AddComponent<MeshRenderer>();
    renderer.mesh = &Cube();
    renderer.materials = {&Plain("test_red", Color::Red())};
  }

  // Set before SetUp runs; changing it later does not affect an open window.
  bool keepFrames_ = true;
  std::unique_ptr<WindowBackend> window_;
  std::unique_ptr<World> world_;
  // The last grabbed frame, width_ * height_ * 4 bytes unless the read was refused.
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(WindowTest, ALitRedCubeInFrontOfTheCameraReadsRedAtTheCentre) {
  MakeCamera("SolidColor");
  MakeRedCube();
  // The same cube behind the camera (and out of the sun's shadow box) is
  // culled: nothing of it is submitted.
  GameObject& behind = world_->Instantiate(*world_->Find("/Cube"));
  behind.transform().SetPosition({0, 0, -300});
  Frames(2);
  Grab();
  const Pixel centre = At(width_ / 2, height_ / 2);
  // Bounds rather than exact values, since the light's shading decides how bright the red comes
  // out.
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  EXPECT_EQ(At(2, 2).r, 0) << "the corners show the background";
  // A cube has 6 faces of 2 triangles, so 12 for the view and 12 for the shadow make 24. The
  // pixels could not reveal a submitted cube behind the camera; this count would, as it would rise
  // above 24.
  EXPECT_EQ(window_->LastFrame().sceneTriangles, 2 * 12) << "once for the view, once for its shadow";
}

// Play draws straight into the window: nothing reads a frame once it is
// shown, but F12 still saves it, read before it is shown.
class DirectWindowTest : public WindowTest {
 protected:
  DirectWindowTest() { keepFrames_ = false; }
};

TEST_F(DirectWindowTest, RefusesToReadShownFramesAndF12StillSavesTheFrame) {
  char folder[] = "/tmp/rookshot-shotsXXXXXX";
  // mkdtemp replaces the X's in place, so the name has to be a writable array. The folder is new
  // and empty, which lets the test count files in it later.
  ASSERT_NE(mkdtemp(folder), nullptr);
  setenv("XDG_PICTURES_DIR", folder, 1);
  MakeCamera("SolidColor");
  MakeRedCube();
  Frames(2);
  std::string error;
  // The refusal must also leave no file behind: the later count of one shot would include
  // asked.png.
  EXPECT_FALSE(window_->SaveScreenshot(std::string(folder) + "/asked.png", &error));
  EXPECT_NE(error.find("does not keep its frames"), std::string::npos) << error;
  Grab();
  EXPECT_TRUE(pixels_.empty());

  // Goes through SDL's own event queue, as a real key press does, and is picked up during the
  // frame run next.
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.sym = SDLK_F12;
  SDL_PushEvent(&press);
  Frames(1);
  unsetenv("XDG_PICTURES_DIR");
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) shots.push_back(entry.path());
  // Exactly one: the refused request wrote nothing and a single press saves a single shot.
  ASSERT_EQ(shots.size(), 1U);
  int w = 0, h = 0, channels = 0;
  // The last argument forces three channels whatever the file holds, so pixels below are 3 bytes
  // apart; `channels` receives the file's own count and is not used for the offset.
  stbi_uc* png = stbi_load(shots.front().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(png, nullptr);
  const stbi_uc* centre = png + (static_cast<size_t>(h / 2) * w + w / 2) * 3;
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 40);
  EXPECT_EQ(png[0], 0) << "the corner shows the background";
  stbi_image_free(png);
  std::filesystem::remove_all(folder);
}

TEST_F(WindowTest, ChangingTheSkyboxChangesTheTopRows) {
  GameObject& eye = MakeCamera("Skybox");
  eye.transform().SetEulerAngles({-30, 0, 0});  // looking up
  // Draws a frame first, so it sees the skybox set just before the call, then sums every eighth
  // pixel of row 4. The checks compare channel totals with each other, so the exact shade is free
  // to vary.
  const auto topRows = [this] {
    Frames();
    Grab();
    Pixel sum;
    for (int x = 0; x < width_; x += 8) {
      const Pixel p = At(x, 4);
      sum.r += p.r, sum.g += p.g, sum.b += p.b;
    }
    return sum;
  };
  RenderSettings::SetSkybox(&Plain("test_sky_blue", {0.3f, 0.5f, 1.0f}, "skybox"));
  const Pixel gradient = topRows();
  EXPECT_GT(gradient.b, gradient.r * 2) << "a blue gradient";
  // Six 2x2 faces, all orange.
  auto faces = std::make_unique<Texture>("test_cube_faces", 2, 12);
  // 2 * 12 = 24 texels of four bytes: the faces are stacked in one strip, 2 wide and 12 tall.
  for (int i = 0; i < 2 * 12; ++i) faces->pixels.insert(faces->pixels.end(), {255, 128, 0, 255});
  const Texture& cube = static_cast<const Texture&>(Assets::Add(std::move(faces)));
  // White as the material's colour, so the orange comes from the picture and not from a tint.
  RenderSettings::SetSkybox(&Plain("test_sky_cube", Color::White(), "skybox/cubemap", &cube));
  const Pixel cubemap = topRows();
  EXPECT_GT(cubemap.r, cubemap.b * 2) << "the orange cube map";
}

// A field left behind lets its pictures go from the GPU and from memory;
// back in it, they come back as they were, painted again.
TEST_F(WindowTest, AFieldsPicturesComeBackAfterTheyLeaveTheGpu) {
  struct Case {
    const char* name;
    bool sky;  // the field's skybox, else a mesh's material
  };
  for (const Case& c : {Case{"test_field_wall", false}, Case{"test_field_sky", true}}) {
    SCOPED_TRACE(c.name);
    // The sky needs six 2x2 faces stacked, 12 rows; the wall needs a plain 2x2 picture.
    const int w = 2, h = c.sky ? 12 : 2;
    // Captures the size by value because the texture keeps this function in `remake`, and the
    // texture lives on in Assets after this pass of the loop.
    const auto green = [w, h] {
      std::vector<uint8_t> rgba;
      for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {0, 200, 0, 255});
      return rgba;
    };
    auto made = std::make_unique<Texture>(c.name, w, h, green());
    // The way back for the pixels: once they have been dropped from memory, the picture can be
    // painted again from this.
    made->remake = green;
    const Texture& texture = static_cast<const Texture&>(Assets::Add(std::move(made)));
    const Material& material = Plain(c.name, Color::White(), c.sky ? "skybox/cubemap" : "unlit", &texture);
    GameObject& eye = MakeCamera(c.sky ? "Skybox" : "SolidColor");
    GameObject& field = world_->CreateGameObject("Field");
    // The wall goes out of use when its object is inactive. The sky's field has no renderer, so
    // there it is setting and clearing the skybox that matters.
    const auto enter = [&](bool in) {
      field.SetActive(in);
      if (c.sky) RenderSettings::SetSkybox(in ? &material : nullptr);
    };
    if (!c.sky) {
      field.transform().SetPosition({0, 0, 4});
      auto& renderer = field.AddComponent<MeshRenderer>();
      renderer.mesh = &Cube();
      renderer.materials = {&material};
    }
    // Grabs afresh at each call. The painted green is 200, so above 150 with little red or blue
    // leaves room for rounding but not for black or white.
    const auto centreIsGreen = [this] {
      Grab();
      const Pixel p = At(width_ / 2, height_ / 2);
      return p.g > 150 && p.r < 40 && p.b < 40;
    };
    enter(true);
    Frames(2);
    EXPECT_TRUE(centreIsGreen());
    // Taken while the picture is in use, as the level the count must fall below after leaving.
    const int64_t held = window_->LastFrame().textureBytes;
    enter(false);
    Frames(400);
    EXPECT_LT(window_->LastFrame().textureBytes, held) << "it left the GPU";
    EXPECT_TRUE(texture.pixels.empty());
    enter(true);
    // A single frame, so the picture has to be painted and sent up again in the same frame that
    // first needs it.
    Frames(1);
    EXPECT_TRUE(centreIsGreen()) << "it came back";
    // Removed so that the next pass has one main camera and one field, and the reset below takes
    // away its skybox.
    world_->DestroyImmediate(eye);
    world_->DestroyImmediate(field);
    RenderSettings::Reset();
  }
}

// Once a later scene has settled, a picture never drawn lets its pixels go
// unless an object (even an inactive one) names it, so what the scene holds
// for later goes up without painting on the frame it is first shown; drawn
// at last, either shows as it should.
TEST_F(WindowTest, PicturesNeverDrawnGoUnlessTheSceneNamesThem) {
  struct Case {
    const char* name;
    bool named;
  };
  MakeCamera("SolidColor");
  Frames(130);  // the first scene, swept
  for (const Case& c : {Case{"test_later_named", true}, Case{"test_later_unnamed", false}}) {
    SCOPED_TRACE(c.name);
    const auto green = [] {
      std::vector<uint8_t> rgba;
      for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {0, 200, 0, 255});
      return rgba;
    };
    auto made = std::make_unique<Texture>(c.name, 2, 2, green());
    made->remake = green;
    const Texture& texture = static_cast<const Texture&>(Assets::Add(std::move(made)));
    const Material& material = Plain(c.name, Color::White(), "unlit", &texture);
    GameObject& later = world_->CreateGameObject("Later");
    later.transform().SetPosition({0, 0, 4});
    auto& renderer = later.AddComponent<MeshRenderer>();
    renderer.mesh = &Cube();
    // In the unnamed case the material still exists in Assets and points at the texture, but no
    // object refers to it. That shows that being registered is not enough to keep the pixels.
    renderer.materials = {c.named ? &material : nullptr};
    later.SetActive(false);
    // Moves on to a new scene number in both passes, so each picture has a later scene to settle
    // in. The object is inactive by then, so the picture is not drawn during the wait.
    world_->SetActiveScene(world_->activeScene() + 1);
    Frames(400);
    EXPECT_EQ(texture.pixels.empty(), !c.named);
    // Given before the object is switched on, so the very first frame it shows already needs the
    // picture; for the unnamed case that means painting it again.
    renderer.materials = {&material};
    later.SetActive(true);
    Frames(1);
    Grab();
    const Pixel p = At(width_ / 2, height_ / 2);
    EXPECT_TRUE(p.g > 150 && p.r < 40 && p.b < 40);
    world_->DestroyImmediate(later);
  }
}

// An overlay's opaque cells hide the view (which skips drawing there), its
// translucent and mixed cells blend over it and its clear cells show it,
// also once its pixels went.
TEST_F(WindowTest, AnOverlayHidesTheViewOnlyWhereItIsOpaque) {
  MakeCamera("Skybox");
  RenderSettings::SetSkybox(&Plain("test_overlay_sky", {0.3f, 0.5f, 1.0f}, "skybox"));
  // Quadrants: opaque black, half-clear white, clear, and a fine checker of
  // opaque and clear texels.
  constexpr int kSide = 128;
  auto picture = std::make_unique<Texture>("test_overlay", kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool right = x >= kSide / 2, bottom = y >= kSide / 2;
      // The top half is 255 on the left and 128 on the right. Below, the left is 0 and the right
      // alternates: texel (100, 100) has an even sum and gets 255, its neighbour (101, 100) gets
      // 0.
      const uint8_t alpha = !bottom ? (right ? 128 : 255) : (right && (x + y) % 2 == 0 ? 255 : 0);
      const uint8_t shade = !bottom && right ? 255 : 0;
      picture->pixels.insert(picture->pixels.end(), {shade, shade, shade, alpha});
    }
  }
  const auto& texture = static_cast<const Texture&>(Assets::Add(std::move(picture)));
  const Sprite& sprite = Assets::Make<Sprite>("test_overlay", &texture, Rect{0, 0, kSide, kSide});
  GameObject& canvas = MakeCanvas();
  GameObject& cover = MakeWidget(canvas, "Cover", {0.5f, 0.5f}, {0, 0}, {640, 360});
  cover.AddComponent<Image>().sprite = &sprite;
  Frames(2);
  Grab();
  // The middles of the four quadrants, well away from their borders: (160, 90), (480, 90), (160,
  // 270) and (480, 270) in a 640x360 frame.
  const Pixel opaque = At(width_ / 4, height_ / 4);
  const Pixel half = At(width_ * 3 / 4, height_ / 4);
  const Pixel clear = At(width_ / 4, height_ * 3 / 4);
  const Pixel mixed = At(width_ * 3 / 4, height_ * 3 / 4);
  EXPECT_EQ(opaque.r + opaque.g + opaque.b, 0);
  EXPECT_GT(clear.b, clear.r + 60) << "the sky through the clear part";
  EXPECT_GT(half.r, clear.r + 40) << "white over the sky, not over nothing";
  // Half-clear white keeps about half of the sky's lead of blue over red. Over plain black it
  // would come out grey, with no lead at all.
  EXPECT_GT(half.b, half.r + 20);
  // If the checker were taken for opaque and the view skipped beneath it, black texels alone would
  // leave no blue here.
  EXPECT_GT(mixed.b, 40) << "the sky between the checker's opaque texels";
  EXPECT_TRUE(texture.pixels.empty()) << "on the GPU after the first frame, the second drawn without them";
}

// The ads take input wherever they are, so they are drawn over the view and
// the widgets: the interstitial's close square where a tap closes it.
class AdsDrawingTest : public WindowTest {
 protected:
  // The SDK's state is static, so it is cleared before being configured. Zero latencies leave a
  // load waiting on the worker thread alone, not on a simulated delay.
  void SetUp() override {
    WindowTest::SetUp();
    AdsSdk::Reset();
    AdsConfig config;
    config.latencyMs = 0;
    config.initLatencyMs = 0;
    AdsSdk::Configure(config);
  }
  // The SDK is cleared while the window and the world are still there.
  void TearDown() override {
    AdsSdk::Reset();
    WindowTest::TearDown();
  }
  // Loads fill on the SDK's worker thread.
  static bool WaitFor(const std::function<bool()>& ready) {
    // Polls about once a millisecond, 5000 times, so a load that does not arrive fails the test
    // after some five seconds instead of hanging it. The condition is asked once more at the end,
    // to catch a result from the last sleep.
    for (int i = 0; i < 5000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ready();
  }
  // A red cube filling the centre and a white widget over it.
  void BusyScreen() {
    MakeCamera("SolidColor");
    world_->CreateGameObject("Sun").AddComponent<Light>();
    GameObject& cube = world_->CreateGameObject("Cube");
    cube.transform().SetPosition({0, 0, 2});
    auto& renderer = cube.AddComponent<MeshRenderer>();
    renderer.mesh = &Cube();
    renderer.materials = {&Plain("test_ads_red", Color::Red())};
    GameObject& canvas = MakeCanvas();
    // Centred and 200 by 100, so the pixel in the middle of the screen belongs to this card rather
    // than to the cube.
    MakeWidget(canvas, "Card", {0.5f, 0.5f}, {0, 0}, {200, 100}).AddComponent<Image>().color = Color::White();
  }
};

TEST_F(AdsDrawingTest, TheInterstitialCoversTheScreenWithItsCloseSquareWhereATapCloses) {
  BusyScreen();
  Frames(2);
  Grab();
  const Pixel before = At(width_ / 2, height_ / 2);
  const Pixel beforeLeft = At(4, static_cast<int>(static_cast<float>(height_) * 0.45f) + 4);
  InterstitialAd ad("test-interstitial");
  ad.LoadAd(AdRequest::Builder().Build());
  ASSERT_TRUE(WaitFor([&] { return ad.IsLoaded(); }));
  ad.Show();
  ASSERT_TRUE(AdsSdk::OverlayShown());
  Frames(2);
  Grab();
  const Pixel panel = At(width_ / 2, height_ / 2);
  EXPECT_GT(std::abs(panel.r - before.r) + std::abs(panel.g - before.g) + std::abs(panel.b - before.b), 60)
      << "the centre shows the panel, not the widget under it";
  const Rect leftEdge{0, static_cast<float>(height_) * 0.45f, 8, 8};
  EXPECT_EQ(Marked(leftEdge, At(4, static_cast<int>(leftEdge.y) + 4)), 0) << "one picture at the left edge";
  EXPECT_GT(Marked(leftEdge, beforeLeft), 60) << "the panel reaches the left edge";
  const AdsSdk::CloseControl close = AdsSdk::CloseControlOn(width_, height_);
  const Rect square{close.x, close.y, close.size, close.size};
  const Pixel backdrop = At(static_cast<int>(close.x - 8), static_cast<int>(close.y + close.size / 2));
  EXPECT_GT(Marked(square, backdrop), static_cast<int>(close.size * close.size * 0.9f))
      << "the close square stands out from the picture behind it";
  // Just outside the square on each side is the picture again (as a little
  // further out), so the square is drawn no bigger than where a tap lands.
  struct Beside {
    Rect at;
    int dx = 0, dy = 0;  // towards the picture
  };
  for (const Beside& beside : {Beside{{close.x - 3, close.y + close.size / 2, 2, 2}, -6, 0},
                               Beside{{close.x + close.size / 2, close.y + close.size + 1, 2, 2}, 0, 6},
                               Beside{{close.x + close.size / 2, close.y - 3, 2, 2}, 0, -2}}) {
    const Pixel further = At(static_cast<int>(beside.at.x) + beside.dx, static_cast<int>(beside.at.y) + beside.dy);
    EXPECT_EQ(Marked(beside.at, further), 0) << beside.at.x << "," << beside.at.y;
  }
  ASSERT_TRUE(AdsSdk::OverlayTap(close.x + close.size / 2, close.y + close.size / 2, width_, height_));
  Frames(2);
  Grab();
  EXPECT_EQ(Marked({static_cast<float>(width_) / 2, static_cast<float>(height_) / 2, 1, 1}, before), 0)
      << "closed, the screen is back";
}

TEST_F(AdsDrawingTest, ABannerIsALabelledStripAtItsEdge) {
  struct Case {
    AdPosition position;
    bool top;
  };
  for (const Case& c : {Case{AdPosition::kBottom, false}, Case{AdPosition::kTop, true}}) {
    SCOPED_TRACE(c.top ? "top" : "bottom");
    // Made inside the loop because the end of each pass destroys all root objects, the camera
    // included.
    MakeCamera("SolidColor");
    BannerView banner("test-banner", AdSize::kBanner, c.position);
    banner.LoadAd(AdRequest::Builder().Build());
    banner.Show();
    ASSERT_TRUE(WaitFor([] { return !AdsSdk::VisibleBanners().empty(); }));
    Frames(2);
    Grab();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const float side = static_cast<float>(AdSize::kBanner.width), tall = static_cast<float>(AdSize::kBanner.height);
    const Rect strip{(w - side) / 2, c.top ? 0 : h - tall, side, tall};
    // The full width of the opposite edge, so a banner drawn there at any horizontal position
    // would be noticed.
    const Rect other{0, c.top ? h - tall : 0, w, tall};
    const Pixel black{};
    const int area = static_cast<int>(side * tall);
    // A tenth is left for dark pixels such as those of the label.
    EXPECT_GT(Marked(strip, black), area * 9 / 10) << "a light strip at its edge";
    const Rect inside{strip.x + 4, strip.y + 4, side - 8, tall - 8};
    // The strip's own colour, sampled 4 pixels in from its corner, is the background here, so what
    // gets counted is the label and not the strip.
    EXPECT_GT(Marked(inside, At(static_cast<int>(inside.x), static_cast<int>(inside.y))), 50) << "with a label on it";
    EXPECT_EQ(Marked({0, strip.y, strip.x - 1, tall}, black), 0) << "the standard width, centred";
    EXPECT_EQ(Marked(other, black), 0) << "nothing at the other edge";
    // Taken down before the next pass, where a leftover bottom banner would show up at the edge
    // that must stay empty.
    banner.Destroy();
    for (GameObject* root : world_->Roots()) world_->DestroyImmediate(*root);
  }
}

// A word the [window] section does not know keeps the default and is
// reported where it was written, never read as false.
TEST(WindowConfigTest, SwitchesReadTheirWordsAndReportTheRestWithTheirLine) {
  constexpr int kDisplay = WindowConfig::kDisplayRate;
  struct Case {
    const char* line;
    bool vsync;
    bool fullscreen;
    bool shadows;
    int maxFps;
    const char* logged;  // empty: nothing
  };
  const Case cases[] = {
      {"", true, false, true, kDisplay, ""},
      {"vsync = false", false, false, true, kDisplay, ""},
      {"fullscreen = yes", true, true, true, kDisplay, ""},
      {"shadows = off", true, false, false, kDisplay, ""},
      {"shadows = 0", true, false, false, kDisplay, ""},
      {"max-fps = 30", true, false, true, 30, ""},
      {"max-fps = 0", true, false, true, 0, ""},
      {"vsync = maybe", true, false, true, kDisplay, "settings.ini:2: vsync must be true or false, got 'maybe'"},
      {"shadows = nope", true, false, true, kDisplay, "settings.ini:2: shadows must be true or false, got 'nope'"},
      {"vsynch = false", true, false, true, kDisplay, "settings.ini:2: unknown window key 'vsynch'"},
      {"max-fps = -1", true, false, true, kDisplay, "settings.ini:2: max-fps must be a whole number from 0"},
      {"max-fps = 60fps", true, false, true, kDisplay, "settings.ini:2: max-fps must be a whole number from 0"},
      {"max-fps = 100000", true, false, true, kDisplay, "settings.ini:2: max-fps must be a whole number from 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    const WindowConfig config =
        WindowConfig::FromSettings(Settings::FromText(std::string("[window]\n") + c.line + "\n", "settings.ini"));
    EXPECT_EQ(config.vsync, c.vsync);
    EXPECT_EQ(config.fullscreen, c.fullscreen);
    EXPECT_EQ(config.shadows, c.shadows);
    EXPECT_EQ(config.maxFps, c.maxFps);
    if (*c.logged == '\0') {
      EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    } else {
      EXPECT_EQ(log.Count(c.logged), 1) << (log.Lines().empty() ? "nothing logged" : log.Lines().front());
    }
  }
}

TEST(MeshLodTest, CoarseLevelsKeepRimsInPlaceClosedMeshesClosedAndSayHowFarTheyStray) {
  // A bumpy open grid (a terrain chunk) and the content's closed sphere.
  Mesh grid("test_grid");
  constexpr int kQuads = 16;
  for (int z = 0; z <= kQuads; ++z) {
    for (int x = 0; x <= kQuads; ++x) {
      // 17 by 17 vertices at whole x and z. The waves give the inside some height to lose when it
      // is simplified.
      grid.positions.push_back({static_cast<float>(x), std::sin(x * 0.9f) * std::cos(z * 0.7f), static_cast<float>(z)});
      grid.normals.push_back(Vector3::Up());
    }
  }
  for (uint32_t z = 0; z < kQuads; ++z) {
    for (uint32_t x = 0; x < kQuads; ++x) {
      // Rows are 17 vertices apart: the first quad has a = 0 and becomes triangles 0, 17, 1 and 1,
      // 17, 18. The 256 quads make 1536 indices.
      const uint32_t a = z * (kQuads + 1) + x;
      grid.indices.insert(grid.indices.end(), {a, a + kQuads + 1, a + 1, a + 1, a + kQuads + 1, a + kQuads + 2});
    }
  }
  const std::vector<bool> rim = gl::OpenEdgeVertices(grid);
  int onRim = 0;
  for (size_t i = 0; i < grid.positions.size(); ++i) {
    const Vector3& p = grid.positions[i];
    // Exact comparison works since x and z are whole numbers. It holds for 4 * 17 - 4 = 64
    // vertices.
    const bool edge = p.x == 0 || p.z == 0 || p.x == kQuads || p.z == kQuads;
    EXPECT_EQ(rim[i], edge) << "vertex " << i;
    onRim += edge ? 1 : 0;
  }
  const gl::LodMesh coarse = gl::ClusterMesh(grid, 4, rim);
  EXPECT_LT(coarse.indices.size(), grid.indices.size() / 2);
  EXPECT_GT(coarse.error, 0.1f) << "the bumps flattened";
  int kept = 0;
  for (const Vector3& p : coarse.positions) {
    // Exact equality on purpose: a rim vertex moved even slightly would open a crack to the next
    // chunk. A repeated one would be counted twice and fail as well.
    for (size_t i = 0; i < grid.positions.size(); ++i) kept += rim[i] && p == grid.positions[i] ? 1 : 0;
  }
  EXPECT_EQ(kept, onRim) << "every rim vertex where it was, so neighbours meet";

  // This test has no fixture, so it may be the first in the process to need the content.
  if (Assets::Find<Mesh>("sphere") == nullptr) content::RegisterAll();
  const std::vector<bool> seams = gl::OpenEdgeVertices(*Assets::Find<Mesh>("sphere"));
  EXPECT_EQ(std::count(seams.begin(), seams.end(), true), 0) << "a closed mesh has no rim, seams or not";

  // Faceted closed meshes repeat each corner per face; every coarse level
  // must still be closed, or the sky shows through a crow's head or a rail.
  for (const char* name : {"crow_head", "fence", "rock"}) {
    const Mesh* faceted = Assets::Find<Mesh>(name);
    ASSERT_NE(faceted, nullptr) << name;
    // Since the corners are repeated, edges have to be matched by position; going by index, each
    // face would seem to have open edges.
    const std::vector<bool> rimless = gl::OpenEdgeVertices(*faceted);
    ASSERT_EQ(std::count(rimless.begin(), rimless.end(), true), 0) << name << " is closed to begin with";
    for (int cells : {16, 8, 4, 2}) {
      // No rim is passed, as the check above has shown there is none to hold in place.
      const gl::LodMesh lod = gl::ClusterMesh(*faceted, cells);
      // OpenEdgeVertices takes a Mesh, so the level is copied into one; positions and indices are
      // what this check fills in.
      Mesh coarse("test_coarse");
      coarse.positions = lod.positions;
      coarse.indices = lod.indices;
      const std::vector<bool> open = gl::OpenEdgeVertices(coarse);
      EXPECT_EQ(std::count(open.begin(), open.end(), true), 0) << name << " at " << cells << " cells";
    }
  }
}

TEST_F(WindowTest, LatinAndChineseLabelsDrawEveryGlyph) {
  struct Case {
    const char* text;
    const char* family;
  };
  const Case cases[] = {{"Level 1", "DejaVu Sans"},
                        {"关卡", "WenQuanYi Micro Hei"},
                        // A Latin font: the Chinese glyphs come from another installed font.
                        {"关卡", "DejaVu Sans"}};
  GameObject& canvas = MakeCanvas();
  std::vector<Text*> labels;
  // Measured from the canvas's top edge, downwards being negative: the labels start at -20, -110
  // and -200 and are 60 tall, so they neither overlap nor leave the 360-high canvas.
  float y = -20;
  for (const Case& c : cases) {
    GameObject& label = MakeWidget(canvas, c.text, {0.5f, 1}, {0, y}, {300, 60});
    auto& text = label.AddComponent<Text>();
    text.text = c.text;
    const std::string fontName = "test_font_" + std::to_string(labels.size());
    // Found again if the test is repeated in one process; the index in the name ties it to the
    // same family.
    text.font = Assets::Find<Font>(fontName) != nullptr ? Assets::Find<Font>(fontName) : &Assets::Make<Font>(fontName, c.family);
    text.fontSize = 32;
    text.alignment = "MiddleCenter";
    labels.push_back(&text);
    y -= 90;
  }
  Frames();
  Grab();
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(cases[i].text + std::string(" in ") + cases[i].family);
    // Asked separately because a box drawn in place of a missing glyph could mark enough pixels to
    // pass the check below.
    EXPECT_EQ(window_->MissingGlyphs(cases[i].text, cases[i].family), 0);
    EXPECT_GT(Marked(labels[i]->rectTransform()->ScreenRect(), {0, 0, 0}), 100);
  }
}

TEST_F(WindowTest, ButtonsHitTestWhereTheyAreDrawn) {
  GameObject& canvas = MakeCanvas();
  GameObject& widget = MakeWidget(canvas, "Green", {0.25f, 0.5f}, {}, {120, 60});
  widget.AddComponent<Image>().color = Color::Green();
  int widgetClicks = 0;
  widget.AddComponent<Button>().clickHooks.push_back([&] { ++widgetClicks; });

  const Rect guiRect{400, 150, 140, 70};
  GUIStyle blue;
  // The same blue in all three states, so the button is found by its colour wherever the mouse
  // happens to be.
  blue.normal.backgroundColor = blue.hover.backgroundColor = blue.active.backgroundColor = Color::Blue();
  int guiClicks = 0;
  world_->CreateGameObject("Panel").AddComponent<Panel>().draw = [&] {
    if (GUI::Button(guiRect, "", blue)) ++guiClicks;
  };
  Frames();
  Grab();
  struct Case {
    const char* what;
    Pixel colour;
    Rect expected;
    const int* clicks;
  };
  // The green widget covers x from 130 to 250 (a quarter of 640 less a quarter of 120) and the GUI
  // button 400 to 540, so neither hides the other or takes its click.
  const Case cases[] = {{"widget", {0, 255, 0}, widget.GetComponent<RectTransform>()->ScreenRect(), &widgetClicks},
                        {"gui", {0, 0, 255}, guiRect, &guiClicks}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect drawn = Find(c.colour);
    EXPECT_NEAR(drawn.x, c.expected.x, 1);
    EXPECT_NEAR(drawn.y, c.expected.y, 1);
    EXPECT_NEAR(drawn.width, c.expected.width, 1);
    EXPECT_NEAR(drawn.height, c.expected.height, 1);
    // A click at the middle of what is drawn lands on it.
    Input::QueueMouseButton(0, true, drawn.center());
    Frames();
    // Queued after a frame has run with the button down, so press and release are seen in
    // different frames.
    Input::QueueMouseButton(0, false, drawn.center());
    Frames(2);
    // Exactly one. For the second case this also shows that the first click did not reach the GUI
    // button.
    EXPECT_EQ(*c.clicks, 1);
  }
}

TEST_F(WindowTest, ABottomRightButtonStaysInTheCornerAfterAResize) {
  GameObject& canvas = MakeCanvas();
  MakeWidget(canvas, "Corner", {1, 0}, {-10, 10}, {100, 40}).AddComponent<Image>().color = {1, 0, 1, 1};
  // The second size has another aspect ratio, so the scale is asked of the canvas instead of being
  // worked out from the width.
  for (const auto& [w, h] : {std::pair{640, 360}, std::pair{900, 420}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    window_->Resize(w, h);
    Frames();
    Grab();
    ASSERT_EQ(width_, Screen::width());
    const Rect drawn = Find({255, 0, 255});
    const float scale = canvas.GetComponent<Canvas>()->Scale();
    // The margin grows with the canvas: at scale 1 in a 640x360 frame the right edge is at 630 and
    // the bottom at 350.
    EXPECT_NEAR(drawn.xMax(), static_cast<float>(width_) - 10 * scale, 1.5f);
    EXPECT_NEAR(drawn.yMax(), static_cast<float>(height_) - 10 * scale, 1.5f);
    EXPECT_NEAR(drawn.width, 100 * scale, 1.5f);
  }
}

// Each shader pair also compiles and links as GLSL ES 3.00, as on a phone.
using Clock = std::chrono::steady_clock;

class PauseRecorder : public Behaviour {
 public:
  static constexpr const char* kTypeName = "WindowManagerTestPauses";
  static void Declare(TypeDecl<PauseRecorder>& d) { d.Base<Behaviour>(); }
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
  void Update() override { ++updates; }
  std::vector<bool> heard;
  int updates = 0;
};

// The window against the X server and its window manager: full screen
// that always fits the window it draws into, and a minimised window that
// pauses the game and sleeps. Run on the bare display here, and under
// openbox by window.with_manager (minimising needs a manager).
class WindowManagerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!window_) return;
    sdl_ = SDL_GL_GetCurrentWindow();
    window_->Install(*world_, [this](bool paused) { world_->ApplicationPause(paused); });
    recorder_ = &world_->CreateGameObject("Recorder").AddComponent<PauseRecorder>();
    Frames(3);
  }

  // Frames until `done`, giving the X server and its manager some seconds.
  template <typename Done>
  bool FramesUntil(Done done) {
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (!done() && Clock::now() < until) {
      Frames();
      SDL_Delay(5);
    }
    return done();
  }
  void PressF11() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(sdl_);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  // The drawn frame's size and the window's as the X server has it.
  bool FrameFitsWindow(int* frameW, int* frameH, int* realW, int* realH) {
    (void)window_->ReadPixels(frameW, frameH);
    return x11::RealWindowSize(sdl_, realW, realH) && *frameW == *realW && *frameH == *realH;
  }

  SDL_Window* sdl_ = nullptr;
  PauseRecorder* recorder_ = nullptr;
};

// F11 on and off twice: after each toggle settles, the frame drawn is the
// window's real size; on and off again the window is back where it began.
// With no manager the window covers the display itself.
TEST_F(WindowManagerTest, FullScreenOnAndOffAlwaysDrawsTheWindowsRealSize) {
  int startW = 0, startH = 0;
  if (!x11::RealWindowSize(sdl_, &startW, &startH)) GTEST_SKIP() << "not an X11 display";
  const bool managed = x11::HasWindowManager(sdl_);
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  for (int toggle = 1; toggle <= 4; ++toggle) {
    SCOPED_TRACE("toggle " + std::to_string(toggle) + (managed ? " with a window manager" : " on a bare X server"));
    PressF11();
    const bool full = toggle % 2 == 1;
    int fw = 0, fh = 0, rw = 0, rh = 0;
    // Settled: the server's size is the one asked for, and stays.
    ASSERT_TRUE(FramesUntil([&] {
      return x11::RealWindowSize(sdl_, &rw, &rh) && (full ? rw == display.w && rh == display.h : rw == startW && rh == startH);
    })) << "the window is " << rw << "x" << rh;
    Frames(3);
    EXPECT_TRUE(FrameFitsWindow(&fw, &fh, &rw, &rh)) << "drew " << fw << "x" << fh << " into " << rw << "x" << rh;
  }
}

// Minimised, the game pauses once (hooks, then sleep without drawing) and
// its clock does not run on; restored, it resumes once and draws again.
TEST_F(WindowManagerTest, AMinimisedWindowPausesSleepsAndComesBackWhereItWas) {
  if (!x11::HasWindowManager(sdl_)) GTEST_SKIP() << "minimising needs a window manager";
  ASSERT_TRUE(recorder_->heard.empty());
  SDL_MinimizeWindow(sdl_);
  ASSERT_TRUE(FramesUntil([&] { return !recorder_->heard.empty(); })) << "the manager never hid the window";
  EXPECT_EQ(recorder_->heard, std::vector<bool>{true});

  // Hidden: a frame of the loop sleeps instead of drawing, and the sleep is
  // no frame time for the real clock.
  FrameClock real = FrameClock::Real();
  real.NextFrame();
  const int updates = recorder_->updates;
  const auto before = Clock::now();
  Frames(2);
  EXPECT_GT(Clock::now() - before, std::chrono::milliseconds(200)) << "a hidden window slept";
  EXPECT_LT(real.NextFrame(), 0.05) << "the time asleep counted as frame time";
  EXPECT_EQ(recorder_->updates, updates + 2);
  EXPECT_EQ(recorder_->heard, std::vector<bool>{true}) << "one pause for focus lost and hidden together";

  SDL_RestoreWindow(sdl_);
  ASSERT_TRUE(FramesUntil([&] { return recorder_->heard.size() >= 2; })) << "the manager never showed the window";
  EXPECT_EQ(recorder_->heard, (std::vector<bool>{true, false}));
  Frames(2);
  int w = 0, h = 0;
  EXPECT_FALSE(window_->ReadPixels(&w, &h).empty());
  EXPECT_GT(window_->LastFrame().frameMs, 0);
}

// Where the swap does not wait (this virtual display has no vsync), frames
// are held to the display's rate once that is measured, or to max-fps at
// once; max-fps 0 and fixed-step runs are never held. Only lower bounds on
// time: a slow machine makes frames later, never sooner.
TEST(WindowPacingTest, FramesAreHeldToTheirRateOnlyWherePacingApplies) {
  SetLogToStderr(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    const char* name;
    int maxFps;
    bool fixedStep;
    double rate;  // 0: unpaced
  };
  const Case cases[] = {
      {"the display's rate, 60 Hz unknown", WindowConfig::kDisplayRate, false, 60},
      {"max-fps 30", 30, false, 30},
      {"max-fps 0", 0, false, 0},
      {"a fixed-step run", WindowConfig::kDisplayRate, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowConfig config;
    config.width = 64;  // frames far cheaper than a refresh
    config.height = 64;
    config.vsync = false;
    config.maxFps = c.maxFps;
    std::string why;
    auto window = WindowBackend::Open(config, &why);
    if (!window) GTEST_SKIP() << why;
    World world;
    window->Install(world, nullptr);
    ServiceClock::UseGameClock(c.fixedStep);
    LogCapture log;
    const auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) {
        world.RunFrame(1.0 / 60.0);
        window->Present();
      }
    };
    frames(30);  // long enough to measure the swap
    const auto start = std::chrono::steady_clock::now();
    frames(31);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ServiceClock::UseGameClock(false);
    if (c.rate > 0) {
      EXPECT_GE(seconds, 30 / c.rate * 0.95) << "30 frame intervals at " << c.rate << " Hz";
    }
    // The measured decision is said once, and only where it was measured.
    const bool measured = c.rate > 0 && c.maxFps == WindowConfig::kDisplayRate;
    EXPECT_EQ(log.Count("window: the swap does not wait for the display"), measured ? 1 : 0);
  }
  SetLogToStderr(true);
}

// Each shader pair also compiles and links as GLSL ES 3.00, as on a phone.
TEST(ShaderTest, EveryShaderBuildsAsGlslEs300) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  // SDL applies these attributes when it creates the window and the context, so they have to be
  // set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) GTEST_SKIP() << "no GLES 3 context: " << SDL_GetError();
  for (const char* pair : {"mesh", "shadow", "sky", "ui"}) {
    std::string error;
    const GLuint program = gl::BuildProgram(std::string(pair) + ".vert", std::string(pair) + ".frag", true, &error);
    // Expect, not assert, so one failing pair does not hide the results of the others. Deleting
    // program 0 after a failure is ignored by GL.
    EXPECT_NE(program, 0u) << error;
    glDeleteProgram(program);
  }
  // The context goes before the window it was created for.
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(KeyNamesTest, SdlKeysTakeTheEngineNames) {
  // Two SDL keys share "escape": the Escape key and the back key, so a phone's back button acts
  // like it.
  const std::pair<int, const char*> cases[] = {{SDLK_a, "a"},           {SDLK_7, "7"},       {SDLK_ESCAPE, "escape"},
                                               {SDLK_AC_BACK, "escape"}, {SDLK_LSHIFT, "lshift"}, {SDLK_F11, "f11"},
                                               {SDLK_RETURN, "return"}, {SDLK_UP, "up"},    {SDLK_CAPSLOCK, ""}};
  for (const auto& [key, name] : cases) EXPECT_EQ(KeyNameForSdl(key), name) << SDL_GetKeyName(key);
}

}  // namespace
}  // namespace rookshot
