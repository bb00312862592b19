// Easing curves: how a tween's progress through one loop (0 to 1) turns into the fraction of the change
// that is applied. Every curve starts at 0 and ends at exactly 1; back and elastic overshoot in between.
#pragma once

#include <string_view>

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

namespace Easing {

/// The eased fraction for progress `t` in [0, 1] (values outside are clamped).
float Evaluate(Ease ease, float t);
/// "OutQuad" for Ease::OutQuad.
std::string_view Name(Ease ease);
/// Reads a name written by Name(); false (and `out` untouched) for anything else.
bool Parse(std::string_view name, Ease& out);

}  // namespace Easing
