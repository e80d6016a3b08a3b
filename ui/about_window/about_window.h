#pragma once

#include <QDialog>

namespace kevo {

class PlatformServices;

// The About card, Form2: created afresh for each showing and destroyed when closed.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(PlatformServices& services, QWidget* parent = nullptr);
};

}  // namespace kevo
