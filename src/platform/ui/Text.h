// A line or block of text in the system font, aligned in its rectangle, wrapped or not.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  Text(const Text&) = default;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  std::shared_ptr<Font> font;  // null: the default font
  bool bold = false;
  float fontSize = 28.0f;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1.0f;
  /// A soft dark shadow under the glyphs keeps text readable over the scene.
  bool shadow = false;
  Color shadowColor = Color(0, 0, 0, 0.5f);
  glm::vec2 shadowOffset{2.0f, -2.0f};

  /// Width of the text on one line at the current size.
  float preferredWidth();
  void Populate(const UiRect& rect, Color tint, UiGeometry& out) override;

 private:
  std::string text_;
};
