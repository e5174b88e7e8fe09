// A reader for the YAML the scene, prefab and build files are written in:
// block and flow mappings and sequences, plain and quoted scalars, literal
// and folded block scalars, comments. Every node keeps its line and column.
// Anchors, aliases, tags and several documents in one file are refused with
// their place, as is nesting deeper than kMaxDepth.
//
// The scene loader reads its files with this, not a general YAML library:
// loading must stay within a frame budget, and every byte of a content file
// is checked by code the game owns (and fuzzes).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rookshot::yaml {

inline constexpr int kMaxDepth = 200;

// 0-based, like the text editors' columns minus one.
struct Mark {
  int line = 0;
  int column = 0;
};

class ParseError : public std::runtime_error {
 public:
  ParseError(Mark mark, const std::string& message) : std::runtime_error(message), mark(mark) {}
  Mark mark;
};

class Node;

namespace detail {
enum class Type : uint8_t { kNull, kScalar, kSequence, kMap };
struct Data {
  Type type = Type::kNull;
  Mark mark;
  std::string scalar;
  std::vector<uint32_t> children;  // sequence items; map keys and values, alternating
};
struct Document {
  std::vector<Data> nodes;
};
}  // namespace detail

// A read-only handle to a node of a parsed document. A default Node is
// "undefined" (what a missing map key gives). The node Load returns owns the
// document; the nodes reached from it are valid while it lives (they are a
// pointer and an index, so walking a big file copies nothing).
class Node {
 public:
  Node() = default;

  bool IsDefined() const { return doc_ != nullptr; }
  explicit operator bool() const { return IsDefined(); }
  bool IsNull() const { return IsDefined() && data().type == detail::Type::kNull; }
  bool IsScalar() const { return IsDefined() && data().type == detail::Type::kScalar; }
  bool IsSequence() const { return IsDefined() && data().type == detail::Type::kSequence; }
  bool IsMap() const { return IsDefined() && data().type == detail::Type::kMap; }

  // The text of a scalar; empty for anything else.
  const std::string& Scalar() const;
  Mark GetMark() const { return IsDefined() ? data().mark : Mark{}; }

  // Items of a sequence, entries of a map; 0 otherwise.
  size_t size() const;
  Node operator[](size_t index) const;
  // The value under a key of a map; undefined when absent.
  Node operator[](std::string_view key) const;

  std::vector<Node> Items() const;
  std::vector<std::pair<Node, Node>> Entries() const;

 private:
  friend Node Load(std::string_view text);
  Node(const detail::Document* doc, uint32_t index) : doc_(doc), index_(index) {}
  const detail::Data& data() const { return doc_->nodes[index_]; }

  std::shared_ptr<const detail::Document> owner_;  // set on the root only
  const detail::Document* doc_ = nullptr;
  uint32_t index_ = 0;
};

// Parses one document. Throws ParseError. Empty text is a null node.
Node Load(std::string_view text);

}  // namespace rookshot::yaml
