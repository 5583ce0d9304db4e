/*
 * Makes random record ids, converts them to words and text, and hashes ids and texts under secret
 * keys. Random bytes come through one replaceable source, g_source, both for new ids and for the
 * process key, and a source that fails ends the program. The process key is drawn once, on first
 * use, and then serves the container hashes and the keys derived for each cache. The hashes share
 * SipState, which takes whole words first and is finished once.
 */
#include "model/record_id.hpp"
#include "model/text_hash.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvane {

namespace {

std::atomic<RandomSource> g_source{&os_random_source};

[[noreturn]] void stop_without_random_source() {
  std::fputs(
      "Korvane stopt: de willekeurige bron van het besturingssysteem werkt niet, "
      "dus er kan geen nieuwe id worden gemaakt.\n",
      stderr);
  std::fflush(stderr);
  std::abort();
}

// `b` must lie between 1 and 63: with 0 the right shift would be by 64 bits, which is undefined
// for a 64-bit word.
inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// SipHash-1-3: one round per eight-byte word taken, three to finish.
class SipState {
 public:
  SipState(std::uint64_t key0, std::uint64_t key1)
      : v0_(key0 ^ 0x736f6d6570736575ULL),
        v1_(key1 ^ 0x646f72616e646f6dULL),
        v2_(key0 ^ 0x6c7967656e657261ULL),
        v3_(key1 ^ 0x7465646279746573ULL) {}

  void take(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }

  // `last`: the last word, with the length of the input in its top byte.
  std::uint64_t finish(std::uint64_t last) {
    take(last);
    // This constant separates the closing rounds from those that take input. finish changes the
    // state, so a SipState serves one hash only.
    v2_ ^= 0xff;
    round();
    round();
    round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void round() {
    v0_ += v1_;
    v1_ = rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = rotl(v0_, 32);
    v2_ += v3_;
    v3_ = rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = rotl(v2_, 32);
  }

  std::uint64_t v0_, v1_, v2_, v3_;
};

inline std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);  // one load, where the loop is eight
  } else {
    // Starting at the highest byte leaves p[0] lowest, so both branches give the same word and a
    // hash does not depend on the byte order of the machine.
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}

struct ProcessKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
  ProcessKey() {
    std::uint64_t words[2];
    fill_os_random(words, sizeof words);
    k0 = words[0];
    k1 = words[1];
  }
};

const ProcessKey& process_key() {
  // A local static is initialised once even when several threads arrive together. The key must
  // stay the same while the process runs, or containers would no longer find the ids they hold.
  static const ProcessKey key;
  return key;
}

}  // namespace

std::uint64_t RecordId::high() const {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | bytes[static_cast<std::size_t>(i)];
  return v;
}

std::uint64_t RecordId::low() const {
  std::uint64_t v = 0;
  for (int i = 8; i < 16; ++i) v = (v << 8) | bytes[static_cast<std::size_t>(i)];
  return v;
}

RecordId RecordId::from_words(std::uint64_t high, std::uint64_t low) {
  RecordId id;
  for (int i = 7; i >= 0; --i) {
    // The lowest byte is taken first and written at the end of each half, so high() and low() give
    // the same words back.
    id.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(high & 0xFF);
    id.bytes[static_cast<std::size_t>(i + 8)] = static_cast<std::uint8_t>(low & 0xFF);
    high >>= 8;
    low >>= 8;
  }
  return id;
}

std::string RecordId::to_text() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    // The high half of the byte is written first: 0x4F becomes "4f".
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

