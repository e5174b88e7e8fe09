// The language table against itself and against the shipped scenes: a
// format must take the same figures in both languages (snprintf reads
// them), a Chinese text must lead back to one English text, and every
// word a shipped screen shows must have its Chinese.
#include "game/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scenes/yaml.h"

namespace rookshot {
namespace {

// The conversions of a printf format in order ("%d", "%02d", "%s"); "%%" is none.
std::vector<std::string> Conversions(std::string_view format) {
  std::vector<std::string> found;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    size_t j = i + 1;
    while (j < format.size() && std::string_view("0123456789.-+ #l").find(format[j]) != std::string_view::npos) ++j;
    if (j < format.size() && format[j] != '%') found.emplace_back(format.substr(i, j - i + 1));
    i = j;
  }
  return found;
}

TEST(LanguageTable, FormatsTakeTheSameFiguresAndChineseLeadsBack) {
  std::map<std::string, std::string> englishOfChinese;
  for (const texts::Entry& e : texts::kTable) {
    EXPECT_EQ(Conversions(e.english), Conversions(e.chinese)) << e.english;
    EXPECT_EQ(texts::Find(e.english), &e) << "a second entry for " << e.english;
    const auto [it, fresh] = englishOfChinese.emplace(e.chinese, e.english);
    // Only formats, never shown as they are, may share their Chinese.
    if (!fresh) {
      EXPECT_FALSE(Conversions(e.chinese).empty()) << e.chinese << ": " << it->second << " / " << e.english;
    }
  }
}

void CollectLabels(const yaml::Node& node, std::vector<std::pair<std::string, int>>& out) {
  if (node.IsMap()) {
    if (node["type"].IsScalar() && node["type"].Scalar() == "Text" && node["fields"]["text"].IsScalar()) {
      out.emplace_back(node["fields"]["text"].Scalar(), node.GetMark().line + 1);
    }
    for (const auto& [key, value] : node.Entries()) CollectLabels(value, out);
  } else if (node.IsSequence()) {
    for (const yaml::Node& item : node.Items()) CollectLabels(item, out);
  }
}

TEST(LanguageTable, EveryWordOfTheShippedScreensHasItsChinese) {
  // The language switch names each language in its own words.
  const std::vector<std::string> ownWords = {"EN", "中文"};
  for (const char* scene : {"All_In_One", "PrivacyPolicyScene", "Splash"}) {
    std::ifstream file(std::string(ROOKSHOT_SCENES_DIR) + "/" + scene + ".yaml");
    ASSERT_TRUE(file) << scene;
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::pair<std::string, int>> labels;
    CollectLabels(yaml::Load(text.str()), labels);
    EXPECT_FALSE(labels.empty()) << scene;
    for (const auto& [label, line] : labels) {
      const bool words =
          std::any_of(label.begin(), label.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
      if (!words || std::find(ownWords.begin(), ownWords.end(), label) != ownWords.end()) continue;
      const texts::Entry* entry = texts::Find(label);
      EXPECT_TRUE(entry != nullptr && label == entry->english)
          << scene << ".yaml:" << line << ": no Chinese for \"" << label << "\"";
    }
  }
}

}  // namespace
}  // namespace rookshot
