#pragma once
// Helpers for the readers of records in the settings notation, in the style of json_fields.hpp:
//
//   Status read_point(const NotationValue& value, Point& out) {
//     return read_notation_record(value, "Point", {
//         required_field<read_notation_f32>("x", out.x),
//         required_field<read_notation_f32>("y", out.y),
//     });
//   }
//
// A record is "(" fields ")", optionally led by its own type name (any other name is refused).
// Fields come in any order; a name the record does not declare is skipped with its value; a
// declared field given twice refuses the record; then the first missing required field, in
// declared order, refuses it. Absent optional fields keep what the target held.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "persist/notation_value.hpp"
#include "text/result.hpp"

namespace korvane {

// ---- Error texts (each ends with the value's position) ---------------------------------------

// "ongeldig type: de tekst \"Straight\", verwacht een woord van Routing (kolom 40)"
Error notation_invalid_type(const NotationValue& value, std::string_view expected);
Error notation_invalid_value(const NotationValue& value, std::string_view expected);
// "onbekende variant \"Foo\" van Routing, verwacht een van \"Straight\", \"Orthogonal\", \"Manual\""
Error notation_unknown_variant(const NotationValue& at, std::string_view name, std::string_view type_name,
                               std::span<const std::string_view> names);
Error notation_missing_field(const NotationValue& record, std::string_view name, std::string_view type_name);
Error notation_duplicate_field(const NotationValue& at, std::string_view name, std::string_view type_name);
Error notation_error_at(const NotationValue& at, std::string_view message);
// "het woord Straight", "het getal 1.5", "de tekst \"abc\"", "een lijst", "een record", ...
std::string describe_notation_value(const NotationValue& value);

// ---- Records --------------------------------------------------------------------------------

struct NotationField {
  std::string_view name;
  bool required = false;
  void* target = nullptr;
  Status (*read)(const NotationValue& value, void* target) = nullptr;
};

template <auto Read, class T>
  requires std::is_invocable_r_v<Status, decltype(Read), const NotationValue&, T&>
NotationField required_field(std::string_view name, T& target) {
  return {name, true, &target, [](const NotationValue& value, void* out) -> Status {
            return Read(value, *static_cast<T*>(out));
          }};
}

template <auto Read, class T>
  requires std::is_invocable_r_v<Status, decltype(Read), const NotationValue&, T&>
NotationField optional_field(std::string_view name, T& target) {
  return {name, false, &target, [](const NotationValue& value, void* out) -> Status {
            return Read(value, *static_cast<T*>(out));
          }};
}

// At most 64 fields. `type_name` is the record's name ("Settings", "Template").
Status read_notation_record(const NotationValue& value, std::string_view type_name,
                            std::span<const NotationField> fields);
inline Status read_notation_record(const NotationValue& value, std::string_view type_name,
                                   std::initializer_list<NotationField> fields) {
  return read_notation_record(value, type_name, std::span<const NotationField>(fields.begin(), fields.size()));
}

// ---- Values -----------------------------------------------------------------------------------

Status read_notation_bool(const NotationValue& value, bool& out);       // true or false
Status read_notation_u64(const NotationValue& value, std::uint64_t& out);  // decimal digits only
// A number (integer or decimal, exponent allowed), inf, -inf, NaN or -NaN, to the nearest float;
// a magnitude too large reads as infinity, one too small as zero.
Status read_notation_f32(const NotationValue& value, float& out);
Status read_notation_text(const NotationValue& value, std::string& out);

template <class T>
struct notation_read_target;
template <class T>
struct notation_read_target<Status (*)(const NotationValue&, T&)> {
  using type = T;
};
template <auto Read>
using notation_read_target_t = typename notation_read_target<decltype(Read)>::type;

// None, or Some(value) with the value read by `Read`; a bare value is refused.
template <auto Read>
Status read_notation_option(const NotationValue& value, std::optional<notation_read_target_t<Read>>& out) {
  if (value.is_word("None")) {
    out.reset();
    return {};
  }
  if (value.kind != NotationKind::Tuple || value.text != "Some" || value.items.size() != 1) {
    return notation_invalid_type(value, "None of Some(...)");
  }
  notation_read_target_t<Read> item{};
  if (Status status = Read(value.items[0], item); !status) return status;
  out = std::move(item);
  return {};
}

// "[" items "]", each read by `Read`.
template <auto Read>
Status read_notation_list(const NotationValue& value, std::vector<notation_read_target_t<Read>>& out) {
  if (value.kind != NotationKind::List) return notation_invalid_type(value, "een lijst");
  out.clear();
  out.reserve(value.items.size());
  for (const NotationValue& item : value.items) {
    if (Status status = Read(item, out.emplace_back()); !status) return status;
  }
  return {};
}

// ---- Enumerations ----------------------------------------------------------------------------

// A bare word that is one of `names`, compared exactly; a text, number or anything else is
// refused. The errors name `type_name` and list `names` in order.
Status read_notation_word(const NotationValue& value, std::string_view type_name,
                          std::span<const std::string_view> names, std::size_t& index);

// A variant that may carry data: a bare word, or a name directly followed by "(" ... ")". The
// payload is that tuple or record (its `text` is the name), or null for a bare word.
struct NotationVariant {
  std::size_t index = 0;
  const NotationValue* payload = nullptr;
};
Status read_notation_variant(const NotationValue& value, std::string_view type_name,
                             std::span<const std::string_view> names, NotationVariant& out);

template <class E, std::size_t N>
Status read_notation_enum(const NotationValue& value, std::string_view type_name,
                          const std::array<std::string_view, N>& names, E& out) {
  std::size_t index = 0;
  if (Status status = read_notation_word(value, type_name, names, index); !status) return status;
  out = static_cast<E>(index);
  return {};
}

}  // namespace korvane
