// The shared effects of the game, built in code and registered under "Effects/": a car blowing up, a
// smaller blast, a confetti burst and the sparkle of a repair. Each plays once on creation and removes
// itself when its last particle has died (whoever made it may destroy it sooner).
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

/// Removes an effect once none of its particle systems is alive any more, or after `maxSeconds` at the
/// latest; fades its lights (a blast's flash) out over `lightSeconds` on the way.
class EffectLifetime : public Component {
 public:
  float maxSeconds = 10.0f;    ///< game seconds
  float lightSeconds = 0.35f;  ///< game seconds for a light to fade to nothing
  void Start() override;
  void Update() override;

 private:
  float age_ = 0.0f;
  float lightIntensity_ = 0.0f;
};

namespace EffectTemplates {
/// Calls `add(path, recipe)` for every effect.
void RegisterAll(const std::function<void(const std::string& path, Template::Recipe recipe)>& add);
}  // namespace EffectTemplates
