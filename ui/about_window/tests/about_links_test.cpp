// The About card from the keyboard and through assistive technology: Tab reaches its links,
// a key opens them, and a screen reader sees them as links, the title once, each text on one line.

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include "ui/about_window/about_settings.h"
#include "ui/about_window/about_window.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {

namespace {

// What the mail link should open, in encoded form: the space in the subject is written %20, so the
// tests compare it with QUrl::FullyEncoded output.
QString mailAddress() {
    return QStringLiteral("mailto:") + QString::fromUtf8(kContactEmail) +
           QStringLiteral("?Subject=KEVO%20v.1.1");
}

// qFatal ends the program, so callers use the result without a null check. Qt keeps the interface
// in its own cache; callers must not delete it.
QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    if (found == nullptr) {
        qFatal("%s has no accessible interface", qPrintable(object->objectName()));
    }
    return found;
}

}  // namespace

// Qt Test calls init and cleanup around every test function, and around every row of those with
// data, so each case starts on a new card with the close button in focus.
class AboutLinksTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabReachesTheLinksInReadingOrder();
    void keysOpenTheFocusedLink_data();
    void keysOpenTheFocusedLink();
    void linksAreLinksWithAnAction_data();
    void linksAreLinksWithAnAction();
    void cardIsReadOnceLineByLine();
    void focusMarkGoesRoundTheFocusedLink();

private:
    QWidget* control(const char* name) const {
        return m_card->findChild<QWidget*>(QString::fromLatin1(name));
    }
    // Gives an empty string when nothing has the focus, so a comparison fails with a readable
    // message instead of following a null pointer.
    QString focused() const {
        const QWidget* widget = QApplication::focusWidget();
        return widget == nullptr ? QString() : widget->objectName();
    }
    // Sends the key to the window, not to a chosen widget, so that Qt itself delivers it to
    // whatever has the focus and Tab really moves it. The window handle exists only once the card
    // has been shown.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_card->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }

    // One fake serves every case and outlives the cards that refer to it, which is why init
    // empties its list of URLs.
    FakePlatformServices m_services;
    // Turns null by itself if the card is closed and so deletes itself; the delete in cleanup then
    // does nothing.
    QPointer<AboutWindow> m_card;
};

void AboutLinksTest::init() {
    m_services.openedUrls.clear();
    m_card = new AboutWindow(m_services);
    m_card->show();
    m_card->activateWindow();
    // QApplication::focusWidget() reports a widget only in the active window, so the tests can't
    // ask about focus before this.
    QVERIFY(QTest::qWaitForWindowActive(m_card));
}

void AboutLinksTest::cleanup() {
    delete m_card;
}

// The close button at the top right, then the links top to bottom: the address beside
// "E-Mail", the simulator's site, the makers' site; round and round, both ways.
void AboutLinksTest::tabReachesTheLinksInReadingOrder() {
    const QStringList order{QStringLiteral("Image1"), QStringLiteral("Label6"),
                            QStringLiteral("Label5"), QStringLiteral("Label7")};
    QCOMPARE(focused(), order.front());
    // With four controls the steps expect order[1], order[2], order[3] and then, as 4 % 4 is 0,
    // order[0] again: the last Tab proves the wrap.
    for (qsizetype step = 1; step <= order.size(); ++step) {
        key(Qt::Key_Tab);
        QCOMPARE(focused(), order[step % order.size()]);
    }
    // Starts from order[0], where the loop above ended, so the first Shift+Tab must wrap back to
    // order[3].
    for (qsizetype step = order.size() - 1; step >= 0; --step) {
        key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), order[step]);
    }
}

void AboutLinksTest::keysOpenTheFocusedLink_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("key");
    // The types given here must match those in QFETCH exactly, which is why the rows wrap the keys
    // in int() and the modifiers in Qt::KeyboardModifiers.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("url");
    const QString simulator = QString::fromUtf8(kSimulatorSiteUrl);
    const QString makers = QString::fromUtf8(kMakersSiteUrl);
    QTest::newRow("simulator site, Space")
        << "Label5" << int(Qt::Key_Space) << Qt::KeyboardModifiers() << simulator;
    QTest::newRow("simulator site, Return")
        << "Label5" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << simulator;
    // The keypad's key is Key_Enter with the keypad modifier, a different code from the main
    // Key_Return, so it gets its own row.
    QTest::newRow("makers site, keypad Enter")
        << "Label7" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << makers;
    QTest::newRow("mail, Space") << "Label6" << int(Qt::Key_Space) << Qt::KeyboardModifiers()
                                 << mailAddress();
    QTest::newRow("mail, Return") << "Label6" << int(Qt::Key_Return) << Qt::KeyboardModifiers()
                                  << mailAddress();
}

