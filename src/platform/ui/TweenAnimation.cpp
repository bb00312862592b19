/*
 * Builds tweens for widget properties, and runs one of them, or a Transform tween, from a
 * component's fields. Playing goes through a request: Restart kills the old tween and sets
 * pending_, the next Update clears the flag and calls Build, and Build configures the new tween
 * and keeps its handle in tween_. Play, Pause and Rewind then act on that handle, while enabling,
 * disabling and destroying the component restart, pause and kill it.
 */
#include "platform/ui/TweenAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// ---- tweens of widgets ----------------------------------------------------------------------------------
// The getters and setters hold the widget by address: the tween checks that its target (the widget)
// still exists before every call.

TweenHandle UiTween::Fade(CanvasGroup& group, float to, float duration) {
  CanvasGroup* g = &group;
  // The setter clamps, so a tween that passes its end value, say 1.1, still stores an alpha of 1.
  return Tween::Alpha(g, [g] { return g->alpha; }, [g](float a) { g->alpha = Math::Clamp01(a); }, to, duration);
}

TweenHandle UiTween::Fade(Graphic& graphic, float to, float duration) {
  Graphic* g = &graphic;
  return Tween::Alpha(g, [g] { return g->color.a; }, [g](float a) { g->color.a = Math::Clamp01(a); }, to, duration);
}

// The type is written ::Color because inside UiTween the plain name finds this function.
TweenHandle UiTween::Color(Graphic& graphic, ::Color to, float duration) {
  Graphic* g = &graphic;
  return Tween::Color(g, [g] { return g->color.vec4(); }, [g](glm::vec4 c) { g->color = ::Color(c); }, to.vec4(),
                      duration);
}

TweenHandle UiTween::Fill(Image& image, float to, float duration) {
  Image* i = &image;
  return Tween::Fill(i, [i] { return i->fillAmount(); }, [i](float f) { i->SetFillAmount(f); }, to, duration);
}

// Animates sizeDelta, not the final size: on a stretched rectangle the target is what is added to
// the anchored span.
TweenHandle UiTween::Size(RectTransform& rect, glm::vec2 to, float duration) {
  RectTransform* r = &rect;
  return Tween::Size(r, [r] { return r->sizeDelta; }, [r](glm::vec2 s) { r->sizeDelta = s; }, to, duration);
}

// ---- the component --------------------------------------------------------------------------------------

TweenAnimation::TweenAnimation(const TweenAnimation& other)
    : Component(other), type(other.type), endValue(other.endValue), endColor(other.endColor),
      duration(other.duration), delay(other.delay), ease(other.ease), loops(other.loops), loopType(other.loopType),
      relative(other.relative), from(other.from), rotateMode(other.rotateMode), vibrato(other.vibrato),
      elasticity(other.elasticity), playOnEnable(other.playOnEnable), ignoreTimeScale(other.ignoreTimeScale),
      id(other.id), onStart(other.onStart), onComplete(other.onComplete) {}

void TweenAnimation::Start() {
  // The first play waits for Start, so whoever added the component has set its fields by then.
  started_ = true;
  if (playOnEnable && !tween_.IsActive()) Restart();
}

void TweenAnimation::Update() {
  if (!pending_) return;
  pending_ = false;
  Build();  // its first tween update, later this frame, reads the start with no time passed
}

void TweenAnimation::OnEnable() {
  // Does nothing before Start has run, which makes the first play itself.
  if (started_ && playOnEnable) Restart();
}

void TweenAnimation::OnDisable() {
  // Dropping the request keeps a Restart made just before disabling from building later. The tween
  // is paused, not killed, so without playOnEnable a later Play can resume it.
  pending_ = false;
  tween_.Pause();
}

void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::Play() {
  // A finished tween is kept, so it can be active and complete at once; it needs a restart, while
  // a paused one goes on from where it stopped.
  if (tween_.IsActive() && !tween_.IsComplete()) {
    tween_.Play();
  } else {
    Restart();
  }
}

void TweenAnimation::Pause() {
  // If a Restart is still waiting, this cancels it; its old tween is already killed, so the next
  // Play starts afresh.
  pending_ = false;
  tween_.Pause();
}

void TweenAnimation::Rewind() {
  pending_ = false;
  tween_.Rewind();
}

// The old tween stops at once, but the new one is built in the next Update, so fields changed in
// between still count.
void TweenAnimation::Restart() {
  tween_.Kill();
  pending_ = true;
}

void TweenAnimation::Build() {
  Transform& t = transform();
  TweenHandle h;
  const char* missing = nullptr;
  // Fade and Fill read their target from endValue.x and Size from its x and y, while Color uses
  // endColor. Cases that need a widget component set missing when it is absent, and h then stays
  // empty.
  switch (type) {
    case Type::Move: h = Tween::Move(t, endValue, duration); break;
    case Type::LocalMove: h = Tween::MoveLocal(t, endValue, duration); break;
    case Type::Rotate: h = Tween::Rotate(t, endValue, duration, rotateMode); break;
    case Type::LocalRotate: h = Tween::RotateLocal(t, endValue, duration, rotateMode); break;
    case Type::Scale: h = Tween::Scale(t, endValue, duration); break;
    case Type::PunchPosition: h = Tween::PunchPosition(t, endValue, duration, vibrato, elasticity); break;
    case Type::PunchRotation: h = Tween::PunchRotation(t, endValue, duration, vibrato, elasticity); break;
    case Type::PunchScale: h = Tween::PunchScale(t, endValue, duration, vibrato, elasticity); break;
    case Type::Fade:
      // A canvas group is preferred when the object has both, so the graphic's own colour is then
      // left alone.
      if (auto* group = GetComponent<CanvasGroup>()) {
        h = UiTween::Fade(*group, endValue.x, duration);
      } else if (auto* graphic = GetComponent<Graphic>()) {
        h = UiTween::Fade(*graphic, endValue.x, duration);
      } else {
        missing = "a canvas group or a graphic";
      }
      break;
    case Type::Color:
      if (auto* graphic = GetComponent<Graphic>()) {
        h = UiTween::Color(*graphic, endColor, duration);
      } else {
        missing = "a graphic";
      }
      break;
    case Type::Fill:
      if (auto* image = GetComponent<Image>()) {
        h = UiTween::Fill(*image, endValue.x, duration);
      } else {
        missing = "an image";
      }
      break;
    case Type::Size:
      if (auto* rect = GetComponent<RectTransform>()) {
        h = UiTween::Size(*rect, glm::vec2(endValue), duration);
      } else {
        missing = "a rect transform";
      }
      break;
  }
  if (missing) {
    Log::Warning("TweenAnimation on " + name() + " has nothing to animate: it needs " + missing);
    // The request is already cleared, so the warning comes once for each attempt and not every
    // frame.
    return;
  }
  // The callbacks capture a Ref and test alive() before touching the component, since the tween
  // system calls them later.
  Ref<TweenAnimation> self = this;
  h.SetDelay(delay)
      .SetEase(ease)
      .SetLoops(loops, loopType)
      .SetRelative(relative)
      .From(from)
      .SetRealTime(ignoreTimeScale)
      .SetAutoKill(false)  // kept once complete, so it can be played again
      .OnStart([self] {
        if (self.alive() && self->onStart) self->onStart();
      })
      .OnComplete([self] {
        if (self.alive() && self->onComplete) self->onComplete();
      });
  if (!id.empty()) h.SetId(id);
  // Stored last, once fully configured; from here Play, Pause, Rewind and the lifecycle methods
  // control this tween.
  tween_ = h;
}
