/*
 * Turns a VehicleModel into a tree of game objects under one root, with small helpers that create
 * a child, place a node given in the car's frame or lay out a slot's variants. Build places the
 * body and what rides on it, then panels, wheels and effect points, then the wheel colliders,
 * rigid body and controller. Later steps look up earlier nodes by name, so the order matters. The
 * layer is set last so that it also reaches what the fittings add.
 */
#include "content/vehicles/VehicleBuilder.h"

#include "content/ContentLook.h"
#include "content/vehicles/VehicleFittings.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/PanelHinge.h"
#include "content/vehicles/TuningSlot.h"
#include "content/vehicles/VehicleInfo.h"
#include "content/vehicles/WheelHolder.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

namespace {

GameObject* Child(const std::string& name, Transform& parent, glm::vec3 localPosition,
                  glm::quat localRotation = glm::quat(1, 0, 0, 0)) {
  GameObject* go = GameObject::Create(name, &parent);
  go->transform().SetLocalPosition(localPosition);
  go->transform().SetLocalRotation(localRotation);
  return go;
}

// A node whose pose is given in the car's frame, under a parent whose pose in that frame is `parentPose`.
GameObject* Node(const VehicleNode& node, Transform& parent, const VehiclePose& parentPose) {
  // `parentPose` must be the pose `parent` really has in the car's frame, since the inverse takes
  // it back out. Under a parent at (0, 1, 0) turned half round about y, a node at (0, 1, 2) gets
  // the local position (0, 0, -2).
  const glm::quat inv = glm::inverse(parentPose.rotation);
  GameObject* go = Child(node.name, parent, inv * (node.pose.position - parentPose.position), inv * node.pose.rotation);
  if (node.mesh) ContentLook::Attach(*go, node.mesh, node.material);
  return go;
}

// A slot without variants still yields its holder, and a variant without a mesh still becomes an
// empty node, so child order keeps matching the model's variant list.
GameObject* Slot(const VehicleSlot& slot, Transform& parent) {
  GameObject* holder = Child(slot.holderName, parent, glm::vec3(0.0f));
  holder->AddComponent<TuningSlot>()->tuningPart = static_cast<int>(slot.kind);
  for (size_t i = 0; i < slot.variants.size(); ++i) {
    GameObject* v = Child(slot.variants[i].name, holder->transform(), glm::vec3(0.0f));
    if (slot.variants[i].mesh) ContentLook::Attach(*v, slot.variants[i].mesh, slot.variants[i].material);
    v->SetActive(i == 0);
  }
  return holder;
}

// A missing layer is reported once per run, because the static flag outlives the call, and the car
// is still built.
int CarLayer() {
  const int layer = Layers::NameToLayer("BodyPlayer");
  if (layer < 0) {
    static bool logged = false;
    if (!logged) Log::Warning("Vehicles: no layer \"BodyPlayer\"; cars are built on layer Default");
    logged = true;
    return 0;
  }
  return layer;
}

}  // namespace

