// A card panel that saves its objects to a card file and reads them back.
#pragma once

#include "design/GGraphc.h"
#include "objects/Gbcpanel.h"
#include "toolkit/Cursors.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A short string of the card file format: length byte, then the text.
inline QByteArray Str(const QByteArray& text) { return char(text.size()) + text; }

class CardFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TComponent>();
        panel = new TGBusinessCardPanel(form.get());
        panel->SetBounds(0, 0, 336, 192);
    }
    void TearDown() override {
        delete panel;
        form.reset();
        Screen::SetCursor(crDefault);
    }

    template <class T> T* Place(int l, int t, int w, int h) {
        auto* o = new T(form.get());
        o->SetParentControl(panel);
        o->Loaded();
        panel->PlaceNewObject(o, TRect::FromBounds(l, t, w, h));
        return o;
    }

    // Saves the card, clears it, reads it back and returns the bytes written.
    QByteArray SaveAndLoad() {
        const QString file = dir.filePath("card.prd");
        panel->SaveToFile(file);
        panel->ClearCard();
        panel->LoadFromFile(file);
        return FileBytes(file);
    }

    QStringList Classes() const {
        QStringList names;
        for (TGGraphicControl* o : panel->DesignObjects())
            names << QString::fromLatin1(o->metaObject()->className());
        return names;
    }

    std::unique_ptr<TComponent> form;
    TGBusinessCardPanel* panel = nullptr;
    QTemporaryDir dir;
};
