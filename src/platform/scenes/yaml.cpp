/*
 * Turns YAML text into a flat array of nodes and lets callers walk it through light read-only
 * handles. Load runs a Parser whose cursor only moves forward: indentation columns steer the block
 * methods, brackets and commas steer the flow methods, and both append to one Document and pass
 * node indices around. A collection stores the indices of its children, with map keys and values
 * alternating. Block methods return with the cursor on the first line that is not theirs, so their
 * caller can judge its column again. A failure throws ParseError with a position, and no partial
 * document comes out.
 */
#include "platform/scenes/yaml.h"

#include <algorithm>

namespace rookshot::yaml {

using detail::Data;
using detail::Document;
using detail::Type;

// ---------------------------------------------------------------------------
// Node
// ---------------------------------------------------------------------------

const std::string& Node::Scalar() const {
  // Returning a reference needs an object that outlives the call, so nodes that are not scalars
  // share this one empty string.
  static const std::string kEmpty;
  return IsScalar() ? data().scalar : kEmpty;
}

size_t Node::size() const {
  if (IsSequence()) return data().children.size();
  // Keys and values alternate, so a map with three entries has six children.
  if (IsMap()) return data().children.size() / 2;
  return 0;
}

Node Node::operator[](size_t index) const {
  // A wrong type or an index past the end gives an undefined Node instead of throwing, so lookups
  // can be chained and tested once at the end.
  if (!IsSequence() || index >= data().children.size()) return {};
  return Node(doc_, data().children[index]);
}

Node Node::operator[](std::string_view key) const {
  if (!IsMap()) return {};
  const auto& children = data().children;
  // Linear scan over the keys at even positions, with the value right after its key. The parser
  // refuses duplicate keys, so at most one entry can match.
  for (size_t i = 0; i + 1 < children.size(); i += 2) {
    if (doc_->nodes[children[i]].scalar == key) return Node(doc_, children[i + 1]);
  }
  return {};
}

std::vector<Node> Node::Items() const {
  std::vector<Node> items;
  if (!IsSequence()) return items;
  // These handles carry no owner_, so the vector does not keep the document alive.
  for (uint32_t child : data().children) items.push_back(Node(doc_, child));
  return items;
}

std::vector<std::pair<Node, Node>> Node::Entries() const {
  std::vector<std::pair<Node, Node>> entries;
  if (!IsMap()) return entries;
  const auto& children = data().children;
  for (size_t i = 0; i + 1 < children.size(); i += 2) {
    entries.emplace_back(Node(doc_, children[i]), Node(doc_, children[i + 1]));
  }
  return entries;
}

// ---------------------------------------------------------------------------
// Parser
// ---------------------------------------------------------------------------

namespace {

// Counts '\0' as a break because Peek returns it past the end, which lets the end of the text
// close a line like a newline does.
bool IsBreak(char c) { return c == '\n' || c == '\r' || c == '\0'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || IsBreak(c); }

// Recursive descent over text_, which must outlive the parser; scalars are copied into the
// document, so the result does not depend on the text. Code that can meet '\n' must advance with
// Step or NextLine, because a bare ++pos_ leaves line_ and lineStart_ stale and spoils each later
// column.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text), doc_(std::make_shared<Document>()) {
    doc_->nodes.reserve(text.size() / 8 + 16);  // about one node per word
  }

  std::shared_ptr<Document> Run(uint32_t& root) {
    int column = SkipBlankLines();
    if (column == 0 && Starts("---")) {
      pos_ += 3;
      FinishLine();
      column = SkipBlankLines();
    }
    // A column of -1 means there was no content at all, and the root becomes a null node.
    root = column < 0 ? Add(Type::kNull, Here()) : ParseBlockAt(column);
    column = SkipBlankLines();
    if (column == 0 && Starts("...")) {
      pos_ += 3;
      FinishLine();
      column = SkipBlankLines();
    }
    if (column == 0 && Starts("---")) throw ParseError(Here(), "one document per file");
    // The root block has ended, so content still standing here belongs to no open block.
    if (column >= 0) throw ParseError(Here(), "this line is indented less than what it belongs to");
    return doc_;
  }

