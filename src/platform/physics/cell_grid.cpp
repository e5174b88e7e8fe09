/*
 * Keeps boxes in doubly linked lists, one per occupied grid cell plus one for large boxes, all
 * threaded by index through a single entry array. Link picks the list from the box and Unlink
 * takes the entry out again; Add, Move and Remove are built on these two. Cells live in a hash
 * table that only grows, and entries hold slot numbers into it, so Grow rewrites those numbers.
 */
#include "platform/physics/cell_grid.h"

namespace rookshot::detail {

namespace {
constexpr size_t kFirstCells = 1024;  // a power of two
// A box this share of a cell or more is large: the share left over absorbs
// rounding in which cell a corner falls in.
constexpr float kSmallShare = 0.9f;
}  // namespace

CellGrid::CellGrid(float cell) : cell_(cell), inv_(1 / cell), cells_(kFirstCells) {}

bool CellGrid::CellOf(const float p[3], int32_t out[3]) const {
  for (int a = 0; a < 3; ++a) {
    // Floor rather than truncation keeps cells the same size across zero: with cells of 8, -3
    // falls in cell -1 and 3 in cell 0.
    const float c = std::floor(p[a] * inv_);
    // Also false for NaN.
    if (!(c >= -static_cast<float>(kCellRange) && c < static_cast<float>(kCellRange))) return false;
    out[a] = static_cast<int32_t>(c);
  }
  return true;
}

bool CellGrid::IsSmall(const GridBox& box) const {
  int32_t unused[3];
  for (int a = 0; a < 3; ++a) {
    if (!(box.hi[a] - box.lo[a] < cell_ * kSmallShare)) return false;
  }
  return CellOf(box.lo, unused) && CellOf(box.hi, unused);
}

uint64_t CellGrid::KeyOf(int32_t x, int32_t y, int32_t z) {
  auto part = [](int32_t v) { return static_cast<uint64_t>(v + kCellRange) & ((uint64_t{1} << 21) - 1); };
  // Three 21-bit parts use 63 bits, so no key equals kEmpty, which has the top bit set.
  return part(x) | part(y) << 21 | part(z) << 42;
}

int CellGrid::FindCell(uint64_t key) const {
  const size_t mask = cells_.size() - 1;
  // The probe ends because CellFor keeps at least half the slots empty.
  for (size_t i = Home(key, mask);; i = (i + 1) & mask) {
    if (cells_[i].key == key) return static_cast<int>(i);
    if (cells_[i].key == kEmpty) return kNone;
  }
}

int CellGrid::CellFor(uint64_t key) {
  if (const int found = FindCell(key); found != kNone) return found;
  // Cells are never given back, so a slot stays where it is until the table
  // grows; at most half full keeps probes short.
  if ((usedCells_ + 1) * 2 > cells_.size()) Grow();
  // Read after Grow, which doubles the table: filling a 513th cell takes 1024 slots to 2048.
  const size_t mask = cells_.size() - 1;
  size_t i = Home(key, mask);
  while (cells_[i].key != kEmpty) i = (i + 1) & mask;
  cells_[i].key = key;
  ++usedCells_;
  return static_cast<int>(i);
}

void CellGrid::Grow() {
  std::vector<Cell> old(cells_.size() * 2);
  old.swap(cells_);
  const size_t mask = cells_.size() - 1;
  std::vector<int> moved(old.size(), kNone);
  for (size_t j = 0; j < old.size(); ++j) {
    if (old[j].key == kEmpty) continue;
    size_t i = Home(old[j].key, mask);
    while (cells_[i].key != kEmpty) i = (i + 1) & mask;
    // The head index comes along, so each cell's list survives without relinking.
    cells_[i] = old[j];
    moved[j] = static_cast<int>(i);
  }
  for (Entry& e : entries_) {
    if (e.slot >= 0) e.slot = moved[static_cast<size_t>(e.slot)];
  }
}

void CellGrid::Link(int handle) {
  Entry& e = entries_[static_cast<size_t>(handle)];
  int32_t c[3];
  if (IsSmall(e.box) && CellOf(e.box.lo, c)) {
    e.slot = CellFor(KeyOf(c));
    Widen(e.box);
  } else {
    e.slot = kLargeCell;
  }
  // Bound only now, since CellFor may have grown cells_ and moved every head.
  int& head = HeadOf(e.slot);
  e.prev = kNone;
  e.next = head;
  if (head != kNone) entries_[static_cast<size_t>(head)].prev = handle;
  head = handle;
}

void CellGrid::Unlink(int handle) {
  Entry& e = entries_[static_cast<size_t>(handle)];
  if (e.prev != kNone) {
    entries_[static_cast<size_t>(e.prev)].next = e.next;
  } else {
    HeadOf(e.slot) = e.next;
  }
  if (e.next != kNone) entries_[static_cast<size_t>(e.next)].prev = e.prev;
  e.prev = e.next = kNone;
}

int CellGrid::Add(const GridBox& box, void* user) {
  int handle = free_;
  if (handle != kNone) {
    free_ = entries_[static_cast<size_t>(handle)].next;
  } else {
    handle = static_cast<int>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[static_cast<size_t>(handle)];
  e.box = box;
  e.user = user;
  Link(handle);
  ++live_;
  return handle;
}

void CellGrid::Widen(const GridBox& box) {
  if (!anySmall_) {
    bounds_ = box;
    anySmall_ = true;
  }
  for (int a = 0; a < 3; ++a) {
    bounds_.lo[a] = std::min(bounds_.lo[a], box.lo[a]);
    bounds_.hi[a] = std::max(bounds_.hi[a], box.hi[a]);
  }
}

void CellGrid::Move(int handle, const GridBox& box) {
  Entry& e = entries_[static_cast<size_t>(handle)];
  int32_t now[3];
  // A large box has a negative slot, so that is tested before it indexes cells_.
  const bool stays = e.slot >= 0 && IsSmall(box) && CellOf(box.lo, now) &&
                     cells_[static_cast<size_t>(e.slot)].key == KeyOf(now);
  if (stays) {
    e.box = box;
    // AlongSegment clips to these bounds, so they must follow a box even inside its cell.
    Widen(box);
    return;
  }
  Unlink(handle);
  e.box = box;
  Link(handle);
}

void CellGrid::Remove(int handle) {
  Entry& e = entries_[static_cast<size_t>(handle)];
  // Goes first: it needs the slot to find the list head, and it clears next, which then links the
  // free list.
  Unlink(handle);
  e.slot = kNone;
  e.user = nullptr;
  e.next = free_;
  free_ = handle;
  --live_;
}

bool CellGrid::Bounds(GridBox& out) const {
  if (!anySmall_) return false;
  out = bounds_;
  return true;
}

}  // namespace rookshot::detail
