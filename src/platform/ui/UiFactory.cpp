/*
 * Assembles widgets from bare objects and components in layers: the rectangle makers create and
 * place an object, the panel and text makers add a graphic to such a rectangle, and the button,
 * toggle, slider and bar combine those. A composite passes the transform of the part it just made
 * as the parent of the next, and the order of creation matters, since UiSystem draws later
 * children over earlier ones. No state is kept here; the caller gets a raw pointer to the new
 * object or to one of its components.
 */
#include "platform/ui/UiFactory.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Toggle.h"

namespace ui {

GameObject* CreateRect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  GameObject* go = GameObject::Create(name, parent);
  // The parent may be null; with one, the new object takes over its layer.
  if (parent) go->SetLayer(parent->gameObject()->layer());
  go->AddComponent<RectTransform>()->SetAnchor(anchor, position, size);
  return go;
}

GameObject* CreateStretched(const std::string& name, Transform* parent, glm::vec4 inset) {
  GameObject* go = GameObject::Create(name, parent);
  if (parent) go->SetLayer(parent->gameObject()->layer());
  go->AddComponent<RectTransform>()->SetStretch({0, 0}, {1, 1}, inset);
  return go;
}

Canvas* CreateCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  auto* c = go->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

Canvas* CreateWorldCanvas(const std::string& name, Transform* parent, glm::vec2 size, float metresPerUnit) {
  GameObject* go = GameObject::Create(name, parent);
  // The scale turns canvas units into metres: 400 by 200 units at 0.005 give a canvas of 2 by 1
  // metres, as long as no parent scales it further.
  go->transform().SetLocalScale(glm::vec3(metresPerUnit));
  auto* c = go->AddComponent<Canvas>();
  c->renderMode = Canvas::RenderMode::WorldSpace;
  c->worldSize = size;
  return c;
}

Image* CreatePanel(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   Color color, int cornerRadius) {
  GameObject* go = CreateRect(name, parent, anchor, position, size);
  auto* img = go->AddComponent<Image>();
  img->sprite = Sprites::RoundedRect(cornerRadius);
  img->type = Image::Type::Sliced;
  img->color = color;
  return img;
}

Text* CreateText(const std::string& name, Transform* parent, const std::string& text, float fontSize, Color color,
                 TextAnchor alignment, bool bold) {
  // The text has no size of its own: it covers its parent, and the alignment places it within that
  // area.
  GameObject* go = CreateStretched(name, parent);
  auto* t = go->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  t->bold = bold;
  return t;
}

Button* CreateButton(const std::string& name, Transform* parent, const std::string& label, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size, Color color) {
  Image* img = CreatePanel(name, parent, anchor, position, size, color, 14);
  auto* b = img->gameObject()->AddComponent<Button>();
  // As the target graphic, the panel alone takes the tint of the button's state; the label keeps
  // its plain white.
  b->targetGraphic = img;
  // The label grows with the button: a height of 60 gives a font size of 25.2.
  CreateText("Label", &img->transform(), label, size.y * 0.42f, Color::White(), TextAnchor::MiddleCenter, true);
  return b;
}

Toggle* CreateToggle(const std::string& name, Transform* parent, const std::string& label, glm::vec2 anchor,
                     glm::vec2 position, bool isOn) {
  GameObject* root = CreateRect(name, parent, anchor, position, {220, 44});
  // Only objects with a Graphic can be hit, so the root needs an image of its own even though it
  // shows nothing.
  Image* hit = root->AddComponent<Image>();
  hit->color = Color::Clear();  // the whole row takes the tap
  // With centred pivots the box spans 2 to 42 from the left edge of the row, and the label starts
  // at 51 (136 less half of 170).
  Image* box = CreatePanel("Background", &root->transform(), {0, 0.5f}, {22, 0}, {40, 40}, Color(1, 1, 1, 0.9f), 10);
  Image* check = CreatePanel("Checkmark", &box->transform(), {0.5f, 0.5f}, {0, 0}, {26, 26}, Color::Hex(0x2fbf71), 7);
  check->raycastTarget = false;
  GameObject* text = CreateRect("Label", &root->transform(), {0, 0.5f}, {136, 0}, {170, 44});
  auto* t = text->AddComponent<Text>();
  t->SetText(label);
  t->fontSize = 22;
  t->alignment = TextAnchor::MiddleLeft;
  auto* toggle = root->AddComponent<Toggle>();
  // The checkmark is handed over before the first state is set, so the toggle already has it by
  // then.
  toggle->checkmark = check->gameObject();
  toggle->SetIsOnWithoutNotify(isOn);
  return toggle;
}

Slider* CreateSlider(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, float width,
                     float min, float max, float value) {
  GameObject* root = CreateRect(name, parent, anchor, position, {width, 36});
  Image* hit = root->AddComponent<Image>();
  hit->color = Color::Clear();
  Image* track = CreatePanel("Background", &root->transform(), {0.5f, 0.5f}, {0, 0}, {width, 10}, Color(1, 1, 1, 0.25f), 5);
  track->raycastTarget = false;
  // 36 high less 13 above and below leaves 10, the height of the track, so the fill covers it
  // exactly.
  GameObject* fillArea = CreateStretched("Fill Area", &root->transform(), {0, 13, 0, 13});
  Image* fill = CreatePanel("Fill", &fillArea->transform(), {0, 0}, {0, 0}, {0, 0}, Color::Hex(0x3aa0ff), 5);
  fill->raycastTarget = false;
  // The panel was made with no size; from here on its rectangle follows the fill area.
  fill->rectTransform().SetStretch({0, 0}, {1, 1});
  Image* handle = CreatePanel("Handle", &root->transform(), {0, 0.5f}, {0, 0}, {30, 30}, Color::White(), 15);
  handle->raycastTarget = false;
  auto* s = root->AddComponent<Slider>();
  // Both rectangles and the range go in before the value, so the value meets the final range and
  // not the defaults.
  s->fillRect = &fill->rectTransform();
  s->handleRect = &handle->rectTransform();
  s->SetRange(min, max);
  s->SetValueWithoutNotify(value);
  return s;
}

Image* CreateBar(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                 Color fillColor, float fill) {
  Image* back = CreatePanel(name, parent, anchor, position, size, Color(0.05f, 0.06f, 0.08f, 0.75f), 8);
  // Neither part is a raycast target, so a bar laid over other widgets leaves the pointer to them.
  back->raycastTarget = false;
  GameObject* fillGo = CreateStretched("Fill", &back->transform(), {3, 3, 3, 3});
  auto* img = fillGo->AddComponent<Image>();
  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Horizontal;
  img->color = fillColor;
  img->raycastTarget = false;
  img->SetFillAmount(fill);
  // This is the fill, whose amount the caller changes later; the whole bar, to move or hide it, is
  // its parent object.
  return img;
}

}  // namespace ui
