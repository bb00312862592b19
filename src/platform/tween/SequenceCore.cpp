/*
 * Records steps, turns them into a sorted timeline of child tweens and callbacks, and plays it by
 * moving a head along it. The first Goto at or after the delay builds the timeline, and Add
 * refuses steps from then on. Goto turns a time into a loop and a local position, crosses the loop
 * ends in between, and RenderTo passes each move on to the items it touches. Callbacks may kill
 * the sequence, so playback tests its flags again before going on.
 */
#include "platform/tween/SequenceCore.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

bool SequenceCore::Add(Op op, TweenCore* child, double seconds, std::function<void()> callback) {
  if (laidOut_) {
    Log::Warning("Tween: a sequence that has started takes no more steps");
    return false;
  }
  bool wantsChild = op == Op::Append || op == Op::Join || op == Op::Insert || op == Op::Prepend;
  if (wantsChild) {
    if (!child || child->killed) {
      Log::Warning("Tween: a finished or missing tween cannot join a sequence");
      return false;
    }
    // Contains keeps a sequence from ending up inside itself, which would make the recursive walks
    // endless. The parent is set only after these checks, so a refused tween stays unchanged.
    if (child->parent || child->started || child == this ||
        (child->kind == TweenKind::Sequence && static_cast<SequenceCore*>(child)->Contains(this))) {
      Log::Warning("Tween: a tween that runs already or sits in a sequence cannot join another");
      return false;
    }
    child->parent = this;
    children_.push_back(child);
  }
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  steps_.push_back(Step{op, child, seconds, std::move(callback)});
  return true;
}

bool SequenceCore::Contains(const TweenCore* child) const {
  for (const TweenCore* c : children_) {
    if (c == child) return true;
    if (c->kind == TweenKind::Sequence && static_cast<const SequenceCore*>(c)->Contains(child)) return true;
  }
  return false;
}

// Places steps in the order they were added. Append A (2 s), Join B (3 s), Append C (1 s) puts A
// and B at 0 and C at 3, length 4; a Prepend of 1 s then moves them to 1, 1 and 4, length 5.
void SequenceCore::Layout() {
  if (laidOut_) return;
  laidOut_ = true;
  double end = 0.0;       // appends go here: the end of everything so far
  double lastStart = 0.0; // joins go here: the start of the last tween placed
  auto shiftAll = [this, &end, &lastStart](double by) {
    for (Item& item : items_) item.at += by;
    end += by;
    lastStart += by;
  };
  for (Step& step : steps_) {
    double childLength = 0.0;
    if (step.child) {
      if (step.child->endless()) {
        Log::Warning("Tween: an endless tween inside a sequence plays one loop");
        step.child->loops = 1;
      }
      childLength = step.child->FullDuration();
    }
    switch (step.op) {
      case Op::Append:
        items_.push_back(Item{end, childLength, step.child, {}});
        lastStart = end;
        end += childLength;
        break;
      case Op::Join:
        items_.push_back(Item{lastStart, childLength, step.child, {}});
        end = std::max(end, lastStart + childLength);
        break;
      case Op::Insert:
        items_.push_back(Item{step.seconds, childLength, step.child, {}});
        lastStart = step.seconds;
        end = std::max(end, step.seconds + childLength);
        break;
      case Op::Prepend:
        shiftAll(childLength);
        items_.push_back(Item{0.0, childLength, step.child, {}});
        lastStart = 0.0;
        break;
      case Op::AppendInterval:
        end += step.seconds;
        break;
      case Op::PrependInterval:
        shiftAll(step.seconds);
        break;
      case Op::AppendCallback:
        items_.push_back(Item{end, 0.0, nullptr, std::move(step.callback)});
        break;
      case Op::InsertCallback:
        items_.push_back(Item{step.seconds, 0.0, nullptr, std::move(step.callback)});
        end = std::max(end, step.seconds);
        break;
    }
  }
  steps_.clear();
  // Timeline order; steps placed at the same moment keep the order they were added in.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
  length_ = end;
}

double SequenceCore::Length() {
  if (laidOut_) return length_;
  // Asked before it plays: work the length out without locking the sequence.
  double end = 0.0, lastStart = 0.0;
  for (const Step& step : steps_) {
    double childLength = 0.0;
    // Counts an endless child as its delay plus one loop, the same cut Layout makes, but leaves
    // its loop setting alone.
    if (step.child) childLength = step.child->endless() ? step.child->delaySeconds + step.child->Length()
                                                         : step.child->FullDuration();
    switch (step.op) {
      case Op::Append: lastStart = end; end += childLength; break;
      case Op::Join: end = std::max(end, lastStart + childLength); break;
      case Op::Insert: lastStart = step.seconds; end = std::max(end, step.seconds + childLength); break;
      case Op::Prepend: end += childLength; lastStart = 0.0; break;
      case Op::AppendInterval: end += step.seconds; break;
      case Op::PrependInterval: end += step.seconds; lastStart += step.seconds; break;
      case Op::AppendCallback: break;
      case Op::InsertCallback: end = std::max(end, step.seconds); break;
    }
  }
  return end;
}

