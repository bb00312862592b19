// Saved records declare their fields once, in order, as a static Fields() list; the save-file writer and
// reader both walk that list, so member order and names can never drift apart.
//
//   struct PlayerProfile {
//     int cashBalance = 0;
//     static constexpr auto Fields() { return std::tuple{RecordField("cashBalance", &PlayerProfile::cashBalance)}; }
//   };
//
// Enumerations saved by a record give their value names through an EnumNames(E) overload, so files may
// name them ("Police") as well as number them (3).
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

template <class C, class M>
struct RecordFieldRef {
  std::string_view name;
  M C::*member;
};

template <class C, class M>
constexpr RecordFieldRef<C, M> RecordField(std::string_view name, M C::*member) {
  return {name, member};
}

template <class T>
concept SavedRecord = requires { T::Fields(); };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumNames(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

/// The name of an enumeration value, or its number when it has no name.
template <NamedEnum E>
std::string EnumToName(E value) {
  const auto names = EnumNames(value);
  const auto i = static_cast<std::size_t>(value);
  return i < names.size() ? std::string(names[i]) : std::to_string(static_cast<long long>(value));
}

/// The value called `name` (letter case ignored), or none.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  const auto names = EnumNames(E{});
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k) {
      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      same = lower(names[i][k]) == lower(name[k]);
    }
    if (same) return static_cast<E>(i);
  }
  return std::nullopt;
}
