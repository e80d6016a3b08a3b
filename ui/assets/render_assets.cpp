// Draws an SVG into PNG files, from vector at each requested size:
//   kevo_render_assets INPUT.svg OUTPUT.png WIDTHxHEIGHT[@RATIO]...
// With one size OUTPUT.png is written as given; with several, each file is named after its
// size (OUTPUT-WIDTHxHEIGHT@RATIO.png). INPUT may also be a resource such as ":/assets/icon.svg".
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <optional>

#include "ui/assets/assets.h"

namespace {

constexpr int kFirstSizeArgument = 3;
constexpr int kFailure = 1;
constexpr int kUsageFailure = 2;

struct Request {
    QSize logicalSize;
    qreal devicePixelRatio = 1.0;
};

std::optional<Request> parseRequest(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+)x(\\d+)(?:@(\\d+(?:\\.\\d+)?))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    Request request{QSize(match.captured(1).toInt(), match.captured(2).toInt())};
    if (match.hasCaptured(3)) {
        request.devicePixelRatio = match.captured(3).toDouble();
    }
    if (request.logicalSize.isEmpty() || request.devicePixelRatio <= 0) {
        return std::nullopt;
    }
    return request;
}

QString outputName(const QString& output, const QString& sizeText, bool several) {
    if (!several) {
        return output;
    }
    QString base = output;
    if (base.endsWith(QStringLiteral(".png"))) {
        base.chop(QStringLiteral(".png").size());
    }
    return base + QLatin1Char('-') + sizeText + QStringLiteral(".png");
}

}  // namespace

int main(int argc, char* argv[]) {
    // Drawing needs no screen; the build machine may have none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream errors(stderr);

    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() <= kFirstSizeArgument) {
        errors << "usage: kevo_render_assets INPUT.svg OUTPUT.png WIDTHxHEIGHT[@RATIO]...\n";
        return kUsageFailure;
    }
    const QString& input = arguments.at(1);
    const QString& output = arguments.at(2);
    const bool several = arguments.size() > kFirstSizeArgument + 1;

    for (int index = kFirstSizeArgument; index < arguments.size(); ++index) {
        const QString& sizeText = arguments.at(index);
        const std::optional<Request> request = parseRequest(sizeText);
        if (!request) {
            errors << "not a size: " << sizeText << '\n';
            return kUsageFailure;
        }
        const QImage image = kevo::svgImage(input, request->logicalSize, request->devicePixelRatio);
        const QString file = outputName(output, sizeText, several);
        if (image.isNull() || !image.save(file, "PNG")) {
            errors << "cannot draw " << input << " into " << file << '\n';
            return kFailure;
        }
    }
    return 0;
}
