// The device's total memory, as a phone reports it: from the system, or from the environment setting
// WRECKWAY_DEVICE_MEMORY_MB (a whole number of megabytes) so tests and demos can play a small device.
#pragma once

class DeviceMemory {
 public:
  /// Total memory in megabytes; 0 when neither the setting nor the system gives a figure.
  static int TotalMegabytes();
};
