/*
 * Replaces a file by way of a temporary one in the same folder. The kind check, temporary name,
 * permissions and rename all use the path FinalFile returned. A failure after CreateExclusive
 * closes and removes the temporary file.
 */
#include "prefs/file_replace.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "prefs/file_calls.h"

namespace kevo {

namespace {

// However many names come up taken, a free one is found long before this; past it the folder
// counts as refusing new files.
constexpr int kNameTries = 100;

}  // namespace

std::filesystem::path FreshTempName(const std::filesystem::path& beside) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    constexpr int kBitsPerDigit = 4;
    std::random_device random;
    std::uint64_t number = (std::uint64_t{random()} << 32) ^ random();
    std::string digits(sizeof(number) * 2, '0');
    // Fills from the right, so a small number keeps its leading zeros: 0x2f gives fourteen zeros,
    // then "2f".
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        *digit = kHexDigits[number % kHexDigits.size()];
        number >>= kBitsPerDigit;
    }
    std::filesystem::path name = beside;
    name += "." + digits + ".new";
    return name;
}

ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                          const TempNameSource& temp_names) {
    using namespace file_calls;
    const std::optional<std::filesystem::path> final_file = FinalFile(target);
    if (!final_file) {
        return ReplaceResult::Failed;
    }
    if (HoldsOtherThanAFile(*final_file)) {
        return ReplaceResult::NotAFile;
    }
    std::filesystem::path temp;
    NewFile created;
    for (int tries = 0; tries < kNameTries; ++tries) {
        temp = temp_names(*final_file);
        created = CreateExclusive(temp);
        // A refusal for another reason ends the tries at once, the handle still -1.
        if (!created.name_taken) {
            break;
        }
    }
    if (created.handle == -1) {
        return ReplaceResult::CannotCreate;
    }
    // Permissions come first, so that no byte is written under the defaults.
    bool ok = TakePermissions(created.handle, *final_file) && WriteAll(created.handle, bytes) &&
              FlushToDisk(created.handle);
    // Close stands first so that it runs after a failed write too; on Windows the open handle,
    // which shares nothing, would block the rename.
    ok = Close(created.handle) && ok;
    if (!ok || !MoveOver(temp, *final_file)) {
        Remove(temp);
        return ReplaceResult::Failed;
    }
    FlushFolder(final_file->parent_path());
    return ReplaceResult::Replaced;
}

}  // namespace kevo
