/*
 * Routes keyboard and pad input to the widgets of one FocusScope at a time. ProcessInput acts on
 * at most one thing per call: back, then submit, then a new direction, then a repeat of a held
 * one. The focus itself is stored in the scope, and focused() checks it against a freshly
 * collected list on each read, so widgets may be hidden or disabled between calls. Open and Close
 * maintain the list of scopes, whose last enabled entry is the active one.
 */
#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace {

// A new kind of widget has to be added here as well as to the casts in SelectablesOf; without both
// it cannot take the focus.
bool Interactable(const Component& widget) {
  if (auto* b = dynamic_cast<const Button*>(&widget)) return b->interactable;
  if (auto* s = dynamic_cast<const Slider*>(&widget)) return s->interactable;
  if (auto* t = dynamic_cast<const Toggle*>(&widget)) return t->interactable;
  return false;
}

/// A group above the widget that turns it off for input.
bool BlockedByGroup(const Component& widget) {
  // Climbs from the widget's own object to the nearest canvas. The group is tested before the
  // break, so a CanvasGroup on the canvas object itself still blocks.
  for (const Transform* t = &widget.transform(); t; t = t->parent()) {
    auto* group = t->gameObject()->GetComponent<CanvasGroup>();
    if (group && group->enabled() && (!group->interactable || !group->blocksRaycasts)) return true;
    if (t->gameObject()->GetComponent<Canvas>()) break;
  }
  return false;
}

struct DirectionKeys {
  KeyCode arrow, stick;
};
// Indexed by the value of FocusDirection, so the rows must stay in the enum's order.
constexpr DirectionKeys kDirectionKeys[4] = {{KeyCode::LeftArrow, KeyCode::StickLeft},
                                             {KeyCode::RightArrow, KeyCode::StickRight},
                                             {KeyCode::UpArrow, KeyCode::StickUp},
                                             {KeyCode::DownArrow, KeyCode::StickDown}};

bool Pressed(KeyCode a, KeyCode b) { return Input::GetKeyDown(a) || Input::GetKeyDown(b); }
bool Held(KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); }
void Use(KeyCode a, KeyCode b) {
  Input::UseKeyDown(a);
  Input::UseKeyDown(b);
}

}  // namespace

bool FocusNavigator::IsSelectable(const Component& widget) {
  if (widget.IsDestroyed() || !widget.isActiveAndEnabled() || !Interactable(widget) || BlockedByGroup(widget)) return false;
  auto* ui = Engine::GetSystem<UiSystem>();
  UiRect rect;
  // A rectangle without area is refused too, so a widget collapsed to zero width or height is
  // passed over.
  return ui && ui->CanvasRectOf(*widget.gameObject(), rect) && rect.size().x > 0.0f && rect.size().y > 0.0f;
}

void FocusNavigator::Open(FocusScope& scope) {
  // Removing an earlier entry first means that reopening a scope moves it to the top instead of
  // listing it twice. References that have gone null are dropped on the way.
  std::erase_if(scopes_, [&](const Ref<FocusScope>& s) { return !s || s.get() == &scope; });
  scopes_.emplace_back(&scope);
}

void FocusNavigator::Close(FocusScope& scope) {
  std::erase_if(scopes_, [&](const Ref<FocusScope>& s) { return !s || s.get() == &scope; });
}

FocusScope* FocusNavigator::activeScope() {
  // Disabled scopes are skipped here, not removed.
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
    if (*it && (*it)->isActiveAndEnabled()) return it->get();
  return nullptr;
}

std::vector<Component*> FocusNavigator::SelectablesOf(FocusScope& scope) {
  std::vector<Component*> out;
  GameObject& root = *scope.gameObject();
  detail::VisitHierarchy(root, false, [&](GameObject& go) {
    if (&go != &root && go.GetComponent<FocusScope>()) return false;  // a nested scope keeps its own widgets
    for (const auto& c : go.components())
      if ((dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get()) || dynamic_cast<Toggle*>(c.get())) &&
          IsSelectable(*c))
        out.push_back(c.get());
    return true;
  });
  return out;
}

