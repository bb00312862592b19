// The base of everything that lives in a scene (game objects and their components), and the weak handle
// `Ref<T>` through which game code holds other objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Object;

namespace detail {

/// A slot of the object table. A `Ref` names a slot and the generation it expects; freeing an object
/// bumps its slot's generation, so every `Ref` to it turns false at once and cheaply.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

class ObjectTable {
 public:
  static uint32_t Acquire(Object* object);
  static void Release(uint32_t index);
  static Object* Lookup(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    const ObjectSlot& slot = slots_[index];
    return slot.generation == generation ? slot.object : nullptr;
  }
  static uint32_t GenerationOf(uint32_t index) { return slots_[index].generation; }
  static size_t liveCount() { return slots_.size() - 1 - freeList_.size(); }

 private:
  static inline std::vector<ObjectSlot> slots_{ObjectSlot{}};  // slot 0 is the null handle
  static inline std::vector<uint32_t> freeList_;
};

}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique for the whole run; never reused.
  int GetInstanceID() const { return instanceId_; }
  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  /// True from the moment `Destroy` marked this object; it then gets no callback and look-ups skip it.
  bool IsDestroyed() const { return destroyed_; }

  uint32_t slotIndex() const { return slot_; }
  uint32_t slotGeneration() const { return detail::ObjectTable::GenerationOf(slot_); }

 protected:
  friend class Engine;
  friend class GameObject;
  bool destroyed_ = false;

 private:
  std::string name_;
  int instanceId_;
  uint32_t slot_;
};

/// A weak handle: true while its target exists (until the end of the frame in which it was destroyed).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, `Ref<Car> car = this;`
    if (target) {
      index_ = static_cast<const Object*>(target)->slotIndex();
      generation_ = static_cast<const Object*>(target)->slotGeneration();
    }
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast

  T* get() const { return static_cast<T*>(detail::ObjectTable::Lookup(index_, generation_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True while the target exists and is not marked for destruction.
  bool alive() const {
    T* t = get();
    return t && !static_cast<const Object*>(t)->IsDestroyed();
  }
  void reset() { index_ = 0; }

  template <class U>
  Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// Marks `object` (a game object with its children, or one component) for destruction, at once or after
/// `delaySeconds` of game time. From the mark on it gets no callback and look-ups skip it; it is freed at
/// the end of the frame.
void Destroy(Object* object, double delaySeconds = 0.0);
template <class T>
void Destroy(const Ref<T>& ref, double delaySeconds = 0.0) { Destroy(ref.get(), delaySeconds); }
/// Destroys and frees at once. For scene unloading and tools, not for game code inside callbacks.
void DestroyImmediate(Object* object);
