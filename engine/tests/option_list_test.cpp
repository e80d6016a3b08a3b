/*
 * Checks the options by name, key and order, and the presence PresenceOf works out from a load.
 * The name tests need no file: they hold Options against fixed rows and look names up with
 * FindOption. The presence rows run ReadOptions on a MemoryFile, and Letters turns the outcome
 * into one letter per option, so a row can state it as a short string.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/option_list.h"
#include "engine/testing/memory_file.h"
#include "option_files.h"
#include "testing/named_rows.h"

namespace kevo {
namespace {

using test::ChainToPadLock;
using test::Entry;
using test::FullChain;
using test::MemoryFile;
using test::PadLocks;
using test::PrintTo;

// Scripts call the options by these names, and each must reach its own key.
TEST(OptionListTest, EachNameReachesItsKey) {
    // In the order of Options, since the loop compares by index. Three names share
    // AwacsViewFilter, one for each bit of its digit.
    const struct {
        std::string_view name;
        std::string_view key;
    } rows[] = {
        {"external-view", "ExternalView"},
        {"map-view", "AwacsView"},
        {"aircraft-switching", "AircraftSwitching"},
        {"external-labels", "ExternalLabels"},
        {"map-my-plane", "AwacsViewFilter"},
        {"map-allied-units", "AwacsViewFilter"},
        {"map-enemy-units", "AwacsViewFilter"},
        {"civil-transport", "CivTraffic"},
        {"pad-lock", "PadLock"},
        {"crash-recovery", "CrashRecovery"},
        {"unlimited-fuel", "UnlimitedFuel"},
        {"unlimited-weapons", "UnlimitedWeapons"},
        {"radio-assist", "RadioAssist"},
        {"easy-flight", "EasyFlight"},
        {"easy-radar", "EasyRadar"},
        {"immortal", "Immortal"},
        {"mini-hud", "MiniHUD"},
    };
    // Stops here on a mismatch, because the loop would otherwise read past the end of rows.
    ASSERT_EQ(std::size(rows), Options.size());
    for (std::size_t i = 0; i < Options.size(); ++i) {
        EXPECT_EQ(Options[i].name, rows[i].name) << "option " << i;
        EXPECT_EQ(OptionKeys[KeyRowOf(Options[i])].text, rows[i].key) << rows[i].name;
        // Compares addresses: the lookup must return the entry in Options itself, not an equal
        // copy.
        EXPECT_EQ(FindOption(rows[i].name), &Options[i]) << rows[i].name;
    }
}

TEST(OptionListTest, MapOptionsAreTheFilterBitsInOrder) {
    const Option* const bits[] = {FindOption("map-my-plane"), FindOption("map-allied-units"),
                                  FindOption("map-enemy-units")};
    // The bit number is also the offset in the group: bit 0 is map-my-plane, at
    // kMapFilterFirstIndex.
    for (int bit = 0; bit < kMapFilterBits; ++bit) {
        ASSERT_NE(bits[bit], nullptr);
        EXPECT_EQ(bits[bit]->group, OptionGroup::ViewFlags);
        EXPECT_EQ(bits[bit]->index, kMapFilterFirstIndex + bit);
    }
}

TEST(OptionListTest, FindOptionTakesOnlyExactNames) {
    // Near misses: wrong case, a trailing space, a value attached, a mere prefix, an underscore
    // for the hyphen.
    for (const std::string_view name :
         {"", "Immortal", "immortal ", "immortal=on", "map", "mini_hud", "civil-traffic"}) {
        EXPECT_EQ(FindOption(name), nullptr) << name;
    }
}

struct PresenceRow {
    std::string name;
    std::string bytes;
    // One letter per option in the window's order: h held, a absent, u unreadable.
    std::string presence;
};

std::string Letters(const OptionPresence& presence) {
    std::string letters;
    for (const Presence p : presence) {
        // Whatever is neither Held nor Absent becomes u.
        letters += p == Presence::Held ? 'h' : p == Presence::Absent ? 'a' : 'u';
    }
    return letters;
}

class PresenceTest : public ::testing::TestWithParam<PresenceRow> {};

TEST_P(PresenceTest, FollowsTheKeysTheLoadMet) {
    const PresenceRow& row = GetParam();
    MemoryFile file(row.bytes);
    OptionState state;
    const PassResult load = ReadOptions(file, state);
    // Finding no key is still a successful load, so NoKeys passes here and gives seventeen times
    // a.
    ASSERT_TRUE(load.ok());
    // Presence comes from the pass result, not from the cells. In ValuePastTheEnd the key Immortal
    // is met but its digit is missing, so the sixteenth letter is u and the rest are a. A 9 is
    // held for an ordinary key but unreadable for AwacsViewFilter, which turns its three options
    // to u together. For a repeated PadLock one readable digit is enough: \"1x\" still gives h.
    EXPECT_EQ(Letters(PresenceOf(load)), row.presence);
}

// Window order: external-view map-view aircraft-switching external-labels, the three map options,
// civil-transport, then pad-lock crash-recovery unlimited-fuel unlimited-weapons radio-assist
// easy-flight easy-radar immortal mini-hud.
INSTANTIATE_TEST_SUITE_P(
    Files, PresenceTest,
    ::testing::ValuesIn(std::vector<PresenceRow>{
        {"AllKeys", FullChain("000000000000000"), "hhhhhhhhhhhhhhhhh"},
        {"NoKeys", "[MAIN]\nnothing here\n", "aaaaaaaaaaaaaaaaa"},
        // Without CrashRecovery the chain meets UnlimitedFuel in its place and CivTraffic never.
        {"MissingCrashRecovery", FullChain("000000000000000", {"CrashRecovery"}),
         "hhhhhhhahahhhhhhh"},
        {"MissingMapFilter", FullChain("000000000000000", {"AwacsViewFilter"}),
         "hhhhaaahhhhhhhhhh"},
        {"ChainBrokenAfterImmortal", "\n" + Entry("Immortal", '1') + Entry("CivTraffic", '1'),
         "aaaaaaaaaaaaaaaha"},
        {"DigitsTwoToNineAreHeld", FullChain("234567892345675"), "hhhhhhhhhhhhhhhhh"},
        {"NonDigitAfterImmortal", FullChain("x00000000000000"), "hhhhhhhhhhhhhhhuh"},
        {"ValuePastTheEnd", "\nImmortal =", "aaaaaaaaaaaaaaaua"},
        {"MapFilterNine", FullChain("000000000000009"), "hhhhuuuhhhhhhhhhh"},
        {"RepeatEndingInALetterStillHeld", ChainToPadLock('0') + PadLocks("1x"),
         "hhhhaaahhhhhhhhha"},
    }),
    test::RowName());

}  // namespace
}  // namespace kevo
