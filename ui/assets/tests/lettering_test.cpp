#include <QImage>
#include <QObject>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QSvgRenderer>
#include <QTest>

#include <array>

namespace kevo {
namespace {

constexpr std::array kBigButtons{"button_save", "button_about", "button_exit"};
constexpr QSize kBigButtonSize{64, 43};
// The usual Windows display scale factors, and one beyond them.
constexpr std::array kRatios{1.0, 1.25, 1.5, 1.75, 2.0, 3.0};
// The ids the pictures give the inside of the silver rim and the white word on it.
const QString kFace = QStringLiteral("face_area");
const QString kWord = QStringLiteral("word");
constexpr int kOpaque = 255;
constexpr int kHalfOpaque = kOpaque / 2;

QSize deviceSize(qreal ratio) {
    return (QSizeF(kBigButtonSize) * ratio).toSize();
}

// The whole picture, or one element of it alone, where it lies in the picture, as the window
// draws the picture at the ratio.
QImage draw(QSvgRenderer& picture, qreal ratio, const QString& element = {}) {
    const QSize size = deviceSize(ratio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (element.isEmpty()) {
        picture.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } else {
        const qreal scaleX = qreal(size.width()) / kBigButtonSize.width();
        const qreal scaleY = qreal(size.height()) / kBigButtonSize.height();
        const QRectF bounds = picture.boundsOnElement(element);
        picture.render(&painter, element,
                       QRectF(bounds.x() * scaleX, bounds.y() * scaleY, bounds.width() * scaleX,
                              bounds.height() * scaleY));
    }
    return image;
}

}  // namespace

// The white word of each big button lies on its coloured face, clear of the silver rim, at every
// scale the window draws it.
class LetteringTest : public QObject {
    Q_OBJECT

private slots:
    void wordStaysInsideTheFace_data();
    void wordStaysInsideTheFace();
};

void LetteringTest::wordStaysInsideTheFace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("ratio");
    for (const char* name : kBigButtons) {
        for (const qreal ratio : kRatios) {
            QTest::addRow("%s@%g", name, ratio) << QString::fromLatin1(name) << ratio;
        }
    }
}

void LetteringTest::wordStaysInsideTheFace() {
    QFETCH(QString, name);
    QFETCH(qreal, ratio);

    QSvgRenderer picture(QStringLiteral(":/assets/%1.svg").arg(name));
    QVERIFY(picture.isValid());
    QVERIFY(picture.elementExists(kFace));
    QVERIFY(picture.elementExists(kWord));
    const QImage whole = draw(picture, ratio);
    const QImage face = draw(picture, ratio, kFace);
    const QImage word = draw(picture, ratio, kWord);

    int letterPixels = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const int letter = qAlpha(word.pixel(x, y));
            if (letter >= kHalfOpaque) {
                // Where the word drawn alone covers a pixel mostly, the picture is lighter there
                // than its face: the word was drawn where the picture has it.
                QVERIFY(qGray(whole.pixel(x, y)) > qGray(face.pixel(x, y)));
                ++letterPixels;
            }
            if (letter > 0 && qAlpha(face.pixel(x, y)) != kOpaque) {
                QFAIL(
                    qPrintable(QStringLiteral("the word reaches the rim at %1,%2").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(letterPixels > 0);
}

}  // namespace kevo

QTEST_MAIN(kevo::LetteringTest)
#include "lettering_test.moc"
