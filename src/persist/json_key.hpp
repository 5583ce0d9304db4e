#pragma once
// A member key known when the program is compiled, written with its quotes and colon in one go:
//   put_key<"name">(writer);   // "name":
// The key must need no escape (the record keys are plain lower-case words).
#include <cstddef>
#include <string_view>

#include "persist/json_writer.hpp"

namespace korvane {

template <std::size_t N>
struct QuotedKey {
  char text[N + 2] = {};

  consteval QuotedKey(const char (&key)[N]) {  // NOLINT: implicit on purpose
    text[0] = '"';
    for (std::size_t i = 0; i + 1 < N; ++i) text[i + 1] = key[i];
    text[N] = '"';
    text[N + 1] = ':';
  }
  constexpr std::string_view view() const { return {text, N + 2}; }
};

template <QuotedKey Key>
void put_key(JsonWriter& writer) {
  writer.raw(Key.view());
}

}  // namespace korvane
