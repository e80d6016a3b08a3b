#include "engine/mapped_view.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#endif

// The pages of a mapped file can go while a view of them is read: another program cuts the file
// short (Linux then raises SIGBUS at the first read of a page past the new end), or the system
// cannot read a page from the disk (SIGBUS, or EXCEPTION_IN_PAGE_ERROR on Windows). Either would
// end the program. So a fault handler looks up the view the faulting read lies in, puts pages of
// zeros in place of what the view has lost, marks the view as lost and lets the read run again;
// the scan asks the view before it hands on a hit and when it moves on, and ends with a read
// error. No jump ever leaves the scan part way (setjmp and longjmp would skip whatever the frames
// between hold, and MinGW has no __try for structured exceptions); the handler makes one or two
// system calls, and the same design serves both systems. A fault at any other address goes on to
// whatever handled it before.

namespace kevo {

namespace {

#ifdef _WIN32

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

#else

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Set once, before the fault handler can run, so that the handler never asks the system.
std::size_t page_size = 0;

#endif

class SystemView;

// The views this thread has mapped and not yet released. A fault reaches the thread whose read
// caused it while that thread reads a view, never while it changes this list, so the handler
// walks the list without a lock.
thread_local SystemView* thread_views = nullptr;

class SystemView final : public FileView {
public:
    SystemView(char* base, std::size_t length, std::size_t mapped)
        : base_(base), length_(length), mapped_(mapped), next_(thread_views) {
        if (next_ != nullptr) {
            next_->previous_ = this;
        }
        thread_views = this;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }

    SystemView(const SystemView&) = delete;
    SystemView& operator=(const SystemView&) = delete;

    ~SystemView() override {
        (previous_ != nullptr ? previous_->next_ : thread_views) = next_;
        if (next_ != nullptr) {
            next_->previous_ = previous_;
        }
        std::atomic_signal_fence(std::memory_order_seq_cst);
#ifdef _WIN32
        if (zero_filled_) {
            VirtualFree(base_, 0, MEM_RELEASE);
        } else {
            UnmapViewOfFile(base_);
        }
#else
        ::munmap(base_, mapped_);
#endif
    }

    std::span<const char> Bytes() const override {
        return {base_, length_};
    }
    bool Lost() const override {
        return lost_.load();
    }

    SystemView* next() const {
        return next_;
    }

    // For the fault handler: whether the faulting read at `address` lies in this view, which then
    // reads zeros where it has lost its pages.
    bool TakeFault(const char* address);

private:
    char* base_;
    std::size_t length_;
    std::size_t mapped_;  // the length in whole pages
    std::atomic<bool> lost_{false};
    SystemView* previous_ = nullptr;
    SystemView* next_;
#ifdef _WIN32
    bool zero_filled_ = false;  // the view was unmapped, and zero pages put in its place
#endif
};

#ifdef _WIN32

bool SystemView::TakeFault(const char* address) {
    if (address < base_ || address >= base_ + mapped_) {
        return false;
    }
    // Part of a view cannot be replaced, so the whole view goes, and zero pages take its place at
    // the same address.
    if (!UnmapViewOfFile(base_)) {
        return false;
    }
    void* zeros = VirtualAlloc(base_, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY);
    if (zeros != base_) {
        return false;
    }
    zero_filled_ = true;
    lost_.store(true);
    return true;
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    // A page that could not be read; under wine, a page gone with the file cut short from outside
    // shows as an access violation on reading. ExceptionInformation holds the kind of access (0
    // for a read), then the address.
    const bool page_lost = record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR ||
                           record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION;
    if (!page_lost || record.NumberParameters < 2 || record.ExceptionInformation[0] != 0) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const auto* address = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    for (SystemView* view = thread_views; view != nullptr; view = view->next()) {
        if (view->TakeFault(address)) {
            return EXCEPTION_CONTINUE_EXECUTION;
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

bool FaultHandlerInstalled() {
    static const bool installed = AddVectoredExceptionHandler(1, OnException) != nullptr;
    return installed;
}

#else

bool SystemView::TakeFault(const char* address) {
    if (address < base_ || address >= base_ + mapped_) {
        return false;
    }
    // Pages of zeros from the faulting page to the view's end: the rest of the view reads as
    // zeros without another fault. mmap is not on POSIX's list of functions safe in a signal
    // handler, but on Linux it is a bare system call, which takes no lock of the program's.
    const std::size_t from = static_cast<std::size_t>(address - base_) / page_size * page_size;
    if (::mmap(base_ + from, mapped_ - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
               0) == MAP_FAILED) {
        return false;
    }
    lost_.store(true);
    return true;
}

struct sigaction earlier_handling {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto* address = static_cast<const char*>(info->si_addr);
    for (SystemView* view = thread_views; view != nullptr; view = view->next()) {
        if (view->TakeFault(address)) {
            return;
        }
    }
    if ((earlier_handling.sa_flags & SA_SIGINFO) != 0) {
        earlier_handling.sa_sigaction(signal, info, context);
        return;
    }
    if (earlier_handling.sa_handler != SIG_DFL && earlier_handling.sa_handler != SIG_IGN) {
        earlier_handling.sa_handler(signal);
        return;
    }
    // Nothing handled it before: the system's own handling ends the program, when the faulting
    // read runs again on return, or at once for a signal another program sent.
    struct sigaction system_handling {};
    system_handling.sa_handler = SIG_DFL;
    ::sigaction(signal, &system_handling, nullptr);
    if (info->si_code <= 0) {
        ::raise(signal);
    }
}

bool FaultHandlerInstalled() {
    static const bool installed = [] {
        page_size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction handling {};
        handling.sa_sigaction = OnBusError;
        handling.sa_flags = SA_SIGINFO;
        sigemptyset(&handling.sa_mask);
        return ::sigaction(SIGBUS, &handling, &earlier_handling) == 0;
    }();
    return installed;
}

#endif

}  // namespace

#ifdef _WIN32

std::size_t SystemViewAlignment() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
}

ViewResult MapSystemView(std::intptr_t handle, std::uint64_t offset, std::size_t length) {
    if (!FaultHandlerInstalled()) {
        return {nullptr, std::make_error_code(std::errc::not_supported)};
    }
    void* base =
        MapViewOfFile(reinterpret_cast<HANDLE>(handle), FILE_MAP_READ,
                      static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset), length);
    if (base == nullptr) {
        return {nullptr, LastError()};
    }
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const std::size_t page = info.dwPageSize;
    return {std::make_unique<SystemView>(static_cast<char*>(base), length,
                                         (length + page - 1) / page * page),
            {}};
}

#else

std::size_t SystemViewAlignment() {
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

ViewResult MapSystemView(std::intptr_t handle, std::uint64_t offset, std::size_t length) {
    if (!FaultHandlerInstalled()) {
        return {nullptr, std::make_error_code(std::errc::not_supported)};
    }
    void* base = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, static_cast<int>(handle),
                        static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        return {nullptr, LastError()};
    }
    return {std::make_unique<SystemView>(static_cast<char*>(base), length,
                                         (length + page_size - 1) / page_size * page_size),
            {}};
}

#endif

}  // namespace kevo
