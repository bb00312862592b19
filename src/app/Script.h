// Timed input for end-to-end runs (--script FILE). One action per line, at a time in seconds since start:
//   2.5 click 640 360          a tap at screen pixels, y counted from the top as in a screenshot
//   2.5 click-on Play Button   a tap on the centre of the named widget (the rest of the line)
//   3 press 100 600 / 3.2 move 180 600 / 3.4 release 180 600    a drag
//   4 key Space down | up | tap   keys: Left Right Up Down A D W S Space LeftShift C Escape F11 F12 Return
//                              Tab, and the gamepad's PadA PadB StickLeft StickRight StickUp StickDown
//   5 screenshot shot.png
//   6 quit
//   7 damage player 0.5        (development) damages the player's car by half its maximum; 1 destroys it
//   7 damage player to 0.6     (development) damages it up to 0.6 of its maximum, whatever it had before
//   8 crash player 20 [side]   (development) sends the player's car at 20 m/s into a wall put just ahead
//                              of it (-20: behind it), or swiping one along its left side
// Lines starting with '#' and blank lines are skipped; a bad line is logged with its number and skipped.
#pragma once

#include <string>
#include <vector>

class Script {
 public:
  struct Action {
    double at = 0.0;
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
  };

  /// False (logged) when the file cannot be read; bad lines are logged and left out.
  bool Load(const std::string& path);
  bool Parse(const std::string& text);
  /// Carries out every action due at `now` (seconds since start). Screenshots are collected into
  /// `screenshots` for the runner to take once the frame is drawn.
  void Run(double now, std::vector<std::string>& screenshots);
  bool done() const { return next_ >= actions_.size() && pendingKeyUps_.empty(); }
  const std::vector<Action>& actions() const { return actions_; }

 private:
  std::vector<Action> actions_;
  size_t next_ = 0;
  std::vector<int> pendingKeyUps_;
};
