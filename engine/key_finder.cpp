#include "engine/key_finder.h"

#include <cstring>
#include <limits>
#include <utility>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define KEVO_HAVE_AVX2 1
#include <immintrin.h>
#else
#define KEVO_HAVE_AVX2 0
#endif

namespace kevo {

namespace {

unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

}  // namespace

KeyFinder::KeyFinder(int width, SearchMethod method)
    : width_(static_cast<std::size_t>(width)), method_(Supported(method) ? method : Fastest()) {
    static_assert(kMaxKeyLength <= std::numeric_limits<std::uint8_t>::max());
    static_assert(kMaxKeysPerWidth <= std::numeric_limits<std::uint8_t>::digits,
                  "a bit for each key of a width in a byte's class");
    shift_.fill(static_cast<std::uint8_t>(width_));
    for (std::size_t k = 0; k < OptionKeys.size(); ++k) {
        const std::string_view text = OptionKeys[k].text;
        if (text.size() != width_) {
            continue;
        }
        // Each key has a bit of its own in the classes of its first and last bytes.
        const auto bit = static_cast<std::uint8_t>(1U << key_count_);
        first_class_[Byte(text.front()) % first_class_.size()] |= bit;
        last_class_[Byte(text.back()) % last_class_.size()] |= bit;
        keys_[static_cast<std::size_t>(key_count_++)] = static_cast<int>(k);
        for (std::size_t i = 0; i + 1 < width_; ++i) {
            std::uint8_t& shift = shift_[Byte(text[i])];
            shift = std::min(shift, static_cast<std::uint8_t>(width_ - 1 - i));
        }
    }
}

bool KeyFinder::Supported(SearchMethod method) {
#if KEVO_HAVE_AVX2
    static const bool has_avx2 = __builtin_cpu_supports("avx2");
    static const bool has_avx512 =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
#else
    constexpr bool has_avx2 = false;
    constexpr bool has_avx512 = false;
#endif
    switch (method) {
        case SearchMethod::Horspool:
            return true;
        case SearchMethod::Avx2:
            return has_avx2;
        case SearchMethod::Avx512:
            return has_avx512;
    }
    return false;
}

SearchMethod KeyFinder::Fastest() {
    for (SearchMethod method : {SearchMethod::Avx512, SearchMethod::Avx2}) {
        if (Supported(method)) {
            return method;
        }
    }
    return SearchMethod::Horspool;
}

std::optional<KeyFinder::Match> KeyFinder::Find(const char* bytes, std::size_t starts) const {
    if (key_count_ == 0) {
        return std::nullopt;
    }
    switch (method_) {
        case SearchMethod::Avx512:
            return FindAvx512(bytes, starts);
        case SearchMethod::Avx2:
            return FindAvx2(bytes, starts);
        case SearchMethod::Horspool:
            break;
    }
    return FindHorspool(bytes, starts);
}

int KeyFinder::KeyAt(const char* window) const {
    for (int i = 0; i < key_count_; ++i) {
        const int key = keys_[static_cast<std::size_t>(i)];
        if (std::memcmp(window, OptionKeys[static_cast<std::size_t>(key)].text.data(), width_) ==
            0) {
            return key;
        }
    }
    return -1;
}

std::optional<KeyFinder::Match> KeyFinder::FindHorspool(const char* bytes,
                                                        std::size_t starts) const {
    const std::size_t last = width_ - 1;
    for (std::size_t start = 0; start < starts;) {
        if (const int key = KeyAt(bytes + start); key >= 0) {
            return Match{start, key};
        }
        start += shift_[Byte(bytes[start + last])];
    }
    return std::nullopt;
}

#if KEVO_HAVE_AVX2

namespace {

constexpr std::size_t kLanes = sizeof(__m256i);

// One block of kLanes window starts: a bit for every start whose first and last bytes are those
// of some key of the width. Only those starts can hold a key, and in text they are rare. The
// number of keys is fixed here, so that the comparisons unroll.
template <int Keys>
__attribute__((target("avx2"))) std::uint32_t Candidates(const char* block, std::size_t last,
                                                         const __m256i* firsts,
                                                         const __m256i* lasts) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + last));
    __m256i hits =
        _mm256_and_si256(_mm256_cmpeq_epi8(head, firsts[0]), _mm256_cmpeq_epi8(tail, lasts[0]));
    for (int k = 1; k < Keys; ++k) {
        hits = _mm256_or_si256(hits, _mm256_and_si256(_mm256_cmpeq_epi8(head, firsts[k]),
                                                      _mm256_cmpeq_epi8(tail, lasts[k])));
    }
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// The first start of `starts` (a multiple of two blocks) that holds a key, two blocks at a time,
// so that one test and branch serves 64 starts; `starts` if none.
template <int Keys, typename HoldsKey>
__attribute__((target("avx2"))) std::size_t FirstKeyStart(const char* bytes, std::size_t starts,
                                                          std::size_t last, const __m256i* firsts,
                                                          const __m256i* lasts,
                                                          const HoldsKey& holds_key) {
    for (std::size_t pair = 0; pair < starts; pair += 2 * kLanes) {
        std::uint64_t candidates =
            Candidates<Keys>(bytes + pair, last, firsts, lasts) |
            std::uint64_t{Candidates<Keys>(bytes + pair + kLanes, last, firsts, lasts)} << kLanes;
        for (; candidates != 0; candidates &= candidates - 1) {
            const std::size_t start = pair + static_cast<std::size_t>(__builtin_ctzll(candidates));
            if (holds_key(start)) {
                return start;
            }
        }
    }
    return starts;
}

}  // namespace

