#include "testing/heap_counter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Each block starts with its size, in room that keeps the caller's part aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(std::size_t));

std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    live_bytes += size;
    peak_bytes = std::max(peak_bytes, live_bytes);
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
    peak_bytes = live_bytes;
}

std::size_t PeakHeapBytes() {
    return peak_bytes;
}

}  // namespace detail

}  // namespace kevo::test
