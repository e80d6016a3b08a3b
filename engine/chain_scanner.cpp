#include "engine/chain_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "engine/option_table.h"
#include "engine/read_ahead.h"

namespace kevo {

namespace {

// A window never starts at the first byte, so a key at the very start of a file is not met.
constexpr std::uint64_t kFirstStart = 1;

// Room before the chunk for the bytes carried over from the one before: the starts of windows not
// yet looked at (fewer than a key's length) or the bytes up to a value digit still to come.
constexpr std::size_t kCarryRoom = 64;
static_assert(kCarryRoom >= kMaxKeyLength + kValueOffset);

// Chunks start on a cache line, which keeps the system's copy into them and the vector loads fast.
constexpr std::size_t kChunkAlignment = 64;

// Buffers of the ring per worker, besides the two the chain step holds: with one each, four workers
// read about a fifth slower.
constexpr std::size_t kSlotsPerThread = 2;
// Six workers read about a sixth faster than four, and more no faster.
constexpr unsigned kMostWorkers = 6;

struct HeldStretch {
    const char* bytes = nullptr;
    std::uint64_t base = 0;  // the file offset of bytes[0]
    std::size_t size = 0;
    bool file_ended = false;  // no byte follows these
    KeysFound found;          // what was searched for ahead of the chain, if anything

    std::uint64_t end() const { return base + size; }
};

std::optional<KeyFound> Search(std::span<const KeyFinder> finders, const HeldStretch& held,
                               std::uint64_t from, std::uint64_t to, std::size_t width) {
    if (from >= to) {
        return std::nullopt;
    }
    const std::optional<KeyFinder::Match> match =
        finders[width].Find(held.bytes + (from - held.base), static_cast<std::size_t>(to - from));
    if (!match) {
        return std::nullopt;
    }
    return KeyFound{from + match->start, match->key};
}

// The first window equal to a key of this width that starts at `from` or after it and lies within
// the held bytes, taken from what was searched ahead where that was for this width.
std::optional<KeyFound> FindKey(std::span<const KeyFinder> finders, const HeldStretch& held,
                                std::uint64_t from, std::size_t width) {
    // One past the last start whose window is held whole.
    const std::uint64_t to = held.end() - width + 1;
    const KeysFound& found = held.found;
    if (found.width == width && found.from < found.to) {
        // The windows across the start of the stretch searched ahead, carried over from the one
        // before, are the chain step's own.
        if (from < found.from) {
            if (const std::optional<KeyFound> key =
                    Search(finders, held, from, std::min(to, found.from), width)) {
                return key;
            }
            from = found.from;
        }
        if (from < found.to) {
            const auto key = std::lower_bound(
                found.keys.begin(), found.keys.end(), from,
                [](const KeyFound& key, std::uint64_t at) { return key.start < at; });
            if (key != found.keys.end()) {
                return *key;
            }
            from = found.to;
        }
    }
    return Search(finders, held, from, to, width);
}

class ScanErrors final : public std::error_category {
public:
    const char* name() const noexcept override { return "kevo scan"; }
    std::string message(int) const override { return "the file was cut short while it was read"; }
};

}  // namespace

std::error_code FileCutShortError() {
    static const ScanErrors category;
    return {1, category};
}

namespace {

// What a scan that read the file comes to: its own error, or the file cut short since it began.
std::error_code Ended(ByteFile& file, std::uint64_t size_at_start, std::error_code error) {
    if (error) {
        return error;
    }
    const SizeResult now = file.Size();
    return !now.error && now.size < size_at_start ? FileCutShortError() : std::error_code{};
}

}  // namespace

// Where the chain step's bytes come from: a stretch of the file at a time.
class ChainScanner::HeldBytes {
public:
    using Stretch = HeldStretch;

    // Replaces `held` with a stretch that begins at or before `keep_from` and goes on past
    // held.end(), unless the file ends there; the bytes from `keep_from` to held.end() stay what
    // they were.
    virtual std::error_code Refill(std::uint64_t keep_from, Stretch& held) = 0;
    // The read error that the bytes handed out so far come to: none, unless some were lost.
    virtual std::error_code Lost() = 0;
    // The width of window the chain expects from now on (0 once it has ended).
    virtual void Expect(std::size_t /*width*/) {}

protected:
    ~HeldBytes() = default;
};

// Reads chunk after chunk into the scanner's buffer, the bytes from `keep_from` on carried over
// to just before it, so that a key or a value straddling two chunks is seen whole.
class ChainScanner::ChunkReader final : public HeldBytes {
public:
    ChunkReader(ByteFile& file, char* chunk, std::size_t chunk_size)
        : file_(file), chunk_(chunk), chunk_size_(chunk_size) {}

    std::error_code Refill(std::uint64_t keep_from, Stretch& held) override {
        const auto carry = static_cast<std::size_t>(held.end() - keep_from);
        if (carry != 0) {
            std::memmove(chunk_ - carry, held.bytes + (keep_from - held.base), carry);
        }
        const IoResult read = file_.ReadAt(held.end(), {chunk_, chunk_size_});
        if (read.error) {
            return read.error;
        }
        held = {chunk_ - carry, keep_from, carry + read.count, read.count < chunk_size_, {}};
        return {};
    }

