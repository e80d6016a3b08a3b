// The window's save writes what the engine's one rule says, from the cells the load left: over a
// value its key can take, the digit the cells encode; any other byte (no digit, a map filter of 8
// or 9, a value past the end) stays. And a file another program changed since it was opened keeps
// that program's bytes.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "engine/option_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {

namespace {

// Every key in the simulator's order, Immortal's byte and the map filter's as given, every other
// digit 0; then `tail`.
QByteArray chainWith(char immortal, char filter, const QByteArray& tail = "[Wing]\r\n") {
    QByteArray bytes("[MAIN]\r\n[Options]\r\n");
    for (const OptionKey& key : OptionKeys) {
        const QByteArray text(key.text.data(), static_cast<qsizetype>(key.text.size()));
        const char value = text == "Immortal" ? immortal : text == "AwacsViewFilter" ? filter : '0';
        bytes += "  " + text + " =" + value + "\r\n";
    }
    return bytes + tail;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class SaveRuleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveWritesOnlyOverValues_data();
    void saveWritesOnlyOverValues();
    void fileChangedSinceItWasOpenedKeepsTheOtherProgramsBytes();

private:
    void openAndSave(const QString& path, const QByteArray& between = {});
    void click(const char* name);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FakePlatformServices> m_services;
    std::unique_ptr<MainWindow> m_window;
};

void SaveRuleTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_services = std::make_unique<FakePlatformServices>();
    m_window = std::make_unique<MainWindow>(*m_services, systemPath(m_folder->path()),
                                            systemPath(m_folder->path()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void SaveRuleTest::cleanup() {
    m_window.reset();
    m_services.reset();
    m_folder.reset();
}

void SaveRuleTest::click(const char* name) {
    auto* control = m_window->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY(control != nullptr);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(m_window.get(), control->rect().center()));
}

// Opens the file, lets `between` stand for another program's bytes written meanwhile, and saves
// without touching an option.
void SaveRuleTest::openAndSave(const QString& path, const QByteArray& between) {
    m_services->chosenFile = path;
    click(kOpenButton);
    QCOMPARE(m_window->fileLoaded(), 1);
    if (!between.isEmpty()) {
        writeAll(path, between);
    }
    click(kSaveButton);
}

void SaveRuleTest::saveWritesOnlyOverValues_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // A boolean reads as on only for 1, and is written back as 1 or 0; the map filter keeps its
    // bits; 8 and 9 are no value of the map options, which show grey, and stay.
    for (char digit = '0'; digit <= '9'; ++digit) {
        const char boolean = digit == '1' ? '1' : '0';
        QTest::addRow("Immortal %c", digit) << chainWith(digit, '0') << chainWith(boolean, '0');
        QTest::addRow("map filter %c", digit) << chainWith('0', digit) << chainWith('0', digit);
    }
    QTest::newRow("Immortal x") << chainWith('x', '0') << chainWith('x', '0');
    QTest::newRow("map filter space") << chainWith('0', ' ') << chainWith('0', ' ');
    QByteArray pastTheEnd = chainWith('2', '0');
    pastTheEnd.truncate(pastTheEnd.indexOf("AwacsViewFilter") + 15);
    QByteArray pastTheEndSaved = pastTheEnd;
    pastTheEndSaved.replace("Immortal =2", "Immortal =0");
    QTest::newRow("map filter past the end") << pastTheEnd << pastTheEndSaved;
}

void SaveRuleTest::saveWritesOnlyOverValues() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString path = m_folder->filePath(QStringLiteral("rule.mis"));
    writeAll(path, before);
    openAndSave(path);
    QCOMPARE(readAll(path), after);
}

// kevo-cli or the simulator turned Civil transport on after the window opened the file: the save
// refuses, and the other program's digit stays.
void SaveRuleTest::fileChangedSinceItWasOpenedKeepsTheOtherProgramsBytes() {
    const QString path = m_folder->filePath(QStringLiteral("changed.mis"));
    writeAll(path, chainWith('1', '0'));
    QByteArray other = chainWith('1', '0');
    other.replace("CivTraffic =0", "CivTraffic =1");
    openAndSave(path, other);
    QCOMPARE(readAll(path), other);
}

}  // namespace kevo

QTEST_MAIN(kevo::SaveRuleTest)
#include "save_rule_test.moc"
