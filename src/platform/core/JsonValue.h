// A JSON value built in code, for the files the game writes as plain JSON (the run report and its
// sections). Objects keep their members in the order they were first set. The text is the JSON library's
// own, so everything that reads these files parses them as before. Saved records have a writer of their
// own (data/JsonWriter), whose number format the save files need.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonValue {
 public:
  using Member = std::pair<std::string, JsonValue>;

  /// null.
  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool value) : kind_(Kind::Bool), bool_(value) {}
  template <std::signed_integral T>
  JsonValue(T value) : kind_(Kind::Int), int_(value) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  JsonValue(T value) : kind_(Kind::Unsigned), unsigned_(value) {}
  /// A float is widened to double, as the library does: 0.1f is written 0.10000000149011612. A number
  /// that is not finite is written null.
  JsonValue(double value) : kind_(Kind::Number), number_(value) {}
  JsonValue(const char* text) : kind_(Kind::String), string_(text) {}
  JsonValue(std::string_view text) : kind_(Kind::String), string_(text) {}
  JsonValue(std::string text) : kind_(Kind::String), string_(std::move(text)) {}
  /// An object from its members in order: {{"cars", 34}, {"police", 4}}.
  JsonValue(std::initializer_list<Member> members);
  /// No pointer but a C string is a JSON value (a pointer would otherwise become a bool).
  template <class T>
  JsonValue(const T*) = delete;

  static JsonValue Object() { return JsonValue(Kind::Object); }
  static JsonValue Array(std::vector<JsonValue> items = {});

  /// The member called `name`, appended as null when the object lacks it. A null value becomes an
  /// empty object first; any other value that is not an object is a programmer's mistake.
  JsonValue& operator[](std::string_view name);
  /// Appends to an array; a null value becomes an empty array first.
  void Push(JsonValue item);

  /// The member called `name`, or null when this is not an object or lacks it.
  const JsonValue* Find(std::string_view name) const;
  /// An object's members in order; empty for anything else.
  const std::vector<Member>& Members() const { return members_; }
  /// An array's items; empty for anything else.
  const std::vector<JsonValue>& Items() const { return items_; }

  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsObject() const { return kind_ == Kind::Object; }
  bool IsArray() const { return kind_ == Kind::Array; }
  std::optional<bool> AsBool() const;
  /// A whole number (signed or unsigned) that fits in a long long, else none; numbers with a fraction
  /// are not whole numbers here, even 2.0.
  std::optional<long long> AsInteger() const;
  /// Any number.
  std::optional<double> AsNumber() const;
  const std::string* AsString() const;

  /// The value as JSON text: `indent` spaces a level with one member or item a line, or all on one line
  /// when `indent` is negative. Text that is not UTF-8 has its bad bytes replaced, so writing never fails.
  std::string Dump(int indent = 2) const;

 private:
  enum class Kind { Null, Bool, Int, Unsigned, Number, String, Array, Object };
  explicit JsonValue(Kind kind) : kind_(kind) {}
  friend struct JsonValueText;

  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::int64_t int_ = 0;
  std::uint64_t unsigned_ = 0;
  double number_ = 0.0;
  std::string string_;
  std::vector<JsonValue> items_;
  std::vector<Member> members_;
};
