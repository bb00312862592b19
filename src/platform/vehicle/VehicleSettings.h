// The tuning of a car: what the game writes into the vehicle controller, and what each number means.
#pragma once

/// Axle shares run 0..1: 0 puts everything on the rear axle, 1 everything on the front.
struct VehicleSettings {
  float maxSpeedForward = 30.0f;       ///< m/s; drive force fades to zero there
  float maxSpeedReverse = 10.0f;       ///< m/s backwards
  float maxDriveForce = 4000.0f;       ///< N, total at the driven wheels at low speed
  float tireFriction = 1.0f;           ///< grip multiplier of every tire; 1 a road tire, 0 no grip
  float maxSteerAngle = 35.0f;         ///< degrees at full lock
  float antiRoll = 0.3f;               ///< 0 none … 1 stiff anti-roll bars (up to ~2 still valid)
  float aeroDrag = 0.3f;               ///< N per (m/s)² against the motion
  float aeroDownforce = 1.0f;          ///< N per (m/s)² of forward speed, pressing the car down
  float rollingResistance = 1.0f;      ///< multiplier of the base rolling coefficient (0.015)
  float maxDriveSlip = 6.0f;           ///< m/s of wheel spin the drive force can produce
  float driveForceToMaxSlip = 2000.0f; ///< N per wheel beyond grip that spins a wheel to the maximum slip
  float forceCurveShape = 0.5f;        ///< 0..1: tire force left past the peak, 0 half of it … 1 all of it
  float maxBrakeForce = 7000.0f;       ///< N, total
  float brakeForceToMaxSlip = 1000.0f; ///< N per wheel beyond grip that locks a wheel towards the maximum slip
  float maxBrakeSlip = 3.0f;           ///< m/s
  float driveBalance = 0.0f;           ///< share of the drive force on the front axle
  float brakeBalance = 0.6f;           ///< share of the brake force on the front axle
  float tireFrictionBalance = 0.5f;    ///< share of the grip on the front axle (0.5 even)
  float aeroBalance = 0.5f;            ///< share of the downforce on the front axle
  float handlingBias = 0.5f;           ///< 0.5 neutral; above more rear grip (understeer), below oversteer
  bool tractionControl = true;         ///< cut drive force beyond the grip of the tire
  float tractionControlRatio = 1.0f;
  bool brakeAssist = true;             ///< release brake force beyond the grip of the tire
  float brakeAssistRatio = 1.0f;
  bool steeringLimit = true;           ///< limit the lock at speed to what the front tires can hold
  float steeringLimitRatio = 0.5f;
  bool steeringAssist = true;          ///< counter-steer a sliding rear
  float steeringAssistRatio = 0.5f;
  float impactInterval = 0.2f;         ///< minimum seconds between impact events
};

/// What the driver asks for this step.
struct VehicleInputs {
  float steer = 0.0f;      ///< -1 full left … 1 full right
  float throttle = 0.0f;   ///< -1 full reverse … 1 full forward
  float brake = 0.0f;      ///< 0..1, always against the motion
  float handbrake = 0.0f;  ///< 0..1, locks the rear wheels
};
