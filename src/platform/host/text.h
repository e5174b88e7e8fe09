// Small text helpers shared by the engine's readers (settings, drive scripts).
#pragma once

#include <string_view>

namespace rookshot {

// `text` without leading and trailing spaces, tabs and line-end characters.
inline std::string_view TrimText(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\f\v\n";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// Takes the first line off `text` and returns it, without its '\n'.
inline std::string_view TakeLine(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

// `text` without the byte-order mark some editors put in front.
inline std::string_view SkipByteOrderMark(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  return text;
}

}  // namespace rookshot
