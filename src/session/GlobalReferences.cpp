/*
 * Plays shared sounds through one 2D source and spawns template copies in a staggered burst. The
 * named sound methods choose a clip and pass it to PlayOneShotAudio, which stays silent when the
 * source or the clip is unset.
 */
#include "session/GlobalReferences.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "platform/tween/Tween.h"

void GlobalReferences::PlayOneShotAudio(const AudioClipPtr& ac) {
  if (globalAudioSource2d && ac) globalAudioSource2d->PlayOneShot(ac);
}

void GlobalReferences::PlayWantedLevelChangeBeep() { PlayOneShotAudio(wantedLevelChangeBeepAC); }

void GlobalReferences::PlayPoliceSirenYelp() {
  if (policeSirenYelps.empty()) return;
  // The empty check above matters here: with no clips the range would run from 0 to -1.
  PlayOneShotAudio(policeSirenYelps[static_cast<size_t>(Random::Int(0, static_cast<int>(policeSirenYelps.size()) - 1))]);
}

void GlobalReferences::MultipleObjectInstantiation(std::shared_ptr<const Template> tmpl, glm::vec3 position,
                                                   float radius, int count, float interval, Transform* parent) {
  if (!tmpl) return;
  const bool parented = parent != nullptr;
  // Delayed copies check this Ref, since the raw pointer could dangle by then.
  Ref<GameObject> parentObject(parent ? parent->gameObject() : nullptr);
  auto create = [tmpl, position, radius, parented, parentObject] {
    // A parent that is gone takes its burst with it.
    if (parented && !parentObject.alive()) return;
    const glm::vec3 at = position + Random::insideUnitSphere() * radius;
    Instantiate(*tmpl, at, glm::quat(1, 0, 0, 0), parented ? &parentObject->transform() : nullptr);
  };
  for (int i = 0; i < count; ++i) {
    if (i == 0) {
      create();  // the first at once
      continue;
    }
    // Every delay counts from this call: count 3 and interval 0.5 give copies at 0, 0.5 and 1 s.
    Tween::Sequence().AppendInterval(static_cast<float>(i) * interval).AppendCallback(create).SetTarget(this);
  }
}
