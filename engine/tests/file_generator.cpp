/*
 * Builds pseudo-random file contents by appending randomly picked pieces until the wanted size is
 * reached. Keys come in table order, wrapping around, or from any row. Every choice draws from the
 * one generator through Below, so adding, dropping or reordering a draw changes the files a seed
 * gives.
 */
#include "file_generator.h"

#include "engine/option_table.h"

namespace kevo::test {

namespace {

enum Piece {
    kNextKey,
    kNextKeyAgain,  // the chain's own order is the likeliest piece
    kAnyKey,
    kKeyPrefix,
    kLetterRun,
    kSeparator,
    kSkipKey,
    kPieceCount,
};

constexpr std::size_t kMaxRun = 40;
constexpr std::size_t kDamageOneIn = 8;
constexpr char kCaseBit = 'a' - 'A';
constexpr std::string_view kLetters = "ImortalCashRecvyUnimdFuWpsEgRAxLbVwSHPkDF ";
// The length is given because the last separator is a zero byte, which would otherwise end the
// view early.
constexpr std::string_view kSeparators{"\n \t=\0", 5};
constexpr std::string_view kValueBytes = "0123456789 x\"";

}  // namespace

std::string FileGenerator::Make(std::size_t size) {
    std::string bytes;
    std::size_t next_key = 0;
    while (bytes.size() < size) {
        switch (Below(kPieceCount)) {
            case kNextKey:
            case kNextKeyAgain:
                AddKey(bytes, OptionKeys[next_key++ % OptionKeys.size()].text);
                break;
            case kAnyKey:
                AddKey(bytes, OptionKeys[Below(OptionKeys.size())].text);
                break;
            case kKeyPrefix: {
                const std::string_view key = OptionKeys[Below(OptionKeys.size())].text;
                // The length drawn is at most one less than the key's, so this is never a whole
                // key.
                bytes += key.substr(0, Below(key.size()));
                break;
            }
            case kLetterRun:
                for (std::size_t n = Below(kMaxRun); n > 0; --n) {
                    bytes += kLetters[Below(kLetters.size())];
                }
                break;
            case kSeparator:
                bytes += kSeparators[Below(kSeparators.size())];
                break;
            default:
                ++next_key;
                break;
        }
    }
    // The loop ends at or past size, so this only cuts and never pads.
    bytes.resize(size);
    return bytes;
}

void FileGenerator::AddKey(std::string& bytes, std::string_view key) {
    std::string text(key);
    // About one key in 8 loses its last letter; one in 8 of the rest, 7 in 64 overall, has one
    // letter's case flipped.
    if (Below(kDamageOneIn) == 0) {
        text.pop_back();
    } else if (Below(kDamageOneIn) == 0) {
        char& letter = text[Below(text.size())];
        letter = static_cast<char>(letter ^ kCaseBit);
    }
    bytes += text;
    bytes += kSeparators[Below(kSeparators.size())];
    bytes += kSeparators[Below(kSeparators.size())];
    bytes += kValueBytes[Below(kValueBytes.size())];
}

}  // namespace kevo::test
