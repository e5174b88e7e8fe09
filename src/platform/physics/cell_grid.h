// Boxes filed by the grid cell their low corner lies in, for finding the
// boxes a box or a segment may meet. A box smaller than a cell is in one
// cell and can reach only into the next one up on each axis, so a query
// looks at its own cells and one more below; larger boxes (ground, walls)
// sit in a list every query reads. Moving a box costs a cell change at most,
// whatever else is near, which suits thousands of small movers.
//
// Queries visit each box once and in an order fixed by the history of adds,
// moves and removals, never by addresses. Nothing allocates but Add and the
// first use of a cell.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rookshot::detail {

struct GridBox {
  float lo[3];
  float hi[3];
};

inline bool Overlap(const GridBox& a, const GridBox& b) {
  return a.lo[0] <= b.hi[0] && b.lo[0] <= a.hi[0] && a.lo[1] <= b.hi[1] && b.lo[1] <= a.hi[1] && a.lo[2] <= b.hi[2] &&
         b.lo[2] <= a.hi[2];
}

class CellGrid {
 public:
  explicit CellGrid(float cell);

  // Handles are small integers, reused after Remove.
  int Add(const GridBox& box, void* user);
  void Move(int handle, const GridBox& box);
  void Remove(int handle);

  const GridBox& BoxOf(int handle) const { return entries_[static_cast<size_t>(handle)].box; }
  void* UserOf(int handle) const { return entries_[static_cast<size_t>(handle)].user; }
  // Every box the grid has held, small ones only; never shrinks.
  bool Bounds(GridBox& out) const;

  // Calls f(handle) for each box that overlaps `box`.
  template <typename F>
  void Overlapping(const GridBox& box, F&& f) const;

  // Calls f(handle) for each box that a box of corners `from + lo` to
  // `from + hi` may meet on its way to `to`: large boxes, then small ones
  // nearest first. Candidates only: the caller tests each against the path.
  // One thread at a time.
  template <typename F>
  void AlongSegment(const float from[3], const float to[3], const float lo[3], const float hi[3], F&& f) const;

 private:
  static constexpr int kNone = -1;
  static constexpr int kLargeCell = -2;  // in large_ rather than a cell
  // Cell coordinates fit 21 bits each; boxes farther out count as large.
  static constexpr int32_t kCellRange = 1 << 20;

  struct Entry {
    GridBox box{};
    void* user = nullptr;
    int slot = kNone;  // in cells_, kLargeCell, or kNone while free
    int prev = kNone, next = kNone;  // neighbours in the cell's or large_'s list; next free while free
  };
  struct Cell {
    uint64_t key = kEmpty;
    int head = kNone;
  };
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  bool CellOf(const float p[3], int32_t out[3]) const;
  bool IsSmall(const GridBox& box) const;
  static uint64_t KeyOf(int32_t x, int32_t y, int32_t z);
  static uint64_t KeyOf(const int32_t c[3]) { return KeyOf(c[0], c[1], c[2]); }
  // Where a key's probe starts in a table of mask + 1 slots.
  static size_t Home(uint64_t key, size_t mask) { return (key * 0x9E3779B97F4A7C15ull) >> 40 & mask; }
  int FindCell(uint64_t key) const;
  int CellFor(uint64_t key);
  void Grow();
  void Link(int handle);
  void Unlink(int handle);
  void Widen(const GridBox& box);
  int& HeadOf(int slot) { return slot == kLargeCell ? large_ : cells_[static_cast<size_t>(slot)].head; }

  template <typename F>
  void EachInCells(const int32_t lo[3], const int32_t hi[3], F&& f) const;
  template <typename F>
  void EachLarge(F&& f) const;
  template <typename F>
  void EachSmall(F&& f) const;
  // Overlapping, for the small boxes only.
  template <typename F>
  void SmallOverlapping(const GridBox& box, F&& f) const;

  float cell_, inv_;
  std::vector<Entry> entries_;
  std::vector<Cell> cells_;  // open addressing, a power of two
  size_t usedCells_ = 0;
  int free_ = kNone;
  int large_ = kNone;
  int live_ = 0;
  GridBox bounds_{};
  bool anySmall_ = false;
  // Marks which boxes a segment query has reported.
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t seenMark_ = 0;
};

// -- Queries ----------------------------------------------------------------

