#include <QColor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTest>

#include <array>
#include <cmath>

#include "ui/assets/assets.h"

namespace kevo {
namespace {

struct NamedSize {
    const char* name;
    QSize size;
};

// Names and logical sizes the windows draw the pictures at.
constexpr std::array kAssets{
    NamedSize{"background", {501, 291}},
    NamedSize{"title_strip", {500, 31}},
    NamedSize{"minimize", {23, 22}},
    NamedSize{"close", {23, 22}},
    NamedSize{"flag_ru", {29, 17}},
    NamedSize{"flag_ua", {29, 17}},
    NamedSize{"flag_us", {29, 17}},
    NamedSize{"lamp_on", {18, 18}},
    NamedSize{"lamp_off", {18, 18}},
    NamedSize{"lamp_absent", {18, 18}},
    NamedSize{"open_button", {24, 24}},
    NamedSize{"button_save", {64, 43}},
    NamedSize{"button_about", {64, 43}},
    NamedSize{"button_exit", {64, 43}},
    NamedSize{"hand_cursor", {32, 32}},
    NamedSize{"icon", {32, 32}},
    NamedSize{"about_background", {300, 225}},
    NamedSize{"about_close", {19, 19}},
    NamedSize{"about_close_pressed", {19, 19}},
};

constexpr std::array kBigButtons{"button_save", "button_about", "button_exit"};
constexpr QSize kBigButtonSize{64, 43};
constexpr QSize kBackgroundSize{501, 291};
constexpr int kTitleStripHeight = 31;
// How far in from each edge, in logical pixels, the face must already be solid.
constexpr qreal kFaceInset = 4.0;
// The usual Windows display scale factors, and one beyond them.
constexpr std::array kRatios{1.0, 1.25, 1.5, 1.75, 2.0, 3.0};
constexpr QRgb kButtonBackColor = qRgb(77, 73, 72);
constexpr int kOpaque = 255;
constexpr int kHalfOpaque = kOpaque / 2;

int visiblePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

// Which pixels are left fully to the background.
QList<bool> backgroundMask(const QImage& image) {
    QList<bool> mask;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            mask.append(qAlpha(image.pixel(x, y)) == 0);
        }
    }
    return mask;
}

}  // namespace

class AssetsTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAtItsSize_data();
    void drawsAtItsSize();
    void bigButtonIsTransparentOnlyOutsideItsOval_data();
    void bigButtonIsTransparentOnlyOutsideItsOval();
    void bigButtonsShareOneOutline_data();
    void bigButtonsShareOneOutline();
    void backgroundIsTheButtonBackColor_data();
    void backgroundIsTheButtonBackColor();
    void unknownNameGivesNothing();
    void handCursorPointsWithItsFingertip_data();
    void handCursorPointsWithItsFingertip();
    void iconHasEveryDesktopSize();
};

void AssetsTest::drawsAtItsSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    for (const NamedSize& asset : kAssets) {
        for (const qreal ratio : kRatios) {
            QTest::addRow("%s@%g", asset.name, ratio)
                << QString::fromLatin1(asset.name) << asset.size << ratio;
        }
    }
}

// Every picture is in the resources (no initialisation call needed), was drawn for the size
// the windows use, and renders at the screen's ratio into that many device pixels.
void AssetsTest::drawsAtItsSize() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);

    QCOMPARE(assetSize(name), size);
    const QPixmap pixmap = assetPixmap(name, size, ratio);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), size);
    QCOMPARE(pixmap.size(), (QSizeF(size) * ratio).toSize());
    QVERIFY(visiblePixels(pixmap.toImage()) > 0);
}

void AssetsTest::bigButtonIsTransparentOnlyOutsideItsOval_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("ratio");
    for (const char* name : kBigButtons) {
        for (const qreal ratio : kRatios) {
            QTest::addRow("%s@%g", name, ratio) << QString::fromLatin1(name) << ratio;
        }
    }
}

