#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "engine/last_error.h"
#include "engine/mapped_view.h"

namespace kevo {

namespace {

// The kinds of access an access violation reports first in ExceptionInformation.
constexpr ULONG_PTR kReadAccess = 0;
constexpr ULONG_PTR kWriteAccess = 1;

LONG CALLBACK OnException(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    // A page that could not be read; under wine, a page gone with the file cut short from outside
    // shows as an access violation. ExceptionInformation holds the kind of access, then the
    // address.
    const bool page_lost = record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR ||
                           record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION;
    if (!page_lost || record.NumberParameters < 2 ||
        (record.ExceptionInformation[0] != kReadAccess &&
         record.ExceptionInformation[0] != kWriteAccess)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    return system_pages::LostPage(reinterpret_cast<const char*>(record.ExceptionInformation[1]))
               ? EXCEPTION_CONTINUE_EXECUTION
               : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

std::size_t SystemViewAlignment() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
}

std::size_t system_pages::PageSize() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwPageSize;
}

bool system_pages::FaultHandlerInstalled() {
    static const bool installed = AddVectoredExceptionHandler(1, OnException) != nullptr;
    return installed;
}

char* system_pages::Map(std::intptr_t handle, std::uint64_t offset, std::size_t length,
                        std::error_code& error) {
    void* base =
        MapViewOfFile(reinterpret_cast<HANDLE>(handle), FILE_MAP_WRITE,
                      static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset), length);
    if (base == nullptr) {
        error = LastError();
    }
    return static_cast<char*>(base);
}

bool system_pages::PutZeros(char* base, std::size_t mapped, const char* /*address*/) {
    // Part of a view cannot be replaced, so the whole view goes, and zero pages take its place at
    // the same address.
    return UnmapViewOfFile(base) &&
           VirtualAlloc(base, mapped, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) == base;
}

std::error_code system_pages::Flush(char* base, std::size_t length) {
    return FlushViewOfFile(base, length) ? std::error_code{} : LastError();
}

void system_pages::Unmap(char* base, std::size_t /*mapped*/, bool zeros) {
    if (zeros) {
        VirtualFree(base, 0, MEM_RELEASE);
    } else {
        UnmapViewOfFile(base);
    }
}

}  // namespace kevo
