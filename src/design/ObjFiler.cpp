// TGLabelObjectFiler and the object stream's hook-up to the design panel.
#include "design/ObjFiler.h"

#include "design/GGraphc.h"
#include "design/GHandle.h"
#include "design/Gbasepnl.h"
#include "toolkit/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>
#include <array>
#include <cerrno>
#include <memory>

namespace {

// The whole file, or nothing when it does not exist.
std::optional<QByteArray> ReadStreamFile(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file %1").arg(fileName));
    return file.readAll();
}

// Hands out the names read objects take: the smallest "Component" + N (N = 0 ... 1000) that the
// owner does not use, letter case ignored; when all are taken, the name from the stream. The
// numbers in use are gathered once per read, as only the read itself adds names meanwhile.
class TComponentNamer {
public:
    static constexpr int kLast = 1000;

    explicit TComponentNamer(const TComponentBase* owner) : owner_(owner) {}

    void Name(QString& name) {
        if (!gathered_) Gather();
        while (next_ <= kLast && used_[static_cast<std::size_t>(next_)])
            ++next_;
        if (next_ > kLast) return;
        used_[static_cast<std::size_t>(next_)] = true;
        name = QStringLiteral("Component") + QString::number(next_);
    }

private:
    void Gather() {
        gathered_ = true;
        if (!owner_) return;
        const QLatin1String prefix("Component");
        for (const TComponentBase* c : owner_->Components()) {
            const QString& n = c->Name();
            if (!n.startsWith(prefix, Qt::CaseInsensitive)) continue;
            const QStringView digits = QStringView(n).mid(prefix.size());
            bool ok = false;
            const int number = digits.toInt(&ok);
            // "Component007" is not "Component7".
            if (ok && number >= 0 && number <= kLast && digits == QString::number(number))
                used_[static_cast<std::size_t>(number)] = true;
        }
    }

    const TComponentBase* owner_;
    bool gathered_ = false;
    int next_ = 0;
    std::array<bool, kLast + 1> used_{};
};

QList<TControl*> AsControls(const QList<TGGraphicControl*>& objects) {
    return {objects.begin(), objects.end()};
}

} // namespace

void WriteStreamFile(const QString& fileName, const QByteArray& bytes) {
    // The messages say why (no permission, a missing folder, a full disk): the user has to
    // know what to change before trying again.
    const QFileInfo info(fileName);
    QSaveFile file(fileName);
    if (info.exists() && !info.isWritable())
        throw Exception(
            QStringLiteral("Cannot create file %1 (%2)").arg(fileName, qt_error_string(EACCES)));
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(
            QStringLiteral("Cannot create file %1 (%2)").arg(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Stream write error (%1)").arg(file.errorString()));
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
    auto namer = std::make_shared<TComponentNamer>(owner);
    reader.OnSetName = [namer](TComponentBase&, QString& name) { namer->Name(name); };
    reader.OnComponentRead = [this](TComponentBase& component) {
        auto* control = dynamic_cast<TControl*>(&component);
        if (!PasteOffset || !control) return;
        // The copy takes the panel's zoom first, so it lands 15 panel pixels from the original.
        if (auto* object = dynamic_cast<TGGraphicControl*>(control)) object->ZoomTo(PasteZoom);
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
    PasteZoom = panel.ZoomFactor;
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
        QByteArray bytes = TGLabelObjectFiler::WriteObjects(AsControls(objects));
        // The clipboard holds zoom-one geometry, as card files do. Copies are brought to zoom
        // one, so the objects on the card are not moved by a zoom round trip.
        const float zoom = objects.first()->ZoomFactor;
        if (zoom != 1.0f) {
            TComponent scratchOwner;
            QWidget scratchParent;
            QList<TControl*> copies;
            for (TComponentBase* c :
                 TGLabelObjectFiler().ReadObjects(bytes, &scratchOwner, &scratchParent)) {
                if (auto* o = dynamic_cast<TGGraphicControl*>(c)) {
                    o->ZoomFactor = zoom;
                    o->ZoomTo(1.0f);
                    copies << o;
                }
            }
            bytes = TGLabelObjectFiler::WriteObjects(copies);
        }
        WriteStreamFile(file, bytes);
    };
    io.Paste = [](TGBasePanel& panel, const QString& file) {
        TGLabelObjectFiler().PasteFile(panel.Owner(), panel, file);
    };
    TGBasePanel::SetClipboardIo(std::move(io));
}