std::vector<Component*> FocusNavigator::Selectables() {
  FocusScope* scope = activeScope();
  return scope ? SelectablesOf(*scope) : std::vector<Component*>{};
}

Component* FocusNavigator::focused() {
  FocusScope* scope = activeScope();
  if (!scope) return nullptr;
  const std::vector<Component*> all = SelectablesOf(*scope);
  const auto member = [&](const Component* c) { return c && std::find(all.begin(), all.end(), c) != all.end(); };
  if (member(scope->focused_.get())) return scope->focused_.get();
  // The fallback is written back to the scope, so a widget that was hidden for a moment does not
  // regain the focus once another has been picked. With nothing selectable the stored focus
  // becomes null.
  Component* pick = member(scope->firstSelected.get()) ? scope->firstSelected.get() : all.empty() ? nullptr : all.front();
  scope->focused_ = pick;
  return pick;
}

bool FocusNavigator::SetFocus(Component* widget) {
  FocusScope* scope = activeScope();
  if (!scope || !widget) return false;
  const std::vector<Component*> all = SelectablesOf(*scope);
  if (std::find(all.begin(), all.end(), widget) == all.end()) return false;
  scope->focused_ = widget;
  return true;
}

Component* FocusNavigator::Neighbour(const Component& from, FocusDirection direction,
                                     const std::vector<Component*>& candidates) {
  auto* ui = Engine::GetSystem<UiSystem>();
  UiRect here;
  if (!ui || !ui->CanvasRectOf(*from.gameObject(), here)) return nullptr;
  // Along the direction (major) and across it (minor); canvas y points up.
  const bool horizontal = direction == FocusDirection::Left || direction == FocusDirection::Right;
  const float sign = direction == FocusDirection::Right || direction == FocusDirection::Up ? 1.0f : -1.0f;
  const int major = horizontal ? 0 : 1, minor = 1 - major;
  // The sign mirrors Left and Down, so that further ahead is a larger number in every direction.
  // Going left, a rectangle from 10 to 30 has its near edge at -30 and its far edge at -10.
  const auto nearEdge = [&](const UiRect& r) { return sign > 0 ? r.min[major] : -r.max[major]; };
  const auto farEdge = [&](const UiRect& r) { return sign > 0 ? r.max[major] : -r.min[major]; };
  const float hereCentre = sign * here.center()[major];

  // A candidate lies ahead when its centre is past ours. Those overlapping our span across the direction
  // (in the beam) win over those that do not; then the smaller weighted distance, the gap along the
  // direction counting double; then hierarchy order, which is the order of `candidates`.
  Component* best = nullptr;
  bool bestInBeam = false;
  float bestScore = std::numeric_limits<float>::max();
  for (Component* c : candidates) {
    if (c == &from) continue;
    UiRect there;
    if (!ui->CanvasRectOf(*c->gameObject(), there)) continue;
    // The centre must be more than half a canvas unit ahead, so that widgets in one row with tiny
    // differences in height are not reached by Up or Down.
    if (sign * there.center()[major] <= hereCentre + 0.5f) continue;
    const bool inBeam = there.min[minor] < here.max[minor] && there.max[minor] > here.min[minor];
    const float gap = std::max(0.0f, nearEdge(there) - farEdge(here));
    const float across = std::abs(there.center()[minor] - here.center()[minor]);
    // Doubling the gap before squaring gives the factor 4: a gap of 10 straight ahead scores 400,
    // while no gap and 15 across scores 225 and wins if both are in the beam.
    const float score = 4.0f * gap * gap + across * across;
    // The strict comparison leaves the earlier candidate in place on a tie.
    if (!best || (inBeam && !bestInBeam) || (inBeam == bestInBeam && score < bestScore)) {
      best = c;
      bestInBeam = inBeam;
      bestScore = score;
    }
  }
  return best;
}

// With nothing ahead the focus stays where it is; it does not wrap round to the other side.
void FocusNavigator::Move(FocusDirection direction) {
  Component* from = focused();
  if (!from) return;
  if (Component* to = Neighbour(*from, direction, Selectables())) SetFocus(to);
}

