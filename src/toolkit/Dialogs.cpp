// The dialog seam and its Qt implementation.
#include "toolkit/Dialogs.h"

#include "toolkit/GdiObjects.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace {
TQtDialogService& RealService() {
    static TQtDialogService service;
    return service;
}
TDialogService* installed = nullptr;

QWidget* DialogOwner() { return QApplication::activeWindow(); }
} // namespace

TDialogService& Dialogs() { return installed ? *installed : RealService(); }

void InstallDialogService(TDialogService* service) { installed = service; }

bool TQtDialogService::AskYesNo(const QString& text, const QString& caption) {
    return QMessageBox::question(DialogOwner(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void TQtDialogService::ShowMessage(const QString& text, const QString& caption, TMessageKind kind) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == TMessageKind::Warning) icon = QMessageBox::Warning;
    if (kind == TMessageKind::Error) icon = QMessageBox::Critical;
    if (kind == TMessageKind::Confirmation) icon = QMessageBox::Question;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, DialogOwner());
    box.exec();
}

void TQtDialogService::Beep() { QApplication::beep(); }

QString QtFilterOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString masks = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!name.contains(QLatin1Char('('))) name += QStringLiteral(" (%1)").arg(masks);
        else name = name.left(name.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (%1)").arg(masks);
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

static QFileDialog* MakeFileDialog(const TFileDialogOptions& o) {
    auto* d = new QFileDialog(DialogOwner(), o.Title, o.InitialDir, QtFilterOf(o.Filter));
    d->setOption(QFileDialog::DontUseNativeDialog, false);
    // File masks match any letter case, as the names on disk may be in either.
    d->setFilter(d->filter() | QDir::CaseSensitive);
    d->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    if (!o.DefaultExt.isEmpty()) d->setDefaultSuffix(o.DefaultExt);
    if (!o.FileName.isEmpty()) d->selectFile(o.FileName);
    return d;
}

std::optional<QString> TQtDialogService::OpenFileName(const TFileDialogOptions& o) {
    std::unique_ptr<QFileDialog> d(MakeFileDialog(o));
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(o.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return std::nullopt;
    return d->selectedFiles().first();
}

std::optional<QString> TQtDialogService::SaveFileName(const TFileDialogOptions& o) {
    std::unique_ptr<QFileDialog> d(MakeFileDialog(o));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    d->setOption(QFileDialog::DontConfirmOverwrite, !o.OverwritePrompt);
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return std::nullopt;
    return d->selectedFiles().first();
}

bool TQtDialogService::ChooseFont(TFont& font) {
    bool ok = false;
    QFont initial = font.ToQFont();
    initial.setPointSize(font.Size());
    const QFont chosen = QFontDialog::getFont(&ok, initial, DialogOwner());
    if (!ok) return false;
    font.SetName(chosen.family());
    font.SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : font.Size());
    TFontStyles style;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= fsStrikeOut;
    font.SetStyle(style);
    return true;
}

bool TQtDialogService::ChooseColor(TColor& color) {
    const QColor c = QColorDialog::getColor(ToQColor(color), DialogOwner());
    if (!c.isValid()) return false;
    color = FromQColor(c);
    return true;
}

int TQtDialogService::ExecModal(QDialog& form) { return form.exec(); }
