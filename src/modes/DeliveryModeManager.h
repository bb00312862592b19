// The delivery mode: the player fetches a package at one delivery location of the city and brings it to
// another. The package's worth shrinks with the damage the player's car takes on the way; delivering pays
// what is left, wrecking the package costs a penalty. While a package is on board two police cars chase
// the player from the destination's side. One package object is moved from place to place; every pickup
// spot of the city has a delivery location, and only the current destination's is active.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "minimap/BlipType.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonValue.h"
#include "platform/core/Singleton.h"

class Collider;
class DeliveryPickup;
class Template;

class DeliveryModeManager : public Component, public Singleton<DeliveryModeManager> {
 public:
  static constexpr double kNextPackageSeconds = 1.5;  // game time from a delivery or a wreck to the next package
  static constexpr double kRetrySeconds = 2.0;        // game time before a choice that found no location tries again
  static constexpr int kChaseLevel = 2;               // the wanted level while a package is on board
  static constexpr float kDeliveryBoost = 0.5f;       // nitro added for a delivered package

  bool isDelivering = false;                      // a package is on board
  int onPackageDestroyedPenalty = 400;            // cash taken for a wrecked package
  std::vector<Ref<GameObject>> deliveryLocations;  // every location made, in the order of the pickup spots
  Ref<GameObject> previousDeliveryLocation;       // the location chosen last, for the package or as destination
  std::shared_ptr<const Template> deliveryLocationTemplate;  // its root carries the DeliveryLocation trigger
  Ref<GameObject> currentDeliveryLocation;        // the destination (the police come from its side)
  float currentPackageDamage = 0.0f;
  float maxPackageDamage = 500.0f;                // wrecks the package; also its full worth in cash
  Ref<DeliveryPickup> currentDeliveryPickup;      // the scene's one package

  // what this game did, for the run report
  int packagesPickedUp = 0, packagesDelivered = 0, packagesDestroyed = 0;
  int cashPaid = 0;  // what the deliveries added to the game's cash (after the early-games bonus)

  void Start() override;
  /// The game's delivery figures go into the run report as the scene ends.
  void OnDestroy() override;

  /// At the game's start: a location at every pickup spot, all inactive, then the first package.
  void SpawnAllDeliveryLocations();
  /// Retires the last destination and puts the package at a location other than the one chosen last.
  void SetNewPackagePosition();
  void OnPackagePickedUp();
  /// Activates a location other than the package's place as the destination and calls the police.
  void SetDeliveryDestination();
  /// Adds damage to the package on board (nothing without one) and redraws the package panel.
  void DamagePackage(float amount);
  void OnPackageDelivered();
  void OnPackageDestroyed();

  /// What the package on board would pay now: its full worth less its damage, never below 0.
  float packageWorth() const;
  /// Where the player is to drive now: the destination with a package on board, the package while it
  /// waits; none in between.
  std::optional<glm::vec3> CurrentTarget() const;
  /// Whether `other` is one of the player's car's body colliders (tagged "BodyPlayer", on the car).
  static bool IsPlayerBody(const Collider& other);

 private:
  /// A random location other than `excluded`. With no other, `excluded` itself when `reuseWhenAlone`
  /// (logged), else null.
  GameObject* PickLocationOtherThan(const Ref<GameObject>& excluded, bool reuseWhenAlone);
  /// The next package after kNextPackageSeconds (a pending one is replaced).
  void ScheduleNewPackage(double seconds);
  void ShowPanel(bool shown);
  void DrawPanel();
  static void DestroyBlips(BlipType type);

  uint64_t nextPackage_ = 0;  // the pending SetNewPackagePosition, 0 for none
  uint64_t destinationRetry_ = 0;
  bool waitLogged_ = false;   // a choice that found no location logs once until one is found
};

/// The run report's delivery figures: {"pickedUp", "delivered", "destroyed", "cashPaid"}.
JsonValue DeliverySection(const DeliveryModeManager& delivery);
/// Sets the delivery section from the scene's manager (nothing outside the delivery mode, where it is off).
void ReportDelivery();
