// The personal information dialog: its controls, OK and Cancel, and how the values travel
// between PRD.INI, the main window and the card panel.
#include "MainScreenFixture.h"
#include "app/Persinfo.h"
#include "objects/Gbclabel.h"
#include "objects/Ggbctext.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/IniFiles.h"
#include "toolkit/Menus.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Key names under [Personal] in the same order as the dialog's Fields() and the PersonalInfo
// arrays, so Keys[i], Fields()[i] and PersonalInfo[i] all refer to the same item in the tests
// below.
const char* const Keys[10] = {"Name",     "Company", "Title",  "Address1", "Address2",
                              "Address3", "Phone1",  "Phone2", "Email",    "Fax"};

// The control Tab moves to from w.
QWidget* NextTabStop(QWidget* w) {
    // Walks the focus chain forward from w and returns the first widget that accepts Tab focus.
    // Stopping when the chain comes back round to w keeps the loop finite, because the chain is
    // circular.
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (n->focusPolicy() & Qt::TabFocus) return n;
    // Null when no other widget in the chain takes Tab focus, so the tab-order expectation fails
    // instead of crashing.
    return nullptr;
}

} // namespace

// Drives the personal information dialog through the scripted dialogs rather than a real modal
// loop, so each test fills in and ends the dialog from a lambda.
class PersonalInfoTest : public MainScreenFixture {
protected:
    // Runs the command; the answer fills in the dialog and ends it.
    void RunDialog(std::function<int(TPersonalInformation&)> answer) {
        // The answer must be queued before the command fires, because the scripted dialogs take
        // the next answer when the command opens its modal form. The type check cancels any other
        // form and records a failure instead of casting it wrongly.
        dialogs.modalAnswers.push_back([answer](QDialog& form) {
            auto* dialog = qobject_cast<TPersonalInformation*>(&form);
            if (!dialog) {
                ADD_FAILURE() << "not the personal information dialog";
                return int(mrCancel);
            }
            return answer(*dialog);
        });
        main->PersonalInformation1->trigger();
        // An answer still in the queue after the command means no modal form consumed it.
        EXPECT_TRUE(dialogs.modalAnswers.empty()) << "the dialog was not shown";
    }
    // Clicking OK or Cancel ends the dialog through its own handler, and result() then holds the
    // modal result the command sees. The test therefore goes through the real button code rather
    // than returning a fixed value.
    static int Press(QPushButton* button) {
        button->click();
        return qobject_cast<QDialog*>(button->window())->result();
    }
};

TEST_F(PersonalInfoTest, DialogHasItsFieldsInOrderAndItsButtons) {
    Start();
    RunDialog([](TPersonalInformation& d) {
        EXPECT_EQ(d.windowTitle(), "Personal Information");
        // None of the caption-bar buttons may be offered, so only OK, Cancel or Escape can end the
        // dialog.
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
        // Positions are only settled once the dialog is shown, and the y() comparisons below
        // depend on them. The dialog is hidden again before the answer returns.
        d.show(); // lays the controls out
        const char* const names[10] = {
            "pPersonalName",     "pPersonalCompany",  "pPersonalTitle",  "pPersonalAddress1",
            "pPersonalAddress2", "pPersonalAddress3", "pPersonalPhone1", "pPersonalPhone2",
            "pPersonalEmail",    "pPersonalFax"};
        const char* const labels[10] = {"Name",      "Company", "Title",   "Address 1", "Address 2",
                                        "Address 3", "Phone 1", "Phone 2", "E-mail",    "Fax"};
        // Fields() must list the edits in the same order as names and labels, so each edit found
        // by object name is compared with its slot.
        const std::array<QLineEdit*, 10> fields = d.Fields();
        for (int i = 0; i < 10; ++i) {
            QLineEdit* edit = d.findChild<QLineEdit*>(names[i]);
            if (!edit) {
                ADD_FAILURE() << names[i];
                continue;
            }
            EXPECT_EQ(edit, fields[i]) << names[i];
            QString caption;
            // The caption is the text of the label whose buddy is this edit. If no label has it as
            // buddy, caption stays empty and the check fails.
            for (QLabel* label : d.findChildren<QLabel*>())
                if (label->buddy() == edit) caption = label->text();
            EXPECT_EQ(caption, labels[i]) << names[i];
            // One under the other, in tab order.
            if (i > 0) {
                // Each field lies below the previous one, and Tab from the previous one lands on
                // it.
                EXPECT_GT(edit->y(), fields[i - 1]->y()) << names[i];
                EXPECT_EQ(NextTabStop(fields[i - 1]), edit) << names[i];
            }
            EXPECT_FALSE(edit->whatsThis().isEmpty()) << "the edit fields carry pop-up help";
            // Custom menu policy lets the dialog supply its own context menu for the pop-up help.
            EXPECT_EQ(edit->contextMenuPolicy(), Qt::CustomContextMenu);
        }
        EXPECT_EQ(d.findChild<QPushButton*>("OKButton")->text(), "Ok");
        EXPECT_TRUE(d.OKButton->isDefault());
        EXPECT_EQ(d.findChild<QPushButton*>("Cancelbutton")->text(), "Cancel");
        EXPECT_EQ(d.findChild<QPushButton*>("Helpbutton")->text(), "Help");
        // The help-pointer tool button shows no text, only its icon.
        EXPECT_EQ(d.findChild<QToolButton*>("MouseHelpButton")->text(), "");
        // The buttons sit below the last field.
        EXPECT_GT(d.OKButton->mapTo(&d, QPoint(0, 0)).y(),
                  d.pPersonalFax->mapTo(&d, QPoint(0, 0)).y());
        d.hide();
        return int(mrCancel);
    });
}

