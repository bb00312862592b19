/*
 * Puts the player's car into a wanted state on command. Each command finds the car through the
 * session manager, and when something it needs is missing it logs an error and returns false
 * before anything has changed. Both damage commands end in one hit on the car's damage manager.
 * The crash and the teleports write to the rigid bodies directly, and both teleports find the
 * ground with a downward ray.
 */
#include "session/DevCommands.h"

#include <algorithm>
#include <cmath>

#include "content/ContentLook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "modes/PlayerPoliceModeManager.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

bool DevCommands::DamagePlayer(float fraction) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  DamageManager* damage = session && session->player ? session->player->damageManager.get() : nullptr;
  if (!damage || !std::isfinite(fraction) || fraction < 0.0f) {
    Log::Error("damage player: no player's car to damage, or not a fraction of 0 or more");
    return false;
  }
  // A plain hit: not weighted by what the car last touched.
  damage->lastCollisionOtherTag.clear();
  // Rounded up, so a small fraction still asks for a whole point: 0.25 of a maximum of 150 is 37.5
  // and asks for 38.
  damage->AddDamage(static_cast<int>(std::ceil(fraction * damage->maxDamage)));
  return true;
}

bool DevCommands::DamagePlayerUpTo(float fraction) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  DamageManager* damage = session && session->player ? session->player->damageManager.get() : nullptr;
  // The maximum is the divisor below, so it has to be above 0.
  if (!damage || !std::isfinite(fraction) || fraction < 0.0f || damage->maxDamage <= 0.0f) {
    Log::Error("damage player to: no player's car to damage, or not a fraction of 0 or more");
    return false;
  }
  // Passes on only the missing share: at 25 of 100, a fraction of 0.75 leaves 0.5, a hit of 50. A
  // car past the mark would give a negative share, which DamagePlayer refuses, so it is held at 0.
  return DamagePlayer(std::max(0.0f, fraction - damage->currentDamage / damage->maxDamage));
}

namespace {

constexpr const char* kCrashWall = "CrashWall";
constexpr float kSwipeDegrees = 15.0f;  // between the car's path and the wall it swipes

// A plain concrete wall, static and untagged like the city's buildings.
void PlaceWall(glm::vec3 centre, glm::quat rotation, glm::vec3 size) {
  if (GameObject* old = GameObject::Find(kCrashWall)) Destroy(old);
  GameObject* wall = GameObject::Create(kCrashWall);
  const int map = Layers::NameToLayer("Map");
  if (map >= 0) wall->SetLayer(map);
  wall->transform().SetPositionAndRotation(centre, rotation);
  wall->AddComponent<BoxCollider>()->SetSize(size);
  static const auto concrete = Material::Create("Standard", "CrashWall", Color(0.62f, 0.6f, 0.56f));
  ContentLook::Attach(*wall, MeshBuilder::CreateBox(size), concrete);
}

}  // namespace

bool DevCommands::CrashPlayer(float speed, bool swipe) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  PlayerManager* car = session ? session->player.get() : nullptr;
  glm::vec3 forward = car ? car->transform().forward() : glm::vec3(0.0f);
  forward.y = 0.0f;
  // With the height removed, a nose pointing almost straight up or down leaves too short a vector
  // to take a heading from. A speed of 0 names no side for the wall.
  if (!car || !std::isfinite(speed) || speed == 0.0f || glm::length(forward) < 0.1f) {
    Log::Error("crash player: no player's car standing on its wheels, or no speed other than 0");
    return false;
  }
  forward = glm::normalize(forward);
  const glm::vec3 up(0.0f, 1.0f, 0.0f), right = glm::cross(up, forward);
  const glm::vec3 at = car->transform().position();
  const glm::quat heading = Math::LookRotation(forward);  // the wall's z along the car's heading
  const float ahead = speed > 0.0f ? 1.0f : -1.0f;
  glm::vec3 velocity = forward * speed;
  // The wall is 1 m wide and centred 2.2 m to the left, so its near face lies 1.7 m from the car's
  // position. Being 26 m long and centred 8 m ahead, it runs from 5 m behind to 21 m in front,
  // mirrored for reverse.
  if (swipe) {
    // Alongside on the left, the car drifting into it.
    PlaceWall(at - right * 2.2f + forward * (ahead * 8.0f) + up * 1.5f, heading, {1.0f, 3.0f, 26.0f});
    // At 20 m/s this is about 19.3 along the heading and 5.2 to the left; abs keeps the drift
    // towards the wall in reverse.
    velocity = forward * (speed * std::cos(glm::radians(kSwipeDegrees))) -
               right * (std::abs(speed) * std::sin(glm::radians(kSwipeDegrees)));
  } else {
    PlaceWall(at + forward * (ahead * 4.5f) + up * 1.5f, heading, {8.0f, 3.0f, 1.0f});
  }
  // The whole car at once, hinged panels too, so that the start strains no hinge.
  for (RigidBody* body : car->gameObject()->GetComponentsInChildren<RigidBody>()) {
    if (body->isKinematic()) continue;
    // The vertical speed is kept, so a car that is still settling or falling goes on doing so.
    body->SetVelocity(glm::vec3(velocity.x, body->velocity().y, velocity.z));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  return true;
}

