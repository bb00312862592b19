#include "platform/core/JsonFields.h"

#include <cmath>
#include <sstream>

namespace {

template <class T>
std::string Text(T v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string Range(double min, double max) { return "from " + Text(min) + " to " + Text(max); }

bool Channel(const nlohmann::json& c) {
  return c.is_number() && std::isfinite(c.get<double>()) && c.get<double>() >= 0.0 && c.get<double>() <= 1.0;
}

}  // namespace

const nlohmann::json* JsonFields::Find(const char* field) const {
  auto it = object_.find(field);
  return it == object_.end() ? nullptr : &*it;
}

void JsonFields::Problem(const std::string& field, const std::string& what) {
  problems_.push_back(source_ + ": field " + quote_ + field + quote_ + " " + what);
}

void JsonFields::Number(const char* field, float& value, float min, float max) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min || v->get<double>() > max) {
    Problem(field, "must be a number " + Range(min, max) + "; using " + Text(value));
    return;
  }
  value = v->get<float>();
}

void JsonFields::Int(const char* field, int& value, int min, int max) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  const bool whole = v->is_number_integer() || (v->is_number_float() && std::isfinite(v->get<double>()) &&
                                                std::floor(v->get<double>()) == v->get<double>());
  if (!whole || v->get<double>() < min || v->get<double>() > max) {
    Problem(field, "must be a whole number " + Range(min, max) + "; using " + Text(value));
    return;
  }
  value = static_cast<int>(v->get<double>());
}

void JsonFields::Flag(const char* field, bool& value) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  if (!v->is_boolean()) {
    Problem(field, std::string("must be true or false; using ") + (value ? "true" : "false"));
    return;
  }
  value = v->get<bool>();
}

void JsonFields::Colour(const char* field, Color& value) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  bool ok = v->is_array() && v->size() >= 3 && v->size() <= 4;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; ok && i < v->size(); ++i) {
    ok = Channel((*v)[i]);
    if (ok) c[i] = (*v)[i].get<float>();
  }
  if (!ok) {
    Problem(field, "must be [r, g, b] or [r, g, b, a] with each from 0 to 1; the earlier colour is kept");
    return;
  }
  value = Color(c[0], c[1], c[2], c[3]);
}
