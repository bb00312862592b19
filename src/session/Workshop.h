// A workshop zone in the city: a box trigger with a wrench sign above it and a glowing mark on the ground.
// While the workshops are open and the player's car stands completely inside the zone, a 3 s countdown
// runs on the HUD; at its end the session manager takes the car into the garage for a repair.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/graphics/Color.h"

class BoxCollider;
class MeshRenderer;
class ParticleSystem;

/// An axis-aligned box in world space.
struct WorldBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

class Workshop : public Component {
 public:
  Ref<BoxCollider> thisCollider;       // the zone; its trigger reports the cars in it
  Ref<MeshRenderer> workshopWrench;    // the sign; its colour shows open or closed
  Ref<ParticleSystem> rectanglePS;     // the ground marking; its start colour shows open or closed
  WorldBox thisBounds, otherBounds;    // the zone and the player's car, last measured
  float timerLimit = 3.0f;             // seconds of the entry countdown
  float timer = 3.0f;                  // seconds left of the entry countdown
  bool playerInBounds = false;         // the player's car was completely inside at the last measurement

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  /// Whether box a holds both the minimum and the maximum corner of box b.
  static bool testBounds(const WorldBox& a, const WorldBox& b);
  /// The sign's and the marking's colour (open or closed), tweened over `seconds`.
  void ShowState(Color color, float seconds);

 private:
  void MeasurePlayer();
  static void SetCountdownText(const std::string& text);
};
