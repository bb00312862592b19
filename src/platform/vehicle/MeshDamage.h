// Body damage a player can see: each impact of the car dents the body meshes around the impact point
// and pushes and turns the body's nodes (its child parts) near it, within set limits. A repair brings
// everything back over time until it is ended. Game code follows each processed impact through
// `onImpactProcessed`.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Mesh.h"
#include "platform/vehicle/VehicleController.h"

class MeshDamage : public Component {
 public:
  MeshDamage() = default;
  MeshDamage(const MeshDamage& other);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnClone(const CloneMap& map) override;

  float minVelocity = 1.0f;            ///< m/s; slower impacts leave no mark and are not processed
  float deformationMultiplier = 1.0f;  ///< deformation per m/s of impact
  float damageRadius = 0.6f;           ///< m around the impact in which vertices move
  float nodeDamageRadius = 0.6f;       ///< m around the impact in which nodes move
  float maxDisplacement = 0.3f;        ///< m a vertex or node may end up from its undamaged place
  float maxNodeRotation = 14.0f;       ///< degrees a node may end up turned from its undamaged pose
  float repairSpeed = 0.5f;            ///< m/s vertices travel back while repairing (nodes alike)

  /// Body meshes to dent; empty takes every mesh on the car except its wheels.
  std::vector<Ref<MeshFilter>> meshes;
  /// Parts pushed and turned; empty takes the car's direct children except wheels and loose bodies.
  std::vector<Ref<GameObject>> nodes;

  /// Raised after each impact that was processed (at or above the minimum velocity).
  Event<const VehicleImpact&> onImpactProcessed;

  /// Dents the body for one impact. Called for every impact event of the car's controller.
  void ProcessImpact(const VehicleImpact& impact);
  void StartRepair() { repairing = true; }
  void EndRepair() { repairing = false; }
  bool repairing = false;
  /// True when nothing is displaced any more.
  bool IsRepaired() const;

 private:
  // A car shares its model's meshes until its first dent: only then does it take its own copy of the mesh
  // that gives way (a parked row of the same model keeps one mesh, on the CPU and on the GPU).
  struct MeshRecord {
    Ref<MeshFilter> filter;
    std::shared_ptr<Mesh> mesh;              // this car's own copy; null while the body is as built
    std::shared_ptr<const Mesh> pristine;    // the mesh as the car started, while shared
    std::vector<glm::vec3> ownOriginal;      // the vertices as the car started, when its mesh was its own
    const std::vector<glm::vec3>& original() const { return pristine ? pristine->vertices : ownOriginal; }
  };
  struct NodeRecord {
    Ref<GameObject> node;
    glm::vec3 position;
    glm::quat rotation;
  };
  void Gather();

  std::vector<MeshRecord> meshRecords_;
  std::vector<NodeRecord> nodeRecords_;
  uint64_t impactSubscription_ = 0;
  Ref<VehicleController> controller_;
};
