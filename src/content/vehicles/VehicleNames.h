// Names of the children of every car template. The game's vehicle components find their objects by these.
#pragma once

namespace VehicleNames {
inline constexpr const char* kBodyHolder = "BodyPart";  // tuning slot "bodyPart": the body is its one variant
// The lower shell, roof and pillars are joined into this one mesh, so none of them can be found by
// a name of its own.
inline constexpr const char* kBody = "Body";
inline constexpr const char* kWindows = "Windows";
inline constexpr const char* kTrim = "Trim";
inline constexpr const char* kHeadLights = "HeadLights";
// Both head lamps share one mesh, but each tail light is a separate node; left is the -x side.
inline constexpr const char* kTailLightLeft = "TailLightLeft";
inline constexpr const char* kTailLightRight = "TailLightRight";
inline constexpr const char* kDoorLeft = "DoorLeft";
inline constexpr const char* kDoorRight = "DoorRight";
inline constexpr const char* kHood = "Hood";
// One name whatever the style: BuildTrunk makes it a pickup's tailgate, a truck's cargo doors, a
// hatch or a boot lid.
inline constexpr const char* kTrunk = "Trunk";
inline constexpr const char* kBumperFront = "BumperFront";
inline constexpr const char* kBumperRear = "BumperRear";
inline constexpr const char* kBumperFrontParts = "BumperFrontParts";
inline constexpr const char* kBumperRearParts = "BumperRearParts";
inline constexpr const char* kHoodParts = "HoodParts";
inline constexpr const char* kSpoilerParts = "SpoilerParts";
inline constexpr const char* kRoofParts = "RoofParts";
// Same order as the poses in VehicleModel::wheels, so index 1 is front right, at +x on the front
// axle; keep the two in step.
inline constexpr const char* kWheels[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
inline constexpr const char* kCamTarget = "CamTarget";
inline constexpr const char* kHealthBar = "HealthBarCanvas";
inline constexpr const char* kEffects = "Effects";
inline constexpr const char* kSparks = "Sparks";
inline constexpr const char* kSmoke = "Smoke";
inline constexpr const char* kFire = "Fire";
inline constexpr const char* kLeftBoost = "LeftBoostParticle";
inline constexpr const char* kRightBoost = "RightBoostParticle";
// Build fills this node and the two lenses only when spec.police is set; otherwise their names
// stay empty and their meshes null.
inline constexpr const char* kLightBar = "LightBar";
inline constexpr const char* kRedLight = "RedLight";
inline constexpr const char* kBlueLight = "BlueLight";
}  // namespace VehicleNames
