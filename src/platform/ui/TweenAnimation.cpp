#include "platform/ui/TweenAnimation.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

void TweenAnimation::OnEnable() {
  if (playOnEnable) Restart();
}

void TweenAnimation::Play() {
  if (complete_) Restart();
  playing_ = true;
}

void TweenAnimation::Restart() {
  if (captured_) ApplyAt(0.0f);
  elapsed_ = 0.0f;
  cycle_ = 0;
  complete_ = false;
  playing_ = true;
  // Start values are read on the first update, once whatever switched the object on has set it up.
  pendingCapture_ = true;
}

void TweenAnimation::Rewind() {
  if (captured_) ApplyAt(0.0f);
  elapsed_ = 0.0f;
  cycle_ = 0;
  complete_ = false;
  playing_ = false;
}

void TweenAnimation::Capture() {
  Transform& t = transform();
  switch (type) {
    case Type::LocalMove: start_ = t.localPosition(); break;
    case Type::LocalRotate: start_ = t.localEulerAngles(); break;
    case Type::Scale: start_ = t.localScale(); break;
    case Type::Size:
      if (auto* rt = GetComponent<RectTransform>()) start_ = glm::vec3(rt->sizeDelta, 0.0f);
      break;
    case Type::Fade:
      if (auto* group = GetComponent<CanvasGroup>()) {
        start_.x = group->alpha;
      } else if (auto* g = GetComponent<Graphic>()) {
        start_.x = g->color.a;
      }
      break;
    case Type::Color:
      if (auto* g = GetComponent<Graphic>()) startColor_ = g->color;
      break;
  }
  end_ = endValue;
  if (type == Type::LocalRotate) {
    // turn the short way unless the designer asked for more than half a turn
    for (int i = 0; i < 3; ++i) end_[i] = start_[i] + Math::DeltaAngle(start_[i], endValue[i]);
  }
  captured_ = true;
  pendingCapture_ = false;
}

float TweenAnimation::Evaluate(Ease e, float t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::OutBack: {
      const float s = 1.70158f;
      float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(Math::kPi * t));
  }
  return t;
}

void TweenAnimation::ApplyAt(float t) {
  glm::vec3 offset = loopType == LoopType::Incremental ? (end_ - start_) * static_cast<float>(cycle_) : glm::vec3(0.0f);
  glm::vec3 v = start_ + offset + (end_ - start_) * t;
  Transform& tr = transform();
  switch (type) {
    case Type::LocalMove: tr.SetLocalPosition(v); break;
    case Type::LocalRotate: tr.SetLocalEulerAngles(v); break;
    case Type::Scale: tr.SetLocalScale(v); break;
    case Type::Size:
      if (auto* rt = GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(v);
      break;
    case Type::Fade:
      if (auto* group = GetComponent<CanvasGroup>()) {
        group->alpha = Math::Clamp01(v.x);
      } else if (auto* g = GetComponent<Graphic>()) {
        g->color.a = Math::Clamp01(v.x);
      }
      break;
    case Type::Color:
      if (auto* g = GetComponent<Graphic>()) {
        g->color = ::Color(startColor_.r + (endColor.r - startColor_.r) * t, startColor_.g + (endColor.g - startColor_.g) * t,
                           startColor_.b + (endColor.b - startColor_.b) * t, startColor_.a + (endColor.a - startColor_.a) * t);
      }
      break;
  }
}

void TweenAnimation::Update() {
  if (!playing_) return;
  if (pendingCapture_ || !captured_) {
    Capture();
    return;  // the first update only reads the start; time counts from the next
  }
  elapsed_ += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  float local = elapsed_ - delay;
  if (local < 0.0f) return;
  float d = std::max(duration, 1e-4f);
  while (local >= d) {
    if (loops >= 0 && cycle_ >= loops) {
      bool backwards = loopType == LoopType::Yoyo && (cycle_ % 2 == 1);
      ApplyAt(backwards ? 0.0f : 1.0f);
      playing_ = false;
      complete_ = true;
      return;
    }
    ++cycle_;
    elapsed_ -= d;
    local -= d;
  }
  float t = local / d;
  if (loopType == LoopType::Yoyo && (cycle_ % 2 == 1)) t = 1.0f - t;
  ApplyAt(Evaluate(ease, t));
}
