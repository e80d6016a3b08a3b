// Draws an SVG into PNG files, from vector at each requested size:
//   kevo_render_assets INPUT.svg OUTPUT.png SIZE...
// A SIZE is WIDTHxHEIGHT, WIDTHxHEIGHT@RATIO, or @RATIO for the size the SVG was drawn for at
// that ratio. With one size OUTPUT.png is written as given; with several, each file is named
// after its size: OUTPUT-WIDTHxHEIGHT@RATIO.png, or OUTPUT@RATIO.png for the SVG's own size.
// An OUTPUT ending in .ico receives all sizes in one Windows icon file instead.
// INPUT may also be a resource such as ":/assets/icon.svg".
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>

#include <cstdio>
#include <optional>

#include "ui/assets/svg_image.h"

namespace {

constexpr int kFirstSizeArgument = 3;
constexpr int kFailure = 1;
constexpr int kUsageFailure = 2;

struct Request {
    QSize logicalSize;  // empty: the size the SVG was drawn for
    qreal devicePixelRatio = 1.0;
};

std::optional<Request> parseRequest(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(\\d+)x(\\d+))?(?:@(\\d+(?:\\.\\d+)?))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || text.isEmpty()) {
        return std::nullopt;
    }
    Request request;
    if (match.hasCaptured(1)) {
        request.logicalSize = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        if (request.logicalSize.isEmpty()) {
            return std::nullopt;
        }
    }
    if (match.hasCaptured(3)) {
        request.devicePixelRatio = match.captured(3).toDouble();
    }
    if (request.devicePixelRatio <= 0) {
        return std::nullopt;
    }
    return request;
}

QString withoutSuffix(const QString& file, const QString& suffix) {
    return file.endsWith(suffix) ? file.chopped(suffix.size()) : file;
}

QString outputName(const QString& output, const QString& sizeText, bool several) {
    if (!several) {
        return output;
    }
    const QString base = withoutSuffix(output, QStringLiteral(".png"));
    const QString separator =
        sizeText.startsWith(QLatin1Char('@')) ? QString() : QStringLiteral("-");
    return base + separator + sizeText + QStringLiteral(".png");
}

// A Windows icon file holding each image as a PNG, as Windows reads them since Vista: a 6-byte
// header, a 16-byte entry per image, then the images. A side of 256 is written as 0.
QByteArray iconFile(const QList<QImage>& images) {
    constexpr int kHeaderSize = 6;
    constexpr int kEntrySize = 16;
    constexpr int kLargestSide = 256;
    QList<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pngs.append(png);
    }
    QByteArray file(kHeaderSize + kEntrySize * images.size(), '\0');
    char* header = file.data();
    qToLittleEndian<quint16>(1, header + 2);  // an icon, not a cursor
    qToLittleEndian<quint16>(static_cast<quint16>(images.size()), header + 4);
    qsizetype offset = file.size();
    for (qsizetype index = 0; index < images.size(); ++index) {
        char* entry = header + kHeaderSize + kEntrySize * index;
        const QSize size = images.at(index).size();
        entry[0] = static_cast<char>(size.width() >= kLargestSide ? 0 : size.width());
        entry[1] = static_cast<char>(size.height() >= kLargestSide ? 0 : size.height());
        qToLittleEndian<quint16>(1, entry + 4);   // color planes
        qToLittleEndian<quint16>(32, entry + 6);  // bits per pixel
        qToLittleEndian<quint32>(static_cast<quint32>(pngs.at(index).size()), entry + 8);
        qToLittleEndian<quint32>(static_cast<quint32>(offset), entry + 12);
        offset += pngs.at(index).size();
    }
    for (const QByteArray& png : pngs) {
        file += png;
    }
    return file;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Drawing needs no screen; the build machine may have none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream errors(stderr);

    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() <= kFirstSizeArgument) {
        errors << "usage: kevo_render_assets INPUT.svg OUTPUT.png|OUTPUT.ico SIZE...\n";
        return kUsageFailure;
    }
    const QString& input = arguments.at(1);
    const QString& output = arguments.at(2);
    const bool several = arguments.size() > kFirstSizeArgument + 1;
    const bool icon = output.endsWith(QStringLiteral(".ico"));
    const QSize drawnFor = QSvgRenderer(input).defaultSize();

    QList<QImage> images;
    for (int index = kFirstSizeArgument; index < arguments.size(); ++index) {
        const QString& sizeText = arguments.at(index);
        const std::optional<Request> request = parseRequest(sizeText);
        if (!request) {
            errors << "not a size: " << sizeText << '\n';
            return kUsageFailure;
        }
        const QSize logicalSize = request->logicalSize.isEmpty() ? drawnFor : request->logicalSize;
        const QImage image = kevo::svgImage(input, logicalSize, request->devicePixelRatio);
        if (image.isNull()) {
            errors << "cannot draw " << input << '\n';
            return kFailure;
        }
        if (icon) {
            images.append(image);
            continue;
        }
        const QString file = outputName(output, sizeText, several);
        if (!image.save(file, "PNG")) {
            errors << "cannot write " << file << '\n';
            return kFailure;
        }
    }
    if (icon) {
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly) || file.write(iconFile(images)) < 0 ||
            !file.commit()) {
            errors << "cannot write " << output << '\n';
            return kFailure;
        }
    }
    return 0;
}
