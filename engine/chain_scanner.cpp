#include "engine/chain_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace kevo {

namespace {

// A window never starts at the first byte, so a key at the very start of a file is not met.
constexpr std::uint64_t kFirstStart = 1;

// Chunks start on a page, which keeps the system's copy into them and the vector loads fast.
constexpr std::size_t kChunkAlignment = 4096;

class ScanErrors final : public std::error_category {
public:
    const char* name() const noexcept override { return "kevo scan"; }
    std::string message(int) const override { return "the file was cut short while it was read"; }
};

constexpr SearchMethod kMethods[] = {SearchMethod::Horspool, SearchMethod::Avx2,
                                     SearchMethod::Avx512};
using FinderTable = std::array<KeyFinder, kMaxKeyLength + 1>;  // indexed by window width

template <std::size_t... Widths>
FinderTable MakeFinders(SearchMethod method, std::index_sequence<Widths...>) {
    return {KeyFinder(static_cast<int>(Widths), method)...};
}

// The finders of every window width for a method, made once and off the heap: each load and save
// uses them, and making them is a good part of a small file's load.
std::span<const KeyFinder> FindersFor(SearchMethod method) {
    static const auto tables = [] {
        constexpr auto widths = std::make_index_sequence<kMaxKeyLength + 1>();
        return std::array<FinderTable, std::size(kMethods)>{MakeFinders(kMethods[0], widths),
                                                            MakeFinders(kMethods[1], widths),
                                                            MakeFinders(kMethods[2], widths)};
    }();
    static_assert(std::size(kMethods) == 3, "a table of finders for each method");
    return tables[static_cast<std::size_t>(
        std::find(std::begin(kMethods), std::end(kMethods), method) - std::begin(kMethods))];
}

}  // namespace

std::error_code FileCutShortError() {
    static const ScanErrors category;
    return {1, category};
}

ChainStep::ChainStep(std::span<const KeyFinder> finders, const HitHandler& on_hit)
    : finders_(finders),
      on_hit_(on_hit),
      start_(kFirstStart),
      width_(static_cast<std::size_t>(kFirstWidth)) {}

bool ChainStep::Walk(std::span<const char> bytes, bool last) {
    if (over_) {
        return false;
    }
    const char* held = bytes.data();
    std::uint64_t base = next_;
    std::size_t size = bytes.size();
    if (kept_ != 0) {
        // The windows that run across the end of the stretch before are looked at in the kept
        // bytes with the first of these joined to them; the rest are looked at where they lie.
        const std::size_t joined = std::min(size, kCarryRoom);
        std::memcpy(joint_, carry_, kept_);
        std::memcpy(joint_ + kept_, bytes.data(), joined);
        const std::uint64_t joint_base = next_ - kept_;
        if (!Over(joint_, joint_base, kept_ + joined, last && joined == size)) {
            return false;
        }
        if (joined == size) {
            held = joint_;
            base = joint_base;
            size += kept_;
        } else if (!Over(held, base, size, last)) {
            return false;
        }
    } else if (!Over(held, base, size, last)) {
        return false;
    }
    next_ += bytes.size();
    Keep(held, base, size);
    return true;
}

bool ChainStep::Over(const char* bytes, std::uint64_t base, std::size_t size, bool last) {
    const std::uint64_t end = base + size;
    for (;;) {
        // A key met is handed on once its value byte is seen, or once the file has ended before
        // it.
        if (pending_) {
            const std::uint64_t value_offset = pending_->value_position - 1;
            if (value_offset >= end && !last) {
                return true;
            }
            if (value_offset < end) {
                pending_->value = bytes[value_offset - base];
            }
            if (!on_hit_(*pending_)) {
                break;
            }
            pending_.reset();
        }
        if (chain_ended_ || start_ + width_ > end) {
            if (chain_ended_ || last) {
                break;
            }
            return true;
        }
        const std::optional<KeyFinder::Match> match = finders_[width_].Find(
            bytes + (start_ - base), static_cast<std::size_t>(end - width_ + 1 - start_));
        if (!match) {
            // Every window that ends within these bytes holds no key. The first that runs past
            // them starts here, and slides on once more bytes come.
            start_ = end - width_ + 1;
            if (last) {
                break;
            }
            return true;
        }
        const OptionKey& key = OptionKeys[static_cast<std::size_t>(match->key)];
        // The 1-based position of the key's last byte is the 0-based offset of the byte after it,
        // where the next window starts.
        const std::uint64_t key_end = start_ + match->start + width_;
        pending_ = ChainHit{match->key, key_end + kValueOffset, std::nullopt};
        start_ = key_end;
        chain_ended_ = key.next_width == 0;
        width_ = static_cast<std::size_t>(key.next_width);
    }
    over_ = true;
    return false;
}

void ChainStep::Keep(const char* bytes, std::uint64_t base, std::size_t size) {
    const std::uint64_t end = base + size;
    // A pending value lies after the window's start, which is what the next windows need.
    const std::uint64_t from = std::clamp(start_, base, end);
    kept_ = static_cast<std::size_t>(end - from);
    std::memmove(carry_, bytes + (from - base), kept_);
}

ChainScanner::ChainScanner(std::size_t chunk_size, SearchMethod method)
    : chunk_size_(chunk_size),
      finders_(FindersFor(method)),
      storage_(std::make_unique_for_overwrite<char[]>(chunk_size + kChunkAlignment)) {
    if (chunk_size == 0) {
        throw std::invalid_argument("a scan reads chunks of at least one byte");
    }
    void* room = storage_.get();
    std::size_t space = chunk_size + kChunkAlignment;
    chunk_ = static_cast<char*>(std::align(kChunkAlignment, chunk_size, room, space));
}

std::error_code ChainScanner::Scan(ByteFile& file, const HitHandler& on_hit) {
    ChainStep step(finders_, on_hit);
    for (std::uint64_t offset = 0;;) {
        const IoResult read = file.ReadAt(offset, {chunk_, chunk_size_});
        if (read.error) {
            return read.error;
        }
        offset += read.count;
        const bool last = read.count < chunk_size_;
        if (!step.Walk({chunk_, read.count}, last) || last) {
            return {};
        }
    }
}

}  // namespace kevo
