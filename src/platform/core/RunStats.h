// Figures that a run reports at exit (--report): scenes and systems add their own sections here.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class RunStats {
 public:
  /// Sets a top-level section of the report, replacing an earlier one of the same name.
  static void Set(const std::string& key, nlohmann::ordered_json value) { Data()[key] = std::move(value); }
  static const nlohmann::ordered_json& Get() { return Data(); }
  static void Clear() { Data() = nlohmann::ordered_json::object(); }

 private:
  static nlohmann::ordered_json& Data() {
    static nlohmann::ordered_json data = nlohmann::ordered_json::object();
    return data;
  }
};
