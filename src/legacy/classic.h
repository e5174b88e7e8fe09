// What the older score-driven screens share: their two preference keys, the
// build indices they load by, and the busy indicator shown before a load.
//
//   key   kind  absent reads  written by
//   L2    int   0             FireButtonScript (result check, next level), then saved
//   S2    int   0             gui (a score above it), then saved
#pragma once

namespace rookshot::classic {

inline constexpr char kProgressKey[] = "L2";
inline constexpr char kBestScoreKey[] = "S2";

inline constexpr int kMenuScene = 0;
inline constexpr int kPickerScene = 1;
// Level k (from 0) is the scene at build index k + kFirstLevelScene.
inline constexpr int kFirstLevelScene = 2;
inline constexpr int kLevelCount = 4;

// The busy indicator in its large style (this platform has one style), then
// a synchronous load by build index.
void LoadWithBusy(int buildIndex);
void ShowBusy();
// The screen that was waited for has started: the indicator goes.
void EndBusy();

}  // namespace rookshot::classic
