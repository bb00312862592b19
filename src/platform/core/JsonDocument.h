// A parsed JSON file and a read-only view of its values, for everything the game reads as JSON (saved
// records, the city, the cars), so that reading code needs no parser headers.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class JsonNode {
 public:
  enum class Kind { Missing, Null, Bool, Int, Float, String, Array, Object };

  Kind kind() const;
  bool IsMissing() const { return kind() == Kind::Missing; }
  bool IsObject() const { return kind() == Kind::Object; }
  bool IsArray() const { return kind() == Kind::Array; }

  /// The member called `name`, or a Missing node.
  JsonNode Member(std::string_view name) const;
  std::size_t Size() const;
  JsonNode At(std::size_t index) const;

  bool AsBool() const;
  /// A whole number that fits in 64 bits (Int, or a Float without a fraction), else none.
  std::optional<long long> AsInteger() const;
  /// A whole number from 0 to 2^64 - 1 (Int, or a Float without a fraction), else none.
  std::optional<unsigned long long> AsUnsigned() const;
  /// Any number.
  std::optional<double> AsNumber() const;
  const std::string* AsString() const;

  /// The node as compact JSON, for log lines.
  std::string Dump(std::size_t maxChars = 60) const;

 private:
  friend class JsonDocument;
  explicit JsonNode(const void* node) : node_(node) {}
  const void* node_ = nullptr;  // a value inside the document that owns it
};

class JsonDocument {
 public:
  /// None, with the parser's message in `error`, when the text is not JSON or is nested deeper than
  /// JsonLimits::maxDepth.
  static std::optional<JsonDocument> Parse(std::string_view text, std::string* error = nullptr);
  JsonNode Root() const;

  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

 private:
  struct Impl;
  explicit JsonDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
