#include "ui/about_window/about_window.h"

namespace kevo {

AboutWindow::AboutWindow(PlatformServices& /*services*/, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
}

}  // namespace kevo
