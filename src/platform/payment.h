// The payment provider the game sells coin packs through. This build carries
// a local stand-in with the shape of a phone's in-app payment service: it
// sends nothing over the network and charges nothing.
//
//   PaymentProvider::Purchase({"rookshot.coins.0", "Pouch of coins", "0.99 $"}, onResult);
//   ... the PaymentConfirm sheet asks the player; Confirm or Cancel ...
//   onResult(kPaid, order) arrives on the provider's worker thread
//   ... the game grants the coins and saves; once they are durably stored
//   (Prefs::Save() and Prefs::IsDurable()), PaymentProvider::Acknowledge(order.orderId)
//
// Orders. A confirmed purchase is written to the provider's ledger at once,
// before any result is sent, and stays there as "paid" until the game
// acknowledges it. RestorePurchases hands every such order over again, so a
// game killed between the confirmation and its own save loses nothing; the
// game tells a repeated order by its id.
//
// Threads: every handler runs on the provider's worker thread, never on the
// main thread; hand work back with MainLoop::Post. The other calls are safe
// from any thread, except Reset, which must not be called from a handler.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class Settings;

struct PaymentConfig {
  int latencyMs = 50;    // from a confirmation to its result, on ServiceClock's clock
  bool failAll = false;  // every confirmed purchase fails and is not charged

  // Defaults overlaid with section [payment]: latency-ms, fail (true/false).
  // A bad value or an unknown key is logged and leaves the default.
  static PaymentConfig FromSettings(const Settings& settings);
  // The value of --payment: `ok`, `fail`, `slow` (3000 ms) or a comma list
  // of the settings keys ("latency-ms=0,fail=true"). On a bad value nothing
  // changes, `error` says why and the result is false.
  bool ApplyFlag(std::string_view value, std::string* error);
};

struct PaymentProduct {
  std::string productId;
  std::string title;  // shown on the confirmation sheet
  std::string price;  // as shown, currency included
};

enum class PaymentStatus { kPaid, kCancelled, kFailed };

struct PaymentResult {
  PaymentStatus status = PaymentStatus::kFailed;
  std::string orderId;  // set when paid
  std::string productId;
  std::string error;  // set when failed
};

class PaymentProvider {
 public:
  using Handler = std::function<void(const PaymentResult&)>;

  PaymentProvider() = delete;

  // The host's (main, tests): the configuration and the ledger.
  static void Configure(const PaymentConfig& config);
  static PaymentConfig Config();
  // Keeps the ledger in this file (owner-only, made when missing). Empty:
  // in memory only. Orders already in the file stay paid until acknowledged.
  // A link in the file's place is never followed, for reading or writing.
  static void OpenLedger(const std::string& path);

  // Opens the confirmation sheet for `product`. False (and nothing happens)
  // while another purchase is being confirmed or processed.
  static bool Purchase(const PaymentProduct& product, Handler onResult);
  // The product the sheet asks about, while it is open.
  static std::optional<PaymentProduct> SheetProduct();
  // The sheet's answers. Each acts once per purchase: false when no sheet is
  // open (a second press, say).
  static bool Confirm();
  static bool Cancel();

  // Every paid order not yet acknowledged goes to `onResult` again.
  static void RestorePurchases(Handler onResult);
  // The game has granted the order: it is never handed over again.
  static void Acknowledge(const std::string& orderId);
  // Paid orders not yet acknowledged.
  static int PendingOrders();

  // "idle", "confirming" (the sheet is open) or "processing".
  static std::string State();
  // True on the provider's worker thread, where handlers run.
  static bool OnWorkerThread();
  // The host's, for tests and shutdown: waits for a running handler, drops pending
  // results and closes the ledger (its file keeps what was written).
  static void Reset();
};

// The stand-in's confirmation sheet, as a scene component: `panel` shows
// while the provider asks, with the product's title and price. Its buttons
// call confirmClicked and cancelClicked.
class PaymentConfirm final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PaymentConfirm";
  static void Declare(TypeDecl<PaymentConfirm>& d);

  Ref<GameObject> panel;
  Ref<Text> titleText;
  Ref<Text> priceText;

  void confirmClicked();
  void cancelClicked();

  void Update() override;

 private:
  void Close();
};


}  // namespace rookshot