    std::error_code Lost() override { return {}; }

private:
    ByteFile& file_;
    char* chunk_;
    std::size_t chunk_size_;
};

// Maps view after view of the file as long as it was when the scan began. The views overlap by
// more than the bytes ever kept for the next stretch, so each begins at or before them and
// nothing is copied. The bytes after the last view (what the file has grown since) and, should a
// view fail to map, all from there on come from a chunk reader.
class ChainScanner::ViewSource final : public HeldBytes {
public:
    ViewSource(ByteFile& file, std::uint64_t mapped_size, std::size_t alignment,
               std::size_t view_size, ChunkReader& reader)
        : file_(file),
          mapped_size_(mapped_size),
          overlap_(RoundUp(kCarryRoom, alignment)),
          view_size_(RoundUp(std::max(view_size, overlap_ + alignment), alignment)),
          reader_(reader) {}

    std::error_code Refill(std::uint64_t keep_from, Stretch& held) override {
        if (const std::error_code lost = Lost()) {
            return lost;
        }
        // Each view reaches past the one before, up to the mapped size; the next starts an
        // overlap before the end of the one before, at or before `keep_from`. So the one before
        // can go first, and only one is ever mapped.
        if (mapping_ && held.end() < mapped_size_) {
            view_.reset();
            const auto length = static_cast<std::size_t>(
                std::min<std::uint64_t>(view_size_, mapped_size_ - next_offset_));
            ViewResult mapped = file_.View(next_offset_, length);
            if (mapped.view) {
                view_ = std::move(mapped.view);
                const std::span<const char> bytes = view_->Bytes();
                held = {bytes.data(), next_offset_, bytes.size(), false, {}};
                next_offset_ += view_size_ - overlap_;
                return {};
            }
            mapping_ = false;
            // The bytes to keep went with the view; the chunk reader reads them again.
            held = {nullptr, keep_from, 0, false, {}};
        }
        if (const std::error_code error = reader_.Refill(keep_from, held)) {
            return error;
        }
        // The bytes carried over may have come from the last view, so it goes only now.
        if (const std::error_code lost = Lost()) {
            return lost;
        }
        view_.reset();
        return {};
    }

    std::error_code Lost() override {
        if (!view_ || !view_->Lost()) {
            return {};
        }
        return CutShort() ? FileCutShortError() : std::make_error_code(std::errc::io_error);
    }

    // Whether the file is shorter now than when the scan began. A cut within the last page that
    // the file keeps loses no page, only the bytes after the new end, which then read as zeros:
    // only the length tells.
    bool CutShort() {
        const SizeResult now = file_.Size();
        return !now.error && now.size < mapped_size_;
    }

private:
    static std::size_t RoundUp(std::size_t size, std::size_t alignment) {
        return (size + alignment - 1) / alignment * alignment;
    }

    ByteFile& file_;
    std::uint64_t mapped_size_;
    std::size_t overlap_;
    std::size_t view_size_;
    ChunkReader& reader_;
    bool mapping_ = true;            // until a view fails to map
    std::uint64_t next_offset_ = 0;  // where the next view starts
    std::unique_ptr<FileView> view_;
};

// Takes the segments that workers read ahead, in file order, the bytes from `keep_from` on carried
// over to just before the next one, as the chunk reader does.
class ChainScanner::AheadSource final : public HeldBytes {
public:
    AheadSource(ReadAhead& ahead, std::size_t segment_size, std::uint64_t size_at_start)
        : ahead_(ahead), segment_size_(segment_size), size_at_start_(size_at_start) {}

    std::error_code Refill(std::uint64_t keep_from, Stretch& held) override {
        const auto carry = static_cast<std::size_t>(held.end() - keep_from);
        const char* kept = carry == 0 ? nullptr : held.bytes + (keep_from - held.base);
        ReadAhead::Segment& next = ahead_.Next();
        if (next.error) {
            return next.error;
        }
        const bool ended = next.size < segment_size_;
        // A file shorter now than when the scan began was cut short meanwhile.
        if (ended && next.base + next.size < size_at_start_) {
            return FileCutShortError();
        }
        if (carry != 0) {
            std::memcpy(next.bytes - carry, kept, carry);
        }
        held = {next.bytes - carry, keep_from, carry + next.size, ended, next.found};
        return {};
    }

    std::error_code Lost() override { return {}; }

