#include "ui/main_window/failure_texts.h"

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace kevo {

namespace {

// No switch has a default: an action, a status or a presence added later stops the build until it
// is given its words here in every language.

LanguageTexts headline(Failure::Action action) {
    switch (action) {
        case Failure::Action::Open:
            return {"Не удалось открыть файл", "Не вдалося відкрити файл",
                    "The file could not be opened"};
        case Failure::Action::Save:
            return {"Не удалось сохранить файл", "Не вдалося зберегти файл",
                    "The file could not be saved"};
        case Failure::Action::Preferences:
            return {"Файл сохранён, но настройки не записаны",
                    "Файл збережено, але налаштування не записано",
                    "The file was saved, but the settings could not be written"};
        case Failure::Action::SeveralFiles:
            return {"Несколько файлов сразу: откройте по одному",
                    "Кілька файлів одночасно: відкривайте по одному",
                    "Several files at once: open one at a time"};
    }
    Q_UNREACHABLE();
}

// Why a pass failed; a pass that did not fail has no reason to tell.
std::optional<LanguageTexts> reason(PassStatus status) {
    switch (status) {
        case PassStatus::Ok:
            return std::nullopt;
        case PassStatus::NotFound:
            return LanguageTexts{"файл не найден", "файл не знайдено", "the file does not exist"};
        case PassStatus::NotAFile:
            return LanguageTexts{"это не файл", "це не файл", "the path is not a file"};
        case PassStatus::AccessDenied:
            return LanguageTexts{"нет доступа или файл занят", "немає доступу або файл зайнятий",
                                 "access is denied or the file is in use"};
        case PassStatus::InUse:
            return LanguageTexts{"файл занят другой программой", "файл зайнятий іншою програмою",
                                 "the file is in use by another program"};
        case PassStatus::ReadFailed:
            return LanguageTexts{"ошибка чтения", "помилка читання", "reading failed"};
        case PassStatus::WriteFailed:
            return LanguageTexts{"ошибка записи", "помилка запису", "writing failed"};
        case PassStatus::FileChanged:
            return LanguageTexts{
                "файл был изменён другой программой после открытия; откройте его снова",
                "файл було змінено іншою програмою після відкриття; відкрийте його знову",
                "the file was changed by another program since it was opened; open it again"};
    }
    Q_UNREACHABLE();
}

// What keeps an option from being changed in the open file; nothing for an option it holds.
std::optional<LanguageTexts> note(Presence presence) {
    switch (presence) {
        case Presence::Held:
            return std::nullopt;
        case Presence::Absent:
            return LanguageTexts{"В этом файле нет такой опции", "У цьому файлі немає такої опції",
                                 "This file has no such option"};
        case Presence::Unreadable:
            return LanguageTexts{"Значение этой опции в файле не прочитать",
                                 "Значення цієї опції у файлі не прочитати",
                                 "This file holds the option, but its value cannot be read"};
    }
    Q_UNREACHABLE();
}

QString text(const LanguageTexts& texts, Language language) {
    const std::string_view utf8 = texts[language];
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

QString failureHeadline(Language language, Failure::Action action) {
    return text(headline(action), language);
}

QString presenceNote(Language language, Presence presence) {
    const std::optional<LanguageTexts> why = note(presence);
    return why ? text(*why, language) : QString();
}

QString describeFailure(Language language, const Failure& failure) {
    QString description = failureHeadline(language, failure.action);
    if (const std::optional<LanguageTexts> why = reason(failure.status)) {
        description += QStringLiteral(": ") + text(*why, language);
    }
    if (failure.error) {
        description += QStringLiteral(" (") +
                       QString::fromLocal8Bit(failure.error.message().c_str()) +
                       QStringLiteral(")");
    }
    return description;
}

}  // namespace kevo
