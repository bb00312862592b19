#include "vehicle/DetachablePart.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/DamageManager.h"
#include "vehicle/HingeJointPart.h"
#include "vehicle/PanelLayers.h"
#include "vehicle/PlayerManager.h"

namespace {

bool IsRecordedTag(const std::string& tag) {
  return tag == "BodyPlayer" || tag == "BodyAi" || tag == "BodyPolice" || tag == "MapFloor";
}

void SetLayerIfNamed(GameObject& object, int layer) {
  if (layer >= 0) object.SetLayer(layer);
}

}  // namespace

void DetachablePart::OnDestroy() {
  if (listenedTo_) listenedTo_->onCollision.Unsubscribe(collisionSubscription_);
}

void DetachablePart::OnClone(const CloneMap& map) {
  thisPanel = map.Remap(thisPanel);
  meshCollider = map.Remap(meshCollider);
  listenedTo_.reset();
  collisionSubscription_ = 0;
  scrapedOn_.reset();
}

int DetachablePart::RoleLayer() const {
  return playerManager ? PanelLayers::ForRole(playerManager->activeType) : -1;
}

void DetachablePart::Init() {
  GameObject* root = transform().root()->gameObject();
  playerManager = root->GetComponent<PlayerManager>();
  thisPanel = gameObject();
  Transform* parent = transform().parent();
  initialParent = parent ? parent->gameObject() : nullptr;
  initialLocalPos = transform().localPosition();
  initialLocalRot = transform().localRotation();
  detached = false;
  SetLayerIfNamed(*gameObject(), RoleLayer());
  currentHitCount = 0;
  if (!meshCollider) {
    auto* collider = gameObject()->AddComponent<MeshCollider>();
    collider->SetConvex(true);  // the mesh comes from the panel's own mesh filter
    meshCollider = collider;
  }
  damageManager = root->GetComponent<DamageManager>();
  driveController = root->GetComponent<VehicleController>();
  Subscribe();
}

void DetachablePart::Subscribe() {
  if (!driveController || listenedTo_ == driveController.get()) return;
  if (listenedTo_) listenedTo_->onCollision.Unsubscribe(collisionSubscription_);
  listenedTo_ = driveController;
  collisionSubscription_ = driveController->onCollision.Subscribe(this, [this](const Collision& collision) {
    if (!IsDestroyed()) OnImpactCollider(collision);
  });
}

void DetachablePart::OnImpactCollider(const Collision& collision) {
  if (!damageManager || damageManager->isAIDead) return;
  if (collision.contacts.empty()) return;
  const ContactPoint& contact = collision.contacts.front();
  Transform* panelRoot = transform().root();
  if (Collider* other = contact.otherCollider.get()) {
    // The car touching itself (a swinging door against its own body) is no hit. The same object, not
    // the same name: two cars of one model are named alike and must still knock each other's panels off.
    const Transform* otherRoot = other->gameObject() ? other->transform().root() : nullptr;
    const Transform* carRoot = playerManager ? &playerManager->transform() : panelRoot;
    if (otherRoot && (otherRoot == panelRoot || otherRoot == carRoot)) return;
  }
  const bool playersCar = playerManager && playerManager->activeType == VariantType::Player;
  if (hitTreshold == 0 && playersCar) hitTreshold = 1;
  // Only the panel that took the first contact reacts.
  Collider* own = contact.thisCollider.get();
  if (!meshCollider || !own || own->gameObject()->name() != meshCollider->gameObject()->name()) return;

  // A touch at walking pace does not wear the player's car. A computer car's panel comes off at its first
  // contact of any kind, a nudge too: the police and the traffic are tuned to chase and queue that way,
  // and keeping their panels through the nudges, fewer police reached the player and more traffic
  // strayed against its lane.
  if (playersCar && !IsStrike(collision)) return;
  CountHit(collision.gameObject.get(), playersCar);
  scrapedOn_ = contact.otherCollider;
}

