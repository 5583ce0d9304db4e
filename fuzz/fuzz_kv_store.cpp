// The settings store's line decoder on arbitrary bytes: refuse or accept without crashing,
// leaking or hanging; both readings of a text give the same values; the values accepted write
// as a text that reads back to them, and that text writes again as itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kv_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  KvStore::Values unreadable;
  const auto values = KvStore::decode(text, &unreadable);
  const auto plain = KvStore::decode(text);
  if (values.has_value() != plain.has_value()) __builtin_trap();
  if (!values) {
    if (!unreadable.empty()) __builtin_trap();
    return 0;
  }
  if (*values != *plain) __builtin_trap();
  const std::string written = KvStore::encode(*values);
  KvStore::Values none;
  const auto again = KvStore::decode(written, &none);
  if (!again || *again != *values || !none.empty()) __builtin_trap();
  if (KvStore::encode(*again) != written) __builtin_trap();
  return 0;
}