    void Expect(std::size_t width) override { ahead_.Expect(width); }

private:
    ReadAhead& ahead_;
    std::size_t segment_size_;
    std::uint64_t size_at_start_;
};

ChainScanner::ChainScanner(std::size_t chunk_size, SearchMethod method)
    : chunk_size_(chunk_size),
      storage_(std::make_unique_for_overwrite<char[]>(kCarryRoom + chunk_size + kChunkAlignment)) {
    if (chunk_size == 0) {
        throw std::invalid_argument("a scan reads chunks of at least one byte");
    }
    finders_.reserve(kMaxKeyLength + 1);
    for (int width = 0; width <= kMaxKeyLength; ++width) {
        finders_.emplace_back(width, method);
    }
    void* room = storage_.get() + kCarryRoom;
    std::size_t space = chunk_size + kChunkAlignment;
    chunk_ = static_cast<char*>(std::align(kChunkAlignment, chunk_size, room, space));
}

std::error_code ChainScanner::Scan(ByteFile& file, const HitHandler& on_hit) {
    ChunkReader reader(file, chunk_, chunk_size_);
    return Follow(reader, on_hit);
}

std::error_code ChainScanner::ScanMapped(ByteFile& file, std::size_t view_size,
                                         const HitHandler& on_hit) {
    ChunkReader reader(file, chunk_, chunk_size_);
    const std::size_t alignment = file.ViewAlignment();
    if (alignment == 0) {
        return Follow(reader, on_hit);
    }
    const SizeResult size = file.Size();
    if (size.error) {
        return size.error;
    }
    ViewSource views(file, size.size, alignment, view_size, reader);
    const std::error_code error = Follow(views, on_hit);
    if (!error && views.CutShort()) {
        return FileCutShortError();
    }
    return error;
}

ChainScanner::Ahead ChainScanner::DefaultAhead() {
    const unsigned processors = std::thread::hardware_concurrency();
    // One processor stays for the chain step. A single worker is slower than mapping the file on
    // the chain step's own thread, so fewer than two read nothing ahead.
    const unsigned workers = std::min(processors == 0 ? 0 : processors - 1, kMostWorkers);
    return {kDefaultChunkSize, workers < 2 ? 0 : static_cast<int>(workers)};
}

std::error_code ChainScanner::ScanAhead(ByteFile& file, Ahead ahead, const HitHandler& on_hit) {
    const SizeResult size = file.Size();
    if (size.error) {
        return size.error;
    }
    if (ahead.segment_size == 0 || size.size <= ahead.segment_size) {
        ChunkReader reader(file, chunk_, chunk_size_);
        return Ended(file, size.size, Follow(reader, on_hit));
    }
    std::optional<ReadAhead> workers;
    if (ahead.threads > 0) {
        try {
            workers.emplace(file, ahead.segment_size, ahead.threads,
                            kSlotsPerThread * static_cast<std::size_t>(ahead.threads) + 2,
                            kCarryRoom, finders_, kFirstWidth);
        } catch (const std::system_error&) {
            // No thread could start.
        }
    }
    if (!workers) {
        return ScanMapped(file, ahead.view_size, on_hit);
    }
    AheadSource source(*workers, ahead.segment_size, size.size);
    const std::error_code error = Follow(source, on_hit);
    // The workers may still be reading; the file's length afterwards counts only once they are
    // done.
    workers.reset();
    return Ended(file, size.size, error);
}

std::error_code ChainScanner::Follow(HeldBytes& source, const HitHandler& on_hit) {
    HeldBytes::Stretch held;
    // The current window: its 0-based file offset and width.
    std::uint64_t start = kFirstStart;
    std::size_t width = kFirstWidth;
    // A key met whose value byte is not held yet.
    std::optional<ChainHit> pending;
    bool chain_ended = false;

    for (;;) {
        const std::uint64_t end = held.end();
        // A key met is handed on once its value byte is held, or once the file has ended before
        // it.
        if (pending) {
            const std::uint64_t value_offset = pending->value_position - 1;
            if (value_offset < end) {
                pending->value = held.bytes[value_offset - held.base];
            }
            if (value_offset < end || held.file_ended) {
                if (const std::error_code lost = source.Lost()) {
                    return lost;
                }
                if (!on_hit(*pending)) {
                    return {};
                }
                pending.reset();
            }
        }
        // Otherwise the window slides on from its start to the first key of its width.
        if (!pending) {
            if (chain_ended) {
                break;
            }
            if (start + width <= end) {
                if (const std::optional<KeyFound> match = FindKey(finders_, held, start, width)) {
                    const OptionKey& key = OptionKeys[static_cast<std::size_t>(match->key)];
                    // The 1-based position of the key's last byte is the 0-based offset of the
                    // byte after it, where the next window starts.
                    const std::uint64_t key_end = match->start + width;
                    pending = ChainHit{match->key, key_end + kValueOffset, std::nullopt};
                    start = key_end;
                    chain_ended = key.next_width == 0;
                    width = static_cast<std::size_t>(key.next_width);
                    source.Expect(width);
                    continue;
                }
                // Every window that ends within the held bytes was looked at and holds no key.
                // The first that runs past them starts here: the window slides on from here once
                // more bytes are held, and these bytes are kept for it.
                start = end - width + 1;
            }
            if (held.file_ended) {
                break;
            }
        }
        if (const std::error_code error = source.Refill(std::min(start, end), held)) {
            return error;
        }
    }
    return source.Lost();
}

}  // namespace kevo
