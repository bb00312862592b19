// Figures that a run reports at exit (--report): scenes and systems add their own sections here.
#pragma once

#include <string>

#include "platform/core/JsonValue.h"

class RunStats {
 public:
  /// Sets a top-level section of the report, replacing an earlier one of the same name in its place.
  static void Set(const std::string& key, JsonValue value) { Data()[key] = std::move(value); }
  /// The sections in the order they were first set.
  static const JsonValue& Get() { return Data(); }
  static void Clear() { Data() = JsonValue::Object(); }

 private:
  static JsonValue& Data() {
    static JsonValue data = JsonValue::Object();
    return data;
  }
};
