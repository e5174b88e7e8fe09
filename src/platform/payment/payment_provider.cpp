// The payment stand-in: a confirmation sheet, a ledger of paid orders kept
// in an append-only file, and one worker thread that delivers every result.
//
// Locks: one provider mutex guards all state; handlers run without it. A
// confirmation writes its ledger line under the mutex, so no other call can
// see the order before it is on disk.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <mutex>
#include <random>
#include <sstream>
#include <vector>

#include "platform/core/timed_worker.h"
#include "platform/host/file_io.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/payment.h"

namespace rookshot {
namespace {

enum class Phase { kIdle, kConfirming, kProcessing };

// A paid order as kept in memory; it mirrors a "paid" line in the ledger that has no "ack" line
// yet.
struct Order {
  std::string orderId;
  std::string productId;
};

struct Provider {
  Provider() { MainLoop::OnMainThread(); }
  // Stops the worker while the mutex and the other members still exist, since a delivery uses
  // them.
  ~Provider() { worker.Stop(); }

  std::mutex mutex;
  PaymentConfig config;
  Phase phase = Phase::kIdle;
  PaymentProduct sheet;
  PaymentProvider::Handler handler;
  std::string ledgerPath;
  // Prefix of every order id. It is stored in the ledger, so ids keep the same prefix across runs.
  std::string nonce;
  // Counts all orders made under this ledger, acknowledged ones included, so a number is not used
  // twice.
  int ordersMade = 0;
  std::vector<Order> pending;  // paid, not acknowledged, oldest first
  TimedWorker worker{"payment handler"};
};

Provider& Get() {
  static Provider provider;
  return provider;
}

// Hundreds of thousands of orders; a device or a runaway file is refused.
constexpr size_t kMaxLedgerBytes = size_t{64} << 20;

// Ids and product names go into the ledger's lines: no spaces, no line breaks.
bool Token(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text) {
    // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
    // The hyphen must be allowed, because order ids join the nonce and the number with one.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

std::string NewNonce() {
  std::random_device device;
  std::ostringstream out;
  out << std::hex << device() << device();
  return out.str();
}

// One durable line; false (logged) when the file cannot take it.
bool AppendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return true;
  std::string why;
  const int fd = OpenOwnerOnly(path, O_APPEND, &why);
  bool ok = fd >= 0;
  if (ok) {
    const std::string text = line + "\n";
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
  }
  if (!ok) MainLoop::Post([path, why] { Log("payment ledger: ", why.empty() ? "cannot write " + path : why); });
  return ok;
}

// Runs on the worker as the last step of a purchase. The phase returns to idle before the handler
// is called, and the lock is released by then, so the handler can call Acknowledge or start
// another Purchase. The handler passed in is the job's own copy, which is why clearing the stored
// one does no harm.
void Deliver(const PaymentProvider::Handler& handler, const PaymentResult& result) {
  {
    Provider& p = Get();
    std::lock_guard lock(p.mutex);
    p.phase = Phase::kIdle;
    p.handler = nullptr;
  }
  if (handler) handler(result);
}

}  // namespace

void PaymentProvider::Configure(const PaymentConfig& config) {
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  p.config = config;
}

PaymentConfig PaymentProvider::Config() {
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  return p.config;
}

void PaymentProvider::OpenLedger(const std::string& path) {
  std::string nonce;
  int made = 0;
  std::vector<Order> pending;
  if (!path.empty()) {
    const FileText file = ReadFileText(path, kMaxLedgerBytes, Links::kRefuse);
    if (!file.ok() && file.fault != FileFault::kMissing) Log("payment ledger: ", file.error);
    const std::string& all = file.text;
    size_t at = 0;
    // A line cut short by a kill has no line break: it never happened.
    for (size_t end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
      std::istringstream line(all.substr(at, end - at));
      std::string word, id, product;
      line >> word >> id >> product;
      if (word == "nonce" && Token(id)) {
        nonce = id;
      } else if (word == "paid" && Token(id) && Token(product)) {
        ++made;
        pending.push_back({id, product});
      } else if (word == "ack") {
        std::erase_if(pending, [&id](const Order& o) { return o.orderId == id; });
      }
    }
    if (nonce.empty()) {
      nonce = NewNonce();
      // A refused ledger is said once, above.
      if (file.ok() || file.fault == FileFault::kMissing) AppendLine(path, "nonce " + nonce);
    }
  } else {
    nonce = NewNonce();
  }
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  p.ledgerPath = path;
  p.nonce = nonce;
  p.ordersMade = made;
  p.pending = std::move(pending);
}

bool PaymentProvider::Purchase(const PaymentProduct& product, Handler onResult) {
  // The product id becomes a field of a space-separated ledger line, so it is checked before any
  // state changes.
  if (!Token(product.productId)) {
    Log("payment: refused the product id \"", product.productId, "\"");
    return false;
  }
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  if (p.phase != Phase::kIdle) return false;
  // Covers a purchase made with no ledger opened, or after Reset has cleared the nonce.
  if (p.nonce.empty()) p.nonce = NewNonce();
  p.phase = Phase::kConfirming;
  p.sheet = product;
  p.handler = std::move(onResult);
  return true;
}

std::optional<PaymentProduct> PaymentProvider::SheetProduct() {
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  if (p.phase != Phase::kConfirming) return std::nullopt;
  return p.sheet;
}

bool PaymentProvider::Confirm() {
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  if (p.phase != Phase::kConfirming) return false;
  // Leaving the confirming phase under the lock is what makes a second Confirm or Cancel return
  // false.
  p.phase = Phase::kProcessing;
  PaymentResult result;
  result.productId = p.sheet.productId;
  if (p.config.failAll) {
    result.status = PaymentStatus::kFailed;
    result.error = "the payment was declined (payments are set to fail); nothing was charged";
  } else {
    result.status = PaymentStatus::kPaid;
    // With nonce "ab12" and three orders made so far, the id is "ab12-4". A declined purchase
    // skips this branch and uses up no number.
    result.orderId = p.nonce + "-" + std::to_string(++p.ordersMade);
    // On disk before the order exists: a kill from here on loses nothing.
    AppendLine(p.ledgerPath, "paid " + result.orderId + " " + result.productId);
    p.pending.push_back({result.orderId, result.productId});
  }
  // Even with a latency of 0 the result cannot overtake this call, because Deliver needs the mutex
  // held here.
  p.worker.Schedule(p.config.latencyMs, [handler = p.handler, result] { Deliver(handler, result); });
  return true;
}

bool PaymentProvider::Cancel() {
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  if (p.phase != Phase::kConfirming) return false;
  // A cancelled purchase also passes through processing, so no new one can start until its handler
  // is due. It ignores the configured latency and leaves the ledger alone.
  p.phase = Phase::kProcessing;
  PaymentResult result;
  result.status = PaymentStatus::kCancelled;
  result.productId = p.sheet.productId;
  p.worker.Schedule(0, [handler = p.handler, result] { Deliver(handler, result); });
  return true;
}

void PaymentProvider::RestorePurchases(Handler onResult) {
  if (!onResult) return;
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  // Orders stay pending after being handed over; only Acknowledge removes them. One whose first
  // result is still waiting on the worker is included too, so a handler may see the same id twice.
  for (const Order& order : p.pending) {
    PaymentResult result;
    result.status = PaymentStatus::kPaid;
    result.orderId = order.orderId;
    result.productId = order.productId;
    // Calls the handler directly instead of through Deliver, which would reset the phase and drop
    // the handler of a purchase in progress.
    p.worker.Schedule(0, [onResult, result] { onResult(result); });
  }
}

void PaymentProvider::Acknowledge(const std::string& orderId) {
  Provider& p = Get();
  std::string path;
  {
    std::lock_guard lock(p.mutex);
    // An unknown or already acknowledged id ends here, so the file gets no second "ack" line. The
    // path is copied out so that the slow disk write happens without the mutex.
    if (std::erase_if(p.pending, [&orderId](const Order& o) { return o.orderId == orderId; }) == 0) return;
    path = p.ledgerPath;
  }
  // Lost on a kill, the order is handed over once more: the game knows it.
  AppendLine(path, "ack " + orderId);
}

int PaymentProvider::PendingOrders() {
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  return static_cast<int>(p.pending.size());
}

std::string PaymentProvider::State() {
  Provider& p = Get();
  std::lock_guard lock(p.mutex);
  switch (p.phase) {
    case Phase::kConfirming:
      return "confirming";
    case Phase::kProcessing:
      return "processing";
    case Phase::kIdle:
      break;
  }
  return "idle";
}

bool PaymentProvider::OnWorkerThread() { return Get().worker.OnWorkerThread(); }

void PaymentProvider::Reset() {
  Provider& p = Get();
  // Must come before the lock: Stop waits for a running delivery, which may itself be waiting for
  // the mutex.
  p.worker.Stop();
  // Declared outside the locked block so that the handler, and whatever it captured, is destroyed
  // after the mutex is released.
  Handler dropped;
  {
    std::lock_guard lock(p.mutex);
    p.config = PaymentConfig();
    p.phase = Phase::kIdle;
    p.sheet = {};
    dropped = std::move(p.handler);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    p.handler = nullptr;
    p.ledgerPath.clear();
    p.nonce.clear();
    p.ordersMade = 0;
    p.pending.clear();
  }
}

}  // namespace rookshot
