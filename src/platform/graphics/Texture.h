// Textures: pictures made in code (Texture2D) and targets cameras draw into (RenderTexture).
// The pixels live here; a backend keeps its own copy on the GPU and refreshes it when `version` grows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;
  /// Grows whenever the content on the CPU side changes.
  uint64_t version() const { return version_; }

  /// The backend's own object for this texture (opaque here); dropped with the texture.
  std::shared_ptr<void> native;

 protected:
  Texture(std::string name, int width, int height) : name_(std::move(name)), width_(width), height_(height) {}
  std::string name_;
  int width_;
  int height_;
  uint64_t version_ = 1;
};

class Texture2D : public Texture {
 public:
  /// Sizes are clamped to 1..8192; the pixels start transparent black.
  Texture2D(std::string name, int width, int height);
  /// A one-colour texture.
  static std::shared_ptr<Texture2D> Solid(std::string name, Color color, int size = 4);
  /// The shared 4x4 opaque white texture used when a material has no main texture.
  static const std::shared_ptr<Texture2D>& White();

  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  /// RGBA8 rows, bottom row first.
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Marks the pixels changed so the GPU copy is refreshed before the next draw.
  void Apply() { ++version_; }
  bool mipmaps = false;

 private:
  std::vector<uint8_t> pixels_;
};

class RenderTexture : public Texture {
 public:
  /// `depthBits` is 0, 16 or 24. Sizes are clamped to 1..8192.
  RenderTexture(std::string name, int width, int height, int depthBits = 16);
  int depthBits() const { return depthBits_; }
  /// Frames in which some camera drew into this target (the null backend counts them too).
  uint64_t renderCount() const { return renderCount_; }
  void MarkRendered() { ++renderCount_; }

 private:
  int depthBits_;
  uint64_t renderCount_ = 0;
};