 private:
  // -- the cursor --------------------------------------------------------------
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool AtLineEnd() const { return IsBreak(Peek()); }
  // Counted in bytes, so a tab or one byte of a multi-byte character each adds one.
  int Column() const { return static_cast<int>(pos_ - lineStart_); }
  Mark Here() const { return {line_, Column()}; }
  bool Starts(std::string_view word) const {
    // The blank after the word matters: "---" alone is a marker, "---x" is ordinary text.
    return text_.substr(pos_, word.size()) == word && IsBlank(Peek(word.size()));
  }
  void Step() {
    if (text_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
    ++pos_;
  }
  void SkipSpaces() {
    while (Peek() == ' ' || Peek() == '\t') ++pos_;
  }
  // "a #b" holds a comment but "a#b" does not. The line start test comes first and also keeps pos_
  // - 1 from being read at position 0.
  bool AtComment() const { return Peek() == '#' && (pos_ == lineStart_ || IsBlank(text_[pos_ - 1])); }
  void NextLine() {
    while (!AtEnd() && Peek() != '\n') ++pos_;
    if (!AtEnd()) Step();
  }
  // After a value: only spaces and a comment may follow on its line.
  void FinishLine() {
    SkipSpaces();
    if (AtComment()) {
      while (!AtLineEnd()) ++pos_;
    }
    // Accepts "\r\n" line ends; the '\n' itself is left for NextLine to count.
    if (Peek() == '\r') ++pos_;
    if (!AtEnd() && Peek() != '\n') throw ParseError(Here(), "unexpected text after the value");
    NextLine();
  }
  // Moves over blank and comment lines to the next content; its column, or
  // -1 at the end of the text.
  int SkipBlankLines() {
    for (;;) {
      // Noted before the spaces are skipped, so a tab after some leading spaces is still caught as
      // indentation.
      const bool lineStart = pos_ == lineStart_;
      while (Peek() == ' ') ++pos_;
      if (Peek() == '\t' && lineStart) {
        size_t probe = pos_;
        while (probe < text_.size() && (text_[probe] == ' ' || text_[probe] == '\t')) ++probe;
        // Tabs are tolerated on lines that hold nothing else or only a comment, since their
        // indentation decides nothing.
        if (probe < text_.size() && !IsBreak(text_[probe]) && text_[probe] != '#') {
          throw ParseError(Here(), "a tab cannot indent; use spaces");
        }
      }
      SkipSpaces();
      if (AtEnd()) return -1;
      if (AtLineEnd() || AtComment()) {
        NextLine();
        continue;
      }
      // Calling again with the cursor already on content moves nothing and gives the same column,
      // which the block methods rely on after a nested one returns.
      return Column();
    }
  }

  // The push may reallocate nodes, so a reference into the array must not be used after another
  // Add. That is why the parse methods hand around indices.
  uint32_t Add(Type type, Mark mark, std::string scalar = {}) {
    doc_->nodes.push_back(Data{type, mark, std::move(scalar), {}});
    return static_cast<uint32_t>(doc_->nodes.size() - 1);
  }
  void AddChild(uint32_t parent, uint32_t child) { doc_->nodes[parent].children.push_back(child); }

  void Enter(Mark mark) {
    // Bounds the recursion: each open sequence or map counts one level, so "- a: 1" uses two.
    // Level kMaxDepth is still accepted, the next one throws.
    if (++depth_ > kMaxDepth) {
      throw ParseError(mark, "nesting too deep (more than " + std::to_string(kMaxDepth) + " levels)");
    }
  }
  void Leave() { --depth_; }

  // "- x" is a list item, while "-5" is a plain scalar.
  bool DashAhead() const { return Peek() == '-' && IsBlank(Peek(1)); }

  // Whether the line from here reads "key: ...".
  bool MapKeyAhead() const {
    size_t i = pos_;
    const char first = i < text_.size() ? text_[i] : '\0';
    if (first == '"' || first == '\'') {
      for (++i; i < text_.size() && !IsBreak(text_[i]); ++i) {
        // A backslash escapes only inside double quotes; skipping the next character keeps \" from
        // ending the key early.
        if (text_[i] == '\\' && first == '"') {
          ++i;
        } else if (text_[i] == first) {
          // In single quotes a doubled quote stands for one quote and does not close the text.
          if (first == '\'' && i + 1 < text_.size() && text_[i + 1] == '\'') {
            ++i;
            continue;
          }
          ++i;
          while (i < text_.size() && text_[i] == ' ') ++i;
          return i < text_.size() && text_[i] == ':' && (i + 1 >= text_.size() || IsBlank(text_[i + 1]));
        }
      }
      return false;
    }
    // Without this, the ": " inside "{a: 1}" would make the whole line look like a block entry.
    if (first == '[' || first == '{') return false;
    for (; i < text_.size() && !IsBreak(text_[i]); ++i) {
      if (text_[i] == '#' && i > pos_ && text_[i - 1] == ' ') return false;
      if (text_[i] == ':' && (i + 1 >= text_.size() || IsBlank(text_[i + 1]))) return true;
    }
    return false;
  }

  // -- block structure -----------------------------------------------------------
  uint32_t ParseBlockAt(int indent) {
    // The dash is tested first, since "- a: 1" would otherwise read as a map with the key "- a".
    // For the block scalar, indent - 1 lets its text start at this same column, even column 0 at
    // the root.
    if (DashAhead()) return ParseSequence(indent);
    if (MapKeyAhead()) return ParseMap(indent);
    if (Peek() == '|' || Peek() == '>') return ParseBlockScalar(indent - 1);
    const uint32_t node = ParseInline();
    FinishLine();
    return node;
  }

  uint32_t ParseSequence(int indent) {
    const Mark mark = Here();
    Enter(mark);
    const uint32_t seq = Add(Type::kSequence, mark);
    for (;;) {
      const Mark itemMark = Here();
      ++pos_;  // the dash
      SkipSpaces();
      uint32_t item;
      if (AtLineEnd() || AtComment()) {
        FinishLine();
        const int column = SkipBlankLines();
        // A bare dash takes a deeper block below it as its item. Content at the same or a smaller
        // column belongs to someone else, so the item is null.
        item = column > indent ? ParseBlockAt(column) : Add(Type::kNull, itemMark);
      } else if (Peek() == '|' || Peek() == '>') {
        item = ParseBlockScalar(indent);
      } else {
        // The nested block's indent is where its text starts after the dash: in "- a: 1" the map
        // sits at column 2, so a following "  b: 2" joins that map.
        item = ParseBlockAt(Column());
      }
      AddChild(seq, item);
      const int column = SkipBlankLines();
      if (column < indent) break;
      if (column > indent) throw ParseError(Here(), "this line is indented more than the list item before it");
      // Same column but no dash: this is the next key of a map whose list was written at the key's
      // own indentation.
      if (!DashAhead()) break;
    }
    Leave();
    return seq;
  }

  uint32_t ParseMap(int indent) {
    const Mark mark = Here();
    Enter(mark);
    const uint32_t map = Add(Type::kMap, mark);
    for (;;) {
      const Mark keyMark = Here();
      uint32_t key;
      if (Peek() == '"' || Peek() == '\'') {
        key = ParseQuoted();
      } else {
        // Has no end test of its own; MapKeyAhead must have found the colon on this line before
        // each pass. The key is stored as a scalar even if it reads "null".
        const size_t start = pos_;
        while (!(Peek() == ':' && IsBlank(Peek(1)))) ++pos_;
        std::string_view text = text_.substr(start, pos_ - start);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        key = Add(Type::kScalar, keyMark, std::string(text));
      }
      SkipSpaces();
      ++pos_;  // the colon (MapKeyAhead saw it)
      // Both references point into nodes and are used only before the value is parsed, because
      // parsing it can move the array.
      const std::string& keyText = doc_->nodes[key].scalar;
      const auto& children = doc_->nodes[map].children;
      for (size_t i = 0; i < children.size(); i += 2) {
        if (doc_->nodes[children[i]].scalar == keyText) throw ParseError(keyMark, "duplicate key \"" + keyText + "\"");
      }
      SkipSpaces();
      uint32_t value;
      if (AtLineEnd() || AtComment()) {
        const Mark valueMark = Here();
        FinishLine();
        const int column = SkipBlankLines();
        if (column > indent) {
          value = ParseBlockAt(column);
        } else if (column == indent && DashAhead()) {
          value = ParseSequence(indent);  // "key:" with its list at the same indentation
        } else {
          value = Add(Type::kNull, valueMark);
        }
      } else if (Peek() == '|' || Peek() == '>') {
        value = ParseBlockScalar(indent);
      } else {
        value = ParseInline();
        FinishLine();
      }
      AddChild(map, key);
      AddChild(map, value);
      const int column = SkipBlankLines();
      if (column < indent) break;
      // Catches a line that falls between two levels. With "a:" at column 0, "b: 1" at 4 and "c:
      // 2" at 2, the inner map ends since 2 < 4, and the outer one throws here since 2 > 0.
      if (column > indent) throw ParseError(Here(), "this line is indented more than the key before it");
      if (DashAhead()) break;
      if (!MapKeyAhead()) throw ParseError(Here(), "expected a \"key: value\" line");
    }
    Leave();
    return map;
  }

  // "|" keeps line breaks, ">" folds lines into spaces; "-" drops the final
  // break, "+" keeps every trailing one.
  uint32_t ParseBlockScalar(int parentIndent) {
    const Mark mark = Here();
    const bool literal = Peek() == '|';
    ++pos_;
    char chomp = ' ';
    if (Peek() == '-' || Peek() == '+') chomp = text_[pos_++];
    FinishLine();
    std::vector<std::string> lines;
    int blockIndent = -1;
    while (!AtEnd()) {
      size_t i = pos_;
      while (i < text_.size() && text_[i] == ' ') ++i;
      const int spaces = static_cast<int>(i - pos_);
      const bool blank = i >= text_.size() || IsBreak(text_[i]);
      if (!blank) {
        if (blockIndent < 0) {
          // The first line with text sets the block's indentation and must be deeper than the
          // parent; otherwise the scalar is empty and the line is left for the caller.
          if (spaces <= parentIndent) break;
          blockIndent = spaces;
        }
        if (spaces < blockIndent) break;
      }
      size_t end = pos_;
      while (end < text_.size() && text_[end] != '\n') ++end;
      // Strips just the block's indentation, so with blockIndent 4 a line with six spaces keeps
      // two. The min guards blank lines shorter than that.
      size_t from = std::min(end, pos_ + static_cast<size_t>(std::max(blockIndent, 0)));
      std::string row(text_.substr(from, end - from));
      if (!row.empty() && row.back() == '\r') row.pop_back();
      lines.push_back(blank ? std::string() : row);
      NextLine();
    }
    size_t trailing = 0;
    // Trailing blank lines are counted apart from the text, so that only "+" puts them back.
    while (!lines.empty() && lines.back().empty()) {
      lines.pop_back();
      ++trailing;
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) text += (literal || lines[i].empty() || lines[i - 1].empty()) ? "\n" : " ";
      text += lines[i];
    }
    // For a line "a" followed by two blank ones, the default gives "a\n", "-" gives "a" and "+"
    // gives "a\n\n\n".
    if (!lines.empty() && chomp != '-') text += "\n";
    if (chomp == '+') text.append(trailing, '\n');
    return Add(Type::kScalar, mark, std::move(text));
  }