__attribute__((target("avx2"))) std::optional<KeyFinder::Match> KeyFinder::FindAvx2(
    const char* bytes, std::size_t starts) const {
    const std::size_t last = width_ - 1;
    // A plain array: std::array would drop the vector type's alignment attribute.
    __m256i firsts[kMaxKeysPerWidth];
    __m256i lasts[kMaxKeysPerWidth];
    for (int i = 0; i < key_count_; ++i) {
        const std::string_view text = OptionKeys[static_cast<std::size_t>(keys_[i])].text;
        firsts[i] = _mm256_set1_epi8(text.front());
        lasts[i] = _mm256_set1_epi8(text.back());
    }
    const std::size_t blocks = starts / (2 * kLanes) * (2 * kLanes);
    int key = -1;
    const auto holds_key = [&](std::size_t start) {
        key = KeyAt(bytes + start);
        return key >= 0;
    };
    static_assert(kMaxKeysPerWidth == 2, "one search per number of keys a width has");
    const std::size_t found = key_count_ == 1
                                  ? FirstKeyStart<1>(bytes, blocks, last, firsts, lasts, holds_key)
                                  : FirstKeyStart<2>(bytes, blocks, last, firsts, lasts, holds_key);
    if (found < blocks) {
        return Match{found, key};
    }
    // Fewer than two blocks of starts remain; loading whole blocks would read past the bytes.
    const std::optional<Match> rest = FindHorspool(bytes + blocks, starts - blocks);
    if (rest) {
        return Match{blocks + rest->start, rest->key};
    }
    return std::nullopt;
}

namespace {

constexpr std::size_t kWideLanes = sizeof(__m512i);

// What the wide search looks up and compares with, for the keys of one width.
struct WideKeys {
    // The classes of the window's first and last bytes: each byte's lower seven bits index 128
    // entries, the first 64 in `low` and the rest in `high`.
    __m512i first_low, first_high, last_low, last_high;
    __m256i texts[kMaxKeysPerWidth];  // a plain array keeps the vector type's alignment; zero
                                      // past the key's end
    __mmask32 width;                  // a bit for each byte of a window
};
static_assert(kMaxKeyLength <= sizeof(__m256i), "a window fits in one 32-byte vector");
static_assert(std::none_of(OptionKeys.begin(), OptionKeys.end(),
                           [](const OptionKey& key) {
                               return static_cast<unsigned char>(key.text.front()) % 128 == 0;
                           }),
              "a lane a masked load leaves out, a zero byte, is in no key's class");

// The classes of the first and last bytes of the first kWideLanes window starts (all unless
// `lanes` tells fewer), looked up 64 at once: a start may hold a key where the two share a key's
// bit. Fewer lanes load only the bytes their windows hold, so that none past the bytes searched is
// read; the lanes left out hold zero bytes, whose class holds no key.
struct WideClasses {
    __m512i first, last;
};

template <bool kAllLanes>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) WideClasses ClassesOf(
    const char* block, std::size_t last, const WideKeys& keys, __mmask64 lanes = ~__mmask64{0}) {
    const __m512i head =
        kAllLanes ? _mm512_loadu_si512(block) : _mm512_maskz_loadu_epi8(lanes, block);
    const __m512i tail =
        kAllLanes ? _mm512_loadu_si512(block + last) : _mm512_maskz_loadu_epi8(lanes, block + last);
    return {_mm512_permutex2var_epi8(keys.first_low, head, keys.first_high),
            _mm512_permutex2var_epi8(keys.last_low, tail, keys.last_high)};
}

// A bit for each start that may hold a key.
__attribute__((target("avx512f,avx512bw"))) std::uint64_t Candidates(const WideClasses& classes) {
    return _mm512_test_epi8_mask(classes.first, classes.last);
}

