// TGLabelObjectFiler and the object stream's hook-up to the design panel.
#include "design/ObjFiler.h"

#include "design/GGraphc.h"
#include "design/GHandle.h"
#include "design/Gbasepnl.h"
#include "toolkit/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The whole file, or nothing when it does not exist.
std::optional<QByteArray> ReadStreamFile(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file %1").arg(fileName));
    return file.readAll();
}

QList<TControl*> AsControls(const QList<TGGraphicControl*>& objects) {
    return {objects.begin(), objects.end()};
}

} // namespace

void WriteStreamFile(const QString& fileName, const QByteArray& bytes) {
    const QFileInfo info(fileName);
    QSaveFile file(fileName);
    if ((info.exists() && !info.isWritable()) || !file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot create file %1").arg(fileName));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Stream write error"));
}

QString TGLabelObjectFiler::FreeComponentName(const TComponentBase* owner, const QString& name) {
    for (int n = 0; n <= 1000; ++n) {
        const QString candidate = QStringLiteral("Component") + QString::number(n);
        if (!owner || !owner->FindComponent(candidate)) return candidate;
    }
    return name;
}

QByteArray TGLabelObjectFiler::WriteObjects(const QList<TControl*>& objects) {
    QByteArray bytes;
    TWriter writer(bytes);
    writer.WriteComponentList({objects.begin(), objects.end()});
    return bytes;
}

QList<TComponentBase*> TGLabelObjectFiler::ReadObjects(const QByteArray& stream,
                                                       TComponentBase* owner, QWidget* parent) {
    Owner = owner;
    TReader reader(stream);
    reader.Owner = owner;
    reader.Parent = parent;
    reader.OnSetName = [owner](TComponentBase&, QString& name) {
        name = FreeComponentName(owner, name);
    };
    reader.OnComponentRead = [this](TComponentBase& component) {
        auto* control = dynamic_cast<TControl*>(&component);
        if (!PasteOffset || !control) return;
        control->SetTop(control->Top() + 15);
        control->SetLeft(control->Left() + 15);
    };
    return reader.ReadComponentList();
}

void TGLabelObjectFiler::ReadFile(TComponentBase* owner, QWidget& parent, const QString& fileName) {
    if (const auto bytes = ReadStreamFile(fileName)) ReadObjects(*bytes, owner, &parent);
}

void TGLabelObjectFiler::SaveCard(TGBasePanel& panel, const QString& fileName) {
    QList<TControl*> objects = panel.ChildControls();
    objects.removeIf([&panel](TControl* c) { return c == panel.SelectionHandle; });
    WriteStreamFile(fileName, WriteObjects(objects));
}

void TGLabelObjectFiler::LoadCard(TComponentBase* owner, TGBasePanel& panel,
                                  const QString& fileName) {
    ReadFile(owner, panel, fileName);
}

void TGLabelObjectFiler::SaveSelection(TGHandle& handle, const QString& fileName) {
    if (handle.SelectedCount() == 0) return;
    WriteStreamFile(fileName, WriteObjects(AsControls(handle.Selection)));
}

void TGLabelObjectFiler::PasteFile(TComponentBase* owner, TGBasePanel& panel,
                                   const QString& fileName) {
    PasteOffset = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{PasteOffset};
    ReadFile(owner, panel, fileName);
}

void TGLabelObjectFiler::SaveObject(TGGraphicControl& object, const QString& fileName) {
    WriteStreamFile(fileName, WriteObjects({&object}));
}

TGGraphicControl* TGLabelObjectFiler::CloneObject(TGGraphicControl& object, TComponentBase* owner,
                                                  QWidget* parent) {
    const QByteArray stream = WriteObjects({&object});
    const QList<TComponentBase*> read = ReadObjects(stream, owner, parent);
    return read.isEmpty() ? nullptr : dynamic_cast<TGGraphicControl*>(read.first());
}

void InstallObjectStream() {
    TGGraphicControl::SetCloneFunction([](TGGraphicControl& source) {
        return TGLabelObjectFiler().CloneObject(source, source.Owner(), source.parentWidget());
    });
    TPanelClipboardIo io;
    io.Save = [](const QList<TGGraphicControl*>& objects, const QString& file) {
        if (objects.isEmpty()) return;
        WriteStreamFile(file, TGLabelObjectFiler::WriteObjects(AsControls(objects)));
    };
    io.Paste = [](TGBasePanel& panel, const QString& file) {
        TGLabelObjectFiler().PasteFile(panel.Owner(), panel, file);
    };
    TGBasePanel::SetClipboardIo(std::move(io));
}
