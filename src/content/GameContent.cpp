/*
 * Sets up what the game supplies to the platform: physics layers from the assets, default car
 * sounds, and the content, pickup, survival and vehicle templates.
 */
#include "content/GameContent.h"

#include "content/ContentResources.h"
#include "content/sounds/ClipLibrary.h"
#include "modes/PickupTemplates.h"
#include "modes/SurvivalSetup.h"
#include "platform/core/Assets.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/vehicle/VehicleAudio.h"
#include "vehicle/VehicleRecipe.h"

void RegisterGameContent() {
  PhysicsLayers::LoadGlobal(Assets::Path("physics.json").string());
  // Passed as a function, so the clips are fetched when VehicleAudio calls it. Each motor clip
  // travels with its own rpm constant; change the two together.
  VehicleAudio::SetDefaultClips([] {
    VehicleAudio::DefaultClips clips;
    clips.motor = ClipLibrary::Get(ClipLibrary::kMotor);
    clips.motorRpm = ClipLibrary::kMotorLowRpm;
    clips.motorHigh = ClipLibrary::Get(ClipLibrary::kMotorHigh);
    clips.motorHighRpm = ClipLibrary::kMotorHighRpm;
    clips.skid = ClipLibrary::Get(ClipLibrary::kTireSqueal);
    clips.impactLight = ClipLibrary::Get(ClipLibrary::kImpactLight);
    clips.impactMedium = ClipLibrary::Get(ClipLibrary::kImpactMedium);
    clips.impactHeavy = ClipLibrary::Get(ClipLibrary::kImpactHeavy);
    return clips;
  });
  RegisterContentResources();
  PickupTemplates::Register();
  SurvivalSetup::RegisterTemplates();
  VehicleRecipe::Register();
}
