// The gameplay scene's shelf of shared things: effect templates, marker and bar sprites, sound clips and
// one 2D source for the interface sounds, so every part of the game takes them from one place. It also
// spreads a burst of effects over time.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/graphics/Color.h"

class AudioSource;
class Template;
class Transform;
struct Sprite;

class GlobalReferences : public Component, public Singleton<GlobalReferences> {
 public:
  std::shared_ptr<const Template> confettiTemplate;
  std::shared_ptr<const Template> explosionTemplate;
  std::shared_ptr<const Template> carExplosionTemplate;
  std::shared_ptr<Sprite> healthSprite, starSprite, packageSprite, deliveryLocationSprite, workShopSprite;
  std::shared_ptr<Sprite> greenBarSprite, yellowBarSprite, redBarSprite;
  AudioClipPtr carExplosionAC;
  AudioClipPtr wantedLevelChangeBeepAC;
  AudioClipPtr countdown1AC, countdownDoneAC;
  AudioClipPtr wrenchAC;
  AudioClipPtr onStarPickedUpAC;
  AudioClipPtr kachingAC;
  std::vector<AudioClipPtr> policeSirenYelps;
  std::vector<AudioClipPtr> policeClips;
  Ref<AudioSource> globalAudioSource2d;
  Color orangeColor = Color(1.0f, 0.55f, 0.1f, 1.0f);

  /// Plays `ac` once on the 2D source, over whatever already plays.
  void PlayOneShotAudio(const AudioClipPtr& ac);
  void PlayWantedLevelChangeBeep();
  void PlayPoliceSirenYelp();
  /// `count` instances of `tmpl`, the i-th after i × `interval` s of game time, each at `position` plus a
  /// random point inside a sphere of `radius`, under `parent` (the scene's top level when null).
  void MultipleObjectInstantiation(std::shared_ptr<const Template> tmpl, glm::vec3 position, float radius,
                                   int count, float interval, Transform* parent);
};