// A focused slider matches neither cast, so submitting it does nothing.
void FocusNavigator::Submit() {
  Component* widget = focused();
  if (!widget) return;
  // The tap's own path: every caller reacts to a key press exactly as to a click.
  if (auto* button = dynamic_cast<Button*>(widget)) button->Click();
  else if (auto* toggle = dynamic_cast<Toggle*>(widget)) toggle->OnPointerUp({}, true);
}

void FocusNavigator::Back() {
  if (FocusScope* scope = activeScope()) scope->onBack.Invoke();
}

// True when this call made the focus appear, which tells ProcessInput that the key has been spent
// on showing it.
bool FocusNavigator::Reveal() {
  if (visible_) return false;
  visible_ = true;
  return true;
}

void FocusNavigator::Direction(FocusDirection direction) {
  auto* slider = dynamic_cast<Slider*>(focused());
  const bool sideways = direction == FocusDirection::Left || direction == FocusDirection::Right;
  // Left and right change the slider's value and never leave it; up and down fall through to Move.
  if (slider && sideways) {
    const float span = slider->maxValue() - slider->minValue();
    // A range of 0 to 10 gives steps of 0.5, or of 1 with whole numbers.
    const float step = slider->wholeNumbers ? 1.0f : span * kSliderStepShare;
    slider->SetValue(slider->value() + (direction == FocusDirection::Right ? step : -step));
    return;
  }
  Move(direction);
}

void FocusNavigator::ProcessInput(float dt) {
  const bool submit = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::PadA);
  const bool back = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::PadB);
  int pressed = -1, held = -1;
  for (int d = 0; d < 4; ++d) {
    // Among several new presses the last in table order wins, among several held keys the first.
    if (Pressed(kDirectionKeys[d].arrow, kDirectionKeys[d].stick)) pressed = d;
    if (Held(kDirectionKeys[d].arrow, kDirectionKeys[d].stick) && held < 0) held = d;
  }
  FocusScope* scope = activeScope();
  // Set ahead of the early return below, so that the flag is also cleared once no scope is active.
  Input::SetArrowsHeldByMenu(scope != nullptr);
  // Any key or pad input shows the focus, in a menu or not: the next panel opens with it shown.
  if (!scope) {
    // The keys are only looked at, not used up: with no active scope they are left for the rest of
    // the game.
    if (submit || back || pressed >= 0 || Input::GetKeyDown(KeyCode::Tab)) visible_ = true;
    // Forgetting the direction means that a key still down when a panel opens does not start
    // repeating there; it has to be pressed again.
    heldDirection_ = -1;
    return;
  }
  if (back) {
    visible_ = true;
    Use(KeyCode::Escape, KeyCode::PadB);
    Back();
    return;  // the scope may have closed: the other keys wait for the next frame
  }
  if (submit) {
    Use(KeyCode::Return, KeyCode::PadA);
    if (!Reveal()) Submit();
    return;
  }
  if (pressed >= 0) {
    Use(kDirectionKeys[pressed].arrow, kDirectionKeys[pressed].stick);
    heldDirection_ = pressed;
    heldSeconds_ = 0.0f;
    repeatAt_ = kRepeatDelaySeconds;
    if (!Reveal()) Direction(static_cast<FocusDirection>(pressed));
    return;
  }
  // A held direction repeats: a slider runs along, the focus steps down a long list.
  if (held < 0 || held != heldDirection_) {
    heldDirection_ = -1;
    return;
  }
  heldSeconds_ += std::max(0.0f, dt);
  if (heldSeconds_ >= repeatAt_) {
    // Counts on from the previous due time, not from the current one, so uneven frames do not slow
    // the rate: repeats fall due at 0.45, 0.57 and 0.69 seconds. One call makes at most one step,
    // and a long frame is caught up over the following ones.
    repeatAt_ += kRepeatSeconds;
    Direction(static_cast<FocusDirection>(held));
  }
}
