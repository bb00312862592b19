// The small vocabulary shared by tweens, sequences and the code that starts them.
#pragma once

/// What a tween does when one loop ends and another begins.
enum class LoopType {
  Restart,      ///< jump back to the start value
  Yoyo,         ///< play back towards the start value, then forwards again
  Incremental,  ///< carry on from the end value by the same change (an endless spin, a staircase)
};

/// What a tween animates; `Tween::KillAll(kind)` ends every tween of one kind.
enum class TweenKind {
  Value, Color, Position, LocalPosition, Rotation, LocalRotation, Scale, Punch, LookAt, Size, Fill, Alpha,
  Sequence,
};

/// How a rotation tween given in Euler degrees turns.
enum class RotateMode {
  Fast,           ///< the shortest way to the target rotation (never more than 180 degrees)
  FastBeyond360,  ///< each Euler angle runs from its start to the target value, so 360 is a full turn
  WorldAxisAdd,   ///< turns by the given degrees about the world axes, relative to the start
  LocalAxisAdd,   ///< turns by the given degrees about the object's own axes, relative to the start
};

/// Which axes a look-at tween may turn about: None turns freely; Y keeps the object upright (yaw only).
enum class AxisConstraint { None, X, Y, Z };
