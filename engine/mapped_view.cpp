#include "engine/mapped_view.h"

#include <atomic>
#include <memory>
#include <span>

// The pages of a mapped file can go while a view of them is used: another program cuts the file
// short (Linux then raises SIGBUS at the first touch of a page past the new end), or the system
// cannot read a page from the disk (SIGBUS, or EXCEPTION_IN_PAGE_ERROR on Windows). Either would
// end the program. So a fault handler looks up the view the faulting access lies in, puts pages of
// zeros in place of what the view has lost, marks the view as lost and lets the access run again:
// a compare-and-set then finds a zero where it expected a digit and stores nothing. The save asks
// the view after each store and when it lets the view go. No jump ever leaves the save part way
// (setjmp and longjmp would skip whatever the frames between hold, and MinGW has no __try for
// structured exceptions); the handler makes one or two system calls, and the same design serves
// both systems. A fault at any other address goes on to whatever handled it before.

namespace kevo {

namespace {

class SystemView;

// The views this thread has mapped and not yet released. A fault reaches the thread whose access
// caused it while that thread uses a view, never while it changes this list, so the handler walks
// the list without a lock.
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
        system_pages::Unmap(base_, mapped_, lost_.load());
    }

    std::span<const char> Bytes() const override { return {base_, length_}; }

    bool CompareAndSet(std::size_t at, char expected, char desired) override {
        return __atomic_compare_exchange_n(base_ + at, &expected, desired, false, __ATOMIC_SEQ_CST,
                                           __ATOMIC_SEQ_CST);
    }

    std::error_code Flush() override {
        return lost_.load() ? std::error_code{} : system_pages::Flush(base_, length_);
    }

    bool Lost() const override { return lost_.load(); }

    SystemView* next() const { return next_; }

    // For the fault handler: whether the faulting access at `address` lies in this view, which
    // then reads zeros where it has lost its pages.
    bool TakeFault(const char* address) {
        if (address < base_ || address >= base_ + mapped_ ||
            !system_pages::PutZeros(base_, mapped_, address)) {
            return false;
        }
        lost_.store(true);
        return true;
    }

private:
    char* base_;
    std::size_t length_;
    std::size_t mapped_;  // the length in whole pages
    std::atomic<bool> lost_{false};
    SystemView* previous_ = nullptr;
    SystemView* next_;
};

}  // namespace

bool system_pages::LostPage(const char* address) {
    for (SystemView* view = thread_views; view != nullptr; view = view->next()) {
        if (view->TakeFault(address)) {
            return true;
        }
    }
    return false;
}

ViewResult MapSystemView(std::intptr_t handle, std::uint64_t offset, std::size_t length) {
    if (!system_pages::FaultHandlerInstalled()) {
        return {nullptr, std::make_error_code(std::errc::not_supported)};
    }
    std::error_code error;
    char* base = system_pages::Map(handle, offset, length, error);
    if (base == nullptr) {
        return {nullptr, error};
    }
    const std::size_t page = system_pages::PageSize();
    return {std::make_unique<SystemView>(base, length, (length + page - 1) / page * page), {}};
}

}  // namespace kevo
