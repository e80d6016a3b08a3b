#pragma once

#include <cstddef>

namespace kevo::test {

// A test program that links the heap counter has every byte that operator new hands out counted,
// so it can hold how much heap a call takes at its peak without timing anything.

// Heap bytes in use now.
std::size_t LiveHeapBytes();

// The heap bytes the call adds at its peak, above what was in use before it.
template <typename Call>
std::size_t PeakHeapOf(Call call);

namespace detail {
void ResetPeak();
std::size_t PeakHeapBytes();
}  // namespace detail

template <typename Call>
std::size_t PeakHeapOf(Call call) {
    const std::size_t before = LiveHeapBytes();
    detail::ResetPeak();
    call();
    return detail::PeakHeapBytes() - before;
}

}  // namespace kevo::test
