/*
 * Holds the layer names, the collision matrix, gravity and world bounds, and loads them from JSON.
 * Loading goes from file to text to a parsed document, is checked in local copies and is stored
 * only at the end, so a failed load changes nothing. Broken structure fails the load, while a bad
 * single rule, gravity or bounds is logged and skipped. Each matrix row is a 32-bit mask, and both
 * loading and later edits keep the matrix symmetric.
 */
#include "platform/physics/PhysicsLayers.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Layers.h"
#include "platform/physics/PhysicsLog.h"
#include "platform/sdk/AtomicFile.h"

namespace {

// `out` is written only after all three numbers pass, so the caller's fallback survives a
// half-valid array.
bool ReadVec3(const nlohmann::json& node, glm::vec3& out) {
  if (!node.is_array() || node.size() != 3) return false;
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!node[i].is_number()) return false;
    v[i] = node[i].get<float>();
    if (!std::isfinite(v[i])) return false;
  }
  out = v;
  return true;
}

}  // namespace

PhysicsLayers::PhysicsLayers() {
  names[0] = "Default";
  // All bits set: every layer collides with every layer, itself included.
  matrix.fill(0xFFFFFFFFu);
}

PhysicsLayers& PhysicsLayers::Global() {
  // Built on first use, so it is ready even for callers running during static initialization.
  static PhysicsLayers layers;
  return layers;
}

bool PhysicsLayers::LoadGlobal(const std::string& path) {
  PhysicsLayers& global = Global();
  if (!global.LoadFile(path)) return false;
  // The object layers everyone names come from the same file.
  Layers::SetNames(global.names);
  return true;
}

bool PhysicsLayers::LoadFile(const std::string& path) {
  // The layer file is a few hundred bytes; anything past a megabyte is not one.
  const FileText file = AtomicFile::ReadFile(path, 1u << 20, FileLinks::Follow);
  if (!file) {
    PhysicsLog::Error("Physics layers: cannot read \"" + path + "\" (" + file.error + "), using the default layers");
    return false;
  }
  return LoadJson(file.text, path);
}