  // -- values on one line ------------------------------------------------------------
  uint32_t ParseInline() {
    const char c = Peek();
    if (c == '[') return ParseFlowSequence();
    if (c == '{') return ParseFlowMap();
    if (c == '"' || c == '\'') return ParseQuoted();
    return ParsePlain(false);
  }

  // Reads unquoted text up to a comment, the end of the line or, with flow set, a character that
  // ends an item. Commas and brackets are therefore ordinary text outside flow collections.
  uint32_t ParsePlain(bool flow) {
    const Mark mark = Here();
    const char c = Peek();
    if (c == '&' || c == '*' || c == '!') throw ParseError(mark, "anchors, aliases and tags are not supported");
    if (c == '%' || c == '@' || c == '`') throw ParseError(mark, std::string("a value cannot start with ") + c);
    const size_t start = pos_;
    while (!AtLineEnd()) {
      const char here = Peek();
      if (here == '#' && pos_ > start && text_[pos_ - 1] == ' ') break;
      if (flow && (here == ',' || here == ']' || here == '}')) break;
      // Only a colon followed by a blank separates, so "12:30" stays one scalar. In flow a closing
      // bracket or comma counts too, as in "{a:}".
      if (here == ':' && (IsBlank(Peek(1)) || (flow && (Peek(1) == ',' || Peek(1) == ']' || Peek(1) == '}')))) {
        if (flow) break;
        throw ParseError(Here(), "a \"key: value\" needs a line of its own (or quote the text)");
      }
      ++pos_;
    }
    std::string_view text = text_.substr(start, pos_ - start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    // Applies to plain text only; a quoted "null" or "" comes from ParseQuoted and stays a scalar.
    if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") {
      return Add(Type::kNull, mark);
    }
    return Add(Type::kScalar, mark, std::string(text));
  }

