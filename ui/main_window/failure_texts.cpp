/*
 * Turns a failure, a pass status or a system error code into words in the language given. The
 * short line joins a brief headline, a brief reason and a file name; the long one joins the full
 * headline, its consequence, the pass's reason and the system's, then lists the files. System
 * errors are first sorted into conditions, and some of those borrow the words of a pass status.
 * Nothing is kept between calls, so a caller can ask again after a change of language and get the
 * same failure in the new one.
 */
#include "ui/main_window/failure_texts.h"

#include <QFileInfo>
#include <QtGlobal>

#include <optional>
#include <string_view>

#include "engine/chain_scanner.h"
#include "ui/main_window/system_condition.h"

namespace kevo {

namespace {

// No switch has a default: an action, a status, a condition or a presence added later stops the
// build until it is given its words here in every language.

QString text(std::string_view utf8) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString text(const LanguageTexts& texts, Language language) {
    return text(texts[language]);
}

// The texts stand in the order Russian, Ukrainian, English, here and in the other tables below.
// Two of them swapped would still build and show the wrong language.
LanguageTexts headline(Failure::Action action) {
    switch (action) {
        case Failure::Action::Open:
            return {"Не удалось открыть файл", "Не вдалося відкрити файл",
                    "The file could not be opened"};
        case Failure::Action::Save:
            return {"Не удалось сохранить файл", "Не вдалося зберегти файл",
                    "The file could not be saved"};
        case Failure::Action::Preferences:
            return {"Настройки не записаны", "Налаштування не записано",
                    "The settings could not be written"};
        case Failure::Action::SeveralFiles:
            return {"Несколько файлов сразу: откройте по одному",
                    "Кілька файлів одночасно: відкривайте по одному",
                    "Several files at once: open one at a time"};
    }
    // Every listed action has returned by now. A value cast from a number outside the enum would
    // reach this line, and that is undefined behavior.
    Q_UNREACHABLE();
}

// The path box's short headline, for a pass that failed on one file.
std::optional<LanguageTexts> briefHeadline(Failure::Action action) {
    switch (action) {
        case Failure::Action::Open:
            return LanguageTexts{"Файл не открыт", "Файл не відкрито", "Not opened"};
        case Failure::Action::Save:
            return LanguageTexts{"Файл не сохранён", "Файл не збережено", "Not saved"};
        case Failure::Action::Preferences:
        case Failure::Action::SeveralFiles:
            // Without a brief headline failureSummary shows the full one alone, with neither
            // reason nor file name, even when the failure carries exactly one file.
            return std::nullopt;
    }
    Q_UNREACHABLE();
}

// What the headline alone leaves untold.
std::optional<LanguageTexts> consequence(Failure::Action action) {
    switch (action) {
        // saveFile reports this action with status Ok and no error code, so reasons adds nothing
        // after this text.
        case Failure::Action::Preferences:
            return LanguageTexts{"файл сохранён, но KEVO не запомнит его и язык",
                                 "файл збережено, але KEVO не запам’ятає його і мову",
                                 "the file was saved, but KEVO will not remember it and the "
                                 "language"};
        case Failure::Action::Open:
        case Failure::Action::Save:
        case Failure::Action::SeveralFiles:
            return std::nullopt;
    }
    Q_UNREACHABLE();
}

// The Russian and the Ukrainian of the engine's English reason, and where that is too long for the
// path box, its few words there in all three.
struct Translations {
    // The views point at string literals, which live as long as the program, so a Translations can
    // be returned by value freely.
    std::string_view russian;
    std::string_view ukrainian;
    std::optional<LanguageTexts> brief = std::nullopt;
};

// The full English is not repeated here: statusReason takes it from the engine's Reason. Only the
// brief texts carry English of their own.
Translations translations(PassStatus status) {
    switch (status) {
        case PassStatus::Ok:
            // Both failureSummary and reasons leave out the reason when the status is Ok, so these
            // words appear only if statusReason is asked for them directly.
            return {"готово", "готово"};
        case PassStatus::NotFound:
            return {"файл не найден", "файл не знайдено"};
        case PassStatus::NotAFile:
            return {"это не обычный файл", "це не звичайний файл",
                    LanguageTexts{"не обычный файл", "не звичайний файл", "not a regular file"}};
        case PassStatus::AccessDenied:
            return {"нет доступа", "немає доступу"};
        case PassStatus::InUse:
            return {"файл занят другой программой", "файл зайнятий іншою програмою",
                    LanguageTexts{"файл занят", "файл зайнятий", "in use"}};
        case PassStatus::ReadFailed:
            return {"ошибка чтения", "помилка читання"};
        case PassStatus::WriteFailed:
            return {"ошибка записи", "помилка запису"};
        case PassStatus::FileChanged:
            return {"файл был изменён другой программой после открытия; откройте его снова",
                    "файл було змінено іншою програмою після відкриття; відкрийте його знову",
                    LanguageTexts{"изменён другой программой", "змінено іншою програмою",
                                  "changed by another program"}};
    }
    Q_UNREACHABLE();
}

// A status without brief words uses its full reason. In English, InUse gives "in use" from its
// brief texts, while NotFound has none and gives the engine's own wording.
QString briefReason(Language language, PassStatus status) {
    const std::optional<LanguageTexts> brief = translations(status).brief;
    return brief ? text(*brief, language) : statusReason(language, status);
}

// A condition that means what a status means is told in the status's words, so that the two are
// never told twice over.
QString conditionText(Language language, SystemCondition condition) {
    // Used for the conditions that no pass status covers; the others go through statusReason, so
    // their wording follows any change made there.
    const auto own = [language](const LanguageTexts& texts) { return text(texts, language); };
    switch (condition) {
        case SystemCondition::NoSuchFile:
            return statusReason(language, PassStatus::NotFound);
        case SystemCondition::AccessDenied:
            return statusReason(language, PassStatus::AccessDenied);
        case SystemCondition::InUse:
            return statusReason(language, PassStatus::InUse);
        case SystemCondition::NotARegularFile:
            return statusReason(language, PassStatus::NotAFile);
        case SystemCondition::ReadOnlyFileSystem:
            return own({"диск открыт только для чтения", "диск відкрито лише для читання",
                        "the disk is read-only"});
        case SystemCondition::NoSpace:
            return own({"на диске нет места", "на диску немає місця", "the disk is full"});
        case SystemCondition::Folder:
            return own({"это папка", "це тека", "it is a folder"});
        case SystemCondition::CutShort:
            return own({"другая программа тем временем укоротила файл",
                        "інша програма тим часом скоротила файл",
                        "another program cut the file short meanwhile"});
    }
    Q_UNREACHABLE();
}

// Both tests compare one error_code with another, which needs the same number and the same
// category. Comparing with the bare std::errc value instead would match by meaning, and so could
// take in the system's own invalid argument.
std::optional<SystemCondition> conditionOf(const std::error_code& error) {
    if (error == FileCutShortError()) {
        return SystemCondition::CutShort;
    }
    // The engine's own word for a path that is neither a file nor a folder; the system's own
    // invalid argument is another category and means something else.
    if (error == std::make_error_code(std::errc::invalid_argument)) {
        return SystemCondition::NotARegularFile;
    }
    // An empty result means that the error has no words of its own here, and systemReason falls
    // back to the system's text.
    return systemCondition(error);
}

// QFileInfo finds no file name in a path that ends with a separator, such as "/data/"; the whole
// path is then shown rather than nothing.
QString fileName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

// The headline, the pass's reason and the system's.
QString reasons(Language language, const Failure& failure) {
    QString line = failureHeadline(language, failure.action);
    if (const std::optional<LanguageTexts> what = consequence(failure.action)) {
        line += QStringLiteral(": ") + text(*what, language);
    }
    // Ok means that no pass failed, as with several files at once. The line ends here, and an
    // error code, if one were set, would not be told.
    if (failure.status == PassStatus::Ok) {
        return line;
    }
    const QString status = statusReason(language, failure.status);
    line += QStringLiteral(": ") + status;
    if (failure.error) {
        const QString system = systemReason(language, failure.error);
        // This compares finished texts. Status AccessDenied with the condition AccessDenied yields
        // the same words twice, so they are told once. WriteFailed with the condition NoSpace
        // differs, and in Russian gives "ошибка записи (на диске нет места)".
        if (system != status) {
            line += QStringLiteral(" (") + system + QStringLiteral(")");
        }
    }
    return line;
}

}  // namespace

QString failureHeadline(Language language, Failure::Action action) {
    return text(headline(action), language);
}

// Adding a status means giving it Russian and Ukrainian in translations and English in the
// engine's Reason.
QString statusReason(Language language, PassStatus status) {
    const Translations translated = translations(status);
    switch (language) {
        case Language::Russian:
            return text(translated.russian);
        case Language::Ukrainian:
            return text(translated.ukrainian);
        case Language::English:
            return text(Reason(status));
    }
    Q_UNREACHABLE();
}

QString systemReason(Language language, const std::error_code& error) {
    if (const std::optional<SystemCondition> condition = conditionOf(error)) {
        return conditionText(language, *condition);
    }
    // The text is copied into the QString within this expression, so it does not depend on how
    // long the result of SystemReason lives.
    return text(SystemReason(error));
}

QString failureSummary(Language language, const Failure& failure) {
    const std::optional<LanguageTexts> brief = briefHeadline(failure.action);
    // The size test also guards files.front() below, which must not be called on an empty list.
    if (!brief || failure.files.size() != 1) {
        return failureHeadline(language, failure.action);
    }
    // What failed and why come first: a long name runs past the box's end.
    QString summary = text(*brief, language);
    if (failure.status != PassStatus::Ok) {
        summary += QStringLiteral(": ") + briefReason(language, failure.status);
    }
    // A failed Save with status InUse and the file "/m/a.mis" gives "Not saved: in use · a.mis" in
    // English.
    return summary + QStringLiteral(" · ") + fileName(failure.files.front());
}

// The files are listed as full paths, unlike in the summary. Two files dropped together give three
// lines; an empty list leaves just the first line.
QString describeFailure(Language language, const Failure& failure) {
    QStringList lines{reasons(language, failure)};
    lines += failure.files;
    return lines.join(u'\n');
}

QString savedConfirmation(Language language) {
    return text(LanguageTexts{"Файл сохранён", "Файл збережено", "File saved"}, language);
}

// Each translation must keep its %1, the place where arg puts the path; without it the path would
// be missing from the note.
QString stillOpenNote(Language language, const QString& path) {
    return text(LanguageTexts{"Открытым остаётся %1", "Відкритим лишається %1", "Still open: %1"},
                language)
        .arg(path);
}

// The window disables an option that is Absent or Unreadable in the same way, so this text is what
// tells the two apart for the user.
QString presenceNote(Language language, Presence presence) {
    switch (presence) {
        case Presence::Held:
            // The window hands this result straight to setToolTip, so the empty text also clears a
            // note left from a file opened earlier.
            return {};
        case Presence::Absent:
            // The keys are looked for in the order the simulator writes them: a key out of that
            // order may be in the file, but not where a save would write it.
            return text(LanguageTexts{"Опция не найдена там, где файл хранит свои опции, поэтому "
                                      "KEVO не может её изменить",
                                      "Опцію не знайдено там, де файл зберігає свої опції, тому "
                                      "KEVO не може її змінити",
                                      "The option was not found where the file keeps its "
                                      "options, so KEVO cannot change it"},
                        language);
        case Presence::Unreadable:
            return text(LanguageTexts{"Значение этой опции в файле не прочитать",
                                      "Значення цієї опції у файлі не прочитати",
                                      "This file holds the option, but its value cannot be read"},
                        language);
    }
    Q_UNREACHABLE();
}

}  // namespace kevo