bool PhysicsLayers::LoadJson(std::string_view text, std::string_view sourceName) {
  const std::string source(sourceName);
  // Parsing with exceptions off turns malformed text into a discarded value, tested below.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    PhysicsLog::Error("Physics layers: " + source + " is not a JSON object, using the default layers");
    return false;
  }
  const auto& layerList = root.value("layers", nlohmann::json());
  // A missing "layers" field arrives as null and fails here too. The size limit keeps the index
  // into `newNames` in range.
  if (!layerList.is_array() || layerList.size() > kCount) {
    PhysicsLog::Error("Physics layers: " + source + " field \"layers\" must be an array of at most 32 names");
    return false;
  }
  std::array<std::string, kCount> newNames;
  for (size_t i = 0; i < layerList.size(); ++i) {
    if (!layerList[i].is_string()) {
      PhysicsLog::Error("Physics layers: " + source + " field \"layers\"[" + std::to_string(i) + "] is not a string");
      return false;
    }
    newNames[i] = layerList[i].get<std::string>();
  }
  // Done before the rules are read, so they can refer to layer 0 as "Default" even when the file
  // leaves it blank.
  if (newNames[0].empty()) newNames[0] = "Default";

  // A layer not listed under "collidesWith" collides with every layer; a pair collides only when
  // both of its layers allow it, so the matrix stays symmetric.
  std::array<uint32_t, kCount> allowed;
  allowed.fill(0xFFFFFFFFu);
  const auto& rules = root.value("collidesWith", nlohmann::json::object());
  if (!rules.is_object()) {
    PhysicsLog::Error("Physics layers: " + source + " field \"collidesWith\" is not an object");
    return false;
  }
  auto indexOf = [&](const std::string& name) {
    // An empty name matches nothing, or it would find the first unnamed slot. With duplicate names
    // the lowest layer wins.
    for (int i = 0; i < kCount; ++i)
      if (!name.empty() && newNames[i] == name) return i;
    return -1;
  };
  for (const auto& [name, list] : rules.items()) {
    const int layer = indexOf(name);
    if (layer < 0 || !list.is_array()) {
      PhysicsLog::Error("Physics layers: " + source + " field \"collidesWith\"." + name +
                        " names no layer or is not an array; ignored");
      continue;
    }
    // Starts empty, so a layer with an empty list collides with nothing. Unknown names are dropped
    // and the rest of the list still counts.
    uint32_t mask = 0;
    for (const auto& other : list) {
      const int o = other.is_string() ? indexOf(other.get<std::string>()) : -1;
      if (o < 0) {
        PhysicsLog::Error("Physics layers: " + source + " field \"collidesWith\"." + name +
                          " lists an unknown layer; ignored");
        continue;
      }
      mask |= 1u << o;
    }
    allowed[layer] = mask;
  }
  // Example: layer 1 lists only layer 2, and layers 0 and 2 have no rule. `allowed[1]` is 0b100,
  // so row 1 becomes 0b100. Row 0 loses bit 1 although layer 0 allows everything, and layer 1 does
  // not collide with itself because it does not list itself.
  std::array<uint32_t, kCount> newMatrix{};
  for (int a = 0; a < kCount; ++a)
    for (int b = 0; b < kCount; ++b)
      if ((allowed[a] & (1u << b)) && (allowed[b] & (1u << a))) newMatrix[a] |= 1u << b;

  // Seeded with the current values, which stay when a field is absent or invalid.
  glm::vec3 g = gravity, bmin = worldBoundsMin, bmax = worldBoundsMax;
  if (root.contains("gravity") && !ReadVec3(root["gravity"], g))
    PhysicsLog::Error("Physics layers: " + source + " field \"gravity\" is not three finite numbers; kept");
  if (root.contains("worldBounds")) {
    // The box must have min below max on each axis; a flat one is refused. Both corners are taken
    // together or not at all.
    const auto& wb = root["worldBounds"];
    glm::vec3 mn, mx;
    if (wb.is_object() && wb.contains("min") && wb.contains("max") && ReadVec3(wb["min"], mn) &&
        ReadVec3(wb["max"], mx) && mn.x < mx.x && mn.y < mx.y && mn.z < mx.z) {
      bmin = mn;
      bmax = mx;
    } else {
      PhysicsLog::Error("Physics layers: " + source + " field \"worldBounds\" is not a valid box; kept");
    }
  }
  // Nothing below can fail, so names and matrix always change together.
  names = newNames;
  matrix = newMatrix;
  gravity = g;
  worldBoundsMin = bmin;
  worldBoundsMax = bmax;
  return true;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
  // A static string gives out-of-range layers something valid to refer to after the return.
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return names[layer];
}

// Unknown names add no bit. Names at layers 0 and 3 give 0b1001, which is 9; if none is known the
// mask is 0.
uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> list) const {
  uint32_t mask = 0;
  for (auto n : list) {
    const int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

bool PhysicsLayers::Collides(int a, int b) const {
  // The range check also keeps the shift below 32, beyond which it would be undefined.
  if (a < 0 || b < 0 || a >= kCount || b >= kCount) return false;
  return (matrix[a] >> b) & 1u;
}

// Writes both rows, so the answer does not depend on the order of the two layers. Out-of-range
// layers change nothing.
void PhysicsLayers::SetCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kCount || b >= kCount) return;
  if (collide) {
    matrix[a] |= 1u << b;
    matrix[b] |= 1u << a;
  } else {
    matrix[a] &= ~(1u << b);
    matrix[b] &= ~(1u << a);
  }
}

// Bit b is set when `layer` collides with layer b; an out-of-range layer gets 0, in line with
// Collides.
uint32_t PhysicsLayers::CollisionMask(int layer) const {
  if (layer < 0 || layer >= kCount) return 0;
  return matrix[layer];
}
