/*
 * Parses JSON text into a tree owned by the document and lets callers walk it through light nodes,
 * each a single pointer into that tree. Parse checks the nesting before it builds anything, Root
 * gives the first node, and Member and At step down from there. A failed step gives a node with a
 * null pointer, which the other readers accept, so a chain of steps needs only one check at its
 * end. The tree sits on the heap, so nodes survive a move of the document but not its destruction.
 */
#include "platform/core/JsonDocument.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/JsonLimits.h"

using Json = nlohmann::json;

struct JsonDocument::Impl {
  Json root;
};

namespace {
const Json* J(const void* p) { return static_cast<const Json*>(p); }
}  // namespace

JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

std::optional<JsonDocument> JsonDocument::Parse(std::string_view text, std::string* error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (!JsonLimits::NestingWithin(text)) {
    if (error) *error = "nested deeper than " + std::to_string(JsonLimits::maxDepth) + " levels";
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  try {
    impl->root = Json::parse(text);
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return JsonDocument(std::move(impl));
}

JsonNode JsonDocument::Root() const { return JsonNode(&impl_->root); }

JsonNode::Kind JsonNode::kind() const {
  const Json* j = J(node_);
  if (!j) return Kind::Missing;
  switch (j->type()) {
    case Json::value_t::null: return Kind::Null;
    case Json::value_t::boolean: return Kind::Bool;
    // The parser stores 5 as unsigned and -5 as signed; both count as Int. An integer too big for
    // 64 bits arrives as a float.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return Kind::Int;
    case Json::value_t::number_float: return Kind::Float;
    case Json::value_t::string: return Kind::String;
    case Json::value_t::array: return Kind::Array;
    case Json::value_t::object: return Kind::Object;
    default: return Kind::Missing;
  }
}

JsonNode JsonNode::Member(std::string_view name) const {
  const Json* j = J(node_);
  if (!j || !j->is_object()) return JsonNode(nullptr);
  auto it = j->find(name);
  return JsonNode(it == j->end() ? nullptr : &*it);
}

std::size_t JsonNode::Size() const {
  const Json* j = J(node_);
  // The library's size() is 1 for a number or a string, so the kind is checked to give 0 for
  // anything without children.
  return j && (j->is_array() || j->is_object()) ? j->size() : 0;
}

JsonNode JsonNode::At(std::size_t index) const {
  const Json* j = J(node_);
  if (!j || !j->is_array() || index >= j->size()) return JsonNode(nullptr);
  return JsonNode(&(*j)[index]);
}

bool JsonNode::AsBool() const {
  const Json* j = J(node_);
  return j && j->is_boolean() && j->get<bool>();
}

std::optional<long long> JsonNode::AsInteger() const {
  const Json* j = J(node_);
  if (!j) return std::nullopt;
  if (j->is_number_integer() && !j->is_number_unsigned()) return j->get<long long>();
  if (j->is_number_unsigned()) {
    const auto u = j->get<unsigned long long>();
    if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
    return static_cast<long long>(u);
  }
  if (j->is_number_float()) {
    const double d = j->get<double>();
    // The bound lies under 2^63, about 9.22e18, so the cast cannot overflow. 2.0 gives 2, 2.5
    // gives none.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) return static_cast<long long>(d);
  }
  return std::nullopt;
}

std::optional<unsigned long long> JsonNode::AsUnsigned() const {
  const Json* j = J(node_);
  if (!j) return std::nullopt;
  // Tested first because is_number_integer is also true for unsigned values: 2^64 - 1 read as long
  // long would turn into -1 and be refused below.
  if (j->is_number_unsigned()) return j->get<unsigned long long>();
  if (j->is_number_integer()) {
    const auto i = j->get<long long>();
    if (i < 0) return std::nullopt;
    return static_cast<unsigned long long>(i);
  }
  if (j->is_number_float()) {
    const double d = j->get<double>();
    const double end = 18446744073709551616.0;  // 2^64
    // 2^64 is exact as a double, and the largest double below it, 2^64 - 2048, still fits the
    // target type.
    if (std::isfinite(d) && d == std::floor(d) && d >= 0.0 && d < end) return static_cast<unsigned long long>(d);
  }
  return std::nullopt;
}

std::optional<double> JsonNode::AsNumber() const {
  const Json* j = J(node_);
  if (!j || !j->is_number()) return std::nullopt;
  return j->get<double>();
}

const std::string* JsonNode::AsString() const {
  const Json* j = J(node_);
  // Points into the tree, so it lives no longer than the document. An empty string still gives a
  // non-null pointer.
  return j && j->is_string() ? j->get_ptr<const std::string*>() : nullptr;
}

std::string JsonNode::Dump(std::size_t maxChars) const {
  const Json* j = J(node_);
  if (!j) return "(missing)";
  // Containers are named, not printed: a hostile file could nest them deeper than the stack allows.
  if (j->is_array()) return "a list of " + std::to_string(j->size());
  if (j->is_object()) return "an object";
  std::string text = j->dump(-1, ' ', false, Json::error_handler_t::replace);
  // The limit counts bytes and the dots come on top, so a limit of 60 allows up to 63.
  if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
  return text;
}
