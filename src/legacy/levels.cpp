/*
 * Start reads the stored progress into two statics, and OnGUI compares it with each slot's need to
 * draw the slot open or locked. A click on an open slot reaches StartLevel, which passes the level
 * to FireButtonScript through its static levelTemp before the load. Progress is only read here.
 */
#include "legacy/levels.h"

#include "gameplay/dummy_target.h"
#include "legacy/classic.h"
#include "legacy/fire_button_script.h"
#include "legacy/layout.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/screen.h"

namespace rookshot {

// Slot 7 takes the style "level3": the stored look has it so.
const levels::Slot levels::kSlots[8] = {
    {"level1", 0, true},  {"level2", 1, true},  {"level3", 2, true},  {"level4", 3, true},
    {"level5", 5, false}, {"level6", 6, false}, {"level3", 7, false}, {"level8", 8, false},
};

void levels::Declare(TypeDecl<levels>& d) {
  d.Base<Behaviour>()
      .Field("level1", &levels::level1)
      .Field("level2", &levels::level2)
      .Field("level3", &levels::level3)
      .Field("level4", &levels::level4)
      .Field("locked", &levels::locked)
      .Static("levelpreviouscount", &levelpreviouscount)
      .Static("levelcount", &levelcount)
      .Method("Load", &levels::Load)
      .Method("hideADs", &levels::hideADs);
}

void levels::Load() { classic::ShowBusy(); }

void levels::Start() {
  classic::EndBusy();
  levelpreviouscount = Prefs::GetInt(classic::kProgressKey);
  levelcount = levelpreviouscount;
}

void levels::Update() {
  // A count raised from outside stays; one lowered below the stored progress is put back.
  if (levelcount < levelpreviouscount) levelcount = levelpreviouscount;
}

void levels::OnGUI() {
  const int w = Screen::width();
  const int h = Screen::height();
  const Texture* pictures[] = {level1.Get(), level2.Get(), level3.Get(), level4.Get()};
  for (int i = 0; i < 8; ++i) {
    const Slot& slot = kSlots[i];
    // Negative progress hides the first slot altogether, while the others are drawn locked.
    if (i == 0 && levelcount < 0) continue;
    // The second row has no level scenes behind it: even a progress raised
    // from outside leaves those slots shut, never loading another scene.
    const bool open = levelcount >= slot.opensAt && slot.hasLevel;
    // pictures has four entries, so hasLevel may be true only for the first four slots.
    const Texture* picture = open ? pictures[i] : locked.Get();
    // The button call comes first so that locked slots are drawn too; open then discards their
    // clicks.
    if (GUI::Button(classic::LevelSlot(i + 1, w, h), picture, slot.style) && open) StartLevel(i);
  }
  if (Input::BackPressed()) classic::LoadWithBusy(classic::kMenuScene);
}

void levels::StartLevel(int level) {
  DummyTarget::score = 0;
  FireButtonScript::levelTemp = level;
  classic::LoadWithBusy(level + classic::kFirstLevelScene);
}

}  // namespace rookshot