GameObject* VehicleBuilder::Build(const std::shared_ptr<const VehicleModel>& modelPtr, Transform* parent) {
  const VehicleModel& m = *modelPtr;
  GameObject* root = GameObject::Create(m.spec.name, parent);
  root->AddComponent<VehicleInfo>()->model = modelPtr;
  Transform& rt = root->transform();
  const VehiclePose origin;

  GameObject* holder = Child(VehicleNames::kBodyHolder, rt, glm::vec3(0.0f));
  // 6 is the body in TuningSlot's numbering. The body node is this holder's one direct child, so
  // it counts as its one variant.
  holder->AddComponent<TuningSlot>()->tuningPart = 6;
  GameObject* body = Node(m.body, holder->transform(), origin);
  // The body's hull is the first mesh collider of the car: the game measures the car by it.
  auto* hull = body->AddComponent<MeshCollider>();
  hull->SetConvex(true);
  hull->SetSharedMesh(m.body.mesh);
  Transform& bt = body->transform();
  // These hang under the body but are converted against `origin`, so giving the body a pose of its
  // own would shift them with it.
  for (const VehicleNode* n : {&m.windows, &m.trimParts, &m.headLights, &m.tailLightLeft, &m.tailLightRight}) {
    Node(*n, bt, origin);
  }
  Slot(m.slots[static_cast<int>(VehicleSlotKind::Roof)], bt);
  if (m.spec.police) {
    GameObject* bar = Node(m.lightBar, bt, origin);
    Node(m.redLight, bar->transform(), m.lightBar.pose);
    Node(m.blueLight, bar->transform(), m.lightBar.pose);
  }

  for (const VehiclePanel& p : m.panels) {
    GameObject* go = Node(p.node, rt, origin);
    auto* hinge = go->AddComponent<PanelHinge>();
    hinge->bodyPart = p.kind;
    hinge->axis = p.axis;
    hinge->lowerLimit = p.lowerLimit;
    hinge->upperLimit = p.upperLimit;
    hinge->hitTreshold = p.hitTreshold;
    // A slot is built here when its parentName equals this panel's name, so renaming a panel alone
    // silently drops its slot. The roof slot already hangs on the body and would appear twice if
    // it named a panel.
    for (const VehicleSlot& s : m.slots) {
      if (s.parentName == p.node.name) Slot(s, go->transform());
    }
  }

  const glm::quat turned = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
  for (int w = 0; w < 4; ++w) {
    GameObject* wheel = Child(VehicleNames::kWheels[w], rt, m.wheels[w].position);
    auto* info = wheel->AddComponent<WheelHolder>();
    info->tirePosition = w;
    info->radius = m.spec.wheelRadius;
    info->width = m.spec.wheelWidth;
    const bool right = (w % 2) == 1;  // right wheels show their rim on +x
    for (size_t v = 0; v < m.wheelVariants.size(); ++v) {
      GameObject* variant = Child(m.wheelVariants[v].name, wheel->transform(), glm::vec3(0.0f),
                                  right ? turned : glm::quat(1, 0, 0, 0));
      ContentLook::Attach(*variant, m.wheelVariants[v].mesh, m.wheelVariants[v].material);
      variant->SetActive(v == 0);
    }
  }

  Child(VehicleNames::kCamTarget, rt, m.camTarget);
  GameObject* effects = Child(VehicleNames::kEffects, rt, glm::vec3(0.0f));
  Transform& et = effects->transform();
  Child(VehicleNames::kSparks, et, m.sparks);
  Child(VehicleNames::kSmoke, et, m.smoke);
  Child(VehicleNames::kFire, et, m.fire);
  // Boost flames point backwards out of the exhausts.
  Child(VehicleNames::kLeftBoost, et, m.boostLeft, turned);
  Child(VehicleNames::kRightBoost, et, m.boostRight, turned);

  // Ray-cast wheels hang from mounts half their travel above the resting wheel centres and move the wheel
  // holders with them.
  for (int w = 0; w < 4; ++w) {
    // Finds the holder made in the first wheel loop, which must have run by now. A wheel centre at
    // height 0.35 with 0.2 of travel gets its mount at 0.45.
    Transform* holderT = rt.Find(VehicleNames::kWheels[w]);
    GameObject* mount = Child(std::string(VehicleNames::kWheels[w]) + "Mount", rt,
                              m.wheels[w].position + glm::vec3(0, m.spec.suspensionDistance * 0.5f, 0));
    auto* wc = mount->AddComponent<WheelCollider>();
    wc->radius = m.spec.wheelRadius;
    wc->suspensionDistance = m.spec.suspensionDistance;
    wc->suspensionSpring = m.spec.suspensionSpring;
    wc->suspensionDamper = m.spec.suspensionDamper;
    if (holderT) wc->visual = Ref<GameObject>(holderT->gameObject());
  }
  // With a clearance of 0.2 and a height of 1.5, the centre of mass lies at 0.2 + 0.27 = 0.47
  // above the car's origin.
  auto* rb = root->AddComponent<RigidBody>();
  rb->SetMass(m.spec.mass);
  // Low centre of mass: the car leans in corners but does not roll over on flat roads.
  rb->SetCenterOfMass({0.0f, m.spec.groundClearance + m.spec.height * 0.18f, 0.0f});
  auto* vc = root->AddComponent<VehicleController>();
  vc->maxSpeedForward = m.spec.maxSpeedForward;
  vc->maxSpeedReverse = m.spec.maxSpeedReverse;
  vc->maxDriveForce = m.spec.maxDriveForce;
  vc->maxBrakeForce = m.spec.maxBrakeForce;
  vc->maxSteerAngle = m.spec.maxSteeringAngle;
  vc->tireFriction = m.spec.tireFriction;
  vc->impactInterval = m.spec.impactInterval;
  // Fit finds its attachment points by name and silently skips missing ones, so a node created
  // after this call would go without its effect.
  VehicleFittings::Fit(*root, m);

  root->SetLayerRecursively(CarLayer());
  return root;
}
