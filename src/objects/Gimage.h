// TGImage: the clip-art design object, a bitmap or metafile stretched or at its own size.
#pragma once

#include "design/GGraphc.h"
#include "toolkit/Pictures.h"

#include <QAction>

class TGImage : public TGGraphicControl {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_CLASSINFO("default:AutoSize", "false")
    Q_CLASSINFO("default:Stretch", "true")

public:
    explicit TGImage(TComponentBase* owner = nullptr);

    // Sizes the object to the picture's own size; excludes Stretch.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // Stretches the picture over the whole object; excludes AutoSize.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    const TPicture& Picture() const { return picture_; }
    // A copy of the picture; nullptr empties it.
    void SetPicture(const TPicture* picture);
    // Whether the object covers everything beneath it: a bitmap of exactly its size.
    bool Opaque() const;

    void Loaded() override;
    void UpdateMenu() override;
    void BoundsChanged() override;
    void PrintOnReport(TBaseReport& report, double X, double Y) override;
    void DefineProperties(TFiler& filer) override;
    const char* DefinedPropertiesBefore() const override { return "Stretch"; }

    // "Load Image From Disk": the image browser, then the chosen file.
    void LoadImageFromDiskClick();
    // Runs after every change of the picture: the size for AutoSize, the opaque mark, a repaint.
    void PictureChanged();

    TMenuPart<QAction> LoadImageItem{this};
    TMenuPart<QAction> StretchToFitItem{this};
    TMenuPart<QAction> AutoSizeItem{this};

    static constexpr const char* ErrorLoadingFile = "Error loading file!";
    // Reads a picture file into `picture`; a file that cannot be read leaves it as it was and
    // gets "Error loading file!".
    static bool LoadPictureOrSay(TPicture& picture, const QString& file);

protected:
    void BuildMenu() override;
    void Paint() override;

private:
    TPicture picture_;
    bool autoSize_ = false;
    bool stretch_ = true;
};

// Makes the picture classes of clip-art (metafiles, icons) readable from card files.
void RegisterImageGraphicClasses();
