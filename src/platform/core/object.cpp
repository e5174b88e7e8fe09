/*
 * Hands out ids made of a slot and a generation. Release bumps the generation before the slot
 * returns to free_, so an old id no longer matches once Register reuses that slot.
 */
#include "platform/object.h"

namespace rookshot::detail {

ObjectId ObjectTable::Register(Object* object) {
  uint32_t slot;
  if (!free_.empty()) {
    // The slot freed last is reused first.
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].object = object;
  return ObjectId{slot, slots_[slot].generation};
}

void ObjectTable::Release(ObjectId id) {
  if (id.slot == 0 || id.slot >= slots_.size()) return;
  ObjectSlot& slot = slots_[id.slot];
  if (slot.generation != id.generation) return;
  slot.object = nullptr;
  // Generation 0 would let a default id match; skip it on wrap-around.
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(id.slot);
}

}  // namespace rookshot::detail
