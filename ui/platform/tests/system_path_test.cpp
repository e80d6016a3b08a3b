#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>

#include "ui/platform/system_path.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// What line 3 must hold for a path.
enum class Recorded {
    Exactly,     // the bytes given
    ShortOrNot,  // a form in the code page that names the same file, or nothing
};

}  // namespace

Q_DECLARE_METATYPE(Recorded)

class SystemPathTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordedPath_data();
    void recordedPath();
};

void SystemPathTest::initTestCase() {
#ifdef Q_OS_WIN
    // The rows below name the code page's characters; wine takes it from LANG=ru_RU.UTF-8, which
    // is no Russian code page where the locale was never made.
    QVERIFY2(GetACP() == 1251, "run under the Russian code page, cp1251");
#endif
}

void SystemPathTest::recordedPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Recorded>("recorded");
    QTest::addColumn<QByteArray>("bytes");  // of the folder and the name, for Exactly

    QTest::newRow("latin") << u"missions"_qs << u"dogfight 1.mis"_qs << Recorded::Exactly
                           << QByteArray("missions/dogfight 1.mis");
#ifdef Q_OS_WIN
    // cp1251 holds Cyrillic: earlier versions and other tools read such a line 3 as it is.
    QTest::newRow("cyrillic in the code page")
        << u"Миссии"_qs << u"бой.mis"_qs << Recorded::Exactly
        << QByteArray("\xcc\xe8\xf1\xf1\xe8\xe8\\\xe1\xee\xe9.mis");
    QTest::newRow("chinese folder and name")
        << u"任务"_qs << u"空戦.mis"_qs << Recorded::ShortOrNot << QByteArray();
    QTest::newRow("chinese name in a cyrillic folder")
        << u"Миссии"_qs << u"空戦.trk"_qs << Recorded::ShortOrNot << QByteArray();
    // cp1251 has no é, and the system would write an e in its place: a look-alike names no file.
    QTest::newRow("accent the code page lacks")
        << u"Trénink"_qs << u"lét.mis"_qs << Recorded::ShortOrNot << QByteArray();
#else
    QTest::newRow("any script") << u"Миссии 任务"_qs << u"空戦 é.mis"_qs << Recorded::Exactly
                                << u"Миссии 任务/空戦 é.mis"_qs.toUtf8();
#endif
}

void SystemPathTest::recordedPath() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(Recorded, recorded);
    QFETCH(QByteArray, bytes);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir base(temp.path());
    QVERIFY(base.mkpath(folder));
    const QString file = QDir::toNativeSeparators(base.filePath(folder + u'/' + name));
    const QByteArray content = "the file at " + file.toUtf8();
    {
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        QCOMPARE(made.write(content), content.size());
    }

    const std::optional<std::string> line = kevo::recordedPath(file);

    if (recorded == Recorded::Exactly) {
        QVERIFY(line);
        QCOMPARE(QByteArray::fromStdString(*line),
                 QFile::encodeName(QDir::toNativeSeparators(temp.path() + u'/')) +
                     QByteArray(bytes).replace('/', QDir::separator().toLatin1()));
        return;
    }
    if (!line) {
        return;  // the earlier line 3 stays; the preferences' own tests hold that
    }
    QVERIFY2(line->find('?') == std::string::npos, line->c_str());
    // Read back as the window reads line 3, it opens this very file.
    QFile named(QFile::decodeName(QByteArray::fromStdString(*line)));
    QVERIFY2(named.open(QIODevice::ReadOnly), line->c_str());
    QCOMPARE(named.readAll(), content);
}

QTEST_GUILESS_MAIN(SystemPathTest)
#include "system_path_test.moc"
