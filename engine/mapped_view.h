#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/byte_file.h"

namespace kevo {

// Where the system lets views of a file start: a multiple of the page size (of the allocation
// granularity on Windows).
std::size_t SystemViewAlignment();

// Maps `length` bytes of a file from `offset` (a multiple of SystemViewAlignment()) read-only,
// through `handle`: the file's descriptor, or on Windows the handle of a file mapping object made
// for reading. Bytes that the system cannot give while the view is read, because another program
// cut the file short (or, rarely, a page could not be read from the disk), read as zeros and mark
// the view as lost instead of ending the program.
ViewResult MapSystemView(std::intptr_t handle, std::uint64_t offset, std::size_t length);

}  // namespace kevo
