#include "engine/read_ahead.h"

#include <algorithm>

namespace kevo {

namespace {

// Segments start on a cache line, which keeps the system's copy into them and the vector loads
// fast.
constexpr std::size_t kAlignment = 64;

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
      slots_(std::max(slots, static_cast<std::size_t>(std::max(threads, 1)) + 2)) {
    const std::size_t stride = RoundUp(room_before) + RoundUp(segment_size);
    storage_ = std::make_unique_for_overwrite<char[]>(slots_.size() * stride + kAlignment);
    void* first = storage_.get();
    std::size_t space = slots_.size() * stride + kAlignment;
    char* at = static_cast<char*>(std::align(kAlignment, slots_.size() * stride, first, space));
    for (Slot& slot : slots_) {
        slot.segment.bytes = at + RoundUp(room_before);
        slot.keys = std::make_unique_for_overwrite<KeyFound[]>(kMostKeysFound);
        at += stride;
    }
    workers_.reserve(static_cast<std::size_t>(std::max(threads, 1)));
    try {
        for (int i = 0; i < std::max(threads, 1); ++i) {
            workers_.emplace_back([this] { Work(); });
        }
    } catch (const std::system_error&) {
        // Fewer workers read as well, only slower; without any, nothing would.
        if (workers_.empty()) {
            throw;
        }
    }
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    freed_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

ReadAhead::Segment& ReadAhead::Next() {
    std::unique_lock lock(mutex_);
    // The taker is done with every segment but the last one handed out.
    released_ = handed_out_ == 0 ? 0 : handed_out_ - 1;
    // One slot at most came free, for one worker.
    freed_.notify_one();
    Slot& slot = slots_[handed_out_ % slots_.size()];
    const std::uint64_t wanted = handed_out_;
    read_.wait(lock, [&] { return slot.index == wanted; });
    ++handed_out_;
    return slot.segment;
}

void ReadAhead::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        freed_.wait(lock, [&] {
            return stopping_ ||
                   (next_to_read_ < end_segment_ && next_to_read_ < released_ + slots_.size());
        });
        if (stopping_ || next_to_read_ >= end_segment_) {
            return;
        }
        const std::uint64_t index = next_to_read_++;
        Slot& slot = slots_[index % slots_.size()];
        lock.unlock();
        Fill(slot, index);
        lock.lock();
        slot.index = index;
        if (slot.segment.error || slot.segment.size < segment_size_) {
            end_segment_ = std::min(end_segment_, index + 1);
            // The others waiting for a slot have nothing more to read.
            freed_.notify_all();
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
