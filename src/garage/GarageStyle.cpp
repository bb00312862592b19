/*
 * Builds the shared pieces of the garage's views: a stretched view object with an optional title,
 * and buttons and texts that carry a LocalizedText. The back and next buttons go through
 * CreateTermButton and the title through CreateTermText, so a label's term is attached in just
 * those two functions.
 */
#include "garage/GarageStyle.h"

#include "hud/LocalizedText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace garage {

GameObject* CreateView(const std::string& name, Transform& parent, const std::string& titleTerm) {
  GameObject* view = ui::CreateStretched(name, &parent);
  if (!titleTerm.empty()) {
    Text* title = CreateTermText("Title", view->transform(), titleTerm, 48, kTitle);
    title->bold = true;
    title->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -70.0f}, {900.0f, 80.0f});
  }
  return view;
}

Button* CreateBackButton(Transform& view) {
  return CreateTermButton("Back Button", view, "BACK", {0.0f, 0.0f}, {130.0f, 60.0f}, {200.0f, 72.0f}, kBack);
}

// Mirrors the back button: the same size and offsets, with x negated from the right corner.
Button* CreateNextButton(Transform& view, const std::string& term) {
  return CreateTermButton("Next Button", view, term, {1.0f, 0.0f}, {-130.0f, 60.0f}, {200.0f, 72.0f}, kNext);
}

Button* CreateTermButton(const std::string& name, Transform& parent, const std::string& term, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, Color color) {
  Button* button = ui::CreateButton(name, &parent, term, anchor, position, size, color);
  // The term goes on the child named Label; without that child the button is returned with no
  // LocalizedText.
  if (Transform* label = button->transform().Find("Label"))
    label->gameObject()->AddComponent<LocalizedText>()->term = term;
  return button;
}

Text* CreateTermText(const std::string& name, Transform& parent, const std::string& term, float fontSize, Color color) {
  Text* text = ui::CreateText(name, &parent, term, fontSize, color);
  text->gameObject()->AddComponent<LocalizedText>()->term = term;
  return text;
}

}  // namespace garage
