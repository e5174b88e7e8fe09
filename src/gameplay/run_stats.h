// The figures of the run in play (shots, hits, head shots), the win they
// make when the complete panel opens (stars, coins, the bests kept), and the
// lifetime totals. It watches the player's gun for shots and the kill count
// for crows; the hit zones and the crows report the bullets that struck.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace rookshot {

class GameObject;
class GunHandler;

class RunStats final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RunStats";
  static void Declare(TypeDecl<RunStats>& d);

  // The run in play; a level set-up clears them.
  static inline int shots = 0;
  static inline int hits = 0;
  static inline int headShots = 0;

  // The last win (0 stars: none yet in this process).
  static inline int lastLevel = 0;
  static inline int lastStars = 0;
  static inline int lastCoins = 0;
  static inline float lastTimeLeft = 0;
  static inline int lastAccuracy = 0;  // per mille
  static inline int lastHeadShots = 0;
  static inline bool lastTimeStar = false;
  static inline bool lastSkillStar = false;
  // The win beat the level's best in some figure.
  static inline bool lastNewBest = false;

  // The player's gun, whose shots are counted.
  Ref<GunHandler> gun;

  // A new run: every figure of the run to 0.
  static void Reset();
  // A bullet of the player struck a crow (a hit zone, or its trigger);
  // each bullet counts once as a hit and once as a head shot.
  static void NoteStrike(GameObject& bullet, bool head);
  // The run won on `level`: stars, coins, bests and last-win figures.
  static void RecordWin(int level);
  // Back to a new process's state (the autopilot's runs, tests).
  static void ResetAll();

  void Awake() override;
  void LateUpdate() override;

 private:
  static bool Counted(std::vector<Ref<GameObject>>& seen, GameObject& bullet);

  // The main scene's own; the classic screens, whose crows are the same,
  // have none, so their shots count nowhere.
  static inline Ref<RunStats> live_;
  static inline std::vector<Ref<GameObject>> hitBullets_;
  static inline std::vector<Ref<GameObject>> headBullets_;
  static inline int seenDeaths_ = 0;
  Ref<GameObject> lastShot_;
};

}  // namespace rookshot
