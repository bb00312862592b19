/*
 * Reads typed fields of a JSON object into variables that already hold their fallback values. The
 * readers share one path: look the field up with Find, check its kind and range, and assign only
 * when everything passed. A refusal goes through Problem to the caller's list. On a node that is
 * not an object every lookup is Missing, so nothing is changed or reported.
 */
#include "platform/core/JsonFields.h"

#include <cmath>
#include <optional>
#include <sstream>

namespace {

template <class T>
std::string Text(T v) {
  // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string Range(double min, double max) { return "from " + Text(min) + " to " + Text(max); }

bool Channel(JsonNode c) {
  const std::optional<double> v = c.AsNumber();
  return v && std::isfinite(*v) && *v >= 0.0 && *v <= 1.0;
}

}  // namespace

void JsonFields::Problem(const std::string& field, const std::string& what) {
  problems_.push_back(source_ + ": field " + quote_ + field + quote_ + " " + what);
}

void JsonFields::Number(const char* field, float& value, float min, float max) {
  const JsonNode v = Find(field);
  if (v.IsMissing()) return;
  const std::optional<double> n = v.AsNumber();
  // The range is checked on the double, before narrowing to float can round it.
  if (!n || !std::isfinite(*n) || *n < min || *n > max) {
    Problem(field, "must be a number " + Range(min, max) + "; using " + Text(value));
    return;
  }
  value = static_cast<float>(*n);
}

void JsonFields::Int(const char* field, int& value, int min, int max) {
  const JsonNode v = Find(field);
  if (v.IsMissing()) return;
  const std::optional<double> n = v.AsNumber();
  // The kind is tested before *n is read, and !whole ends the next condition early, so a string or
  // null never reaches the empty optional.
  const bool whole = v.kind() == JsonNode::Kind::Int ||
                     (v.kind() == JsonNode::Kind::Float && std::isfinite(*n) && std::floor(*n) == *n);
  if (!whole || *n < min || *n > max) {
    Problem(field, "must be a whole number " + Range(min, max) + "; using " + Text(value));
    return;
  }
  value = static_cast<int>(*n);
}

void JsonFields::Flag(const char* field, bool& value) {
  const JsonNode v = Find(field);
  if (v.IsMissing()) return;
  if (v.kind() != JsonNode::Kind::Bool) {
    Problem(field, std::string("must be true or false; using ") + (value ? "true" : "false"));
    return;
  }
  value = v.AsBool();
}

void JsonFields::Colour(const char* field, Color& value) {
  const JsonNode v = Find(field);
  if (v.IsMissing()) return;
  bool ok = v.IsArray() && v.Size() >= 3 && v.Size() <= 4;
  // Three channels leave alpha at 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Filling a local array
  // keeps `value` whole when a later channel is bad.
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; ok && i < v.Size(); ++i) {
    ok = Channel(v.At(i));
    if (ok) c[i] = static_cast<float>(*v.At(i).AsNumber());
  }
  if (!ok) {
    Problem(field, "must be [r, g, b] or [r, g, b, a] with each from 0 to 1; the earlier colour is kept");
    return;
  }
  value = Color(c[0], c[1], c[2], c[3]);
}
