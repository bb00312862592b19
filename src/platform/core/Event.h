// A multicast event. Subscriptions made with an owner are dropped once the owner is destroyed; adding or
// removing subscribers while the event is being raised is safe (new ones hear the next raise).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Object.h"

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  uint64_t Subscribe(Object* owner, Handler handler) {
    uint64_t id = nextId_++;
    entries_.push_back({id, Ref<Object>(owner), owner != nullptr, std::move(handler), false});
    return id;
  }
  uint64_t Subscribe(Handler handler) { return Subscribe(nullptr, std::move(handler)); }
  void Unsubscribe(uint64_t id) {
    for (auto& e : entries_) {
      if (e.id == id) e.removed = true;
    }
    Compact();
  }
  /// Drops every subscription of this owner.
  void UnsubscribeAll(const Object* owner) {
    for (auto& e : entries_) {
      if (e.owned && e.owner.get() == owner) e.removed = true;
    }
    Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.removed = true;
    Compact();
  }

  void Invoke(Args... args) {
    ++depth_;
    size_t count = entries_.size();  // subscribers added now hear the next raise
    for (size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];
      if (e.removed) continue;
      if (e.owned && !e.owner.alive()) {
        e.removed = true;
        continue;
      }
      Handler handler = e.handler;  // the entry may move if a handler subscribes
      handler(args...);
    }
    --depth_;
    Compact();
  }

  size_t listenerCount() const {
    size_t n = 0;
    for (const auto& e : entries_) n += (!e.removed && (!e.owned || e.owner.alive())) ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    uint64_t id;
    Ref<Object> owner;
    bool owned;
    Handler handler;
    bool removed;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed || (e.owned && !e.owner.alive()); });
  }

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};
