#include "engine/chain_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/option_table.h"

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

// Where the chain step's bytes come from: a stretch of the file at a time.
class ChainScanner::HeldBytes {
public:
    struct Stretch {
        const char* bytes = nullptr;
        std::uint64_t base = 0;  // the file offset of bytes[0]
        std::size_t size = 0;
        bool file_ended = false;  // no byte follows these

        std::uint64_t end() const { return base + size; }
    };

    // Replaces `held` with a stretch that begins at or before `keep_from` and goes on past
    // held.end(), unless the file ends there; the bytes from `keep_from` to held.end() stay what
    // they were.
    virtual std::error_code Refill(std::uint64_t keep_from, Stretch& held) = 0;
    // The read error that the bytes handed out so far come to: none, unless some were lost.
    virtual std::error_code Lost() = 0;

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
        held = {chunk_ - carry, keep_from, carry + read.count, read.count < chunk_size_};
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
                held = {bytes.data(), next_offset_, bytes.size(), false};
                next_offset_ += view_size_ - overlap_;
                return {};
            }
            mapping_ = false;
            // The bytes to keep went with the view; the chunk reader reads them again.
            held = {nullptr, keep_from, 0, false};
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
                const std::size_t starts = static_cast<std::size_t>(end - width + 1 - start);
                const std::optional<KeyFinder::Match> match =
                    finders_[width].Find(held.bytes + (start - held.base), starts);
                if (match) {
                    const OptionKey& key = OptionKeys[static_cast<std::size_t>(match->key)];
                    // The 1-based position of the key's last byte is the 0-based offset of the
                    // byte after it, where the next window starts.
                    const std::uint64_t key_end = start + match->start + width;
                    pending = ChainHit{match->key, key_end + kValueOffset, std::nullopt};
                    start = key_end;
                    chain_ended = key.next_width == 0;
                    width = static_cast<std::size_t>(key.next_width);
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
