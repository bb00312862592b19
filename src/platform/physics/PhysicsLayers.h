// Named collision layers and the matrix of which layers collide, as the game's layer file gives them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

class PhysicsLayers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kIgnoreRaycastLayer = 2;
  /// Everything but "Ignore Raycast": the mask a ray cast uses when none is given.
  static constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycastLayer);

  /// Only "Default" named, every layer colliding with every other.
  PhysicsLayers();

  /// Parses the layer file text. On any error logs one line naming `sourceName` and the field,
  /// keeps what was valid before, and returns false.
  bool LoadJson(std::string_view text, std::string_view sourceName);
  /// Reads and parses a file; a missing or unreadable file logs and keeps the defaults.
  bool LoadFile(const std::string& path);

  /// The process-wide table: only "Default" until the game loads its own (LoadGlobal). Physics worlds copy
  /// it when they are made.
  static PhysicsLayers& Global();
  /// Loads `path` into the process-wide table and names the object layers after it; on an error logs,
  /// keeps the table as it was and returns false.
  static bool LoadGlobal(const std::string& path);

  /// Layer index of a name, or -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  /// Name of a layer, empty for a free or out-of-range index.
  const std::string& LayerToName(int layer) const;
  /// Bit mask of the named layers; unknown names add nothing.
  uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  bool Collides(int a, int b) const;
  /// Makes the pair (a, b) collide or not, both ways.
  void SetCollision(int a, int b, bool collide);
  /// Bit mask of the layers that `layer` collides with.
  uint32_t CollisionMask(int layer) const;

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  glm::vec3 worldBoundsMin{-20000.0f, -2000.0f, -20000.0f};
  glm::vec3 worldBoundsMax{20000.0f, 5000.0f, 20000.0f};

 private:
  std::array<std::string, kCount> names;
  std::array<uint32_t, kCount> matrix;
};
