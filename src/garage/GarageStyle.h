// The garage's look, shared by every view: a full-screen view object with its title, back and next buttons
// in fixed places, and labels in the player's language. Views lay their own content out in the middle,
// between the title (top 120 px) and the bottom bar (lowest 110 px); the cash bar sits top right.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/graphics/Color.h"

class Button;
class GameObject;
class Text;
class Transform;

namespace garage {

inline const Color kPanel(0.06f, 0.08f, 0.12f, 0.86f);
inline const Color kBack(0.30f, 0.34f, 0.42f, 1.0f);
inline const Color kNext(0.16f, 0.62f, 0.28f, 1.0f);
inline const Color kAction(0.20f, 0.42f, 0.78f, 1.0f);
inline const Color kWarn(0.55f, 0.18f, 0.16f, 1.0f);
inline const Color kTitle(1.0f, 0.78f, 0.2f, 1.0f);
inline const Color kLabel(0.7f, 0.76f, 0.86f, 1.0f);
inline const Color kGreen(0.25f, 0.85f, 0.35f, 1.0f);
inline const Color kYellow(0.95f, 0.78f, 0.15f, 1.0f);
inline const Color kRed(0.92f, 0.25f, 0.2f, 1.0f);

/// A full-screen view object `name` under `parent`, titled with the term `titleTerm` (none when empty).
GameObject* CreateView(const std::string& name, Transform& parent, const std::string& titleTerm);
/// The view's back button, bottom left ("<" and the term "BACK").
Button* CreateBackButton(Transform& view);
/// The view's next button, bottom right, labelled with `term`.
Button* CreateNextButton(Transform& view, const std::string& term = "NEXT");
/// A button labelled with a term, kept in the player's language.
Button* CreateTermButton(const std::string& name, Transform& parent, const std::string& term, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, Color color);
/// A text showing a term, kept in the player's language.
Text* CreateTermText(const std::string& name, Transform& parent, const std::string& term, float fontSize, Color color);

}  // namespace garage