// The window tells a press on the face from one beside it by the picture's transparency.
void AssetsTest::bigButtonIsTransparentOnlyOutsideItsOval() {
    QFETCH(QString, name);
    QFETCH(qreal, ratio);

    const QImage image = assetImage(name, kBigButtonSize, ratio);
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    }
    // Across the middle row and column the face is solid from rim to rim.
    const int middleX = image.width() / 2;
    const int middleY = image.height() / 2;
    QCOMPARE(qAlpha(image.pixel(middleX, middleY)), kOpaque);
    const int inset = static_cast<int>(ratio * kFaceInset);
    QCOMPARE(qAlpha(image.pixel(inset, middleY)), kOpaque);
    QCOMPARE(qAlpha(image.pixel(right - inset, middleY)), kOpaque);
    QCOMPARE(qAlpha(image.pixel(middleX, inset)), kOpaque);
    QCOMPARE(qAlpha(image.pixel(middleX, bottom - inset)), kOpaque);
}

void AssetsTest::bigButtonsShareOneOutline_data() {
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : kRatios) {
        QTest::addRow("@%g", ratio) << ratio;
    }
}

void AssetsTest::bigButtonsShareOneOutline() {
    QFETCH(qreal, ratio);

    const QList<bool> save =
        backgroundMask(assetImage(QStringLiteral("button_save"), kBigButtonSize, ratio));
    QVERIFY(save.contains(true));
    QVERIFY(save.contains(false));
    for (const char* name : kBigButtons) {
        QCOMPARE(backgroundMask(assetImage(QString::fromLatin1(name), kBigButtonSize, ratio)),
                 save);
    }
}

void AssetsTest::backgroundIsTheButtonBackColor_data() {
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : kRatios) {
        QTest::addRow("@%g", ratio) << ratio;
    }
}

// Below the band that carries the title strip on to the window's right edge; a picture scaled from
// one drawn for another ratio blurs the band's lower edge by less than a pixel of the design.
void AssetsTest::backgroundIsTheButtonBackColor() {
    QFETCH(qreal, ratio);

    const QImage image = assetImage(QStringLiteral("background"), kBackgroundSize, ratio);
    QVERIFY(!image.isNull());
    for (int y = static_cast<int>(std::ceil((kTitleStripHeight + 1) * ratio)); y < image.height();
         ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kButtonBackColor) {
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1,%2 is %3")
                        .arg(x)
                        .arg(y)
                        .arg(QColor::fromRgba(image.pixel(x, y)).name(QColor::HexArgb))));
            }
        }
    }
}

void AssetsTest::unknownNameGivesNothing() {
    QVERIFY(assetSize(QStringLiteral("no_such_picture")).isEmpty());
    QVERIFY(assetPixmap(QStringLiteral("no_such_picture"), QSize(10, 10), 1.0).isNull());
}

void AssetsTest::handCursorPointsWithItsFingertip_data() {
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : kRatios) {
        QTest::addRow("@%g", ratio) << ratio;
    }
}

// The hot spot sits on the topmost drawn pixel of the hand, so the click lands where the
// finger points.
void AssetsTest::handCursorPointsWithItsFingertip() {
    QFETCH(qreal, ratio);

    const QCursor cursor = handCursor(ratio);
    QCOMPARE(cursor.hotSpot(), kHandCursorHotSpot);
    const QPixmap pixmap = cursor.pixmap();
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), kHandCursorSize);
    const QImage image = pixmap.toImage();

    int topRow = -1;
    int topColumn = -1;
    for (int y = 0; y < image.height() && topRow < 0; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > kHalfOpaque) {
                topRow = y;
                topColumn = x;
                break;
            }
        }
    }
    QVERIFY(topRow >= 0);
    const QPointF tip = QPointF(topColumn, topRow) / ratio;
    QVERIFY2(qAbs(tip.y() - kHandCursorHotSpot.y()) <= 1.0, qPrintable(QString::number(tip.y())));
    QVERIFY2(qAbs(tip.x() - kHandCursorHotSpot.x()) <= 2.0, qPrintable(QString::number(tip.x())));
}

void AssetsTest::iconHasEveryDesktopSize() {
    const QIcon icon = appIcon();
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(icon.availableSizes().contains(QSize(side, side)),
                 qPrintable(QString::number(side)));
        QVERIFY(visiblePixels(icon.pixmap(QSize(side, side)).toImage()) > 0);
    }
}

}  // namespace kevo

QTEST_MAIN(kevo::AssetsTest)
#include "assets_test.moc"
