// Design objects used only by the object stream tests: a stand-in for the card's box shape and
// one class with a property of every kind the stream knows.
#pragma once

#include "design/GGraphc.h"
#include "design/ObjStream.h"
#include "toolkit/Classes.h"
#include "toolkit/GdiObjects.h"
#include "toolkit/Pictures.h"

#include <QStringList>

namespace streamtest {

// The published form of the card's box shape: Transparent (no default), Brush, Pen,
// RoundPerc (25), Shape (stRectangle).
class TBCShapes : public TGGraphicControl {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TBrush* Brush READ Brush)
    Q_PROPERTY(TPen* Pen READ Pen)
    Q_PROPERTY(int RoundPerc READ RoundPerc WRITE SetRoundPerc)
    Q_PROPERTY(TShapeType Shape READ Shape WRITE SetShape)
    Q_CLASSINFO("default:RoundPerc", "25")
    Q_CLASSINFO("default:Shape", "stRectangle")
public:
    enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    Q_ENUM(TShapeType)

    explicit TBCShapes(TComponentBase* owner = nullptr) : TGGraphicControl(owner) {
        SetBounds(0, 0, 25, 25);
    }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; }
    TBrush* Brush() { return &brush_; }
    TPen* Pen() { return &pen_; }
    int RoundPerc() const { return roundPerc_; }
    void SetRoundPerc(int v) { roundPerc_ = v; }
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType v) { shape_ = v; }

    // When set, each Loaded adds the object's name, bounds and how many design objects its
    // parent holds at that moment.
    static inline QStringList* LoadedLog = nullptr;
    void Loaded() override {
        TGGraphicControl::Loaded();
        if (!LoadedLog) return;
        qsizetype siblings = 0;
        if (parentWidget())
            for (QObject* o : parentWidget()->children())
                siblings += qobject_cast<TGGraphicControl*>(o) != nullptr;
        LoadedLog->append(
            QStringLiteral("%1 %2,%3 of %4").arg(Name()).arg(Left()).arg(Top()).arg(siblings));
    }

private:
    bool transparent_ = false;
    TBrush brush_;
    TPen pen_;
    int roundPerc_ = 25;
    TShapeType shape_ = stRectangle;
};

// Every kind of stored value, in this order: integer with a default, colours with and without
// one, an enumeration, a set, Booleans with and without a default, a string, floats, a
// property kept out of the stream, a read-only one, a font and a pen; then a picture, a
// bitmap and lines of text through DefineProperties.
class TAllKinds : public TGGraphicControl {
    Q_OBJECT
    Q_PROPERTY(int Number READ Number WRITE SetNumber)
    Q_PROPERTY(TColor Tint READ Tint WRITE SetTint)
    Q_PROPERTY(TColor Colour READ Colour WRITE SetColour)
    Q_PROPERTY(TMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(bool Always READ Always WRITE SetAlways)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(float Scale READ Scale WRITE SetScale)
    Q_PROPERTY(int Hidden READ Hidden WRITE SetHidden STORED false)
    Q_PROPERTY(int Computed READ Computed)
    Q_PROPERTY(TFont* Font READ FontObject)
    Q_PROPERTY(TPen* Pen READ Pen)
    Q_CLASSINFO("default:Number", "7")
    Q_CLASSINFO("default:Tint", "clWhite")
    Q_CLASSINFO("default:Mode", "mdFirst")
    Q_CLASSINFO("default:Options", "opOne|opThree")
    Q_CLASSINFO("default:Flag", "false")
public:
    enum TMode { mdFirst, mdSecond, mdThird };
    Q_ENUM(TMode)
    enum TOption { opOne = 1, opTwo = 2, opThree = 4 };
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

    explicit TAllKinds(TComponentBase* owner = nullptr) : TGGraphicControl(owner) {}

    int Number() const { return number_; }
    void SetNumber(int v) { number_ = v; }
    TColor Tint() const { return tint_; }
    void SetTint(TColor v) { tint_ = v; }
    TColor Colour() const { return colour_; }
    void SetColour(TColor v) { colour_ = v; }
    TMode Mode() const { return mode_; }
    void SetMode(TMode v) { mode_ = v; }
    TOptions Options() const { return options_; }
    void SetOptions(TOptions v) { options_ = v; }
    bool Flag() const { return flag_; }
    void SetFlag(bool v) { flag_ = v; }
    bool Always() const { return always_; }
    void SetAlways(bool v) { always_ = v; }
    QString Text() const { return text_; }
    void SetText(const QString& v) { text_ = v; }
    double Ratio() const { return ratio_; }
    void SetRatio(double v) { ratio_ = v; }
    float Scale() const { return scale_; }
    void SetScale(float v) { scale_ = v; }
    int Hidden() const { return hidden_; }
    void SetHidden(int v) { hidden_ = v; }
    int Computed() const { return number_ * 2; }
    TFont* FontObject() { return &Font(); }
    TPen* Pen() { return &pen_; }

    TPicture Picture;
    TBitmap Image;
    QStringList Items;

    void DefineProperties(TFiler& filer) override {
        DefinePictureProperty(filer, QStringLiteral("Picture"), Picture);
        DefineBitmapProperty(filer, QStringLiteral("Image"), Image);
        DefineStringsProperty(
            filer, QStringLiteral("Items"), [this] { return Items; },
            [this](const QStringList& lines) { Items = lines; });
    }

private:
    int number_ = 7;
    TColor tint_ = clWhite;
    TColor colour_ = clBlack;
    TMode mode_ = mdFirst;
    TOptions options_ = TOptions(opOne | opThree);
    bool flag_ = false;
    bool always_ = false;
    QString text_;
    double ratio_ = 0;
    float scale_ = 0;
    int hidden_ = 0;
    TPen pen_;
};

// Registers the test classes (once) and connects the stream to the panel.
void RegisterStreamTestClasses();

// Writing stream bytes by hand: hex pairs ("03 C8 00", blanks ignored), short strings (a length
// byte and the text), property entries and whole records.
inline QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex));
}
inline QByteArray Str(const QByteArray& text) {
    return char(text.size()) + text;
}
inline QByteArray Ident(const QByteArray& name) {
    return Hex("07") + Str(name);
}
inline QByteArray Prop(const QByteArray& name, const QByteArray& value) {
    return Str(name) + value;
}
inline QByteArray Record(const QByteArray& className, const QByteArray& name,
                         const QByteArray& properties) {
    return "TPF0" + Str(className) + Str(name) + properties + Hex("00 00");
}
inline QByteArray Bounds(int left, int top, int width, int height) {
    auto int8 = [](int v) { return Hex("02") + char(v); };
    return Prop("Left", int8(left)) + Prop("Top", int8(top)) + Prop("Width", int8(width)) +
           Prop("Height", int8(height));
}
inline QByteArray List(const QByteArray& records) {
    return Hex("01") + records + Hex("00");
}

} // namespace streamtest
