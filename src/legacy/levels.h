// The older level picker: eight slots in two rows, open by the unlock
// progress stored under "L2"; an open slot starts its level, the back key
// returns to the menu. Also levelcheck, a marker with no behaviour.
#pragma once

#include "platform/assets.h"
#include "platform/component.h"

namespace rookshot {

class levels final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "levels";
  static void Declare(TypeDecl<levels>& d);

  // Slot n (from 1) and what it needs.
  struct Slot {
    const char* style;
    int opensAt;    // the progress it needs
    bool hasLevel;  // only the first row has level scenes
  };
  static const Slot kSlots[8];

  // The progress as read when the picker started, and the one it tests.
  static inline int levelpreviouscount = 0;
  static inline int levelcount = 0;

  AssetRef<Texture> level1;
  AssetRef<Texture> level2;
  AssetRef<Texture> level3;
  AssetRef<Texture> level4;
  AssetRef<Texture> locked;

  // The busy indicator, large style.
  void Load();
  void hideADs() {}

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  void StartLevel(int level);
};

class levelcheck final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "levelcheck";
  static void Declare(TypeDecl<levelcheck>& d) { d.Base<Behaviour>(); }
};

}  // namespace rookshot
