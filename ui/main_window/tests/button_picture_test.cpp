/*
 * Checks that composing a button picture on the back color leaves exactly that color where the art
 * is fully transparent, and nowhere else. Two tests scan the real button pictures pixel by pixel,
 * one against the art's own alpha at several ratios, the other against a fixed count and shape.
 * The last feeds single pixels through the same call, to pin down blending and the one-step change
 * that keeps covered pixels distinct.
 */
#include <QImage>
#include <QList>
#include <QPoint>
#include <QTest>

#include <algorithm>
#include <array>

#include "ui/assets/assets.h"
#include "ui/main_window/button_picture.h"

namespace kevo {

class ButtonPictureTest : public QObject {
    Q_OBJECT

private slots:
    void backColorIsExactlyTheOutside_data();
    void backColorIsExactlyTheOutside();
    void backColorCoversTheDesignedPixels();
    void faintCoverIsNotTakenForTheBackground_data();
    void faintCoverIsNotTakenForTheBackground();
};

// Qt Test pairs this with the slot of the same name without _data and runs that once for each row:
// three pictures at three ratios make nine runs.
void ButtonPictureTest::backColorIsExactlyTheOutside_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<qreal>("ratio");
    for (const char* picture : {"button_save", "button_about", "button_exit"}) {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            QTest::addRow("%s at %.1fx", picture, ratio) << QString::fromLatin1(picture) << ratio;
        }
    }
}

void ButtonPictureTest::backColorIsExactlyTheOutside() {
    QFETCH(QString, picture);
    QFETCH(qreal, ratio);
    const QImage art = assetImage(picture, QSize(64, 43), ratio);
    QVERIFY(!art.isNull());
    const QImage composed = composeOnButtonBackColor(art);
    QCOMPARE(composed.size(), art.size());
    // A newly made QImage has a ratio of 1, so the result has to take over the art's.
    QCOMPARE(composed.devicePixelRatio(), ratio);
    QVERIFY(!composed.hasAlphaChannel());

    int outside = 0;
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const bool transparent = qAlpha(art.pixel(x, y)) == 0;
            outside += transparent ? 1 : 0;
            // Fails in both directions: a transparent pixel in another color, or a covered pixel,
            // however faint, in the back color.
            if ((composed.pixel(x, y) == kButtonBackColor) != transparent) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }
    // The oval touches the edges but leaves the corners to the background.
    const int last = art.width() - 1;
    const int bottom = art.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(last, 0), QPoint(0, bottom), QPoint(last, bottom)}) {
        QCOMPARE(composed.pixel(corner), kButtonBackColor);
    }
    QVERIFY(composed.pixel(art.width() / 2, art.height() / 2) != kButtonBackColor);
    // Guards against art that is all opaque or mostly empty; at ratio 1, 654 of 2752 pixels lie
    // well under the limit of 1376.
    QVERIFY(outside > 0 && outside < art.width() * art.height() / 2);
}

// At 100 % the three pictures leave the same 654 of their 64 x 43 pixels in ButtonBackColor, and
// the oval still touches every edge.
void ButtonPictureTest::backColorCoversTheDesignedPixels() {
    constexpr int kBackPixels = 654;
    const QSize size(64, 43);
    QList<QPoint> firstSet;
    for (const char* picture : {"button_save", "button_about", "button_exit"}) {
        const QImage composed =
            composeOnButtonBackColor(assetImage(QString::fromLatin1(picture), size, 1.0));
        QCOMPARE(composed.size(), size);
        QList<QPoint> back;
        std::array<bool, 4> edgeTouched{};  // top, bottom, left, right
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (composed.pixel(x, y) == kButtonBackColor) {
                    back.append(QPoint(x, y));
                    // Only covered pixels get past here, so an edge counts as touched by the oval
                    // alone.
                    continue;
                }
                edgeTouched[0] = edgeTouched[0] || y == 0;
                edgeTouched[1] = edgeTouched[1] || y == size.height() - 1;
                edgeTouched[2] = edgeTouched[2] || x == 0;
                edgeTouched[3] = edgeTouched[3] || x == size.width() - 1;
            }
        }
        QCOMPARE(back.size(), kBackPixels);
        QVERIFY2(std::all_of(edgeTouched.begin(), edgeTouched.end(), [](bool e) { return e; }),
                 picture);
        // The first picture sets the reference. The count checked above keeps it from being empty
        // for the later ones, and the fixed scan order makes equal sets equal lists.
        if (firstSet.isEmpty()) {
            firstSet = back;
        } else {
            QVERIFY2(back == firstSet, picture);
        }
    }
}

void ButtonPictureTest::faintCoverIsNotTakenForTheBackground_data() {
    QTest::addColumn<QRgb>("art");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("transparent") << qRgba(0, 0, 0, 0) << kButtonBackColor;
    QTest::newRow("opaque white") << qRgba(255, 255, 255, 255) << qRgb(255, 255, 255);
    // Red goes up by one, from 4D to 4E, which keeps covered art apart from the background.
    QTest::newRow("opaque back color is nudged")
        << qRgba(0x4D, 0x49, 0x48, 255) << qRgb(0x4E, 0x49, 0x48);
    QTest::newRow("faint back color is nudged")
        << qRgba(0x4D, 0x49, 0x48, 3) << qRgb(0x4E, 0x49, 0x48);
    // About half of each back channel remains: 77 * 127 / 255 gives 38, which is 0x26.
    QTest::newRow("faint black blends darker") << qRgba(0, 0, 0, 128) << qRgb(0x26, 0x24, 0x24);
}

void ButtonPictureTest::faintCoverIsNotTakenForTheBackground() {
    QFETCH(QRgb, art);
    QFETCH(QRgb, expected);
    // This format stores color unmultiplied; premultiplied at alpha 3, a red of 77 would round to
    // 1 and read back as 85.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, art);
    QCOMPARE(composeOnButtonBackColor(image).pixel(0, 0), expected);
}

}  // namespace kevo

QTEST_MAIN(kevo::ButtonPictureTest)
#include "button_picture_test.moc"
