/*
 * Wears one wheel corner down through the car's collisions until the tire comes off. Init finds
 * the car's components on the root and subscribes to the controller. Each collision then passes
 * through OnImpactCollider to UpdateHealth, which calls Detach once the tire's health, the car's
 * damage and the car-wide count of lost tires allow it. Detach hides the real wheel and throws a
 * physical copy, so ReAttach only has to show the wheel again. That count lives in the damage
 * manager, so each detach must be matched by one reattach.
 */
#include "vehicle/DetachableTire.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PanelLayers.h"
#include "vehicle/PlayerManager.h"

void DetachableTire::OnDestroy() {
  if (listenedTo_) listenedTo_->onCollision.Unsubscribe(collisionSubscription_);
}

void DetachableTire::OnClone(const CloneMap& map) {
  colliderForImpactEvents = map.Remap(colliderForImpactEvents);
  wheelCollider = map.Remap(wheelCollider);
  // The subscription belongs to the source object. If the clone kept it, destroying the clone
  // would unsubscribe the source's handler, and Init could take the clone for already subscribed.
  listenedTo_.reset();
  collisionSubscription_ = 0;
  instantiatedTire.reset();
  instantiatedTireRigidBody.reset();
  hiddenWheel_.reset();
}

void DetachableTire::Init() {
  GameObject* root = transform().root()->gameObject();
  playerManager = root->GetComponent<PlayerManager>();
  damageManager = root->GetComponent<DamageManager>();
  driveController = root->GetComponent<VehicleController>();
  // Running Init again with the same controller keeps the one subscription; a second would wear
  // the tire twice per collision.
  if (driveController && listenedTo_ != driveController.get()) {
    if (listenedTo_) listenedTo_->onCollision.Unsubscribe(collisionSubscription_);
    listenedTo_ = driveController;
    collisionSubscription_ = driveController->onCollision.Subscribe(this, [this](const Collision& collision) {
      if (!IsDestroyed()) OnImpactCollider(collision);
    });
  }
  // The role is read here, so activeType has to be set before this call.
  if (playerManager && (playerManager->activeType == VariantType::Player || playerManager->activeType == VariantType::Ai)) {
    const int layer = PanelLayers::ForRole(playerManager->activeType);
    if (layer >= 0) {
      gameObject()->SetLayer(layer);
      if (colliderForImpactEvents) colliderForImpactEvents->gameObject()->SetLayer(layer);
    }
  }
}

void DetachableTire::OnImpactCollider(const Collision& /*collision*/) {
  if (detached || !damageManager) return;
  // The comparison is strict: damage exactly at the smoke threshold does not wear the tire yet.
  if (damageManager->currentDamage > static_cast<float>(damageManager->damageWhenSmokeStarts)) UpdateHealth(-kWearPerCollision);
}

void DetachableTire::UpdateHealth(int amount) {
  // With the defaults, 33 worn collisions take 100 down to 1, which meets looseHealth. If the car
  // has already lost its allowed tires, health keeps falling and a later call can still detach.
  totalHealth += amount;
  if (!damageManager) return;
  if (totalHealth <= looseHealth && damageManager->countOfDetachedTires < damageManager->countOfAllowedDetachedTires &&
      damageManager->currentDamage > static_cast<float>(damageManager->damageWhenSmokeStarts))
    Detach(true);
}

// The wheel variants are the holder's children and exactly one of them is shown; once the car's wheel
// sets choose the variant by index, that index names this same child.
GameObject* DetachableTire::VisibleWheel() const {
  for (Transform* child : transform().children())
    if (child->gameObject()->activeSelf()) return child->gameObject();
  return nullptr;
}

void DetachableTire::Detach(bool destroyAfter) {
  if (detached) return;
  // The default radius of 0.34 becomes 0.255.
  if (wheelCollider) wheelCollider->radius = initialWheelRadius * kSaggedRadius;
  GameObject* wheel = VisibleWheel();
  if (wheel) {
    GameObject* copy = Instantiate(wheel, wheel->transform().position(), wheel->transform().rotation());
    copy->SetName(wheel->name());
    const int loose = PanelLayers::Loose();
    if (loose >= 0) copy->SetLayerRecursively(loose);
    auto* body = copy->AddComponent<RigidBody>();
    body->SetMass(12.0f);
    body->SetDrag(0.1f);
    body->SetAngularDrag(0.1f);
    body->interpolation = RigidbodyInterpolation::Interpolate;
    MeshCollider* collider = copy->GetComponent<MeshCollider>();
    if (collider) {
      collider->SetEnabled(true);
    } else {
      collider = copy->AddComponent<MeshCollider>();
      collider->SetConvex(true);
    }
    collider->SetBounciness(0.85f);
    instantiatedTire = copy;
    instantiatedTireRigidBody = body;
    wheel->SetActive(false);
    // VisibleWheel finds active children only, so the hidden wheel has to be remembered for
    // ReAttach.
    hiddenWheel_ = wheel;
  } else {
    Log::Error("DetachableTire: " + gameObject()->name() + " shows no wheel; nothing flies off");
  }
  if (damageManager) damageManager->UpdateDetachedTiresCount(1);
  detached = true;
  // The body may be left from an earlier detach; testing the wheel too means only a copy made by
  // this call is thrown.
  if (RigidBody* body = instantiatedTireRigidBody.get(); body && wheel) {
    const glm::vec3 at = body->transform().position();
    // The blast centre lies 2 units from the tire in a random direction, so each tire flies off
    // differently.
    body->AddExplosionForce(5500.0f, at + Random::onUnitSphere() * 2.0f, 10.0f, 4.0f);
    body->AddTorque({Random::Range(0.0f, 200.0f), Random::Range(0.0f, 200.0f), Random::Range(0.0f, 200.0f)},
                    ForceMode::Impulse);
    if (destroyAfter) Destroy(instantiatedTire.get(), kFlyingTireLife);
  }
}

void DetachableTire::ReAttach() {
  if (hiddenWheel_) hiddenWheel_->SetActive(true);
  hiddenWheel_.reset();
  gameObject()->SetActive(true);
  // Both tests need the old flag, so it is cleared after them. On a tire still attached, the count
  // and radius stay as they are.
  if (detached && damageManager) damageManager->UpdateDetachedTiresCount(-1);
  // The corner stands on a whole tire again.
  if (detached && wheelCollider) wheelCollider->radius = initialWheelRadius;
  detached = false;
  totalHealth = 100;
}
