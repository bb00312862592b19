// The meshes, materials and rest poses of one car model, built once from its VehicleSpec and shared by
// every instance of its template (traffic instantiates the same few models again and again).
//
// The car's frame: origin on the ground under the middle of the car, x right, y up, z forward. Every node
// carries its rest pose in that frame and a mesh in its own local frame.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/vehicles/VehicleSpec.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

struct VehiclePose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::mat4 Matrix() const;
};

struct VehicleNode {
  std::string name;
  VehiclePose pose;  // in the car's frame
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
};

/// The swinging panels, in the order of the hinge's body-part numbers.
enum class VehiclePanelKind { LeftDoor = 0, RightDoor = 1, Trunk = 2, Hood = 3, FrontBumper = 4, RearBumper = 5 };

struct VehiclePanel {
  VehicleNode node;
  VehiclePanelKind kind = VehiclePanelKind::LeftDoor;
  glm::vec3 axis{1.0f, 0.0f, 0.0f};  // hinge axis in the panel's local frame
  float lowerLimit = 0.0f;           // degrees
  float upperLimit = 90.0f;
  int hitTreshold = 0;               // hits it holds before it comes loose; 0 leaves it to the car's role
};

/// The visual slots, numbered as the game's tuning parts.
enum class VehicleSlotKind { BumperFront = 0, BumperRear = 1, Hood = 2, Spoiler = 3, Roof = 4 };

struct VehicleSlot {
  std::string holderName;
  VehicleSlotKind kind = VehicleSlotKind::BumperFront;
  std::string parentName;             // the panel or the body the holder sits on (at its origin)
  std::vector<VehicleNode> variants;  // meshes in the parent's local frame
};

struct VehicleModel {
  VehicleSpec spec;
  std::shared_ptr<Material> paint, doorPaint, glass, trim, wheel, tailLight, headLight, redLens, blueLens;

  VehicleNode body, windows, trimParts, headLights, tailLightLeft, tailLightRight;
  std::array<VehiclePanel, 6> panels;
  std::array<VehicleSlot, 5> slots;
  std::array<VehiclePose, 4> wheels;       // FL, FR, RL, RR holder poses
  std::vector<VehicleNode> wheelVariants;  // meshes of a left wheel, axle along x, rim facing -x
  VehicleNode lightBar, redLight, blueLight;  // police cars only (empty meshes otherwise)

  glm::vec3 camTarget{0.0f}, healthBar{0.0f}, sparks{0.0f}, smoke{0.0f}, fire{0.0f};
  glm::vec3 boostLeft{0.0f}, boostRight{0.0f};

  /// Builds every mesh of the model.
  static std::shared_ptr<const VehicleModel> Build(const VehicleSpec& spec);
  /// The materials every car shares (glass, trim, wheels, lights): one set for the whole game.
  static void SharedMaterials(VehicleModel& model);
};
