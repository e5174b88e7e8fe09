// Every word of the main game in English and Chinese. The English text is
// its own key: scenes and code write English, and Say() gives the current
// language's words for it. A format (a text with printf figures) keeps the
// same figures in the same order in both columns. The store's item texts
// and the classic screens keep their own rules and are not in this table.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/store_keys.h"
#include "platform/application.h"
#include "platform/prefs.h"

namespace rookshot::texts {

struct Entry {
  const char* english;
  const char* chinese;
};

// The privacy policy's body, one text as the scene holds it.
inline constexpr char kPrivacyPolicy[] =
    "rookshot is a single-player game. Everything it does happens on this device.\n"
    "\n"
    "What the game stores, on this device only: your progress (which fields and classic levels are open, and your "
    "best scores), your coins and what you bought or equipped in the store, including a record of the coin packs you "
    "paid for, and your settings (sound, music, look and scope speed, controls, language, whether ads are removed, "
    "and that you accepted this policy). That is what lets the game pick up where you left off. It also keeps a log "
    "of its last runs, on this device, to help find faults; the log holds nothing about you.\n"
    "\n"
    "Advertising. The game shows simulated ads: a banner and, at times, a full-screen ad. They are drawn by the game "
    "itself. No ad network is contacted and no advertising identifier is read. Coin packs are paid through a payment "
    "sheet the game draws itself: no payment service is contacted and no card details are asked for.\n"
    "\n"
    "What the game does not do. It collects no personal information, uses no analytics or tracking, and sends nothing "
    "over the network, to us or to anyone else.\n"
    "\n"
    "Your choice. Uninstalling the game, or clearing its data, removes everything it has stored. If any of this ever "
    "changes, the game will show you the new policy first.\n";
inline constexpr char kPrivacyPolicyChinese[] =
    "rookshot 是一款单人游戏，它的一切都在这台设备上进行。\n"
    "\n"
    "游戏保存的内容，只保存在这台设备上：你的进度（已开放哪些场地和经典关卡，以及你的最好成绩）、你的金币和你在商店里"
    "购买或装备的物品（包括你付费购买的金币包的记录），以及你的设置（音效、音乐、视角和瞄准镜速度、操作、语言、是否已去"
    "除广告，以及你已接受本政策）。正因如此，游戏才能从你上次离开的地方继续。它还会在这台设备上保存最近几次运行的日志，"
    "用于查找故障；日志中没有任何关于你的信息。\n"
    "\n"
    "广告。游戏展示模拟广告：一条横幅，有时还有一个全屏广告。它们由游戏自己绘制，不联系任何广告网络，也不读取广告标识符"
    "。金币包通过游戏自己绘制的付款页面支付：不联系任何支付服务，也不要求任何银行卡信息。\n"
    "\n"
    "游戏不做的事。它不收集任何个人信息，不使用任何分析或跟踪，也不通过网络向我们或任何人发送任何内容。\n"
    "\n"
    "你的选择。卸载游戏或清除其数据，会删除它保存的一切。如果这些内容有任何变化，游戏会先向你展示新的政策。\n";

inline constexpr Entry kTable[] = {
    // Splash and loading.
    {"A sniper among the crows", "鸦群中的狙击手"},
    {"Loading...", "加载中…"},
    // The main menu.
    {"Crows on the field. One rifle. No time to waste.", "田野上满是乌鸦。一把步枪，分秒必争。"},
    {"PLAY", "开始"},
    {"SETTINGS", "设置"},
    {"STORE", "商店"},
    {"QUIT", "退出"},
    {"Share", "分享"},
    {"More games", "更多游戏"},
    {"Follow us", "关注我们"},
    {"No ads", "去广告"},
    {"RECORDS", "战绩"},
    // The level screen.
    {"CHOOSE A FIELD", "选择场地"},
    {"Farm", "农场"},
    {"Wood", "树林"},
    {"Village", "村庄"},
    {"BACK", "返回"},
    // The settings dialog.
    {"Sound", "音效"},
    {"Music", "音乐"},
    {"Classic mode", "经典模式"},
    {"Language", "语言"},
    {"Look speed", "视角速度"},
    {"Scope speed", "开镜速度"},
    {"Invert look", "反转视角"},
    {"Hold to scope", "按住开镜"},
    {"Left-handed buttons", "左手按键"},
    {"DONE", "完成"},
    // The quit dialog.
    {"LEAVE THE FIELD?", "离开战场？"},
    {"Do you really want to quit rookshot?", "确定要退出 rookshot 吗？"},
    {"YES", "是"},
    {"NO", "否"},
    // Play: the HUD and its panels.
    {"FIELD CLEARED", "场地已清空"},
    {"PAUSED", "已暂停"},
    {"The crows are waiting.", "乌鸦们还在等你。"},
    {"RESUME", "继续"},
    {"RETRY", "重试"},
    {"MENU", "菜单"},
    {"TIME IS UP", "时间到"},
    {"The crows got away this time.", "这次让乌鸦跑了。"},
    {"Every crow down. The next field is open.", "乌鸦全部击落，下一个场地已开放。"},
    {"NEXT", "下一关"},
    {"ALL FIELDS CLEARED", "所有场地已清空"},
    {"Six fields, not a crow left. Well shot!", "六个场地，一只乌鸦不剩。好枪法！"},
    {"%d crow down, clock stopped at %s", "击落 %d 只乌鸦，计时停在 %s"},
    {"%d crows down, clock stopped at %s", "击落 %d 只乌鸦，计时停在 %s"},
    {"%d of %d crow down. The rest got away.", "击落 %d/%d 只乌鸦，其余的都跑了。"},
    {"%d of %d crows down. The rest got away.", "击落 %d/%d 只乌鸦，其余的都跑了。"},
    // The gun's touch buttons and magazine (the immediate-mode GUI).
    {"FIRE", "开火"},
    {"SCOPE", "开镜"},
    {"UNSCOPE", "收镜"},
    {"HOLD BREATH", "屏息"},
    {"BREATHE", "呼吸"},
    {"RELOAD", "换弹"},
    {"SWITCH", "换枪"},
    {"RELOADING", "换弹中"},
    // The complete panel's stars and coins.
    {"TIME LEFT", "剩余时间"},
    {"ACCURACY", "命中率"},
    {"HEAD SHOTS", "爆头"},
    {"mark %d:%02d", "目标 %d:%02d"},
    {"mark %d%%", "目标 %d%%"},
    {"mark %d", "目标 %d"},
    {"+%d coins", "+%d 金币"},
    {"+%d coins, a new best!", "+%d 金币，新纪录！"},
    // The records screen.
    {"FIELD", "场地"},
    {"STARS", "星级"},
    {"BEST TIME", "最佳时间"},
    {"Field %d", "场地 %d"},
    {"Crows %d    Shots %d    Hit rate %d%%    Coins earned %d", "乌鸦 %d    射击 %d    命中率 %d%%    获得金币 %d"},
    {"RESET", "重置"},
    {"Clear every record? Unlocked fields, coins and purchases stay.",
     "清除所有战绩？\n已解锁的场地、金币和购买内容会保留。"},
    // The privacy screen.
    {"PRIVACY POLICY", "隐私政策"},
    {kPrivacyPolicy, kPrivacyPolicyChinese},
    {"ACCEPT", "接受"},
    // Toasts and the share text.
    {"Locked: clear field %d first", "未解锁：请先清空场地 %d"},
    {"Share text copied: paste it to a friend", "分享文字已复制：粘贴给朋友吧"},
    {"The share text could not be copied", "分享文字无法复制"},
    {"No web browser could be opened. Visit %s", "无法打开网页浏览器，请访问 %s"},
    {"This page is not available yet", "此页面暂不可用"},
    {"Opening %s", "正在打开 %s"},
    {"Rookshot: six fields of crows, one rifle, no time to waste. Can you clear them all?",
     "Rookshot：六个场地的乌鸦，一把步枪，分秒必争。你能全部清空吗？"},
    {"A purchase is already under way", "已有一笔购买正在进行"},
    {"Purchase cancelled. Nothing was charged.", "已取消购买，未扣款。"},
    {"The payment did not go through. Nothing was charged.", "支付未成功，未扣款。"},
    {"Ads removed. Thank you for supporting rookshot!", "广告已移除，感谢支持 rookshot！"},
};

// The words the immediate-mode GUI draws: its font carries their glyphs.
inline constexpr const char* kGuiWords[] = {"FIRE",    "SCOPE",  "UNSCOPE", "HOLD BREATH",
                                            "BREATHE", "RELOAD", "SWITCH",  "RELOADING"};

// "m_Language" as the store reads it: Chinese only for exactly "Chinese".
inline bool Chinese() { return Prefs::GetString(store::kLanguage, store::kEnglish) == store::kChinese; }

// A first run speaks the system's language: Chinese for any zh locale.
// Written once, by the first screen that shows words.
inline void SettleLanguage() {
  if (Prefs::HasKey(store::kLanguage)) return;
  const bool zh = Application::systemLocale().rfind("zh", 0) == 0;
  Prefs::SetString(store::kLanguage, zh ? store::kChinese : store::kEnglish);
}

// The entry whose English or Chinese text is `text`; null when none is.
inline const Entry* Find(std::string_view text) {
  static const auto* index = [] {
    auto* made = new std::unordered_map<std::string_view, const Entry*>();
    for (const Entry& e : kTable) {
      made->emplace(e.english, &e);
      made->emplace(e.chinese, &e);
    }
    return made;
  }();
  const auto it = index->find(text);
  return it != index->end() ? it->second : nullptr;
}

// The words for `english` in the language now set (or in Chinese when
// `chinese`, for a caller that read the setting once); `english` itself
// when the table has no entry for it.
inline const char* Say(bool chinese, const char* english) {
  const Entry* e = chinese ? Find(english) : nullptr;
  return e != nullptr ? e->chinese : english;
}
inline const char* Say(const char* english) { return Say(Chinese(), english); }

// One of the formats in the table, in the language now set, with its figures.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, Say(format), args...);
  return buffer;
}

}  // namespace rookshot::texts
