// A HUD label shown in the player's language: it looks its term up when it is shown and again whenever the
// table or the language changes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"

class LocalizedText : public Component {
 public:
  std::string term;

  void OnEnable() override { Refresh(); }
  void Update() override;
  void Refresh();

 private:
  std::uint64_t shownVersion_ = 0;
};
