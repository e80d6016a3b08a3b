#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/byte_file.h"
#include "engine/key_finder.h"

namespace kevo {

// A window equal to a key, by its file offset (0-based).
struct KeyFound {
    std::uint64_t start;
    int key;  // index into OptionKeys
};

// The keys of one width that a stretch of bytes was searched for ahead of the chain: every window
// of that width that starts at an offset in [from, to) was looked at, and these are the ones that
// equal a key, in file order.
struct KeysFound {
    std::size_t width = 0;  // 0 where nothing was searched
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::span<const KeyFound> keys;
};

// Reads a file segment after segment on worker threads, ahead of the one thread that takes the
// segments in file order, into a ring of a few buffers, so that memory stays the same whatever the
// file's size. While a segment is still in the cache of the thread that read it, that thread
// searches it for the keys of the width the taker expects, which rarely changes over long
// stretches of a file. The file must answer reads at any offset from several threads at once.
class ReadAhead {
public:
    struct Segment {
        char* bytes = nullptr;   // with `room_before` bytes before it that are the taker's own
        std::uint64_t base = 0;  // the file offset of bytes[0]
        std::size_t size = 0;    // fewer than a segment only where the file ends
        std::error_code error;   // the read failed; size is then 0
        KeysFound found;
    };

    // The most keys a segment's search keeps. Where a segment holds more, as in a file that meets
    // a key every ten bytes, the taker searches the rest of it itself.
    static constexpr std::size_t kMostKeysFound = 1024;

    // Starts `threads` workers (at least one) and `slots` buffers (at least threads + 2) of
    // `segment_size` bytes each. `finders` are indexed by window width, and outlive this reader.
    // Throws std::system_error where not one thread would start.
    ReadAhead(ByteFile& file, std::size_t segment_size, int threads, std::size_t slots,
              std::size_t room_before, std::span<const KeyFinder> finders, std::size_t first_width);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Stops the workers, which finish the read they are in.
    ~ReadAhead();

    // The width of window the taker expects from now on, for the segments not yet searched.
    void Expect(std::size_t width) { expected_width_.store(width, std::memory_order_relaxed); }

    // Waits for the next segment in file order. The one handed out before it stays as it is until
    // the call after this one, so that bytes can be carried over from it.
    Segment& Next();

private:
    struct Slot {
        Segment segment;
        std::unique_ptr<KeyFound[]> keys;
        // Whether no segment is read into it or held by the taker.
        bool free = true;
        // The worker that reads into it where it can, so that its bytes stay in that worker's
        // cache, which makes the copy into them faster; another reads into it only where none of
        // its own is free.
        std::size_t owner = 0;
    };

    static constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

    void Work(std::size_t worker);
    void NotifyWorkers();
    void Fill(Slot& slot, std::uint64_t index);

    ByteFile& file_;
    std::size_t segment_size_;
    std::span<const KeyFinder> finders_;
    std::atomic<std::size_t> expected_width_;
    std::unique_ptr<char[]> storage_;
    std::vector<Slot> slots_;
    // By segment, modulo the number of slots (no more segments than slots are read or held at
    // once): the slot it is read into, and the segment itself once it is read and searched.
    std::vector<std::size_t> slot_of_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> ready_;

    std::mutex mutex_;
    std::condition_variable read_;  // a segment is now read
    // One for each worker: a slot it may read into came free, or it is to stop.
    std::unique_ptr<std::condition_variable[]> freed_;
    std::unique_ptr<bool[]> waiting_;  // by worker: asleep on its condition
    std::size_t free_slots_ = 0;
    std::uint64_t next_to_read_ = 0;
    std::uint64_t handed_out_ = 0;       // segments handed to the taker so far
    std::uint64_t end_segment_ = kNone;  // one past the segment where the file ends or failed
    bool stopping_ = false;

    std::vector<std::thread> workers_;
};

}  // namespace kevo
