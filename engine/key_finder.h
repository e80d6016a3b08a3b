#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/option_table.h"

namespace kevo {

enum class SearchMethod {
    Horspool,  // portable: shifts on the byte under the window's last position
    Avx2,      // x86-64: filters 32 window starts at once on each key's first and last byte
    Avx512,    // x86-64 with AVX-512 BW, VL and VBMI: the same filter, 64 window starts at once,
               // by looking up the first and last bytes' classes
};

// The most keys that share one length.
inline constexpr int kMaxKeysPerWidth = [] {
    int most = 0;
    for (const OptionKey& key : OptionKeys) {
        int same = 0;
        for (const OptionKey& other : OptionKeys) {
            same += other.text.size() == key.text.size() ? 1 : 0;
        }
        most = std::max(most, same);
    }
    return most;
}();

// Finds the first window equal to a key, among windows of one width. Only keys of that width can
// match, so a finder holds just those.
class KeyFinder {
public:
    struct Match {
        std::size_t start;  // offset of the window in the bytes searched
        int key;            // index into OptionKeys
    };

    KeyFinder(int width, SearchMethod method);

    static bool Supported(SearchMethod method);
    static SearchMethod Fastest();

    // Looks at the `starts` windows that begin at bytes[0], bytes[1], ... in that order; `bytes`
    // must hold starts + width - 1 bytes.
    std::optional<Match> Find(const char* bytes, std::size_t starts) const;

private:
    std::optional<Match> FindHorspool(const char* bytes, std::size_t starts) const;
    std::optional<Match> FindAvx2(const char* bytes, std::size_t starts) const;
    std::optional<Match> FindAvx512(const char* bytes, std::size_t starts) const;
    // The key that the window at `window` equals, or -1.
    int KeyAt(const char* window) const;

    std::size_t width_;
    SearchMethod method_;
    std::array<int, kMaxKeysPerWidth> keys_{};
    int key_count_ = 0;
    // How far the window may move on when its last byte is this byte: no window in between can
    // equal a key.
    std::array<std::uint8_t, std::numeric_limits<unsigned char>::max() + 1> shift_{};
    // For the wide search: bit i is set for the i-th key of the width in the class of the bytes
    // whose lower seven bits are those of its first (last) byte. A zero byte's class is empty.
    alignas(64) std::array<std::uint8_t, 128> first_class_{};
    alignas(64) std::array<std::uint8_t, 128> last_class_{};
};

}  // namespace kevo
