// Peak heap use of a stretch of code, for the benchmark programs only: the program's malloc family
// is replaced by counting wrappers around glibc's own, so the containers' memory and that of C
// libraries (expat, zlib) count alike. Sizes are the usable sizes of the blocks. Include this in
// exactly one source file of a benchmark program.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace peakheap {

inline std::atomic<long long> gLive{0};
inline std::atomic<long long> gPeak{0};
// Counting costs two look-ups per call; it runs only while a measurement is on, so the timing
// benchmarks of the same program are not slowed. Blocks are counted where they were made: one
// freed while counting that was made before counts as made then.
inline std::atomic<bool> gOn{false};

inline void add(void* p) {
  if (!p || !gOn.load(std::memory_order_relaxed)) return;
  long long now = gLive.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed) +
                  static_cast<long long>(malloc_usable_size(p));
  long long peak = gPeak.load(std::memory_order_relaxed);
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

inline void remove(void* p) {
  if (p && gOn.load(std::memory_order_relaxed))
    gLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

// Starts a measurement: from now on blocks are counted; the peak is what is in use now.
inline long long start() {
  gOn.store(true, std::memory_order_relaxed);
  long long now = gLive.load(std::memory_order_relaxed);
  gPeak.store(now, std::memory_order_relaxed);
  return now;
}

// Ends the measurement; the most in use since start().
inline long long stop() {
  gOn.store(false, std::memory_order_relaxed);
  return gPeak.load(std::memory_order_relaxed);
}

// Bytes in use now, and the most in use since start().
inline long long live() {
  return gLive.load(std::memory_order_relaxed);
}
inline long long peak() {
  return gPeak.load(std::memory_order_relaxed);
}

}  // namespace peakheap

extern "C" {

void* malloc(std::size_t size) noexcept {
  void* p = __libc_malloc(size);
  peakheap::add(p);
  return p;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  void* p = __libc_calloc(count, size);
  peakheap::add(p);
  return p;
}

void* realloc(void* old, std::size_t size) noexcept {
  bool on = peakheap::gOn.load(std::memory_order_relaxed);
  long long before = on && old ? static_cast<long long>(malloc_usable_size(old)) : 0;
  void* p = __libc_realloc(old, size);
  if (on && (p || size == 0)) peakheap::gLive.fetch_sub(before, std::memory_order_relaxed);
  peakheap::add(p);
  return p;
}

void free(void* p) noexcept {
  peakheap::remove(p);
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  void* p = __libc_memalign(alignment, size);
  peakheap::add(p);
  return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  void* p = memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}

void* reallocarray(void* old, std::size_t count, std::size_t size) noexcept {
  std::size_t total;
  if (__builtin_mul_overflow(count, size, &total)) return nullptr;
  return realloc(old, total);
}

}  // extern "C"