// Odd yoyo loops mirror the fraction before easing: with length 4 and linear ease, 0.25 gives 1 in
// loop 0 and 3 in loop 1.
double SequenceCore::LocalAt(int loopIndex, double fraction) {
  bool backward = loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
  double f = EaseAt(static_cast<float>(backward ? 1.0 - fraction : fraction));
  return f * length_;
}

double SequenceCore::LoopEnd(int loopIndex) const {
  return (loopType == LoopType::Yoyo && (loopIndex % 2 == 1)) ? 0.0 : length_;
}

void SequenceCore::BeginLoop(int loopIndex) {
  if (loopType == LoopType::Yoyo) return;  // turns round where it is
  // Restart (and incremental, which a sequence plays as restart): children back to their start values,
  // the last first, so the earliest tween of a property wins.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->child) it->child->Rewind();
  }
  // Below 0, so that callbacks and zero-length children placed at 0 fall inside the next forward
  // move.
  head_ = -1.0;
  loop_ = loopIndex;
}

// Touches only items the move crosses. Going from 1 to 2.5, a child at 1 with length 1 gets
// Goto(1.5), beyond its end; the next move skips it, as 2.5 is not below 2. Callbacks fire on
// arrival, not departure, so a head resting on one does not repeat it.
void SequenceCore::RenderTo(double local) {
  double from = head_;
  head_ = local;
  if (local >= from) {
    for (size_t i = 0; i < items_.size() && !killed && !finished; ++i) {
      Item& item = items_[i];
      if (!item.child) {
        if (from < item.at && item.at <= local) Fire(item.callback);
      } else if (local >= item.at && from < item.at + item.length) {
        item.child->Goto(local - item.at);
      }
    }
  } else {
    for (size_t i = items_.size(); i-- > 0 && !killed && !finished;) {
      Item& item = items_[i];
      if (!item.child) {
        if (local <= item.at && item.at < from) Fire(item.callback);
      } else if (local < item.at + item.length && from > item.at) {
        item.child->Goto(local - item.at);
      }
    }
  }
}

void SequenceCore::Goto(double t) {
  if (killed) return;
  if (TargetLost()) {
    Kill();
    return;
  }
  if (t < delaySeconds) {
    // A parent moving backwards can pass this sequence's start; the children are taken back to 0
    // once, as head_ is 0 afterwards.
    if (started && parent && head_ > 0.0) RenderTo(0.0);
    return;
  }
  if (!started) {
    started = true;
    // Layout comes before onStart, so a step added from that callback is refused.
    Layout();
    Fire(onStart);
    if (killed || finished) return;
  }

  int loopIndex = 0;
  double fraction = 0.0;
  bool done = false;
  Locate(t - delaySeconds, loopIndex, fraction, done);
  double localTarget = done ? LoopEnd(loopIndex) : LocalAt(loopIndex, fraction);

  if (loopIndex < loop_) {
    // Only a parent playing backwards sends a sequence back across its own loops: jump there.
    loop_ = loopIndex;
    completedLoops = loopIndex;
    completeFired = false;
    if (loopType != LoopType::Yoyo) BeginLoop(loopIndex);
  }
  int crossings = 0;
  while (loop_ < loopIndex) {
    RenderTo(LoopEnd(loop_));
    if (killed || finished) return;
    completedLoops = loop_ + 1;
    Fire(onStepComplete);
    if (killed || finished) return;
    // Once the cap is reached, the loops in between are skipped without rendering or callbacks,
    // which bounds the work of one huge time step.
    int next = ++crossings >= kMaxLoopCallbacksPerStep ? loopIndex : loop_ + 1;
    if (loopType == LoopType::Yoyo) {
      head_ = LoopEnd(next - 1);  // turns round where the last loop ended
      loop_ = next;
    } else {
      BeginLoop(next);
    }
  }
  RenderTo(localTarget);
  if (killed || finished) return;
  Fire(onUpdate);
  if (killed || finished) return;
  if (done && !completeFired) {
    completeFired = true;
    completedLoops = std::max(loops, 1);
    Fire(onStepComplete);
    if (killed || finished) return;
    // With a parent the sequence stays alive, since the parent may rewind and replay it; on its
    // own it is already killed or finished when onComplete runs.
    if (!parent) {
      if (autoKill) {
        Kill();
      } else {
        finished = true;
      }
    }
    Fire(onComplete);
  }
}

// Leaves started and the layout as they are, so a replay keeps the same timeline and does not fire
// onStart again.
void SequenceCore::Rewind() {
  if (killed) return;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->child) it->child->Rewind();
  }
  head_ = -1.0;
  loop_ = 0;
  completedLoops = 0;
  completeFired = false;
  finished = false;
  elapsed = 0.0;
}

void SequenceCore::Kill() {
  killed = true;
  for (TweenCore* child : children_) child->Kill();
}
