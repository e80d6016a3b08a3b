// The yardstick for KEVO's start: the least a Qt Widgets program does to show a window of the
// main window's size and kind, an empty frameless 501 x 291 window.
//   kevo_minimal_window [--captions]
// With --captions the window also shows, as plain labels in KEVO's face, the captions the main
// window shows at a first start (the Russian set): the least a program does that shows KEVO's
// texts, with the font set-up and text layout that takes.
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <cstring>

#include "prefs/caption_table.h"
#include "prefs/language.h"
#include "ui/widgets/designed_font.h"

namespace {

constexpr int kLabelsPerColumn = 12;
constexpr int kColumnWidth = 160;
constexpr int kLineHeight = 22;

void showCaptions(QWidget& window) {
    window.setFont(kevo::designedFont());
    int shown = 0;
    for (const kevo::CaptionRow& row : kevo::CaptionTable) {
        if (row.target.kind != kevo::CaptionKind::Caption) {
            continue;
        }
        const std::string_view text = row.texts[kevo::Language::Russian];
        auto* label = new QLabel(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), &window);
        label->move(shown / kLabelsPerColumn * kColumnWidth,
                    shown % kLabelsPerColumn * kLineHeight);
        label->adjustSize();
        ++shown;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    if (argc > 1 && std::strcmp(argv[1], "--captions") == 0) {
        showCaptions(window);
    }
    window.setFixedSize(501, 291);
    window.show();
    return QApplication::exec();
}
