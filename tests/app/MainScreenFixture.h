// A main window started in a temporary program folder, with scripted dialogs.
#pragma once

#include "app/Main.h"
#include "app/Shared.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class MainScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previousFolder = ProgramFolderOverride();
        SetProgramFolderOverride(folder.path());
        SetPixelsPerInchOverride(0);
    }
    void TearDown() override {
        main.reset();
        SetProgramFolderOverride(previousFolder);
        SetPixelsPerInchOverride(0);
    }

    // Creates the main window, shows it and waits until its start-up work is done.
    void Start() {
        main = std::make_unique<TMainScreen>();
        main->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !main->IgnoreChanges; }, 5000));
    }

    QString IniPath() const { return folder.filePath(QStringLiteral("PRD.INI")); }
    void WriteIni(const QByteArray& text) const {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray ReadIni() const {
        QFile f(IniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString previousFolder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainScreen> main;
};
