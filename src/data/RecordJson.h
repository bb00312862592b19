// Turns saved records into the save-file text and back, following each record's Fields() list.
// Reading is tolerant: members a record lacks are ignored, members a file lacks keep what the record
// already holds, and a member of the wrong type keeps it too and is reported.
#pragma once
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/JsonWriter.h"
#include "data/RecordFields.h"
#include "platform/core/JsonDocument.h"

/// Members that could not be read and kept their previous value, one line each ("speedForward.index: ...").
struct ReadReport {
  std::vector<std::string> problems;
  bool clean() const { return problems.empty(); }
};

namespace record_json {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool alwaysFalse = false;

template <class T>
void Write(JsonWriter& w, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    w.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    w.Int(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<T>) {
    w.Int(static_cast<long long>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    w.Float(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.String(value);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (value) w.String(*value);
    else w.Null();
  } else if constexpr (IsVector<T>::value) {
    w.BeginArray();
    for (const auto& element : value) Write(w, element);
    w.EndArray();
  } else if constexpr (SavedRecord<T>) {
    w.BeginObject();
    std::apply([&](const auto&... field) { ((w.Key(field.name), Write(w, value.*(field.member))), ...); },
               T::Fields());
    w.EndObject();
  } else {
    static_assert(alwaysFalse<T>, "no save-file form for this type");
  }
}

inline std::string Join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

inline void Report(ReadReport& report, const std::string& path, const char* expected, const JsonNode& found) {
  report.problems.push_back(path + ": expected " + expected + ", found " + found.Dump());
}

/// Reads `node` into `out`; on a type mismatch leaves `out` untouched and reports it.
template <class T>
void Read(const JsonNode& node, T& out, const std::string& path, ReadReport& report) {
  if (node.IsMissing()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (node.kind() == JsonNode::Kind::Bool) out = node.AsBool();
    else Report(report, path, "true or false", node);
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    if (auto i = node.AsInteger()) {
      bool valid = *i >= std::numeric_limits<U>::min() && *i <= std::numeric_limits<U>::max();
      if constexpr (NamedEnum<T>) valid = *i >= 0 && static_cast<std::size_t>(*i) < EnumNames(T{}).size();
      if (valid) out = static_cast<T>(*i);
      else Report(report, path, "a known value", node);
    } else if (const std::string* s = node.AsString()) {
      if constexpr (NamedEnum<T>) {
        if (auto e = EnumFromName<T>(*s)) out = *e;
        else Report(report, path, "a known value", node);
      } else {
        Report(report, path, "a number", node);
      }
    } else {
      Report(report, path, "a number or a name", node);
    }
  } else if constexpr (std::is_integral_v<T>) {
    auto i = node.AsInteger();
    if (i && *i >= std::numeric_limits<T>::min() && *i <= std::numeric_limits<T>::max()) out = static_cast<T>(*i);
    else Report(report, path, "a whole number in range", node);
  } else if constexpr (std::is_same_v<T, float>) {
    auto d = node.AsNumber();
    // Up to the midpoint above the largest float, a number still rounds to a finite float.
    if (d && std::isfinite(*d) && std::fabs(*d) < 3.4028235677973366e38) out = static_cast<float>(*d);
    else Report(report, path, "a finite number", node);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (const std::string* s = node.AsString()) out = *s;
    else if (node.kind() != JsonNode::Kind::Null) Report(report, path, "a string", node);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (const std::string* s = node.AsString()) out = *s;
    else if (node.kind() == JsonNode::Kind::Null) out.reset();
    else Report(report, path, "a string or null", node);
  } else if constexpr (IsVector<T>::value) {
    if (!node.IsArray()) {
      Report(report, path, "a list", node);
      return;
    }
    // A bad element keeps its place (with defaults where it is bad), so indices into the list hold.
    T list;
    for (std::size_t i = 0; i < node.Size(); ++i) {
      typename T::value_type element{};
      Read(node.At(i), element, path + "[" + std::to_string(i) + "]", report);
      list.push_back(std::move(element));
    }
    out = std::move(list);
  } else if constexpr (SavedRecord<T>) {
    if (!node.IsObject()) {
      if (node.kind() != JsonNode::Kind::Null) Report(report, path, "an object", node);
      return;
    }
    std::apply([&](const auto&... field) { (Read(node.Member(field.name), out.*(field.member), Join(path, field.name), report), ...); },
               T::Fields());
  } else {
    static_assert(alwaysFalse<T>, "no save-file form for this type");
  }
}

}  // namespace record_json
