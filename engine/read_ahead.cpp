#include "engine/read_ahead.h"

#include <algorithm>
#include <chrono>

namespace kevo {

namespace {

// Segments start on a cache line, which keeps the system's copy into them and the vector loads
// fast.
constexpr std::size_t kAlignment = 64;

// How long the taker looks for its next segment before it sleeps: the workers hand one over every
// few microseconds, and waking a sleeping thread can take longer than that.
constexpr std::chrono::microseconds kTakerSpin{50};

std::size_t RoundUp(std::size_t size) {
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace

ReadAhead::ReadAhead(ByteFile& file, std::size_t segment_size, int threads, std::size_t slots,
                     std::size_t room_before, std::span<const KeyFinder> finders,
                     std::size_t first_width)
    : file_(file),
      segment_size_(segment_size),
      finders_(finders),
      expected_width_(first_width),
      slots_(std::max(slots, static_cast<std::size_t>(std::max(threads, 1)) + 2)),
      slot_of_(slots_.size()),
      ready_(std::make_unique<std::atomic<std::uint64_t>[]>(slots_.size())),
      freed_(std::make_unique<std::condition_variable[]>(
          static_cast<std::size_t>(std::max(threads, 1)))),
      waiting_(std::make_unique<bool[]>(static_cast<std::size_t>(std::max(threads, 1)))),
      free_slots_(slots_.size()) {
    const std::size_t stride = RoundUp(room_before) + RoundUp(segment_size);
    storage_ = std::make_unique_for_overwrite<char[]>(slots_.size() * stride + kAlignment);
    void* first = storage_.get();
    std::size_t space = slots_.size() * stride + kAlignment;
    char* at = static_cast<char*>(std::align(kAlignment, slots_.size() * stride, first, space));
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        slot.segment.bytes = at + RoundUp(room_before);
        slot.keys = std::make_unique_for_overwrite<KeyFound[]>(kMostKeysFound);
        ready_[i].store(kNone, std::memory_order_relaxed);
        at += stride;
    }
    workers_.reserve(static_cast<std::size_t>(std::max(threads, 1)));
    // The workers start once the slots are shared out among all that started.
    const std::lock_guard lock(mutex_);
    try {
        for (int i = 0; i < std::max(threads, 1); ++i) {
            workers_.emplace_back([this, i] { Work(static_cast<std::size_t>(i)); });
        }
    } catch (const std::system_error&) {
        // Fewer workers read as well, only slower; without any, nothing would.
        if (workers_.empty()) {
            throw;
        }
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].owner = i % workers_.size();
    }
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    NotifyWorkers();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void ReadAhead::NotifyWorkers() {
    for (std::size_t worker = 0; worker < workers_.size(); ++worker) {
        freed_[worker].notify_one();
    }
}

ReadAhead::Segment& ReadAhead::Next() {
    const std::uint64_t wanted = handed_out_;
    std::atomic<std::uint64_t>& ready = ready_[wanted % slots_.size()];
    std::unique_lock lock(mutex_);
    // The taker is done with every segment but the last one handed out: the one before that frees
    // its slot. Its owner is woken if it sleeps; a worker that is busy looks for a free slot before
    // it sleeps, its own first.
    if (handed_out_ >= 2) {
        Slot& slot = slots_[slot_of_[(handed_out_ - 2) % slots_.size()]];
        slot.free = true;
        ++free_slots_;
        if (waiting_[slot.owner]) {
            freed_[slot.owner].notify_one();
        }
    }
    if (ready.load(std::memory_order_relaxed) != wanted) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kTakerSpin;
        while (ready.load(std::memory_order_acquire) != wanted &&
               std::chrono::steady_clock::now() < until) {
        }
        lock.lock();
        read_.wait(lock, [&] { return ready.load(std::memory_order_relaxed) == wanted; });
    }
    ++handed_out_;
    return slots_[slot_of_[wanted % slots_.size()]].segment;
}

void ReadAhead::Work(std::size_t worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
        waiting_[worker] = true;
        freed_[worker].wait(
            lock, [&] { return stopping_ || next_to_read_ >= end_segment_ || free_slots_ != 0; });
        waiting_[worker] = false;
        if (stopping_ || next_to_read_ >= end_segment_) {
            return;
        }
        // A free slot of its own, or else any.
        auto free = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) {
            return slot.free && slot.owner == worker;
        });
        if (free == slots_.end()) {
            free = std::find_if(slots_.begin(), slots_.end(),
                                [](const Slot& slot) { return slot.free; });
        }
        Slot& slot = *free;
        slot.free = false;
        --free_slots_;
        const std::uint64_t index = next_to_read_++;
        slot_of_[index % slots_.size()] = static_cast<std::size_t>(free - slots_.begin());
        lock.unlock();
        Fill(slot, index);
        lock.lock();
        ready_[index % slots_.size()].store(index, std::memory_order_release);
        if (slot.segment.error || slot.segment.size < segment_size_) {
            end_segment_ = std::min(end_segment_, index + 1);
            // The others have nothing more to read.
            NotifyWorkers();
        }
        // Only the taker waits for a segment.
        read_.notify_one();
    }
}

void ReadAhead::Fill(Slot& slot, std::uint64_t index) {
    Segment& segment = slot.segment;
    segment.base = index * segment_size_;
    const IoResult read = file_.ReadAt(segment.base, {segment.bytes, segment_size_});
    segment.error = read.error;
    segment.size = read.error ? 0 : read.count;
    const std::size_t width = expected_width_.load(std::memory_order_relaxed);
    std::size_t found = 0;
    std::size_t from = 0;
    if (width != 0 && segment.size >= width) {
        const std::size_t starts = segment.size - width + 1;
        const KeyFinder& finder = finders_[width];
        while (from < starts) {
            const std::optional<KeyFinder::Match> match =
                finder.Find(segment.bytes + from, starts - from);
            if (!match) {
                from = starts;
                break;
            }
            if (found == kMostKeysFound) {
                // Searched up to this key, which the taker meets again itself.
                from += match->start;
                break;
            }
            slot.keys[found++] = {segment.base + from + match->start, match->key};
            from += match->start + 1;
        }
    }
    segment.found = {width, segment.base, segment.base + from, {slot.keys.get(), found}};
}

}  // namespace kevo
