// TSplashform: the About box with the program's logo and version.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TSplashform;
}

class TSplashform : public QDialog {
    Q_OBJECT
public:
    explicit TSplashform(QWidget* parent = nullptr);
    ~TSplashform() override;

    void FormCreate();
    void OKbuttonClick();

private:
    std::unique_ptr<Ui::TSplashform> ui_;
};
