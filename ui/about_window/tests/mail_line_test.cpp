#include <QColor>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "ui/about_window/about_settings.h"
#include "ui/about_window/about_window.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {
namespace {

constexpr QSize kCardSize{297, 209};
// Label4 and Label6 stand at 840 twips, as designed.
constexpr int kMailLineTop = 56;
constexpr int kFrame = 1;
// The least air between "E-Mail" and the address that reads as a gap.
constexpr int kLeastGap = 4;
// Text that is read, not merely seen, needs this much contrast against what lies behind it.
constexpr double kLeastContrast = 4.5;

// The relative luminance of a colour as the contrast of text is reckoned.
double luminance(QColor color) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

double contrast(QColor first, QColor second) {
    const double one = luminance(first);
    const double other = luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// The rectangle's pixels in an image drawn at the ratio.
QRect devicePixels(QRect logical, qreal ratio) {
    return {QPoint(static_cast<int>(std::floor(logical.left() * ratio)),
                   static_cast<int>(std::floor(logical.top() * ratio))),
            QPoint(static_cast<int>(std::ceil((logical.right() + 1) * ratio)) - 1,
                   static_cast<int>(std::ceil((logical.bottom() + 1) * ratio)) - 1)};
}

}  // namespace

// The card's e-mail line: the whole address, inside the card, with air after its heading, and
// readable on the picture behind it. The test runs at 100 and at 200 %.
class MailLineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addressFitsBesideItsHeading();
    void addressReadsOnThePicture();

private:
    FakePlatformServices m_services;
    QPointer<AboutWindow> m_card;
    QLabel* m_heading = nullptr;
    QLabel* m_address = nullptr;
};

void MailLineTest::init() {
    m_card = new AboutWindow(m_services);
    m_card->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_card));
    m_heading = m_card->findChild<QLabel*>(QStringLiteral("Label4"));
    m_address = m_card->findChild<QLabel*>(QStringLiteral("Label6"));
    QVERIFY(m_heading != nullptr && m_address != nullptr);
}

void MailLineTest::cleanup() {
    delete m_card;
}

void MailLineTest::addressFitsBesideItsHeading() {
    QCOMPARE(m_card->size(), kCardSize);
    QCOMPARE(m_heading->text(), QStringLiteral("E-Mail"));
    QCOMPARE(m_address->text(), QString::fromUtf8(kContactEmail));
    for (const QLabel* label : {m_heading, m_address}) {
        QVERIFY(label->isVisible());
        QCOMPARE(label->y(), kMailLineTop);
        // Not cut: as wide as its text.
        QCOMPARE(label->size(), label->sizeHint());
    }
    const QRect heading = m_heading->geometry();
    const QRect address = m_address->geometry();
    QVERIFY2(address.left() - heading.right() - 1 >= kLeastGap,
             qPrintable(QStringLiteral("E-Mail ends at %1, the address begins at %2")
                            .arg(heading.right())
                            .arg(address.left())));
    QVERIFY2(address.right() < kCardSize.width() - kFrame,
             qPrintable(QStringLiteral("the address ends at %1").arg(address.right())));
    // Still clear of the product name before it.
    const QRect product = m_card->findChild<QLabel*>(QStringLiteral("Label2"))->geometry();
    QVERIFY(heading.left() - product.right() - 1 >= kLeastGap);
}

void MailLineTest::addressReadsOnThePicture() {
    // What lies behind the address: the card drawn without it.
    m_address->hide();
    const QImage behind = m_card->grab().toImage();
    m_address->show();
    const qreal ratio = behind.devicePixelRatio();
    QCOMPARE(behind.size(), (QSizeF(kCardSize) * ratio).toSize());

    const QColor text = m_address->palette().color(QPalette::WindowText);
    const QRect area = devicePixels(m_address->geometry(), ratio);
    double least = kLeastContrast * 10;
    QPoint worst;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double here = contrast(text, behind.pixelColor(x, y));
            if (here < least) {
                least = here;
                worst = {x, y};
            }
        }
    }
    QVERIFY2(least >= kLeastContrast, qPrintable(QStringLiteral("%1 : 1 against %2 at %3,%4")
                                                     .arg(least, 0, 'f', 2)
                                                     .arg(behind.pixelColor(worst).name())
                                                     .arg(worst.x())
                                                     .arg(worst.y())));
}

}  // namespace kevo

QTEST_MAIN(kevo::MailLineTest)
#include "mail_line_test.moc"
