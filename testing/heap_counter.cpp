#include "testing/heap_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each block starts with its size, in room that keeps the caller's part aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(std::size_t));

// Blocks come and go on every thread: a thread's own state, say, is freed by the thread itself.
std::atomic<std::size_t> live_bytes = 0;
std::atomic<std::size_t> peak_bytes = 0;

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = live_bytes += size;
    for (std::size_t peak = peak_bytes;
         peak < live && !peak_bytes.compare_exchange_weak(peak, live);) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    live_bytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

// The library's other forms (nothrow) come through these; nothing here asks for over-aligned
// blocks, whose forms keep the library's own pairing.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* pointer) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Release(pointer);
}

namespace kevo::test {

std::size_t LiveHeapBytes() {
    return live_bytes;
}

namespace detail {

void ResetPeak() {
    peak_bytes = live_bytes.load();
}

std::size_t PeakHeapBytes() {
    return peak_bytes;
}

}  // namespace detail

}  // namespace kevo::test
