/*
 * Puts a record badge on level tiles and fills it from the saved records. Awake builds the badges,
 * and OnEnable, which relies on that list, reloads the records each time it runs.
 */
#include "frontend/level_tile_records.h"

#include "frontend/record_widgets.h"
#include "gameplay/level_records.h"
#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "platform/transform.h"

namespace rookshot {

void LevelTileRecords::Declare(TypeDecl<LevelTileRecords>& d) {
  d.Base<Behaviour>()
      .Field("tiles", &LevelTileRecords::tiles)
      .Field("badge", &LevelTileRecords::badge)
      .Field("starOn", &LevelTileRecords::starOn)
      .Field("starOff", &LevelTileRecords::starOff);
}

void LevelTileRecords::Awake() {
  badges_.clear();
  for (const Ref<GameObject>& tile : tiles) {
    GameObject* parent = tile.Get();
    if (parent == nullptr || !badge) {
      // An empty entry keeps badges_ in step with tiles: if the second tile is missing, index 2
      // still belongs to level 3.
      badges_.emplace_back();
      continue;
    }
    GameObject* made = Instantiate(*badge);
    if (made != nullptr) made->transform().SetParent(&parent->transform(), false);
    badges_.emplace_back(made);
  }
}

void LevelTileRecords::OnEnable() {
  for (size_t i = 0; i < badges_.size(); ++i) {
    GameObject* shown = badges_[i].Get();
    if (shown == nullptr) continue;
    const LevelRecord record = LoadLevelRecord(static_cast<int>(i) + 1);
    // Set both ways, so a badge is also hidden when its level has no win.
    shown->SetActive(record.won());
    if (!record.won()) continue;
    PaintStars(*shown, record.stars, starOn, starOff);
    SetChildText(*shown, "Time", FormatTenths(record.timeTenths));
  }
}

}  // namespace rookshot
