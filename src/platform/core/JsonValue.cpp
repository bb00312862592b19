/*
 * Holds a JSON tree built in code and turns it into text. operator[] and Push grow it, each
 * turning a null value into the container it needs, and kind_ decides which of the value fields
 * counts. Dump copies the whole tree recursively into the library's own type and lets that write
 * the text, so stack use grows with the depth of the tree.
 */
#include "platform/core/JsonValue.h"

#include <cassert>
#include <limits>

#include <nlohmann/json.hpp>

// The text is written by the JSON library, so it stays what readers of the report have always parsed:
// numbers in the library's shortest form that reads back the same, strings escaped its way.
struct JsonValueText {
  static nlohmann::ordered_json Library(const JsonValue& v) {
    using Kind = JsonValue::Kind;
    switch (v.kind_) {
      case Kind::Null: return nullptr;
      case Kind::Bool: return v.bool_;
      case Kind::Int: return v.int_;
      case Kind::Unsigned: return v.unsigned_;
      case Kind::Number: return v.number_;
      case Kind::String: return v.string_;
      case Kind::Array: {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const JsonValue& item : v.items_) array.push_back(Library(item));
        return array;
      }
      case Kind::Object: {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        // ordered_json keeps this insertion order; the library's plain json type would sort the
        // names.
        for (const auto& [name, value] : v.members_) object[name] = Library(value);
        return object;
      }
    }
    return nullptr;
  }
};

JsonValue::JsonValue(std::initializer_list<Member> members) : kind_(Kind::Object) {
  // A repeated name keeps its first place but takes the last value: {{"a", 1}, {"b", 2}, {"a", 3}}
  // gives a = 3, then b = 2.
  for (const Member& m : members) (*this)[m.first] = m.second;
}

JsonValue JsonValue::Array(std::vector<JsonValue> items) {
  JsonValue array(Kind::Array);
  array.items_ = std::move(items);
  return array;
}

// Searches the members one by one, which keeps names unique. The returned reference lasts only
// until another member is appended, because growing the vector can move its elements.
JsonValue& JsonValue::operator[](std::string_view name) {
  assert((kind_ == Kind::Null || kind_ == Kind::Object) && "only an object has members");
  // With asserts compiled out, a value of any other kind is replaced by an empty object here.
  if (kind_ != Kind::Object) *this = Object();
  for (Member& m : members_)
    if (m.first == name) return m.second;
  members_.emplace_back(std::string(name), JsonValue());
  return members_.back().second;
}

void JsonValue::Push(JsonValue item) {
  assert((kind_ == Kind::Null || kind_ == Kind::Array) && "only an array has items");
  if (kind_ != Kind::Array) *this = Array();
  items_.push_back(std::move(item));
}

const JsonValue* JsonValue::Find(std::string_view name) const {
  // Needs no check of the kind, since members_ is filled only after the value has become an
  // object.
  for (const Member& m : members_)
    if (m.first == name) return &m.second;
  return nullptr;
}

std::optional<bool> JsonValue::AsBool() const {
  if (kind_ != Kind::Bool) return std::nullopt;
  return bool_;
}

std::optional<long long> JsonValue::AsInteger() const {
  if (kind_ == Kind::Int) return int_;
  // 9223372036854775807 still passes; one more would not fit and gives none.
  if (kind_ == Kind::Unsigned && unsigned_ <= static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
    return static_cast<long long>(unsigned_);
  return std::nullopt;
}

std::optional<double> JsonValue::AsNumber() const {
  switch (kind_) {
    case Kind::Int: return static_cast<double>(int_);
    case Kind::Unsigned: return static_cast<double>(unsigned_);
    case Kind::Number: return number_;
    default: return std::nullopt;
  }
}

const std::string* JsonValue::AsString() const { return kind_ == Kind::String ? &string_ : nullptr; }

std::string JsonValue::Dump(int indent) const {
  return JsonValueText::Library(*this).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