template <typename F>
void CellGrid::EachInCells(const int32_t lo[3], const int32_t hi[3], F&& f) const {
  for (int32_t z = lo[2]; z <= hi[2]; ++z) {
    for (int32_t y = lo[1]; y <= hi[1]; ++y) {
      for (int32_t x = lo[0]; x <= hi[0]; ++x) {
        const int c = FindCell(KeyOf(x, y, z));
        if (c == kNone) continue;
        for (int h = cells_[static_cast<size_t>(c)].head; h != kNone;) {
          const int next = entries_[static_cast<size_t>(h)].next;
          f(h);
          h = next;
        }
      }
    }
  }
}

template <typename F>
void CellGrid::EachLarge(F&& f) const {
  for (int h = large_; h != kNone;) {
    const int next = entries_[static_cast<size_t>(h)].next;
    f(h);
    h = next;
  }
}

template <typename F>
void CellGrid::EachSmall(F&& f) const {
  for (size_t h = 0; h < entries_.size(); ++h) {
    if (entries_[h].slot >= 0) f(static_cast<int>(h));
  }
}

template <typename F>
void CellGrid::SmallOverlapping(const GridBox& box, F&& f) const {
  int32_t lo[3], hi[3];
  double cells = 1;
  const bool inRange = CellOf(box.lo, lo) && CellOf(box.hi, hi);
  if (inRange) {
    for (int a = 0; a < 3; ++a) {
      --lo[a];  // a small box reaches into the next cell up
      cells *= static_cast<double>(hi[a] - lo[a] + 1);
    }
  }
  // Out of range, or more cells than boxes: reading every box is cheaper.
  const bool byCells = inRange && cells <= static_cast<double>(live_);
  auto meets = [&](int h) {
    if (Overlap(entries_[static_cast<size_t>(h)].box, box)) f(h);
  };
  if (byCells) {
    EachInCells(lo, hi, meets);
  } else {
    EachSmall(meets);
  }
}

template <typename F>
void CellGrid::Overlapping(const GridBox& box, F&& f) const {
  SmallOverlapping(box, f);
  EachLarge([&](int h) {
    if (Overlap(entries_[static_cast<size_t>(h)].box, box)) f(h);
  });
}

template <typename F>
void CellGrid::AlongSegment(const float from[3], const float to[3], const float lo[3], const float hi[3],
                            F&& f) const {
  EachLarge(f);
  if (!anySmall_) return;
  // Clip the path to where small boxes have ever been, widened by the
  // moving box, so a shot into the sky walks no empty cells.
  float t0 = 0, t1 = 1;
  float d[3];
  for (int a = 0; a < 3; ++a) {
    d[a] = to[a] - from[a];
    if (!std::isfinite(d[a]) || !std::isfinite(from[a])) return;
    const float low = bounds_.lo[a] - hi[a], high = bounds_.hi[a] - lo[a];
    if (d[a] == 0) {
      if (from[a] < low || from[a] > high) return;
      continue;
    }
    float ta = (low - from[a]) / d[a], tb = (high - from[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return;
  }
  // The path in pieces no longer than a cell, nearest first; each piece's
  // box is queried as Overlapping does, and a box met by two pieces is
  // reported once.
  float span = 0;
  for (int a = 0; a < 3; ++a) span = std::max(span, std::fabs(d[a] * (t1 - t0)));
  const double pieces = std::max(1.0, std::ceil(static_cast<double>(span * inv_)));
  if (pieces > static_cast<double>(live_)) {
    // Longer than there are boxes: reading every box is cheaper.
    EachSmall(f);
    return;
  }
  if (++seenMark_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    seenMark_ = 1;
  }
  seen_.resize(entries_.size(), 0);
  const int n = static_cast<int>(pieces);
  // Rounding of the piece ends must not open gaps between pieces.
  const float pad = cell_ * 1e-3f;
  for (int i = 0; i < n; ++i) {
    const float ta = t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(n);
    const float tb = i + 1 == n ? t1 : t0 + (t1 - t0) * static_cast<float>(i + 1) / static_cast<float>(n);
    GridBox piece{};
    for (int a = 0; a < 3; ++a) {
      const float pa = from[a] + d[a] * ta, pb = from[a] + d[a] * tb;
      piece.lo[a] = std::min(pa, pb) + lo[a] - pad;
      piece.hi[a] = std::max(pa, pb) + hi[a] + pad;
    }
    SmallOverlapping(piece, [&](int h) {
      uint32_t& mark = seen_[static_cast<size_t>(h)];
      if (mark == seenMark_) return;
      mark = seenMark_;
      f(h);
    });
  }
}

}  // namespace rookshot::detail
