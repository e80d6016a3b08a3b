#include "ui/main_window/failure_texts.h"

#include <array>
#include <cstddef>

namespace kevo {

namespace {

using Texts = std::array<const char*, kLanguageCount>;  // indexed by Language

struct HeadlineRow {
    Failure::Action action;
    Texts texts;
};

constexpr std::array<HeadlineRow, 3> kHeadlines{{
    {Failure::Action::Open,
     {"Не удалось открыть файл", "Не вдалося відкрити файл", "The file could not be opened"}},
    {Failure::Action::Save,
     {"Не удалось сохранить файл", "Не вдалося зберегти файл", "The file could not be saved"}},
    {Failure::Action::Preferences,
     {"Файл сохранён, но настройки не записаны", "Файл збережено, але налаштування не записано",
      "The file was saved, but the settings could not be written"}},
}};

struct ReasonRow {
    PassStatus status;
    Texts texts;
};

constexpr std::array<ReasonRow, 7> kReasons{{
    {PassStatus::NotFound, {"файл не найден", "файл не знайдено", "the file does not exist"}},
    {PassStatus::NotAFile, {"это не файл", "це не файл", "the path is not a file"}},
    {PassStatus::AccessDenied,
     {"нет доступа или файл занят", "немає доступу або файл зайнятий",
      "access is denied or the file is in use"}},
    {PassStatus::InUse,
     {"файл занят другой программой", "файл зайнятий іншою програмою",
      "the file is in use by another program"}},
    {PassStatus::ReadFailed, {"ошибка чтения", "помилка читання", "reading failed"}},
    {PassStatus::WriteFailed, {"ошибка записи", "помилка запису", "writing failed"}},
    {PassStatus::FileChanged,
     {"файл был изменён другой программой во время сохранения",
      "файл було змінено іншою програмою під час збереження",
      "the file was changed by another program during the save"}},
}};

QString text(const Texts& texts, Language language) {
    return QString::fromUtf8(texts[static_cast<std::size_t>(language)]);
}

}  // namespace

QString failureHeadline(Language language, Failure::Action action) {
    for (const HeadlineRow& row : kHeadlines) {
        if (row.action == action) {
            return text(row.texts, language);
        }
    }
    return {};
}

QString describeFailure(Language language, const Failure& failure) {
    QString description = failureHeadline(language, failure.action);
    for (const ReasonRow& row : kReasons) {
        if (row.status == failure.status) {
            description += QStringLiteral(": ") + text(row.texts, language);
        }
    }
    if (failure.error) {
        description += QStringLiteral(" (") +
                       QString::fromLocal8Bit(failure.error.message().c_str()) +
                       QStringLiteral(")");
    }
    return description;
}

}  // namespace kevo
