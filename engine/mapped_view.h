#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/byte_file.h"

namespace kevo {

// Where the system lets views of a file start: a multiple of the page size (of the allocation
// granularity on Windows).
std::size_t SystemViewAlignment();

// Maps `length` bytes of a file from `offset` (a multiple of SystemViewAlignment()) for reading
// and writing, shared with the file, through `handle`: the file's descriptor, or on Windows the
// handle of a file mapping object made for writing. Bytes that the system cannot give while the
// view is used, because another program cut the file short (or, rarely, a page could not be read
// from the disk), read as zeros and mark the view as lost instead of ending the program.
ViewResult MapSystemView(std::intptr_t handle, std::uint64_t offset, std::size_t length);

namespace system_pages {

// Each system's half of the views, which mapped_view.cpp builds on.

// The size of one page.
std::size_t PageSize();
// Installs, once, the handler that sends each fault to LostPage() and, where that does not take
// it, on to whatever handled it before; whether it is in place.
bool FaultHandlerInstalled();
char* Map(std::intptr_t handle, std::uint64_t offset, std::size_t length, std::error_code& error);
// Puts readable and writable pages of zeros in place of the `mapped` bytes at `base` from the page
// of `address` on (on Windows, of the whole view, which cannot be replaced in part). Only system
// calls that are safe in a fault handler.
bool PutZeros(char* base, std::size_t mapped, const char* address);
std::error_code Flush(char* base, std::size_t length);
// Releases what Map() gave, or what PutZeros() put in its place.
void Unmap(char* base, std::size_t mapped, bool zeros);

// Called by the fault handler: whether the fault at `address` lay in a view this thread uses,
// which then reads zeros there.
bool LostPage(const char* address);

}  // namespace system_pages

}  // namespace kevo
