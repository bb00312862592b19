/*
 * Lays out the widgets of the registered canvases, turns them into draw lists and routes pointers
 * to them. Layout walks each active canvas depth first and leaves a flat list of entries, parents
 * before children, with the matrix, alpha and masks each graphic inherited. Build reads that list
 * forwards to draw, while Raycast and Dispatch read it backwards, so within a canvas the graphic
 * painted last is hit first. ProcessInput lays out before it dispatches, and BeginRender lays out
 * again and must run before CollectWorldUi and DrawOverlay, which only hand on the finished lists.
 * Per-canvas results live in states_, and presses in progress in captures_.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/TouchControl.h"

namespace {

glm::mat4 LocalMatrix(const Transform& t) {
  // Scale applies first, then rotation, then translation.
  return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(glm::mat4(1.0f), t.localScale());
}

glm::vec2 Apply(const glm::mat4& m, glm::vec2 p) { return glm::vec2(m * glm::vec4(p, 0.0f, 1.0f)); }

}  // namespace

UiSystem::UiSystem() { RenderSystem::Get().AddHook(this); }

UiSystem::~UiSystem() {
  // At shutdown the render system may be gone already, so it is looked up and not assumed.
  if (auto* rs = Engine::GetSystem<RenderSystem>()) rs->RemoveHook(this);
}

void UiSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UiSystem::RemoveCanvas(Canvas* c) {
  std::erase(canvases_, c);
  // The state is keyed by the canvas pointer, so it goes together with the canvas.
  states_.erase(c);
}
void UiSystem::AddTouchControl(TouchControl* t) {
  if (std::find(touch_.begin(), touch_.end(), t) == touch_.end()) touch_.push_back(t);
}
void UiSystem::RemoveTouchControl(TouchControl* t) { std::erase(touch_, t); }

size_t UiSystem::widgetCount() const {
  size_t n = 0;
  for (const auto& [c, s] : states_) n += s.entries.size();
  return n;
}

void UiSystem::Layout() {
  for (Canvas* c : canvases_) {
    if (c->isActiveAndEnabled()) LayoutCanvas(*c, states_[c]);
  }
}

void UiSystem::LayoutCanvas(Canvas& canvas, CanvasState& state) {
  // Everything is rebuilt from scratch, so entries, mask indices and placements hold only until
  // the next layout of this canvas.
  state.entries.clear();
  state.masks.clear();
  state.placements.clear();
  glm::vec2 size = canvas.size();
  // The origin of canvas space is the middle of the canvas: 1920 by 1080 runs from (-960, -540) to
  // (960, 540). The projection in BeginRender relies on this.
  UiRect root{-size * 0.5f, size * 0.5f};
  state.placements[canvas.gameObject()] = {glm::mat4(1.0f), root};
  for (Transform* child : canvas.transform().children()) {
    Visit(*child->gameObject(), root, glm::mat4(1.0f), 1.0f, true, {}, state);
  }
}

// Adds one object and its subtree to the state. Alpha, raycast and maskChain come by value, so
// what an object changes reaches its children but never its siblings. An inactive object ends the
// walk for its whole subtree.
void UiSystem::Visit(GameObject& go, const UiRect& parentRect, const glm::mat4& parentMatrix, float alpha, bool raycast,
                     std::vector<int> maskChain, CanvasState& state) {
  if (!go.activeSelf() || go.IsDestroyed()) return;
  auto* rt = go.GetComponent<RectTransform>();
  // An object without a RectTransform passes its parent's rectangle on to its children, though its
  // own matrix still applies.
  UiRect rect = parentRect;
  if (rt) {
    rt->Layout(parentRect);
    rect = rt->rect();
  }
  glm::mat4 matrix = parentMatrix * LocalMatrix(go.transform());
  state.placements[&go] = {matrix, rect};
  if (auto* group = go.GetComponent<CanvasGroup>(); group && group->enabled()) {
    // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. Raycasts, once switched off, stay off
    // for everything below.
    alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (!group->interactable || !group->blocksRaycasts) raycast = false;
  }
  auto* mask = go.GetComponent<Mask>();
  bool masking = mask && mask->enabled();
  if (auto* g = go.GetComponent<Graphic>(); g && g->enabled()) {
    // The entry is added before the object's own mask joins the chain, so a mask does not clip its
    // own graphic. A hidden mask graphic is not drawn but can still be hit.
    state.entries.push_back({g, matrix, alpha, raycast && g->raycastTarget, !(masking && !mask->showMaskGraphic), maskChain});
  }
  if (masking) {
    MaskInfo m;
    m.circle = mask->shape == Mask::Shape::Circle;
    m.center = Apply(matrix, rect.center());
    // The lengths of the first two matrix columns are the scale in x and y. A 200 by 100 rectangle
    // at scale 2 gives half extents of 200 and 100; a circle takes the smaller, so its radius is
    // 100.
    glm::vec2 scale(glm::length(glm::vec3(matrix[0])), glm::length(glm::vec3(matrix[1])));
    m.half = rect.size() * 0.5f * scale;
    if (m.circle) m.half = glm::vec2(std::min(m.half.x, m.half.y));
    state.masks.push_back(m);
    maskChain.push_back(static_cast<int>(state.masks.size() - 1));
  }
  for (Transform* child : go.transform().children()) {
    Visit(*child->gameObject(), rect, matrix, alpha, raycast, maskChain, state);
  }
}

void UiSystem::Build(Canvas&, CanvasState& state) {
  state.list.Clear();
  UiGeometry geometry;
  // The focus ring is drawn right over the focused widget and its children, under what comes after them
  // (a dialog or a fade covers it as it covers the widget).
  const GameObject* ringed = nullptr;
  // Holds the last entry at or below the focused widget. The break leaves only the climb through
  // the parents, so a later match overwrites an earlier one. The placements check keeps the ring
  // to the canvas that holds the widget.
  size_t ringAfter = 0;
  bool ringPlaced = false;
  if (Component* widget = focus_.visible() ? focus_.focused() : nullptr) {
    if (state.placements.count(widget->gameObject())) {
      ringed = widget->gameObject();
      for (size_t i = 0; i < state.entries.size(); ++i)
        for (const Transform* t = &state.entries[i].graphic->transform(); t; t = t->parent())
          if (t->gameObject() == ringed) {
            ringAfter = i;
            ringPlaced = true;
            break;
          }
    }
  }
  for (size_t i = 0; i < state.entries.size(); ++i) {
    BuildEntry(state, state.entries[i], geometry);
    if (ringed && ringPlaced && i == ringAfter) AddFocusRing(state, *ringed, geometry);
  }
  // A focused widget with no graphic at or below it has no entry to follow, so its ring comes
  // last.
  if (ringed && !ringPlaced) AddFocusRing(state, *ringed, geometry);
}

// Appends one graphic's geometry to the canvas's list, with its vertices already moved into canvas
// space; that is why graphics with different matrices can share a draw. The kind given to each
// vertex is 0 for textured, 1 for a distance field and 2 for plain colour.
void UiSystem::Emit(UiDrawList& list, const UiGeometry& geometry, const glm::mat4& matrix, glm::vec4 maskAttr) {
  const float kind = geometry.distanceField ? 1.0f : (geometry.texture ? 0.0f : 2.0f);
  auto base = static_cast<uint32_t>(list.vertices.size());
  for (const auto& v : geometry.vertices) {
    glm::vec4 p = matrix * glm::vec4(v.position, 0.0f, 1.0f);
    list.vertices.push_back({glm::vec3(p), v.uv, v.color.vec4(), maskAttr, v.plain ? 2.0f : kind});
  }
  auto first = static_cast<uint32_t>(list.indices.size());
  // Indices in the geometry count from its own first vertex, so they shift by the number of
  // vertices already in the list.
  for (uint32_t i : geometry.indices) list.indices.push_back(base + i);
  auto count = static_cast<uint32_t>(geometry.indices.size());
  // Join the current draw unless it already samples another texture in the slot this needs.
  UiCommand* cmd = list.commands.empty() ? nullptr : &list.commands.back();
  const Texture* UiCommand::*slot = geometry.distanceField ? &UiCommand::font : &UiCommand::texture;
  // A command has one slot for a texture and one for a font, so an image followed by text stays in
  // one draw, and a second image with another texture opens a new one. Only the last command is
  // ever joined, which keeps the painting order. Plain geometry samples nothing and fits any
  // command.
  bool fits = cmd && (kind == 2.0f || cmd->*slot == nullptr || cmd->*slot == geometry.texture);
  if (!fits) {
    list.commands.push_back({nullptr, nullptr, first, 0});
    cmd = &list.commands.back();
  }
  if (kind != 2.0f) cmd->*slot = geometry.texture;
  cmd->indexCount += count;
}

void UiSystem::BuildEntry(CanvasState& state, const Entry& e, UiGeometry& geometry) {
  if (!e.draw || e.alpha <= 0.001f || e.graphic->IsDestroyed()) return;
  Color tint(1, 1, 1, e.alpha);
  if (auto* button = e.graphic->GetComponent<Button>()) {
    // A button without a target graphic tints the graphic on its own object. The branch below
    // covers a target that sits on a child of the button.
    if (!button->targetGraphic || button->targetGraphic.get() == e.graphic) tint = tint * button->stateTint();
  } else if (auto* parentButton = e.graphic->GetComponentInParent<Button>()) {
    if (parentButton->targetGraphic.get() == e.graphic) tint = tint * parentButton->stateTint();
  }
  geometry.Clear();
  geometry.texture = nullptr;
  geometry.distanceField = false;
  auto* rt = e.graphic->GetComponent<RectTransform>();
  e.graphic->Populate(rt ? rt->rect() : UiRect{}, tint, geometry);
  // A graphic with nothing to show must not reach Emit, which could open an empty command for it.
  if (geometry.indices.empty()) return;
  glm::vec4 maskAttr(0.0f);
  if (!e.maskChain.empty()) {
    const MaskInfo& m = state.masks[static_cast<size_t>(e.maskChain.back())];
    // The shape is packed into the last component: 1 marks a circle with its radius in z, a
    // negative value is a rectangle's half height with the half width in z, and all zeros mean no
    // mask.
    maskAttr = m.circle ? glm::vec4(m.center, m.half.x, 1.0f) : glm::vec4(m.center, m.half.x, -m.half.y);
  }
  Emit(state.list, geometry, e.matrix, maskAttr);
}

void UiSystem::AddFocusRing(CanvasState& state, const GameObject& widget, UiGeometry& geometry) {
  auto placed = state.placements.find(&widget);
  if (placed == state.placements.end()) return;
  const auto& [matrix, rect] = placed->second;
  // Amber, breathing gently on real time so it reads as the focus in a paused game too.
  const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(Time::unscaledTime()) * 5.0f);
  // The pulse runs from 0 to 1, so the alpha swings between 0.8 and 1, about once every 1.26
  // seconds.
  const Color color(1.0f, 0.78f, 0.18f, 0.8f + 0.2f * pulse);
  // The ring lies wholly outside the widget: its inner edge is kFocusRingOffset away, its outer
  // edge one ring width further.
  const glm::vec2 lo = rect.min - glm::vec2(kFocusRingOffset + kFocusRingWidth);
  const glm::vec2 hi = rect.max + glm::vec2(kFocusRingOffset + kFocusRingWidth);
  const float w = kFocusRingWidth;
  geometry.Clear();
  geometry.texture = nullptr;
  geometry.distanceField = false;
  const glm::vec4 uv(0, 0, 1, 1);
  geometry.Quad({lo.x, hi.y - w}, {hi.x, hi.y}, uv, color, true);      // top
  geometry.Quad({lo.x, lo.y}, {hi.x, lo.y + w}, uv, color, true);      // bottom
  // The sides stop short of the top and bottom bars; overlapping corners would blend the
  // translucent colour twice.
  geometry.Quad({lo.x, lo.y + w}, {lo.x + w, hi.y - w}, uv, color, true);  // left
  geometry.Quad({hi.x - w, lo.y + w}, {hi.x, hi.y - w}, uv, color, true);  // right
  // No mask is passed, so the ring shows whole even around a widget inside a mask.
  Emit(state.list, geometry, matrix, glm::vec4(0.0f));
}

// Gives the axis-aligned box around the widget in canvas units, from the latest layout and without
// making a new one. All four corners are needed because the widget may be rotated: a square of 100
// turned by 45 degrees gives a box about 141 wide. On false, rect is left untouched.
bool UiSystem::CanvasRectOf(const GameObject& widget, UiRect& rect) const {
  auto* canvas = widget.GetComponentInParent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) return false;
  auto s = states_.find(canvas);
  if (s == states_.end()) return false;
  auto placed = s->second.placements.find(&widget);
  if (placed == s->second.placements.end()) return false;
  const auto& [matrix, local] = placed->second;
  const glm::vec2 corners[4] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
  rect.min = rect.max = Apply(matrix, corners[0]);
  for (const glm::vec2& c : corners) {
    const glm::vec2 p = Apply(matrix, c);
    rect.min = glm::min(rect.min, p);
    rect.max = glm::max(rect.max, p);
  }
  return true;
}

void UiSystem::BeginRender() {
  // A backend that neither draws nor counts reads no triangles: the canvases are not built. The layout
  // of this frame's input step still answers pointers, Raycast and ScreenCenterOf.
  if (!Graphics::backend().readsDrawLists()) return;
  // Handlers and updates may have moved widgets since the input step, so the layout is made again
  // before the lists are built.
  Layout();
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled()) continue;
    CanvasState& s = states_[c];
    Build(*c, s);
    glm::vec2 half = c->size() * 0.5f;
    s.list.matrix = glm::ortho(-half.x, half.x, -half.y, half.y, -1000.0f, 1000.0f);
  }
}

void UiSystem::CollectWorldUi(Camera& camera, const glm::mat4& viewProjection, std::vector<WorldUiDraw>& out) {
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled() || c->renderMode != Canvas::RenderMode::WorldSpace) continue;
    // The layer of the canvas's own object decides for the whole canvas; the mask with 31 keeps
    // the shift within 32 bits.
    if ((camera.cullingMask & (1u << (c->gameObject()->layer() & 31))) == 0) continue;
    auto it = states_.find(c);
    if (it == states_.end() || it->second.list.empty()) continue;
    // The vertices are in canvas units, so the canvas's world matrix brings in its place and its
    // metres per unit. The list is passed by pointer and must stay unchanged until it is drawn.
    out.push_back({&it->second.list, viewProjection * c->transform().localToWorldMatrix()});
  }
}

void UiSystem::DrawOverlay(RenderBackend& backend) {
  std::vector<Canvas*> order;
  for (Canvas* c : canvases_) {
    if (c->isActiveAndEnabled() && c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay) order.push_back(c);
  }
  // Lower orders are drawn first and end up underneath; the stable sort keeps equal ones in the
  // order they were added.
  std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : order) {
    auto it = states_.find(c);
    if (it != states_.end() && !it->second.list.empty()) backend.DrawScreenUi(it->second.list);
  }
}

std::vector<Canvas*> UiSystem::ScreenCanvasesTopFirst() const {
  std::vector<Canvas*> order;
  for (Canvas* c : canvases_) {
    if (c->isActiveAndEnabled() && c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay) order.push_back(c);
  }
  std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
  return order;
}

// Takes a point in canvas units. It must lie inside every mask of the chain, since a child clipped
// by an outer mask cannot be touched there either. The graphic then tests the point in its own
// space, reached through the inverse matrix, so rotated and scaled widgets are hit where they
// appear.
bool UiSystem::HitEntry(const CanvasState& state, const Entry& e, glm::vec2 p) const {
  if (!e.raycastable || e.graphic->IsDestroyed() || !e.graphic->isActiveAndEnabled()) return false;
  for (int mi : e.maskChain) {
    const MaskInfo& m = state.masks[static_cast<size_t>(mi)];
    glm::vec2 d = glm::abs(p - m.center);
    if (m.circle ? glm::length(p - m.center) > m.half.x : (d.x > m.half.x || d.y > m.half.y)) return false;
  }
  auto* rt = e.graphic->GetComponent<RectTransform>();
  glm::vec2 local = Apply(glm::inverse(e.matrix), p);
  return e.graphic->HitTest(rt ? rt->rect() : UiRect{}, local);
}

Graphic* UiSystem::Raycast(glm::vec2 screen) {
  for (Canvas* c : ScreenCanvasesTopFirst()) {
    const CanvasState& s = states_[c];
    glm::vec2 p = c->ScreenToCanvas(screen);
    for (auto it = s.entries.rbegin(); it != s.entries.rend(); ++it) {
      if (HitEntry(s, *it, p)) return it->graphic;
    }
  }
  return nullptr;
}

// Uses the matrix and rectangle stored at the press, not the current ones, so a widget that moves
// or scales under the finger does not shift its own drag coordinates.
PointerData UiSystem::MakeData(const Capture& c, int id, glm::vec2 canvasPoint) const {
  PointerData d;
  d.id = id;
  d.position = canvasPoint;
  d.pressPosition = c.pressPosition;
  d.local = Apply(glm::inverse(c.matrix), canvasPoint);
  d.handlerCenter = Apply(c.matrix, c.rect.center());
  return d;
}

// A press picks a handler and stores it under the pointer's id; later events of that id go to this
// handler wherever the pointer is, until a release or cancel removes the capture. Events of an id
// without a capture are dropped.
void UiSystem::Dispatch(const PointerEvent& ev) {
  using Phase = PointerEvent::Phase;
  if (ev.phase == Phase::Down) {
    auto old = captures_.find(ev.id);
    if (old != captures_.end()) {  // a lost release: let the old press go first
      if (auto* h = dynamic_cast<PointerHandler*>(old->second.handler.get())) h->OnPointerUp({}, false);
      captures_.erase(old);
    }
    for (Canvas* c : ScreenCanvasesTopFirst()) {
      CanvasState& s = states_[c];
      glm::vec2 p = c->ScreenToCanvas(ev.position);
      for (auto it = s.entries.rbegin(); it != s.entries.rend(); ++it) {
        if (!HitEntry(s, *it, p)) continue;
        // The top-most graphic takes the pointer; the nearest handler on it or above it reacts.
        for (Transform* t = &it->graphic->transform(); t && t != &c->transform(); t = t->parent()) {
          for (const auto& comp : t->gameObject()->components()) {
            auto* h = dynamic_cast<PointerHandler*>(comp.get());
            // A disabled handler is passed over, and the search goes on with the next component,
            // then with the parent.
            if (!h || !comp->isActiveAndEnabled()) continue;
            auto placed = s.placements.find(t->gameObject());
            if (placed == s.placements.end()) continue;
            Capture cap{Ref<Component>(comp.get()), Ref<Canvas>(c), placed->second.first, placed->second.second, p};
            // Stored before the handler runs, so the press is already on record whatever the
            // handler does.
            captures_[ev.id] = cap;
            h->OnPointerDown(MakeData(cap, ev.id, p));
            return;
          }
        }
        // A graphic with no handler up to the canvas still swallows the press, so a plain panel
        // shields what lies behind it.
        return;
      }
    }
    return;
  }
  auto it = captures_.find(ev.id);
  if (it == captures_.end()) return;
  // A copy, because the entry is erased before the release is reported and a handler may change
  // the map.
  Capture cap = it->second;
  auto* h = cap.handler && cap.canvas ? dynamic_cast<PointerHandler*>(cap.handler.get()) : nullptr;
  // The handler or canvas was destroyed during the press: nobody is left to tell, so the capture
  // is just dropped.
  if (!h) {
    captures_.erase(it);
    return;
  }
  glm::vec2 p = cap.canvas->ScreenToCanvas(ev.position);
  PointerData data = MakeData(cap, ev.id, p);
  if (ev.phase == Phase::Move) {
    h->OnPointerDrag(data);
    return;
  }
  captures_.erase(it);
  // Only a real release over the rectangle as it was at the press counts as inside; a cancelled
  // pointer never does.
  bool inside = ev.phase == Phase::Up && cap.rect.Contains(data.local);
  h->OnPointerUp(data, inside);
}

void UiSystem::ProcessInput() {
  // Hit tests need the entries of this frame; all events drained below share this one layout.
  Layout();
  for (const PointerEvent& e : Pointers::Drain()) {
    focus_.PointerUsed();  // the mouse or a finger in use: the focus ring hides
    Dispatch(e);
  }
  focus_.ProcessInput(Time::unscaledDeltaTime());
  float sums[3] = {0, 0, 0};
  const char* axes[3] = {"Horizontal", "Vertical", "Nitro"};
  // Ticking a control may register or remove controls, so the loop runs over a copy.
  std::vector<TouchControl*> controls = touch_;
  for (TouchControl* t : controls) {
    if (t->IsDestroyed() || !t->isActiveAndEnabled()) continue;
    t->Tick(Time::unscaledDeltaTime());
    for (int a = 0; a < 3; ++a) {
      if (t->axis == axes[a]) sums[a] += t->AxisValue();
    }
  }
  // The sums are written even when they are zero, so an axis falls back once its control is let
  // go. Controls on the same axis add up: -1 and 1 cancel out.
  for (int a = 0; a < 3; ++a) Input::SetAxisSource(axes[a], Input::Source::Touch, sums[a]);
}

bool UiSystem::ScreenCenterOf(const GameObject& widget, glm::vec2& screen) {
  auto* canvas = widget.GetComponentInParent<Canvas>();
  auto* ui = Engine::GetSystem<UiSystem>();
  if (!canvas || !ui) return false;
  // A fresh layout lets a widget created or moved just now be found at its current place.
  ui->Layout();
  auto s = ui->states_.find(canvas);
  if (s == ui->states_.end()) return false;
  auto placed = s->second.placements.find(&widget);
  if (placed == s->second.placements.end()) return false;
  glm::vec2 p = Apply(placed->second.first, placed->second.second.center());
  // Canvas units become pixels, and the origin moves from the middle to the corner: (100, 50) at
  // scale 2 on a 1920 by 1080 screen gives (1160, 640).
  screen = p * canvas->scaleFactor() + glm::vec2(Screen::width(), Screen::height()) * 0.5f;
  return true;
}
