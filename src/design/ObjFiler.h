// TGLabelObjectFiler: card files, the clipboard file and clones written and read through the
// object stream, and the installation of that stream into the design panel and objects.
#pragma once

#include "design/ObjStream.h"

#include <QList>
#include <QString>

class QWidget;
class TControl;
class TGBasePanel;
class TGGraphicControl;
class TGHandle;

class TGLabelObjectFiler {
public:
    // When set, every object read moves 15 pixels down and then 15 to the right.
    bool PasteOffset = false;
    // The zoom pasted objects take (the clipboard holds zoom-one geometry, as card files do).
    float PasteZoom = 1.0f;
    // The owner of the objects being read.
    TComponentBase* Owner = nullptr;

    // Every child control of the panel but its handle, back to front.
    void SaveCard(TGBasePanel& panel, const QString& fileName);
    // Reads the file's objects onto the panel; a missing file reads nothing.
    void LoadCard(TComponentBase* owner, TGBasePanel& panel, const QString& fileName);
    // The selected objects in selection order; an empty selection leaves the file alone.
    void SaveSelection(TGHandle& handle, const QString& fileName);
    // As LoadCard, every object moved by the paste offset.
    void PasteFile(TComponentBase* owner, TGBasePanel& panel, const QString& fileName);
    void SaveObject(TGGraphicControl& object, const QString& fileName);
    // A copy of the object through a memory stream: same class and stored properties, a fresh
    // name, the given owner and parent, at the end of the parent's child list.
    TGGraphicControl* CloneObject(TGGraphicControl& object, TComponentBase* owner, QWidget* parent);

    // The stream of a list of objects, and reading one into a parent.
    static QByteArray WriteObjects(const QList<TControl*>& objects);
    QList<TComponentBase*> ReadObjects(const QByteArray& stream, TComponentBase* owner,
                                       QWidget* parent);

private:
    void ReadFile(TComponentBase* owner, QWidget& parent, const QString& fileName);
};

// Writes bytes to a file as a whole: the old file stays as it was until the new one is complete.
void WriteStreamFile(const QString& fileName, const QByteArray& bytes);

// Connects cutting, copying, pasting and cloning of design objects to the object stream. The
// program and the tests call it once at start.
void InstallObjectStream();