// OK writes all ten keys even when only the name is filled in, and it updates both the main
// window's copy and the card panel's copy.
TEST_F(PersonalInfoTest, OkWithNameOnlyStoresAllTenKeysAndFillsThePanel) {
    Start();
    RunDialog([](TPersonalInformation& d) {
        d.pPersonalName->setText("Ada Lovelace");
        return Press(d.OKButton);
    });
    const TIniFile ini(IniPath());
    // ReadSection returns keys in file order, so this also checks the order in which they are
    // written.
    EXPECT_EQ(ini.ReadSection("Personal"),
              (QStringList{"Name", "Company", "Title", "Address1", "Address2", "Address3", "Phone1",
                           "Phone2", "Email", "Fax"}));
    EXPECT_EQ(ini.ReadString("Personal", "Name", "?"), "Ada Lovelace");
    // Unfilled fields are stored as empty values. The "?" default would show only if a key were
    // absent.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(ini.ReadString("Personal", Keys[i], "?"), "") << Keys[i];
    EXPECT_EQ(main->PersonalInfo[0], "Ada Lovelace");
    EXPECT_EQ(main->BusinessCardPanel->PersonalInfo[0], "Ada Lovelace");
    // SavePreferences writes every section, so a section the dialog never touches appears as well.
    EXPECT_TRUE(ini.SectionExists("Default Font")) << "the whole preferences table is written";
}

// Non-ASCII text checks that values survive writing and reading PRD.INI. The second run reopens
// the dialog to see it load what the first run stored.
TEST_F(PersonalInfoTest, EveryFieldTravelsToItsKeyAndBack) {
    Start();
    RunDialog([](TPersonalInformation& d) {
        const std::array<QLineEdit*, 10> fields = d.Fields();
        for (int i = 0; i < 10; ++i)
            fields[i]->setText(QStringLiteral("value %1 äß").arg(i));
        return Press(d.OKButton);
    });
    const TIniFile ini(IniPath());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ini.ReadString("Personal", Keys[i], ""), QStringLiteral("value %1 äß").arg(i));
        EXPECT_EQ(main->BusinessCardPanel->PersonalInfo[i], QStringLiteral("value %1 äß").arg(i));
    }
    RunDialog([](TPersonalInformation& d) {
        const std::array<QLineEdit*, 10> fields = d.Fields();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(fields[i]->text(), QStringLiteral("value %1 äß").arg(i));
        return int(mrCancel);
    });
}

TEST_F(PersonalInfoTest, ALineBreakPastedIntoAFieldShowsAndIsStoredAsABlank) {
    Start();
    RunDialog([](TPersonalInformation& d) {
        d.pPersonalName->setText(QStringLiteral("First line\nSecond line"));
        // The edit already shows the line break as a blank right after setText, before OK is
        // pressed.
        EXPECT_EQ(d.pPersonalName->text(), QStringLiteral("First line Second line"));
        return Press(d.OKButton);
    });
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Personal", "Name", ""), "First line Second line");
    EXPECT_EQ(main->BusinessCardPanel->PersonalInfo[0], QStringLiteral("First line Second line"));
}

