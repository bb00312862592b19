// An image: a sprite (or a render texture, or plain colour) stretched, nine-sliced or filled.
// Filled images show `fillAmount` of themselves: a gauge or a bar, horizontally, vertically or radially.
#pragma once

#include <memory>

#include "platform/graphics/Sprite.h"
#include "platform/ui/Graphic.h"

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::shared_ptr<Sprite> sprite;
  /// Drawn instead of the sprite when set (a camera's render texture, a downloaded picture).
  std::shared_ptr<Texture> texture;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 bottom, 1 top. Radial: the start
  /// at 0 bottom, 1 left, 2 top, 3 right.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1; non-finite values are ignored.
  void SetFillAmount(float amount);

  void Populate(const UiRect& rect, Color tint, UiGeometry& out) override;

 private:
  float fillAmount_ = 1.0f;
};
