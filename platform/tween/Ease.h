// Easing curves of the tween service: map a move's time fraction (0..1) to
// the fraction of the way travelled. Used by TweenService for every move.
#pragma once

namespace tween {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InOutSine,
    OutCubic,
};

// The easing a move gets when its settings name none.
inline constexpr Ease kDefaultEase = Ease::InOutSine;

// `t` is clamped to 0..1; every curve starts at 0 and ends at 1.
float applyEase(Ease ease, float t);

}  // namespace tween
