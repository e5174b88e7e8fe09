#include "app/drive_modules.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/ads.h"
#include "platform/application.h"
#include "platform/host/automation.h"
#include "platform/input.h"
#include "platform/payment.h"
#include "platform/screen.h"

namespace rookshot {
namespace {

std::string Bool(bool value) { return value ? "true" : "false"; }

// A press held for one frame and released the next, the way a finger taps.
DriveResult TapPoint(Driver& driver, const DriveCommand& command) {
  const double x = command.numbers[0];
  const double y = command.numbers[1];
  if (x < 0 || y < 0 || x >= Screen::width() || y >= Screen::height()) {
    throw DriveError("tap " + RenderDriveFloat(x, false) + " " + RenderDriveFloat(y, false) + ": outside the " +
                     std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " screen");
  }
  const Vector2 at{static_cast<float>(x), static_cast<float>(y)};
  Input::QueueMouseButton(0, true, at);
  driver.RunFrames(1);
  Input::QueueMouseButton(0, false, at);
  driver.RunFrames(1);
  return DriveResult::Done();
}

// The mouse pressed at the start, moved over N frames (one step a frame) to
// the end, and let go there on the frame after the last move, through the
// same queue a window fills.
DriveResult DragPoints(Driver& driver, const DriveCommand& command) {
  const Vector2 from{static_cast<float>(command.numbers[0]), static_cast<float>(command.numbers[1])};
  const Vector2 to{static_cast<float>(command.numbers[2]), static_cast<float>(command.numbers[3])};
  const auto frames = static_cast<int64_t>(command.numbers[4]);
  for (const Vector2& p : {from, to}) {
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Screen::width()) ||
        p.y >= static_cast<float>(Screen::height())) {
      throw DriveError("drag: " + RenderDriveFloat(p.x, false) + " " + RenderDriveFloat(p.y, false) +
                       " is outside the " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
                       " screen");
    }
  }
  Input::QueueMouseButton(0, true, from);
  driver.RunFrames(1);
  for (int64_t i = 1; i <= frames; ++i) {
    const float share = static_cast<float>(i) / static_cast<float>(frames);
    Input::QueueMouseMove(from + (to - from) * share);
    driver.RunFrames(1);
  }
  Input::QueueMouseButton(0, false, to);
  driver.RunFrames(1);
  return DriveResult::Done();
}

DriveResult Key(Driver& driver, const DriveCommand& command) {
  const std::string& name = command.words.front();
  // Input matches names exactly: "Escape" would be a key nobody reads.
  for (char c : name) {
    if (std::isupper(static_cast<unsigned char>(c)) != 0) {
      throw DriveError("key " + name + ": key names are lower case");
    }
  }
  Input::QueueKey(name, true);
  driver.RunFrames(1);
  Input::QueueKey(name, false);
  driver.RunFrames(1);
  return DriveResult::Done();
}

}  // namespace

void RegisterDriveModules(DriveTable& table) {
  // Input. `tap REF` belongs to the UI: a handler set for `tap` before this
  // one gets the REF lines.
  DriveHandler tapWidget;
  if (const DriveCommandDef* tap = table.FindCommand("tap")) tapWidget = tap->run;
  table.SetHandler("tap", [tapWidget](Driver& driver, const DriveCommand& command) {
    if (!command.ref) return TapPoint(driver, command);
    if (!tapWidget) throw DriveError("tap REF: not available in this build");
    return tapWidget(driver, command);
  });
  table.SetHandler("key", Key);
  table.SetHandler("drag", DragPoints);

  // Platform services.
  table.SetEvaluator("busy", [](Driver&, const DriveExpr&) { return Bool(BusyIndicator::IsShown()); });
  table.SetEvaluator("quitting", [](Driver&, const DriveExpr&) { return Bool(Application::quitting()); });
  // The message on show, or "none"; what the game last put on the clipboard.
  table.AddFunction("toast", {DriveArgKind::kNone, [](Driver&, const DriveExpr&) {
                                const std::string text = Toast::Text();
                                return text.empty() ? std::string("none") : text;
                              }});
  table.AddFunction("clipboard",
                    {DriveArgKind::kNone, [](Driver&, const DriveExpr&) { return Application::ClipboardText(); }});

  // The ads stand-in.
  table.SetHandler("close-ad", [](Driver&, const DriveCommand&) {
    if (!AdsSdk::CloseShownInterstitial()) throw DriveError("close-ad: no interstitial is on show");
    return DriveResult::Done();
  });
  table.SetEvaluator("banner", [](Driver&, const DriveExpr&) { return AdsSdk::BannerState(); });
  table.SetEvaluator("interstitial", [](Driver&, const DriveExpr&) { return AdsSdk::InterstitialState(); });
  table.SetEvaluator("interstitials",
                     [](Driver&, const DriveExpr&) { return std::to_string(AdsSdk::InterstitialsShown()); });

  // The payment stand-in: idle, confirming or processing; paid orders the
  // game has not acknowledged.
  table.AddFunction("payment", {DriveArgKind::kNone, [](Driver&, const DriveExpr&) { return PaymentProvider::State(); }});
  table.AddFunction("pendingorders", {DriveArgKind::kNone, [](Driver&, const DriveExpr&) {
                                          return std::to_string(PaymentProvider::PendingOrders());
                                        }});
  // Ends the process at once, the way the system kills an app: no save, no
  // teardown. What the game saved itself is all that survives. The line it
  // prints first tells this kill from one that came from outside.
  table.AddCommand("kill-game", {"kill-game", [](DriveReader& reader, DriveCommand&, const DriveTable&) { reader.End(); },
                                 [](Driver&, const DriveCommand&) -> DriveResult {
                                   std::fputs("killed\n", stdout);
                                   std::fflush(nullptr);
                                   std::raise(SIGKILL);
                                   return DriveResult::Done();
                                 },
                                 true});
}

}  // namespace rookshot
