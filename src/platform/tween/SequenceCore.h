// A sequence: tweens, intervals and callbacks laid out on one timeline and played as one tween. It takes
// its children over (nobody else updates them), lays them out the first time it plays, and from then on
// accepts no more.
#pragma once

#include <functional>
#include <vector>

#include "platform/tween/TweenCore.h"

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() : TweenCore(TweenKind::Sequence) { ease = Ease::Linear; }

  enum class Op { Append, Join, Insert, Prepend, AppendInterval, PrependInterval, AppendCallback, InsertCallback };
  /// Adds a step; false (with a log line) once the sequence has been laid out or for an unusable child.
  bool Add(Op op, TweenCore* child, double seconds, std::function<void()> callback);
  /// True when `child` is this sequence or somewhere inside it.
  bool Contains(const TweenCore* child) const;
  const std::vector<TweenCore*>& children() const { return children_; }

  double Length() override;
  void Goto(double t) override;
  void Rewind() override;
  void Kill() override;

 protected:
  void Apply(float, int) override {}

 private:
  struct Step {
    Op op;
    TweenCore* child;
    double seconds;
    std::function<void()> callback;
  };
  struct Item {
    double at;
    double length;  // of a child, delay and loops included; 0 for a callback
    TweenCore* child;
    std::function<void()> callback;
  };
  void Layout();
  double LocalAt(int loopIndex, double fraction);
  double LoopEnd(int loopIndex) const;
  void BeginLoop(int loopIndex);
  void RenderTo(double local);

  std::vector<Step> steps_;
  std::vector<Item> items_;
  std::vector<TweenCore*> children_;
  bool laidOut_ = false;
  double length_ = 0.0;
  double head_ = -1.0;   // local time of the play head within the loop under way; -1 before its first update
  int loop_ = 0;         // the loop under way
};
