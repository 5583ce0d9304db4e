#pragma once
// A block of memory that is not cleared, for large buffers filled at once (a file read whole, a
// text parsed in place). Large blocks are mapped with their pages made at once: taking a fault on
// each fresh page costs more than what is done with it. (Not on huge pages: where the system
// makes them on demand, a machine whose memory is fragmented stalls for seconds compacting it.)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace korvane {

class LargeBlock {
 public:
  LargeBlock() = default;
  // `populate` false leaves the pages to be made where they are first written (by the threads
  // that fill the block's parts).
  explicit LargeBlock(std::size_t size, bool populate = true) {
#if defined(__linux__)
    if (size >= kLarge) {
      const std::size_t mapped = (size + kHuge - 1) / kHuge * kHuge;
      const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0);
      void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, flags, -1, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<std::byte*>(p);
        size_ = mapped;
        mapped_ = true;
        return;
      }
    }
#endif
    data_ = new std::byte[size];
    size_ = size;
  }
  LargeBlock(LargeBlock&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
        mapped_(std::exchange(other.mapped_, false)) {}
  LargeBlock& operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
  }
  ~LargeBlock() { release(); }

  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }

  // Gives the memory of the whole pages in [from, to) back to the system, where the block is
  // mapped: they are not looked at any more (they would read as zeros).
  void release_pages(std::size_t from, std::size_t to) {
#if defined(__linux__)
    if (!mapped_) return;
    constexpr std::size_t kPage = 4096;
    from = (from + kPage - 1) / kPage * kPage;
    to = std::min(to, size_) / kPage * kPage;
    if (from < to) ::madvise(data_ + from, to - from, MADV_DONTNEED);
#else
    (void)from;
    (void)to;
#endif
  }

 private:
  static constexpr std::size_t kLarge = std::size_t{1} << 20;
  static constexpr std::size_t kHuge = std::size_t{2} << 20;  // the mapping's granule

  void release() {
#if defined(__linux__)
    if (mapped_) {
      ::munmap(data_, size_);
      data_ = nullptr;
      return;
    }
#endif
    delete[] data_;
    data_ = nullptr;
  }

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace korvane
