// Ready-made widgets for scene assembly: a canvas, panels, texts, buttons, toggles, sliders, filled bars
// and the on-screen driving controls, styled alike (rounded, white sprites tinted by colour).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Text.h"

class Canvas;
class Image;
class Button;
class Toggle;
class Slider;

namespace ui {

/// An object with a rectangle, anchored at `anchor` of its parent, its pivot `position` from there.
GameObject* CreateRect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
/// A rectangle stretched over its whole parent.
GameObject* CreateStretched(const std::string& name, Transform* parent, glm::vec4 inset = glm::vec4(0.0f));
Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0);
/// A world-space canvas of `size` canvas units, `metresPerUnit` big in the world.
Canvas* CreateWorldCanvas(const std::string& name, Transform* parent, glm::vec2 size, float metresPerUnit);
/// A rounded panel.
Image* CreatePanel(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   Color color, int cornerRadius = 16);
Text* CreateText(const std::string& name, Transform* parent, const std::string& text, float fontSize, Color color,
                 TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
/// A rounded button with a centred label (the child "Label").
Button* CreateButton(const std::string& name, Transform* parent, const std::string& label, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size, Color color);
Toggle* CreateToggle(const std::string& name, Transform* parent, const std::string& label, glm::vec2 anchor,
                     glm::vec2 position, bool isOn);
Slider* CreateSlider(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, float width,
                     float min, float max, float value);
/// A horizontal bar filled to `fill` over a dark background; returns the fill image.
Image* CreateBar(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                 Color fillColor, float fill);

}  // namespace ui
