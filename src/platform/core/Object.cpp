/*
 * Gives each object an instance id and a table slot on construction and returns the slot on
 * destruction. The slot's generation lets weak handles tell a live object from a freed one.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace {
int nextInstanceId = 1;
}

namespace detail {

uint32_t ObjectTable::Acquire(Object* object) {
  if (!freeList_.empty()) {
    uint32_t index = freeList_.back();
    freeList_.pop_back();
    // The generation stays as Release left it, so handles to the slot's former object keep
    // failing.
    slots_[index].object = object;
    return index;
  }
  slots_.push_back(ObjectSlot{object, 1});
  return static_cast<uint32_t>(slots_.size() - 1);
}

void ObjectTable::Release(uint32_t index) {
  ObjectSlot& slot = slots_[index];
  slot.object = nullptr;
  ++slot.generation;  // every Ref to the old object turns false
  freeList_.push_back(index);
}

}  // namespace detail

Object::Object() : instanceId_(nextInstanceId++), slot_(detail::ObjectTable::Acquire(this)) {}

Object::~Object() { detail::ObjectTable::Release(slot_); }
