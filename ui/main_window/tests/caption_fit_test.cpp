#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <string>
#include <string_view>

#include "prefs/caption_table.h"
#include "prefs/language.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {

namespace {

// A control's place as the design's table gives it, in pixels at 15 twips to the pixel.
QRectF designedPlace(const ControlRow& row) {
    constexpr double kTwips = 15.0;
    return {row.left / kTwips, row.top / kTwips, row.width / kTwips, row.height / kTwips};
}

// Where a label's text is drawn, in the window's pixels: its caption drawn as the label draws
// it, at the window's device pixel ratio, on a transparent image large enough for any overflow;
// the bounds of the pixels it touched.
QRectF drawnText(const QLabel& label) {
    const qreal ratio = label.devicePixelRatioF();
    const QSize room = label.size() * 3;
    QImage image((QSizeF(room) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(label.font());
        painter.setPen(Qt::white);
        painter.drawText(label.contentsRect(),
                         static_cast<int>(label.alignment()) | Qt::TextDontClip, label.text());
    }
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    return QRectF(QPointF(left, top) / ratio, QPointF(right + 1, bottom + 1) / ratio)
        .translated(label.pos());
}

QString describe(const QRectF& rect) {
    return QStringLiteral("%1,%2 to %3,%4")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.right())
        .arg(rect.bottom());
}

}  // namespace

// Every caption, in every language, fits its place at the scale the test runs at (the screen's
// own, or QT_SCALE_FACTOR's): its text is drawn inside its label, and the label keeps clear of
// every other control and inside the window.
class CaptionFitTest : public QObject {
    Q_OBJECT

private slots:
    void captionsFitTheirPlaces_data();
    void captionsFitTheirPlaces();
};

void CaptionFitTest::captionsFitTheirPlaces_data() {
    QTest::addColumn<int>("language");
    for (const LanguageRow& row : kLanguages) {
        QTest::newRow(std::string(row.name).c_str()) << static_cast<int>(row.language);
    }
}

void CaptionFitTest::captionsFitTheirPlaces() {
    QFETCH(int, language);
    QTemporaryDir programFolder;
    QTemporaryDir userFolder;
    QVERIFY(programFolder.isValid() && userFolder.isValid());
    FakePlatformServices services;
    MainWindow window(services, systemPath(programFolder.path()), systemPath(userFolder.path()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qInfo("device pixel ratio %g, face \"%s\"", window.devicePixelRatioF(),
          qPrintable(QFontInfo(window.font()).family()));

    const auto* flag = [language] {
        for (const LanguageButtonRow& row : kLanguageButtonRows) {
            if (static_cast<int>(row.language) == language) {
                return row.name;
            }
        }
        return "";
    }();
    QWidget* flagButton = window.findChild<QWidget*>(QLatin1StringView(flag));
    QVERIFY(flagButton != nullptr);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, flagButton->geometry().center());

    const QRectF inside(QPointF(0, 0), QSizeF(window.size()));
    for (const CaptionRow& caption : CaptionTable) {
        if (caption.target.kind != CaptionKind::Caption) {
            continue;
        }
        const auto* label =
            window.findChild<QLabel*>(QLatin1StringView(caption.target.control.data()));
        QVERIFY(label != nullptr);
        const QString name = QStringLiteral("%1 \"%2\"").arg(label->objectName(), label->text());
        const std::string_view expected = caption.texts[static_cast<Language>(language)];
        QCOMPARE(label->text(),
                 QString::fromUtf8(expected.data(), static_cast<qsizetype>(expected.size())));
        const QRectF placed(label->geometry());
        // At a fractional scale the shaded edge of a letter may reach into the pixel just past
        // the label's whole pixels, which the label's own width is rounded to.
        constexpr qreal fringe = 1.0;
        const QRectF drawn = drawnText(*label).adjusted(fringe, fringe, -fringe, -fringe);
        QVERIFY2(!drawn.isEmpty(), qPrintable(name + QStringLiteral(" draws nothing")));
        // A bitmap face comes in a few sizes only: scaled, it is swapped for another size of
        // itself, whose width the label was not measured for.
        const QFontInfo face(label->font());
        QVERIFY2(
            QFontDatabase::isSmoothlyScalable(face.family(), face.styleName()),
            qPrintable(
                QStringLiteral("%1 is drawn in the bitmap face \"%2\"").arg(name, face.family())));
        QVERIFY2(placed.contains(drawn),
                 qPrintable(QStringLiteral("%1 is drawn at %2, beyond its "
                                           "label at %3")
                                .arg(name, describe(drawn), describe(placed))));
        QVERIFY2(inside.contains(placed), qPrintable(name + QStringLiteral(" leaves the window")));
        for (const ControlRow& other : kWindowRows) {
            if (other.kind == ControlKind::HiddenPicture || other.name == caption.target.control) {
                continue;
            }
            const QRectF otherPlace =
                other.kind == ControlKind::Label
                    ? QRectF(window.findChild<QWidget*>(QLatin1StringView(other.name))->geometry())
                    : designedPlace(other);
            QVERIFY2(!placed.intersects(otherPlace),
                     qPrintable(QStringLiteral("%1 at %2 runs into %3 at %4")
                                    .arg(name, describe(placed), QLatin1StringView(other.name),
                                         describe(otherPlace))));
        }
    }
}

}  // namespace kevo

QTEST_MAIN(kevo::CaptionFitTest)
#include "caption_fit_test.moc"
