// The pictures the screen cameras draw the world into when it does not go straight to the window: at a
// reduced render scale, or into a window without a depth buffer. Colour is a texture, the depth a buffer
// they share. With the world shown a frame behind there are two, drawn in turn: the window is given last
// frame's, which the GL has long finished drawing (a picture drawn this frame would hold the frame until
// the GL's threads are done with it), while this frame draws into the other.
// Private to the GL backend.
#pragma once

#include <epoxy/gl.h>

#include <glm/vec2.hpp>

class GlStateCache;

class GlScenePictures {
 public:
  /// What a frame asks of the pictures.
  struct Ask {
    glm::ivec2 window{1, 1};   // pixels
    float renderScale = 1.0f;  // the world's pixels per window pixel, across and up
    bool windowDepth = true;   // the window has a depth buffer: at full scale the world draws straight into it
    bool frameBehind = false;  // the world shown a frame behind
    bool bgra = false;         // made in BGRA order, which a software GL copies to the window plainly
  };

  /// What the window is given of a frame's screen passes; fixed as the frame begins.
  enum class Shows {
    Passes,     // what they draw straight into it: there is no picture this frame
    ThisFrame,  // this frame's picture, once drawn (black if no screen pass draws it)
    LastFrame,  // last frame's picture, given as the frame begins
  };

  /// What the window is to be given, when asked for its picture.
  enum class Hand {
    Nothing,  // what it has already, or what the passes drew straight into it
    Black,    // no screen pass drew this frame's picture
    Picture,  // the shown picture: shownTexture() and shownFramebuffer(), size() pixels
  };

  /// Makes (or frees) the pictures as this frame asks and picks the one its screen passes draw into. With
  /// Shows::LastFrame the window is to be given its picture at once.
  Shows BeginFrame(const Ask& ask, GlStateCache& state);
  /// Binds this frame's picture for a screen pass. The frame's first pass clears it to black, unless the
  /// pass's own clear covers all of it (`clearsAll`).
  void BindForScreenPass(bool clearsAll);
  /// What the window is to be given now: each picture once, and this frame's again after a later pass.
  Hand TakeHand();
  /// The next frame shows its own picture if `in step` was asked and this one drew into a picture.
  void EndFrame();
  /// The coming frame (and the next ones, until one draws into a picture) shows its own picture.
  void AskInStep() { nextInStep_ = true; }
  /// Deletes the pictures; `state` forgets their textures.
  void Free(GlStateCache& state);

  Shows shows() const { return shows_; }
  glm::ivec2 size() const { return size_; }
  GLuint shownTexture() const { return pictures_[shownIndex()].colour; }
  GLuint shownFramebuffer() const { return pictures_[shownIndex()].framebuffer; }

 private:
  /// What a picture holds worth showing.
  enum class Holds {
    Nothing,  // no screen pass drew it since its frame began (or it is new)
    World,    // what its frame's screen passes drew
  };
  struct Picture {
    GLuint framebuffer = 0, colour = 0;
    Holds holds = Holds::Nothing;
  };

  /// Makes `count` pictures `size` pixels; false if the driver refuses them.
  bool Make(glm::ivec2 size, int count, const Ask& ask, GlStateCache& state);
  int shownIndex() const { return shows_ == Shows::LastFrame ? drawing_ ^ 1 : drawing_; }

  Picture pictures_[2];
  GLuint depth_ = 0;
  int count_ = 0;             // pictures made: 0, 1, or 2 with the world a frame behind
  glm::ivec2 size_{0, 0};     // of each, pixels
  bool refused_ = false;      // the driver refused them: the world draws at the window's size from then on
  int drawing_ = 0;           // the picture this frame's screen passes draw into
  Shows shows_ = Shows::Passes;
  bool windowOwed_ = false;   // the window is still to be given its picture
  bool nextInStep_ = false;   // asked: the coming frame shows its own picture
};
