// The engine system that plays the tweens at frame step 9. Created on the first tween of a run and ended
// with the engine, taking every tween with it.
#pragma once

#include <memory>

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

class TweenSystem final : public EngineSystem {
 public:
  TweenSystem();
  void UpdateTweens() override { manager_->Step(); }
  /// Tweens without a target end with their scene; see TweenManager::KillUntargeted.
  void BeforeSceneUnload() override { manager_->KillUntargeted(); }
  TweenManager& manager() { return *manager_; }
  const std::shared_ptr<TweenManager>& shared() const { return manager_; }

 private:
  std::shared_ptr<TweenManager> manager_;
};