TEST_F(PersonalInfoTest, CancelChangesNothing) {
    WriteIni("[Personal]\nName=Ada\nCompany=Engines Ltd\n");
    Start();
    // The snapshot is taken after Start, which itself writes the placement, so a byte-for-byte
    // comparison afterwards shows that Cancel wrote nothing.
    const QByteArray before = ReadIni();
    RunDialog([](TPersonalInformation& d) {
        EXPECT_EQ(d.pPersonalName->text(), "Ada");
        EXPECT_EQ(d.pPersonalCompany->text(), "Engines Ltd");
        d.pPersonalName->setText("Charles");
        return Press(d.Cancelbutton);
    });
    EXPECT_EQ(ReadIni(), before);
    EXPECT_EQ(main->BusinessCardPanel->PersonalInfo[0], "Ada");
    // Escape cancels as well.
    RunDialog([](TPersonalInformation& d) {
        EXPECT_EQ(d.pPersonalName->text(), "Ada");
        d.pPersonalName->setText("Charles");
        // reject() is the path Escape takes, and result() then returns the rejected code.
        d.reject();
        return d.result();
    });
    EXPECT_EQ(ReadIni(), before);
    EXPECT_EQ(main->PersonalInfo[0], "Ada");
}

// The dialog reads PRD.INI each time it opens, so a value changed on disk after start-up shows in
// it. The panel keeps its start-up value until OK copies the dialog's values across.
TEST_F(PersonalInfoTest, AValueEditedInTheFileShowsInTheDialogAndReachesThePanelOnlyOnOk) {
    WriteIni("[Personal]\nCompany=Old Co\n");
    Start();
    TIniFile(IniPath()).WriteString("Personal", "Company", "New Co");
    RunDialog([](TPersonalInformation& d) {
        EXPECT_EQ(d.pPersonalCompany->text(), "New Co");
        return Press(d.Cancelbutton);
    });
    EXPECT_EQ(main->BusinessCardPanel->PersonalInfo[1], "Old Co");
    RunDialog([](TPersonalInformation& d) { return Press(d.OKButton); });
    EXPECT_EQ(main->BusinessCardPanel->PersonalInfo[1], "New Co");
}

TEST_F(PersonalInfoTest, TextOnTheCardKeepsTheOldCompanyAndItsMenuOffersTheNewOne) {
    WriteIni("[Personal]\nCompany=Old Co\n");
    Start();
    // A text object filled with the company from the card text dialog.
    dialogs.modalAnswers.push_back([](QDialog& form) {
        // Choosing entry 0 and calling the click handler fills the label with the stored company,
        // which the caption check below expects.
        auto& text = dynamic_cast<TGetBCLabelText&>(form);
        text.PersonalInfoCombo->setCurrentIndex(0);
        text.PersonalInfoComboClick();
        return int(mrOk);
    });
    // The label tool must be chosen first; CreateObjectInRect then creates the label and opens the
    // text dialog answered above.
    main->DrawLabelButton->click();
    main->BusinessCardPanel->CreateObjectInRect({20, 20, 120, 50});
    ASSERT_EQ(main->BusinessCardPanel->DesignObjects().size(), 1);
    auto* label = qobject_cast<TGBusinessCardLabel*>(main->BusinessCardPanel->DesignObjects()[0]);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->Caption(), "Old Co");

    RunDialog([](TPersonalInformation& d) {
        d.pPersonalCompany->setText("New Co");
        return Press(d.OKButton);
    });
    // The label keeps the text it was given, not a link to the field, so changing the company does
    // not alter it.
    EXPECT_EQ(label->Caption(), "Old Co");
    // Opening the object menu builds PersonalInfoMenu from the current values, so it lists the new
    // company.
    PopupMenuAt(label->ObjectMenu, QPoint(0, 0));
    ASSERT_NE(label->PersonalInfoMenu, nullptr);
    EXPECT_NE(FindMenuAction(label->PersonalInfoMenu, "Company\tNew Co"), nullptr);
    label->ObjectMenu->hide();
}

// The Help button opens a help window owned by the main window, showing a resource page whose text
// must be real content and not the missing-page notice.
TEST_F(PersonalInfoTest, HelpOpensItsPage) {
    Start();
    RunDialog([](TPersonalInformation& d) {
        d.Helpbutton->click();
        return int(mrCancel);
    });
    THelpWindow* help = main->findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Browser()->source(), QUrl("qrc:/help/2102.html#2102"));
    EXPECT_FALSE(help->Browser()->toPlainText().contains("There is no help page"))
        << "the page exists";
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Personal information"));
}