void DetachablePart::CountHit(GameObject* other, bool playersCar) {
  currentHitCount += 1;
  if (impacted) return;  // in the cooldown hits are only counted
  std::string recordedTag;
  if (other && IsRecordedTag(other->tag())) {
    recordedTag = other->tag();
    damageManager->lastCollisionOtherTag = recordedTag;
  }
  impacted = true;
  scrapedOn_.reset();
  if (cooldownTimer_) CancelInvoke(cooldownTimer_);
  // The weight that what the player's car touched gives its damage (the road barely counts, police cars
  // hurt) lasts for the crash it came with, this hit's cooldown; kept longer, one graze of the road would
  // soften every later crash into a wall, whose buildings carry no tag to replace it. A computer car
  // keeps it: it says who wrecked it.
  const bool expires = playersCar && !recordedTag.empty();
  cooldownTimer_ = Invoke([this, expires, recordedTag, playersCar] {
    impacted = false;
    cooldownTimer_ = 0;
    if (expires && damageManager && damageManager->lastCollisionOtherTag == recordedTag)
      damageManager->lastCollisionOtherTag.clear();
    ScrapeOn(playersCar);
  }, kImpactCooldown);

  if (currentHitCount > hitTreshold) {
    Detach();
  } else if (driveController && Math::SqrMagnitude(driveController->localImpactVelocity) > 1.0f) {
    damageManager->AddDamage(playersCar ? Random::Int(25, 29) : Random::Int(22, 35));
  }
}

void DetachablePart::ScrapeOn(bool playersCar) {
  // A strike still grinding on when its cooldown ends (the panel dragged along a wall or along another
  // car) is a fresh hit, so a long scrape wears a panel as a row of crashes would; a car at rest against
  // what it hit, or shoved along by it at its own speed, is not scraping.
  Collider* other = scrapedOn_.get();
  scrapedOn_.reset();
  if (!other || !meshCollider || detached || !damageManager || damageManager->isAIDead) return;
  if (!meshCollider->IsTouching(*other)) return;
  const glm::vec3 at = transform().position();
  RigidBody* own = meshCollider->attachedRigidbody();
  RigidBody* theirs = other->attachedRigidbody();
  const glm::vec3 sliding = (own ? own->GetPointVelocity(at) : glm::vec3(0.0f)) -
                            (theirs ? theirs->GetPointVelocity(at) : glm::vec3(0.0f));
  if (!(glm::length(sliding) >= kLightTouchSpeed)) return;
  CountHit(other->gameObject(), playersCar);
  scrapedOn_ = other;
}

bool DetachablePart::IsStrike(const Collision& collision) {
  // A touch at walking pace (a nudge, a car leaning on a wall, a slow push in a queue) is no hit; a strike
  // or a scrape at speed is one, however shallow.
  return glm::length(collision.relativeVelocity) >= kLightTouchSpeed;
}

void DetachablePart::Detach() {
  if (detached) return;
  detached = true;
  if (auto* hinge = GetComponent<HingeJointPart>()) {
    hinge->AddHingeJoint();
    return;
  }
  RigidBody* body = GetComponent<RigidBody>();
  if (!body) {
    body = gameObject()->AddComponent<RigidBody>();
    body->SetMass(50.0f);
    body->SetDrag(drag);
    body->SetAngularDrag(angularDrag);
  } else {
    body->SetMass(10.0f);
  }
  body->interpolation = RigidbodyInterpolation::Extrapolate;
  rb = body;
  LetGo();
}

void DetachablePart::LetGo() {
  detached = true;
  SetLayerIfNamed(*gameObject(), PanelLayers::Loose());
  transform().SetParent(nullptr, true);
  if (switchOffTimer_) CancelInvoke(switchOffTimer_);
  switchOffTimer_ = Invoke([this] {
    switchOffTimer_ = 0;
    gameObject()->SetActive(false);
  }, kSwitchOffAfter);
}

void DetachablePart::Reattach() {
  if (!detached) return;
  SetLayerIfNamed(*gameObject(), RoleLayer());
  // A panel repaired before it was cleared from the street must not vanish afterwards.
  if (switchOffTimer_) {
    CancelInvoke(switchOffTimer_);
    switchOffTimer_ = 0;
  }
  gameObject()->SetActive(true);
  if (auto* hinge = GetComponent<HingeJointPart>()) hinge->RemoveHingeJoint();
  if (RigidBody* body = GetComponent<RigidBody>()) Destroy(body);
  rb.reset();
  detached = false;
  if (initialParent) {
    transform().SetParent(&initialParent->transform(), false);
  } else {
    Log::Error("DetachablePart: " + gameObject()->name() + " lost the object it hung on; it is put back at the top level");
    transform().SetParent(nullptr, false);
  }
  transform().SetLocalPosition(initialLocalPos);
  transform().SetLocalRotation(initialLocalRot);
  currentHitCount = 0;
}