bool os_random_source(void* buffer, std::size_t size) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    // getrandom may deliver fewer bytes than asked for, so the loop goes on from `done`. A call
    // interrupted by a signal is tried again; another error fails the whole request, and the
    // buffer may then be partly filled.
    ssize_t got = getrandom(out + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

RandomSource set_random_source(RandomSource source) {
  // Null puts the system source back, so g_source always holds a function that can be called. The
  // exchange hands back the old source in the same atomic step.
  return g_source.exchange(source != nullptr ? source : &os_random_source);
}

void fill_os_random(void* buffer, std::size_t size) {
  if (!g_source.load()(buffer, size)) stop_without_random_source();
}

RecordId make_v4_id(const std::array<std::uint8_t, 16>& random_bytes) {
  RecordId id;
  id.bytes = random_bytes;
  // The upper half of byte 6 becomes 4, the version: 0xFF turns into 0x4F. Byte 8 gets 10 as its
  // top two bits, the variant: 0xFF turns into 0xBF. Even sixteen zero bytes therefore never give
  // the nil id.
  id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
  return id;
}

RecordId new_random_id() {
  // Random bytes for new ids, drawn from the source 256 ids at a time: a paste or import that
  // makes thousands of records asks the system for them a few times, not once per record.
  // Bytes drawn from another source than the current one are thrown away.
  struct Drawn {
    RandomSource source = nullptr;
    std::array<std::uint8_t, 16 * 256> bytes{};
    std::size_t used = 16 * 256;
  };
  // Each thread has its own buffer, so taking bytes needs no lock and two threads do not hand out
  // the same ones. It starts as used up, which makes the first call draw.
  thread_local Drawn drawn;
  const RandomSource source = g_source.load();
  if (drawn.source != source || drawn.used == drawn.bytes.size()) {
    // While the buffer is being refilled it belongs to no source. Should the source throw, the
    // next call draws again instead of using half-written bytes.
    drawn.source = nullptr;
    if (!source(drawn.bytes.data(), drawn.bytes.size())) stop_without_random_source();
    drawn.source = source;
    drawn.used = 0;
  }
  std::array<std::uint8_t, 16> random_bytes{};
  std::copy_n(drawn.bytes.begin() + static_cast<std::ptrdiff_t>(drawn.used), 16, random_bytes.begin());
  // Moving on by 16 gives each id bytes of its own; after 256 ids `used` is 4096 and the next call
  // refills.
  drawn.used += 16;
  return make_v4_id(random_bytes);
}

std::uint64_t keyed_id_hash(const RecordId& id, std::uint64_t key0, std::uint64_t key1) {
  // SipHash-1-3 over the 16 bytes.
  SipState sip(key0, key1);
  sip.take(load_le64(id.bytes.data()));
  sip.take(load_le64(id.bytes.data() + 8));
  // The ids fill two whole words, so the last word carries only the length, 16, in its top byte.
  return sip.finish(std::uint64_t{16} << 56);
}

std::size_t RecordIdHash::operator()(const RecordId& id) const {
  const ProcessKey& key = process_key();
  return static_cast<std::size_t>(keyed_id_hash(id, key.k0, key.k1));
}

std::uint64_t keyed_text_hash(std::string_view text, std::uint64_t key0, std::uint64_t key1) {
  // SipHash-1-3 over the bytes.
  SipState sip(key0, key1);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // For 20 bytes `whole` is 16: two words are taken and four bytes are left for the tail.
  const std::size_t whole = text.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) sip.take(load_le64(bytes + i));
  std::uint8_t tail[8] = {};
  std::memcpy(tail, bytes + whole, text.size() - whole);
  // The tail holds at most seven bytes, so its top byte is zero and free for the length. The shift
  // keeps only the length modulo 256.
  return sip.finish(load_le64(tail) | static_cast<std::uint64_t>(text.size()) << 56);
}

std::size_t KeyedTextHash::operator()(std::string_view text) const {
  const ProcessKey& key = process_key();
  return static_cast<std::size_t>(keyed_text_hash(text, key.k0, key.k1));
}

// Per-instance keys of the id caches: the process key applied to a counter, so each cache has
// its own unpredictable key without a system call per cache.
void derive_instance_key(std::uint64_t& key0, std::uint64_t& key1) {
  static std::atomic<std::uint64_t> counter{0};
  const std::uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
  const ProcessKey& key = process_key();
  // The counter in the high word sets the caches apart, and 0 or 1 in the low word sets the two
  // halves of one key apart.
  key0 = keyed_id_hash(RecordId::from_words(n, 0), key.k0, key.k1);
  key1 = keyed_id_hash(RecordId::from_words(n, 1), key.k0, key.k1);
}

}  // namespace korvane