bool DevCommands::TeleportPlayer(const std::string& name) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  PlayerManager* car = session ? session->player.get() : nullptr;
  GameObject* target = GameObject::Find(name);
  if (!car || !target) {
    Log::Error("teleport player: no player's car, or no object named " + name);
    return false;
  }
  // Down onto whatever is under the target, so a zone's centre above the street puts the car on it.
  glm::vec3 at = target->transform().position();
  RaycastHit hit;
  // The ray starts 5 m above the target and reaches 25 m below it. A hit sets the car 0.3 m above
  // the surface; without one the target's own height stands.
  if (Physics::Raycast(at + glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 30.0f,
                       Layers::GetMask({"Map", "Default"})))
    at.y = hit.point.y + 0.3f;
  if (car->rigidBody) {
    // Held kinematic while it is moved and stilled, then given back to physics, so the old motion
    // does not carry on at the new place.
    car->rigidBody->SetKinematic(true);
    car->transform().SetPosition(at);
    car->rigidBody->SetVelocity(glm::vec3(0.0f));
    car->rigidBody->SetAngularVelocity(glm::vec3(0.0f));
    car->rigidBody->SetKinematic(false);
  } else {
    car->transform().SetPosition(at);
  }
  Log::Info("teleport player: the car stands at " + name);
  return true;
}

bool DevCommands::TeleportPlayerBehindOffender(float metres) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  PlayerManager* car = session ? session->player.get() : nullptr;
  const PlayerPoliceModeManager* patrol = PlayerPoliceModeManager::Instance();
  PlayerManager* offender = patrol && patrol->crazyAI.alive() ? patrol->crazyAI.get() : nullptr;
  if (!car || !offender) {
    Log::Error("teleport player offender: no player's car, or no offender is hunted");
    return false;
  }
  glm::vec3 ahead = offender->transform().forward();
  ahead.y = 0.0f;
  // An offender standing on its nose has no level heading; the world's z serves instead, so
  // normalize is not given a zero vector.
  ahead = glm::length(ahead) > 0.01f ? glm::normalize(ahead) : glm::vec3(0.0f, 0.0f, 1.0f);
  glm::vec3 at = offender->transform().position() - ahead * metres;
  RaycastHit hit;
  if (Physics::Raycast(at + glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 30.0f,
                       Layers::GetMask({"Map", "Default"})))
    at.y = hit.point.y + 0.3f;
  const glm::quat heading = Math::LookRotation(ahead, Math::kUp);
  if (car->rigidBody) {
    car->rigidBody->SetKinematic(true);
    car->transform().SetPositionAndRotation(at, heading);
    car->rigidBody->SetVelocity(glm::vec3(0.0f));
    car->rigidBody->SetAngularVelocity(glm::vec3(0.0f));
    car->rigidBody->SetKinematic(false);
  } else {
    car->transform().SetPositionAndRotation(at, heading);
  }
  Log::Info("teleport player: the car stands behind the offender " + offender->gameObject()->name());
  return true;
}
