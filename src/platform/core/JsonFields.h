// Checked fields of one object in a data file (the city, a car): each field is read on its own, so one
// bad value costs only that value, and every problem becomes one line naming the file and the field.
// A field that is absent keeps its value silently.
#pragma once

#include <string>
#include <vector>

#include "platform/core/JsonDocument.h"
#include "platform/graphics/Color.h"

class JsonFields {
 public:
  /// `quote` marks the field's name in the lines: the city's files say 'field', the cars' "field".
  /// The document `object` belongs to outlives the reader.
  JsonFields(JsonNode object, const std::string& source, std::vector<std::string>& problems, char quote = '\'')
      : object_(object), source_(source), problems_(problems), quote_(quote) {}

  /// A finite number from `min` to `max`.
  void Number(const char* field, float& value, float min, float max);
  /// A whole number from `min` to `max` (2.0 counts; 2.5 does not).
  void Int(const char* field, int& value, int min, int max);
  void Flag(const char* field, bool& value);
  /// [r, g, b] or [r, g, b, a], each channel from 0 to 1.
  void Colour(const char* field, Color& value);
  /// Records "<source>: field '<field>' <what>".
  void Problem(const std::string& field, const std::string& what);

  /// The field, Missing when the object does not have it.
  JsonNode Find(const char* field) const { return object_.Member(field); }

 private:
  JsonNode object_;
  const std::string& source_;
  std::vector<std::string>& problems_;
  char quote_;
};
