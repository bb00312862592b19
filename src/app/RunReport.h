// Measures a run frame by frame and writes the JSON report at exit (--report), with the sections that
// scenes and systems put into RunStats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/core/JsonValue.h"

class RunReport {
 public:
  void Begin(const Options& options);
  /// Wall seconds the engine spent on one frame (simulation and drawing, not waiting).
  void AddFrame(double workSeconds);
  JsonValue Build() const;
  /// Writes the report atomically; false (logged) when the file cannot be written.
  bool Write(const std::string& path) const;
  /// A few lines for people: what ran and how fast.
  std::string Summary() const;

 private:
  Options options_;
  std::vector<float> frameMs_;
  double wallStart_ = 0.0;
  double wallEnd_ = 0.0;
};

/// The value at fraction `p` (0 to 1) of the sorted values, by nearest rank; 0 when there are none.
double Percentile(std::vector<float> values, double p);
/// Peak resident memory of this process in megabytes.
double PeakRssMb();
double WallSeconds();
