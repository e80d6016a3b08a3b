#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/last_error.h"
#include "engine/mapped_view.h"

namespace kevo {

namespace {

// Set once, before the fault handler can run, so that the handler never asks the system.
std::size_t page_size = 0;

struct sigaction earlier_handling {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (system_pages::LostPage(static_cast<const char*>(info->si_addr))) {
        return;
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
    // access runs again on return, or at once for a signal another program sent.
    struct sigaction system_handling {};
    system_handling.sa_handler = SIG_DFL;
    ::sigaction(signal, &system_handling, nullptr);
    if (info->si_code <= 0) {
        ::raise(signal);
    }
}

}  // namespace

std::size_t SystemViewAlignment() {
    return system_pages::PageSize();
}

std::size_t system_pages::PageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

bool system_pages::FaultHandlerInstalled() {
    static const bool installed = [] {
        page_size = PageSize();
        struct sigaction handling {};
        handling.sa_sigaction = OnBusError;
        handling.sa_flags = SA_SIGINFO;
        sigemptyset(&handling.sa_mask);
        return ::sigaction(SIGBUS, &handling, &earlier_handling) == 0;
    }();
    return installed;
}

char* system_pages::Map(std::intptr_t handle, std::uint64_t offset, std::size_t length,
                        std::error_code& error) {
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED,
                        static_cast<int>(handle), static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        error = LastError();
        return nullptr;
    }
    return static_cast<char*>(base);
}

bool system_pages::PutZeros(char* base, std::size_t mapped, const char* address) {
    // From the faulting page to the view's end, so the rest of the view reads as zeros without
    // another fault. mmap is not on POSIX's list of functions safe in a signal handler, but on
    // Linux it is a bare system call, which takes no lock of the program's.
    const std::size_t from = static_cast<std::size_t>(address - base) / page_size * page_size;
    return ::mmap(base + from, mapped - from, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
}

std::error_code system_pages::Flush(char* base, std::size_t length) {
    return ::msync(base, length, MS_SYNC) == 0 ? std::error_code{} : LastError();
}

void system_pages::Unmap(char* base, std::size_t mapped, bool /*zeros*/) {
    ::munmap(base, mapped);
}

}  // namespace kevo