  // The lead byte carries the top bits and each following byte six more: 0xE9 becomes 0xC3 (0xC0 |
  // 3) and 0xA9 (0x80 | 0x29).
  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  uint32_t ParseQuoted() {
    const Mark mark = Here();
    const char quote = Peek();
    ++pos_;
    std::string text;
    for (;;) {
      // Checked before each character is read, so quoted text cannot span lines and the read below
      // stays inside the text.
      if (AtLineEnd()) throw ParseError(mark, "a quoted text is not closed on its line");
      const char c = text_[pos_++];
      if (c == quote) {
        if (quote == '\'' && Peek() == '\'') {
          text += '\'';
          ++pos_;
          continue;
        }
        break;
      }
      if (c != '\\' || quote == '\'') {
        text += c;
        continue;
      }
      // The cursor is already past the backslash, so one column back points at it.
      const Mark escapeMark{line_, Column() - 1};
      const char e = Peek();
      ++pos_;
      switch (e) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case '/': text += '/'; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '0': text += '\0'; break;
        case 'x':
        case 'u':
        case 'U': {
          // Eight hex digits fill a uint32_t exactly, so code cannot overflow before the range
          // check.
          const int digits = e == 'x' ? 2 : (e == 'u' ? 4 : 8);
          uint32_t code = 0;
          for (int i = 0; i < digits; ++i) {
            const char h = Peek();
            int v = -1;
            if (h >= '0' && h <= '9') v = h - '0';
            if (h >= 'a' && h <= 'f') v = h - 'a' + 10;
            if (h >= 'A' && h <= 'F') v = h - 'A' + 10;
            if (v < 0) throw ParseError(escapeMark, "a \\" + std::string(1, e) + " escape needs hex digits");
            code = code * 16 + static_cast<uint32_t>(v);
            ++pos_;
          }
          if (code > 0x10FFFF) throw ParseError(escapeMark, "not a character code");
          AppendUtf8(text, code);
          break;
        }
        default:
          throw ParseError(escapeMark, "unknown escape \\" + std::string(1, e));
      }
    }
    return Add(Type::kScalar, mark, std::move(text));
  }

  // -- flow collections: [a, b] and {k: v}, which may span lines ----------------------
  void SkipFlowSpace() {
    // Loops because a comment may be followed by more blank lines and comments. It uses Step since
    // flow collections cross lines, where indentation has no meaning.
    for (;;) {
      while (!AtEnd() && IsBlank(Peek())) Step();
      if (AtComment()) {
        while (!AtLineEnd()) ++pos_;
        continue;
      }
      return;
    }
  }

  uint32_t ParseFlowItem() {
    const char c = Peek();
    if (c == '[') return ParseFlowSequence();
    if (c == '{') return ParseFlowMap();
    if (c == '"' || c == '\'') return ParseQuoted();
    return ParsePlain(true);
  }

  uint32_t ParseFlowSequence() {
    const Mark mark = Here();
    Enter(mark);
    ++pos_;
    const uint32_t seq = Add(Type::kSequence, mark);
    for (;;) {
      SkipFlowSpace();
      if (AtEnd()) throw ParseError(mark, "a [ list is not closed");
      if (Peek() == ']') {
        ++pos_;
        break;
      }
      // A comma is refused only where an item should start: "[a,,b]" throws, while "[a, ]" is a
      // list of one because the closing bracket is tested first.
      if (Peek() == ',') throw ParseError(Here(), "an empty item in a list");
      AddChild(seq, ParseFlowItem());
      SkipFlowSpace();
      if (AtEnd()) throw ParseError(mark, "a [ list is not closed");
      if (Peek() == ',') {
        ++pos_;
      } else if (Peek() != ']') {
        throw ParseError(Here(), "expected , or ] in a list");
      }
    }
    Leave();
    return seq;
  }

  uint32_t ParseFlowMap() {
    const Mark mark = Here();
    Enter(mark);
    ++pos_;
    const uint32_t map = Add(Type::kMap, mark);
    for (;;) {
      SkipFlowSpace();
      if (AtEnd()) throw ParseError(mark, "a { mapping is not closed");
      if (Peek() == '}') {
        ++pos_;
        break;
      }
      const Mark keyMark = Here();
      const uint32_t key = (Peek() == '"' || Peek() == '\'') ? ParseQuoted() : ParsePlain(true);
      // ParsePlain returns a null node for no text and also for "~" or "null", so those cannot be
      // plain keys here.
      if (doc_->nodes[key].type != Type::kScalar) throw ParseError(keyMark, "a key cannot be empty");
      const std::string keyText = doc_->nodes[key].scalar;
      const auto& children = doc_->nodes[map].children;
      for (size_t i = 0; i < children.size(); i += 2) {
        if (doc_->nodes[children[i]].scalar == keyText) throw ParseError(keyMark, "duplicate key \"" + keyText + "\"");
      }
      SkipFlowSpace();
      if (Peek() != ':') throw ParseError(Here(), "expected : after the key \"" + keyText + "\"");
      ++pos_;
      SkipFlowSpace();
      // "{a: , b: 1}" gives a null value for a; the colon itself is required.
      const uint32_t value = (Peek() == ',' || Peek() == '}') ? Add(Type::kNull, Here()) : ParseFlowItem();
      AddChild(map, key);
      AddChild(map, value);
      SkipFlowSpace();
      if (AtEnd()) throw ParseError(mark, "a { mapping is not closed");
      if (Peek() == ',') {
        ++pos_;
      } else if (Peek() != '}') {
        throw ParseError(Here(), "expected , or } in a mapping");
      }
    }
    Leave();
    return map;
  }

  std::string_view text_;
  std::shared_ptr<Document> doc_;
  size_t pos_ = 0;
  // Offset of the current line's first byte; Column is measured from it.
  size_t lineStart_ = 0;
  int line_ = 0;
  int depth_ = 0;
};

}  // namespace

// Only the returned root holds the shared document. Copies of it keep the document alive, but
// nodes looked up from it do not.
Node Load(std::string_view text) {
  uint32_t root = 0;
  Parser parser(text);
  std::shared_ptr<const Document> doc = parser.Run(root);
  // Takes the raw pointer before doc is moved into owner_, since the move leaves doc empty.
  Node node(doc.get(), root);
  node.owner_ = std::move(doc);
  return node;
}

}  // namespace rookshot::yaml