// `shared` with the bits the classes share added: one three-input logic operation.
__attribute__((target("avx512f"))) __m512i WithShared(__m512i shared, const WideClasses& classes) {
    constexpr int kAOrBAndC = 0xF8;
    return _mm512_ternarylogic_epi64(shared, classes.first, classes.last, kAOrBAndC);
}

// The first start among `candidates`, bits for the starts from `block` on, whose window equals
// one of the first `count` keys, and which of them; the masked load reads no byte past the
// window, so none past the bytes searched. It is inlined into the search, so that telling a
// candidate from a key is no call.
__attribute__((target("avx512f,avx512bw,avx512vl"))) std::optional<std::pair<std::size_t, int>>
FirstKeyAmong(const char* bytes, std::size_t block, std::uint64_t candidates, const WideKeys& keys,
              int count) {
    for (; candidates != 0; candidates &= candidates - 1) {
        const std::size_t start = block + static_cast<std::size_t>(__builtin_ctzll(candidates));
        const __m256i window = _mm256_maskz_loadu_epi8(keys.width, bytes + start);
        for (int k = 0; k < count; ++k) {
            if (_mm256_cmpeq_epi8_mask(window, keys.texts[k]) == 0xFFFFFFFF) {
                return std::pair{start, k};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) std::optional<KeyFinder::Match>
KeyFinder::FindAvx512(const char* bytes, std::size_t starts) const {
    const std::size_t last = width_ - 1;
    WideKeys keys;
    keys.first_low = _mm512_load_si512(first_class_.data());
    keys.first_high = _mm512_load_si512(first_class_.data() + kWideLanes);
    keys.last_low = _mm512_load_si512(last_class_.data());
    keys.last_high = _mm512_load_si512(last_class_.data() + kWideLanes);
    keys.width = static_cast<__mmask32>((std::uint64_t{1} << width_) - 1);
    for (int i = 0; i < key_count_; ++i) {
        keys.texts[i] = _mm256_maskz_loadu_epi8(
            keys.width, OptionKeys[static_cast<std::size_t>(keys_[i])].text.data());
    }
    // The key found, as its index among all keys.
    const auto match = [&](std::pair<std::size_t, int> found) {
        return Match{found.first, keys_[static_cast<std::size_t>(found.second)]};
    };
    // Four blocks at a time: their shared bits are gathered into one vector, so that one test and
    // branch serves 256 starts, and the loads and lookups of the blocks overlap. Then the starts
    // past the last four whole blocks, a block at a time, of fewer lanes at the end.
    constexpr std::size_t kGroupBlocks = 4;
    constexpr std::size_t kGroup = kGroupBlocks * kWideLanes;
    const std::size_t groups = starts / kGroup * kGroup;
    for (std::size_t group = 0; group < groups; group += kGroup) {
        WideClasses classes[kGroupBlocks];
        __m512i shared = _mm512_setzero_si512();
#pragma GCC unroll 4
        for (std::size_t b = 0; b < kGroupBlocks; ++b) {
            classes[b] = ClassesOf<true>(bytes + group + b * kWideLanes, last, keys);
            shared = WithShared(shared, classes[b]);
        }
        // The starts that may hold a key are rare; looking for them is left out of the loop.
        if (__builtin_expect(_mm512_test_epi64_mask(shared, shared) != 0, 0)) {
#pragma GCC unroll 4
            for (std::size_t b = 0; b < kGroupBlocks; ++b) {
                const std::size_t block = group + b * kWideLanes;
                if (const auto found =
                        FirstKeyAmong(bytes, block, Candidates(classes[b]), keys, key_count_)) {
                    return match(*found);
                }
            }
        }
    }
    for (std::size_t block = groups; block < starts; block += kWideLanes) {
        const std::size_t lanes = std::min(starts - block, kWideLanes);
        const __mmask64 mask = lanes == kWideLanes ? ~__mmask64{0} : (__mmask64{1} << lanes) - 1;
        if (const auto found = FirstKeyAmong(
                bytes, block, Candidates(ClassesOf<false>(bytes + block, last, keys, mask)), keys,
                key_count_)) {
            return match(*found);
        }
    }
    return std::nullopt;
}

#else

// Never chosen where the processor has no AVX2: Supported() says so and the constructor falls back.
std::optional<KeyFinder::Match> KeyFinder::FindAvx2(const char* bytes, std::size_t starts) const {
    return FindHorspool(bytes, starts);
}

std::optional<KeyFinder::Match> KeyFinder::FindAvx512(const char* bytes, std::size_t starts) const {
    return FindHorspool(bytes, starts);
}

#endif

}  // namespace kevo
