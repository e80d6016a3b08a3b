#include "engine/key_finder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/option_table.h"

namespace kevo {
namespace {

struct MethodRow {
    std::string name;
    SearchMethod method;
};

class KeyFinderTest : public ::testing::TestWithParam<MethodRow> {
protected:
    void SetUp() override {
        if (!KeyFinder::Supported(GetParam().method)) {
            GTEST_SKIP() << "the processor lacks " << GetParam().name;
        }
    }
};

// Wider than two groups of the widest vector search (four blocks of 64 starts, tested at once) and
// then some, so that a key lands in each lane of each block of a group, in the group after a group
// that held only decoys, across the end of a block or a group, and in the rest searched past the
// last whole group: a whole block and a part of one.
constexpr std::size_t kStarts = 2 * 256 + 64 + 17;

// A window of the key's width that is the key but for its second byte. The vector searches filter
// on the first and last bytes, so a decoy passes the filter and only the whole comparison tells it
// from the key.
std::string Decoy(std::string_view key) {
    static_assert(kMinKeyLength > 2, "the second byte is neither the first nor the last one");
    std::string decoy(key);
    decoy[1] = decoy[1] == '#' ? '$' : '#';
    return decoy;
}

// A window that equals the key but for its first and last bytes' top bits: the wide search looks
// up those bytes by their lower seven bits.
std::string HighDecoy(std::string_view key) {
    std::string decoy(key);
    decoy.front() = static_cast<char>(static_cast<unsigned char>(decoy.front()) | 0x80);
    decoy.back() = static_cast<char>(static_cast<unsigned char>(decoy.back()) | 0x80);
    return decoy;
}

TEST_P(KeyFinderTest, FindsTheFirstKeyAtEveryStartPastDecoys) {
    for (std::size_t k = 0; k < OptionKeys.size(); ++k) {
        const std::string_view key = OptionKeys[k].text;
        const KeyFinder finder(static_cast<int>(key.size()), GetParam().method);
        for (std::size_t at = 0; at < kStarts; ++at) {
            std::string bytes(kStarts + key.size() - 1, '.');
            // Decoys in every block before the key, one right before it where there is room.
            for (std::size_t decoy = at % 61; decoy + key.size() <= at; decoy += 61) {
                bytes.replace(decoy, key.size(), Decoy(key));
            }
            bytes.replace(at, key.size(), key);
            // A second copy after it must not be the one found.
            if (at + 2 * key.size() <= kStarts) {
                bytes.replace(at + key.size(), key.size(), key);
            }
            const std::optional<KeyFinder::Match> match = finder.Find(bytes.data(), kStarts);
            ASSERT_TRUE(match) << key << " at " << at;
            EXPECT_EQ(match->start, at) << key;
            EXPECT_EQ(match->key, static_cast<int>(k)) << key << " at " << at;
        }
    }
}

TEST_P(KeyFinderTest, FindsNoKeyAmongDecoysOrPastTheLastStart) {
    for (const OptionKey& key : OptionKeys) {
        const KeyFinder finder(static_cast<int>(key.text.size()), GetParam().method);
        std::string bytes;
        while (bytes.size() < kStarts) {
            bytes += Decoy(key.text) + "." + HighDecoy(key.text);
        }
        bytes.resize(kStarts + key.text.size() - 1);
        for (std::size_t starts = 0; starts <= kStarts; starts += 7) {
            // The key begins one byte past the last start looked at.
            std::string after = bytes.substr(0, starts) + std::string(key.text);
            after.resize(std::max(after.size(), starts + key.text.size() - 1));
            EXPECT_FALSE(finder.Find(after.data(), starts)) << key.text << ", " << starts;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, KeyFinderTest,
                         ::testing::Values(MethodRow{"Horspool", SearchMethod::Horspool},
                                           MethodRow{"Avx2", SearchMethod::Avx2},
                                           MethodRow{"Avx512", SearchMethod::Avx512}),
                         [](const ::testing::TestParamInfo<MethodRow>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace kevo
