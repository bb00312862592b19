// The event of a widget (a click, a new value). Views bind their buttons in code and first remove every
// listener, so binding again never doubles a handler.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  uint64_t AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(uint64_t id) { std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  /// Calls every listener present when the call began; a listener may add or remove listeners.
  void Invoke(Args... args) {
    std::vector<Entry> snapshot = listeners_;
    for (auto& e : snapshot) {
      if (e.fn) e.fn(args...);
    }
  }

 private:
  struct Entry {
    uint64_t id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  uint64_t nextId_ = 1;
};
