// The crow's hit zones: a body hit does 1 point of damage with a random
// dead body, a head hit 10000 points with dead body 2. Counting the kill is
// the crow target's business, not theirs.
#pragma once

#include "platform/kit.h"

namespace rookshot {

class Hit_Body final : public HitReceiver {
 public:
  static constexpr const char* kTypeName = "Hit_Body";
  static void Declare(TypeDecl<Hit_Body>& d) { d.Base<HitReceiver>(); }
  void OnHit(const RaycastHit& hit, Bullet& bullet) override;
};

class Hit_Head final : public HitReceiver {
 public:
  static constexpr const char* kTypeName = "Hit_Head";
  static void Declare(TypeDecl<Hit_Head>& d) { d.Base<HitReceiver>(); }
  void OnHit(const RaycastHit& hit, Bullet& bullet) override;
};

}  // namespace rookshot
