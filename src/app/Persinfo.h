// TPersonalInformation: the dialog that edits the ten personal-information fields.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
namespace Ui {
class TPersonalInformation;
}

class TPersonalInformation : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 2102;

    explicit TPersonalInformation(QWidget* parent = nullptr);
    ~TPersonalInformation() override;

    QLineEdit* pPersonalName;
    QLineEdit* pPersonalCompany;
    QLineEdit* pPersonalTitle;
    QLineEdit* pPersonalAddress1;
    QLineEdit* pPersonalAddress2;
    QLineEdit* pPersonalAddress3;
    QLineEdit* pPersonalPhone1;
    QLineEdit* pPersonalPhone2;
    QLineEdit* pPersonalEmail;
    QLineEdit* pPersonalFax;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    // The ten edit fields in the order of the personal information: Name, Company, Title,
    // Address 1-3, Phone 1-2, E-mail, Fax.
    std::array<QLineEdit*, 10> Fields() const;
    void SetValues(const std::array<QString, 10>& values);
    std::array<QString, 10> Values() const;

    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

    void reject() override;

private:
    std::unique_ptr<Ui::TPersonalInformation> ui_;
};