void AboutLinksTest::keysOpenTheFocusedLink() {
    QFETCH(QString, link);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, url);
    // From the close button, Label5 takes two Tabs, by way of Label6. The local variable named key
    // hides the helper, hence this->key.
    while (focused() != link) {
        this->key(Qt::Key_Tab);
    }
    // Moving the focus over the links must not open them; only the key sent next may.
    QVERIFY(m_services.openedUrls.isEmpty());
    this->key(key, modifiers);
    // Exactly one, so a key handled twice fails here too.
    QCOMPARE(m_services.openedUrls.size(), 1);
    QCOMPARE(m_services.openedUrls.first().toString(QUrl::FullyEncoded), url);
    // The card stays; only Escape or its close button closes it.
    QVERIFY(m_card->isVisible());
}

void AboutLinksTest::linksAreLinksWithAnAction_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::newRow("simulator site")
        << "Label5" << QString::fromUtf8(kSimulatorSiteUrl) << QString::fromUtf8(kSimulatorSiteUrl);
    QTest::newRow("makers site") << "Label7" << QString::fromUtf8(kMakersSiteUrl)
                                 << QString::fromUtf8(kMakersSiteUrl);
    QTest::newRow("mail") << "Label6" << QString::fromUtf8(kContactEmail) << mailAddress();
}

void AboutLinksTest::linksAreLinksWithAnAction() {
    QFETCH(QString, link);
    QFETCH(QString, name);
    QFETCH(QString, url);
    QAccessibleInterface* node = accessible(control(qPrintable(link)));
    QCOMPARE(node->role(), QAccessible::Link);
    // The name is the text on the card: for the mail link the bare address, without the scheme and
    // subject its URL has.
    QCOMPARE(node->text(QAccessible::Name), name);
    QVERIFY(node->state().focusable);
    QAccessibleActionInterface* actions = node->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Presses the link as a screen reader would, with no mouse or key event from the test, and
    // expects the same URL as from the keyboard.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_services.openedUrls.size(), 1);
    QCOMPARE(m_services.openedUrls.first().toString(QUrl::FullyEncoded), url);
}

void AboutLinksTest::cardIsReadOnceLineByLine() {
    QAccessibleInterface* card = accessible(m_card.data());
    QCOMPARE(card->role(), QAccessible::Dialog);
    QCOMPARE(card->text(QAccessible::Name), QStringLiteral("About"));
    QStringList names;
    QMap<QAccessible::Role, int> roles;
    for (int index = 0; index < card->childCount(); ++index) {
        QAccessibleInterface* node = card->child(index);
        const QString name = node->text(QAccessible::Name);
        // A nameless node has nothing else to identify it in the failure, so the message gives its
        // object name.
        QVERIFY2(!name.isEmpty(), qPrintable(node->object()->objectName()));
        QVERIFY2(!name.contains(u'\r') && !name.contains(u'\n'), qPrintable(name));
        names.append(name);
        ++roles[node->role()];
    }
    // Label1 and its shadow Label8 hold the same text; a count of 2 would mean that the shadow is
    // read as well.
    QCOMPARE(names.count(QStringLiteral("KEVO v.1.1")), 1);
    // The caption is four lines parted by CR LF, and its accessible name must have a single space
    // for each break.
    QVERIFY(names.contains(QStringLiteral("Programming: Talvik Design: Lumeno")));
    // The title, the second product, "E-Mail", the credits and the notice; three links; the close
    // button. The frame, the rule, the title's shadow and the pictures held for the close button
    // are no nodes.
    QCOMPARE(roles,
             (QMap<QAccessible::Role, int>{
                 {QAccessible::StaticText, 5}, {QAccessible::Link, 3}, {QAccessible::Button, 1}}));
    // These widgets still have interfaces, as accessible() insists, but the card must not list
    // them among its children; -1 is the answer for no child.
    for (const char* hidden : {"Shape1", "Line1", "Label8", "Image2", "Image3"}) {
        QCOMPARE(card->indexOfChild(accessible(control(hidden))), -1);
    }
}

void AboutLinksTest::focusMarkGoesRoundTheFocusedLink() {
    auto* mark = m_card->findChild<QWidget*>(QStringLiteral("FocusMark"));
    QVERIFY(mark != nullptr);
    // The close button already has the focus here, yet the mark is hidden: it must show only after
    // a Tab.
    QVERIFY(!mark->isVisible());
    for (const char* link : {"Label6", "Label5", "Label7"}) {
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QString::fromLatin1(link));
        QVERIFY(mark->isVisible());
        // An equal rectangle also passes, so the mark may fit the link exactly but not cut into
        // it.
        QVERIFY(mark->geometry().contains(control(link)->geometry()));
    }
}

}  // namespace kevo

QTEST_MAIN(kevo::AboutLinksTest)
#include "about_links_test.moc"
