// TMetafile: the picture corpus, where and how large pictures draw, damaged files, byte-exact
// keeping of the file.
#include "toolkit/Metafile.h"
#include "support/TestSupport.h"
#include "toolkit/Canvas.h"
#include "toolkit/Exceptions.h"
#include "toolkit/GdiObjects.h"
#include "toolkit/Pictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

const QString Corpus = QStringLiteral(PRINDLE_SHARED_DIR "/testdata");
const QString References = QStringLiteral(PRINDLE_TEST_DATA "/metafile");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage White(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Draws a graphic into a target rectangle of a white image.
QImage Render(const TGraphic& g, QSize size, QRect target) {
    QImage img = White(size.width(), size.height());
    TCanvas c(&img);
    g.Draw(c, TRect::FromQRect(target));
    return img;
}

// The box of the pixels that are not white.
QRect InkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
}

// ---- Building small metafiles -------------------------------------------------------------

void Put16(QByteArray& b, int v) {
    char c[2];
    qToLittleEndian<qint16>(qint16(v), c);
    b.append(c, 2);
}
void Put32(QByteArray& b, int64_t v) {
    char c[4];
    qToLittleEndian<quint32>(quint32(v), c);
    b.append(c, 4);
}

// A WMF written record by record; parameters are 16-bit words as the records hold them.
struct Wmf {
    QByteArray records;
    int objects = 0;
    Wmf& Rec(int function, std::initializer_list<int> words) {
        Put32(records, 3 + int(words.size()));
        Put16(records, function);
        for (int w : words)
            Put16(records, w);
        return *this;
    }
    Wmf& Raw(int function, const QByteArray& params) {
        Put32(records, 3 + params.size() / 2);
        Put16(records, function);
        records.append(params);
        return *this;
    }
    QByteArray Build(bool placeable = true, QRect bbox = {0, 0, 1000, 500}, int inch = 1000) const {
        QByteArray out;
        if (placeable) {
            Put32(out, 0x9AC6CDD7);
            Put16(out, 0);
            Put16(out, bbox.left());
            Put16(out, bbox.top());
            Put16(out, bbox.left() + bbox.width());
            Put16(out, bbox.top() + bbox.height());
            Put16(out, inch);
            Put32(out, 0);
            Put16(out, 0); // checksum, which nothing reads
        }
        Put16(out, 1);
        Put16(out, 9);
        Put16(out, 0x300);
        Put32(out, (18 + records.size() + 6) / 2);
        Put16(out, objects);
        Put32(out, 16);
        Put16(out, 0);
        out.append(records);
        Put32(out, 3);
        Put16(out, 0); // EOF
        return out;
    }
};

// WMF record numbers used below.
enum {
    W_SETWINDOWORG = 0x020B,
    W_SETWINDOWEXT = 0x020C,
    W_SETMAPMODE = 0x0103,
    W_CREATEPEN = 0x02FA,
    W_CREATEBRUSH = 0x02FC,
    W_SELECTOBJECT = 0x012D,
    W_RECTANGLE = 0x041B,
    W_POLYGON = 0x0324,
    W_SAVEDC = 0x001E,
    W_RESTOREDC = 0x0127,
    W_INTERSECTCLIPRECT = 0x0416,
    W_STRETCHDIB = 0x0F43,
};

// A WMF that fills its whole window with a red rectangle (no outline).
Wmf RedBox(QRect window, bool setWindow = true) {
    Wmf w;
    w.objects = 2;
    if (setWindow) {
        w.Rec(W_SETWINDOWORG, {window.top(), window.left()});
        w.Rec(W_SETWINDOWEXT, {window.height(), window.width()});
    }
    w.Rec(W_CREATEPEN, {5, 0, 0, 0, 0});          // PS_NULL
    w.Rec(W_CREATEBRUSH, {0, 0x00FF, 0x0000, 0}); // solid red
    w.Rec(W_SELECTOBJECT, {0}).Rec(W_SELECTOBJECT, {1});
    w.Rec(W_RECTANGLE, {window.top() + window.height(), window.left() + window.width(),
                        window.top(), window.left()});
    return w;
}

// An EMF written record by record; parameters are 32-bit values.
struct Emf {
    QByteArray records;
    int handles = 4;
    QRect frame{0, 0, 2540, 2540}; // hundredths of a millimetre
    QSize device{1000, 1000};      // reference device pixels ...
    QSize millimetres{100, 100};   // ... and its size
    Emf& Rec(int type, std::initializer_list<int64_t> values) {
        Put32(records, type);
        Put32(records, 8 + 4 * int64_t(values.size()));
        for (int64_t v : values)
            Put32(records, v);
        return *this;
    }
    Emf& Raw(int type, const QByteArray& params) {
        Put32(records, type);
        Put32(records, 8 + params.size());
        records.append(params);
        return *this;
    }
    QByteArray Build() const {
        QByteArray out;
        Put32(out, 1);
        Put32(out, 88);
        for (int v : {0, 0, 100, 100})
            Put32(out, v); // bounds
        for (int v : {frame.left(), frame.top(), frame.left() + frame.width(),
                      frame.top() + frame.height()})
            Put32(out, v);
        Put32(out, 0x464D4520);
        Put32(out, 0x10000);
        Put32(out, 88 + records.size() + 20);
        Put32(out, 0); // record count, which nothing needs
        Put16(out, handles);
        Put16(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, device.width());
        Put32(out, device.height());
        Put32(out, millimetres.width());
        Put32(out, millimetres.height());
        out.append(records);
        for (int v : {14, 20, 0, 0, 20})
            Put32(out, v); // EOF
        return out;
    }
};

enum {
    E_SETMAPMODE = 17,
    E_SETWINDOWEXTEX = 9,
    E_SETVIEWPORTEXTEX = 11,
    E_SELECTOBJECT = 37,
    E_CREATEBRUSH = 39,
    E_RECTANGLE = 43,
    E_POLYGON16 = 86,
    E_SETWORLDTRANSFORM = 35,
    E_STRETCHDIBITS = 81,
    E_EXTTEXTOUTW = 84,
    E_POLYPOLYGON16 = 91,
    E_EXTSELECTCLIPRGN = 75,
};
constexpr int64_t NullPen = 0x80000008;

int64_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// An EMF that selects a solid brush of the colour (0x00BBGGRR) and no outline.
Emf WithBrush(uint32_t color) {
    Emf e;
    e.Rec(E_CREATEBRUSH, {1, 0, color, 0}).Rec(E_SELECTOBJECT, {1}).Rec(E_SELECTOBJECT, {NullPen});
    return e;
}

TMetafile Loaded(const QByteArray& bytes) {
    TMetafile m;
    m.LoadFromBytes(bytes);
    return m;
}

bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

QRect BoxOf(const QImage& img, const std::function<bool(QRgb)>& test) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (test(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

class MetafileTest : public ::testing::Test {
protected:
    void SetUp() override { OverrideScreenPixelsPerInch(96); }
    void TearDown() override { OverrideScreenPixelsPerInch(0); }
};

// ---- The corpus ---------------------------------------------------------------------------------

QStringList CorpusFiles(const QString& folder) {
    QStringList files;
    QDirIterator it(Corpus + QLatin1Char('/') + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QString Relative(const QString& path) {
    return QDir(Corpus).relativeFilePath(path);
}

// The broken metafiles of the corpus whose records do not fit their file.
const QSet<QString> RefusedMetafiles = {
    QStringLiteral("emf/libemf2svg/corrupted/bad_corrupted_2014-12-02-215338.emf"),
    QStringLiteral("emf/libemf2svg/corrupted/bad_corrupted_2014-12-02-215428.emf"),
    QStringLiteral("emf/libemf2svg/corrupted/bad_corrupted_2014-12-13-132605.emf"),
    QStringLiteral("emf/libemf2svg/corrupted/bad_corrupted_2016-02-02-220639.emf"),
    QStringLiteral("emf/libemf2svg/corrupted/bad_corrupted_2016-02-02-225639.emf"),
    QStringLiteral("emf/libemf2svg/corrupted/bad_corrupted_2017-02-11-230400.emf"),
    QStringLiteral("emf/poi/61294.emf"),
    QStringLiteral("wmf/poi/61338.wmf"),
};
// Good files that draw nothing on white: no drawing records, white shapes on white, or a
// drawing held only in EMF+ comments.
const QSet<QString> BlankMetafiles = {
    QStringLiteral("emf/libemf2svg/test-030.emf"),
    QStringLiteral("wmf/poi/empty-polygon-close.wmf"),
    QStringLiteral("emf/libuemf/test_libuemf_p_ref.emf"),
};

TEST_F(MetafileTest, EveryCorpusFileLoadsAndDrawsOrIsRefused) {
    QSet<QString> refused;
    int drawn = 0;
    for (const QString& path : CorpusFiles(QString())) {
        const QString name = Relative(path);
        const QString ext = QFileInfo(path).suffix().toLower();
        if (ext != "bmp" && ext != "wmf" && ext != "emf") continue;
        TPicture picture;
        try {
            picture.LoadFromFile(path);
        } catch (const Exception& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << name.toStdString();
            refused << name;
            continue;
        }
        // Drawn small and large; a picture that loads must draw without harm at any size.
        const QImage small = Render(*picture.Graphic(), {40, 30}, {2, 2, 36, 26});
        const QImage large = Render(*picture.Graphic(), {220, 220}, {10, 10, 200, 200});
        ++drawn;
        if (ext == "bmp" || name.contains("corrupted") || BlankMetafiles.contains(name)) continue;
        EXPECT_FALSE(InkBox(large).isEmpty()) << name.toStdString() << " draws nothing";
    }
    QSet<QString> refusedMetafiles, refusedGoodBitmaps;
    for (const QString& name : refused) {
        if (!name.startsWith("bmp/")) refusedMetafiles << name;
        if (name.startsWith("bmp/good/")) refusedGoodBitmaps << name;
    }
    EXPECT_EQ(refusedMetafiles, RefusedMetafiles);
    EXPECT_TRUE(refusedGoodBitmaps.isEmpty())
        << refusedGoodBitmaps.values().join(' ').toStdString();
    EXPECT_GT(drawn, 200);
}

TEST_F(MetafileTest, DamagedCopiesOfCorpusFilesNeverReadPastTheirData) {
    // Cut short at many places and with bytes changed: each copy is refused or drawn, and the
    // memory checker run of this test sees every read stay inside the data.
    const QStringList files = {
        "wmf/libwmf/fjftest.wmf",          "wmf/wmf2svg/fulltest.wmf",
        "wmf/dtformats/grid.wmf",          "wmf/libwmf/text.wmf",
        "emf/wmf2svg/fulltest.emf",        "emf/libuemf/test_libuemf_ref.emf",
        "emf/libemf2svg/test-165.emf",     "emf/poi/SimpleEMF_windows.emf",
        "wmf/libuemf/test_libuemf_ref.wmf"};
    std::mt19937 random(20240517);
    int loaded = 0, total = 0;
    for (const QString& file : files) {
        const QByteArray good = ReadAll(Corpus + "/" + file);
        ASSERT_FALSE(good.isEmpty()) << file.toStdString();
        for (int round = 0; round < 24; ++round) {
            QByteArray bad = good;
            if (round % 3 == 0) {
                bad.truncate(qsizetype(random() % good.size()));
            } else {
                for (int n = 0; n < 1 + round % 5; ++n) {
                    const qsizetype at = qsizetype(random() % good.size());
                    bad[at] = char(random() & 0xFF);
                }
            }
            ++total;
            TMetafile m;
            try {
                m.LoadFromBytes(bad);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Metafile is not valid");
                continue;
            }
            ++loaded;
            Render(m, {64, 64}, {0, 0, 64, 64});
        }
    }
    // Both ways are taken: the test would prove little if everything were refused.
    EXPECT_GT(loaded, total / 4);
    EXPECT_LT(loaded, total);
}

// ---- Damaged records ------------------------------------------------------------------------

TEST_F(MetafileTest, RecordsThatDoNotFitTheirFileAreRefused) {
    const QByteArray good = RedBox({0, 0, 100, 100}).Build();
    QByteArray pastEnd = good;
    qToLittleEndian<quint32>(0x7FFFFFFF, pastEnd.data() + 22 + 18); // the first record's size
    QByteArray tooSmall = good;
    qToLittleEndian<quint32>(2, tooSmall.data() + 22 + 18);
    QByteArray noInch = good;
    qToLittleEndian<quint16>(0, noInch.data() + 14);
    QByteArray emfOdd = WithBrush(0xFF).Build();
    qToLittleEndian<quint32>(13, emfOdd.data() + 88 + 4); // a record size that is no multiple of 4
    QByteArray emfHeader = Emf().Build();
    qToLittleEndian<quint32>(0x7FFFFFFF, emfHeader.data() + 4);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a WMF header cut short", good.left(30)},
        {"a record size far past the end", pastEnd},
        {"a record smaller than its own header", tooSmall},
        {"no units per inch", noInch},
        {"an EMF record size that is no multiple of 4", emfOdd},
        {"an EMF header larger than the file", emfHeader},
        {"an EMF cut inside a record", WithBrush(0xFF).Build().left(88 + 20)},
        {"text", QByteArray("not a metafile at all, just words")},
    };
    for (const Case& c : cases) {
        TMetafile m;
        m.LoadFromBytes(RedBox({0, 0, 10, 10}).Build());
        const QByteArray before = m.SaveToBytes();
        try {
            m.LoadFromBytes(c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Metafile is not valid") << c.what;
        }
        EXPECT_EQ(m.SaveToBytes(), before) << c.what; // the metafile is as it was
    }
}

TEST_F(MetafileTest, RecordsWhoseCountsDoNotFitAreLeftOut) {
    // Each file loads (its records fit the file) and draws its good rectangle; the damaged
    // record between is left out instead of being read beyond its end.
    QByteArray dib;
    Put32(dib, 40);
    Put32(dib, 100000); // 100000 x 100000 pixels, far more than the record holds
    Put32(dib, 100000);
    Put16(dib, 1);
    Put16(dib, 24);
    for (int i = 0; i < 6; ++i)
        Put32(dib, 0);
    QByteArray stretchDib;
    Put32(stretchDib, 0x00CC0020);
    for (int v : {0, 100, 100, 0, 0, 100, 100, 0, 0})
        Put16(stretchDib, v);
    stretchDib.append(dib).append(QByteArray(12, '\0'));

    Wmf polygon = RedBox({0, 0, 100, 100});
    polygon.Rec(W_POLYGON, {30000, 0, 0, 50, 50});
    Wmf bitmap = RedBox({0, 0, 100, 100});
    bitmap.Raw(W_STRETCHDIB, stretchDib);

    Emf text = WithBrush(0x0000FF);
    text.Rec(E_RECTANGLE, {0, 0, 254, 254});
    // EXTTEXTOUTW: bounds, graphics mode, scales, then the reference, 0x7FFFFFFF characters.
    text.Rec(E_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 10, 10, 0x7FFFFFFF, 76, 0, 0, 0, 0, 0, 0});
    Emf polys = WithBrush(0x0000FF);
    polys.Rec(E_RECTANGLE, {0, 0, 254, 254});
    polys.Rec(E_POLYPOLYGON16, {0, 0, 0, 0, 0x40000000, 0x40000000, 3});
    Emf clip = WithBrush(0x0000FF);
    // A clip region claiming 0x10000000 rectangles: left out, so the rectangle is not clipped.
    clip.Rec(E_EXTSELECTCLIPRGN, {48, 5, 32, 1, 0x10000000, 16, 0, 0, 10, 10, 0, 0, 10, 10});
    clip.Rec(E_RECTANGLE, {0, 0, 254, 254});
    Emf bits = WithBrush(0x0000FF);
    bits.Rec(E_RECTANGLE, {0, 0, 254, 254});
    // STRETCHDIBITS whose bitmap header lies far beyond the record.
    bits.Rec(E_STRETCHDIBITS, {0, 0, 10, 10, 0, 0, 0, 0, 10, 10, 0x7FFFFFF0, 40, 0x7FFFFFF0, 4, 0,
                               0x00CC0020, 10, 10});

    const std::pair<const char*, QByteArray> cases[] = {
        {"a polygon of 30000 points holding one", polygon.Build(true, {0, 0, 100, 100})},
        {"a bitmap larger than its record", bitmap.Build(true, {0, 0, 100, 100})},
        {"text of 0x7FFFFFFF characters", text.Build()},
        {"a polygon count beyond the record", polys.Build()},
        {"a clip region count beyond the record", clip.Build()},
        {"bitmap offsets beyond the record", bits.Build()},
    };
    for (const auto& [what, bytes] : cases) {
        TMetafile m;
        ASSERT_NO_THROW(m.LoadFromBytes(bytes)) << what;
        const QImage img = Render(m, {120, 120}, {10, 10, 100, 100});
        EXPECT_EQ(BoxOf(img, IsRed), QRect(10, 10, 99, 99)) << what;
    }
}

// ---- Where and how large --------------------------------------------------------------------

TEST_F(MetafileTest, NaturalSizeComesFromTheBoundsOrTheFrame) {
    // A placeable WMF of 1000 x 500 units at 1000 per inch is 1 by 0.5 inch; an EMF frame of
    // 2540 x 1270 hundredths of a millimetre likewise. A plain WMF counts its window in
    // pixels of a 96 pixels per inch screen.
    const TMetafile placeable = Loaded(RedBox({0, 0, 1000, 500}).Build(true, {0, 0, 1000, 500}));
    EXPECT_EQ(placeable.Width(), 96);
    EXPECT_EQ(placeable.Height(), 48);
    EXPECT_FALSE(placeable.Enhanced());
    Emf e = WithBrush(0xFF);
    e.frame = {0, 0, 2540, 1270};
    const TMetafile enhanced = Loaded(e.Build());
    EXPECT_EQ(enhanced.Width(), 96);
    EXPECT_EQ(enhanced.Height(), 48);
    EXPECT_TRUE(enhanced.Enhanced());
    const TMetafile plain = Loaded(RedBox({0, 0, 192, 48}).Build(false));
    EXPECT_EQ(plain.Width(), 192);
    EXPECT_EQ(plain.Height(), 48);
    // Without a window, the drawing itself is the picture.
    const TMetafile drawn = Loaded(RedBox({20, 10, 50, 40}, false).Build(false));
    EXPECT_EQ(drawn.Width(), 50);
    EXPECT_EQ(drawn.Height(), 40);
    OverrideScreenPixelsPerInch(120);
    EXPECT_EQ(placeable.Width(), 120);
    EXPECT_EQ(enhanced.Height(), 60);
}

TEST_F(MetafileTest, TheWindowOrFrameFillsTheTargetRectangle) {
    // A red rectangle over the whole window (or frame) covers the whole target, at any size
    // and wherever the target lies; GDI leaves out the right and bottom pixel of a figure
    // without outline.
    Emf lometric = WithBrush(0x0000FF);
    lometric.Rec(E_SETMAPMODE, {2}); // tenths of a millimetre, y up: the frame is 254 x 254
    lometric.Rec(E_RECTANGLE, {0, 0, 254, -254});
    Emf anisotropic = WithBrush(0x0000FF);
    anisotropic.Rec(E_SETMAPMODE, {8}).Rec(E_SETWINDOWEXTEX, {10, 10});
    anisotropic.Rec(E_SETVIEWPORTEXTEX, {254, 254}).Rec(E_RECTANGLE, {0, 0, 10, 10});
    const std::pair<const char*, QByteArray> pictures[] = {
        {"placeable WMF with its own window",
         RedBox({100, 200, 1000, 500}).Build(true, {100, 200, 1000, 500})},
        {"placeable WMF without window records",
         RedBox({-50, -50, 300, 200}, false).Build(true, {-50, -50, 300, 200})},
        {"plain WMF", RedBox({0, 0, 640, 480}).Build(false)},
        {"EMF in tenths of a millimetre", lometric.Build()},
        {"EMF in its own units", anisotropic.Build()},
    };
    const QRect targets[] = {{20, 30, 200, 100}, {0, 0, 37, 81}, {5, 5, 400, 400}};
    for (const auto& [what, bytes] : pictures) {
        const TMetafile m = Loaded(bytes);
        for (const QRect& t : targets) {
            const QImage img = Render(m, {t.right() + 20, t.bottom() + 20}, t);
            const QRect red = BoxOf(img, IsRed);
            EXPECT_NEAR(red.left(), t.left(), 1) << what;
            EXPECT_NEAR(red.top(), t.top(), 1) << what;
            EXPECT_NEAR(red.right(), t.right() - 1, 1) << what;
            EXPECT_NEAR(red.bottom(), t.bottom() - 1, 1) << what;
        }
    }
}

TEST_F(MetafileTest, MappingModesPlaceTheDrawingWhereItsUnitsSay) {
    // Half of a 100 mm square frame, in each unit: a rectangle from the frame's top-left
    // corner 50 mm wide and 25 mm down fills the left half of the top quarter... as the target
    // is 100 x 100, that is x 0..49, y 0..24.
    struct Case {
        int mode;
        double unitsPerMM;
        bool yUp;
    };
    const Case cases[] = {{1, 10, false},        {2, 10, true},          {3, 100, true},
                          {4, 100 / 25.4, true}, {5, 1000 / 25.4, true}, {6, 1440 / 25.4, true}};
    for (const Case& c : cases) {
        Emf e = WithBrush(0x0000FF);
        e.frame = {0, 0, 10000, 10000};
        e.Rec(E_SETMAPMODE, {c.mode});
        const int w = int(std::lround(50 * c.unitsPerMM)), h = int(std::lround(25 * c.unitsPerMM));
        e.Rec(E_RECTANGLE, {0, 0, w, c.yUp ? -h : h});
        const QImage img = Render(Loaded(e.Build()), {100, 100}, {0, 0, 100, 100});
        const QRect red = BoxOf(img, IsRed);
        EXPECT_NEAR(red.right(), 48, 1) << "mode " << c.mode;
        EXPECT_NEAR(red.bottom(), 23, 1) << "mode " << c.mode;
        EXPECT_EQ(red.topLeft(), QPoint(0, 0)) << "mode " << c.mode;
    }
    // Isotropic: the window keeps its proportions, whatever the viewport asks.
    Emf iso = WithBrush(0x0000FF);
    iso.Rec(E_SETMAPMODE, {7}).Rec(E_SETWINDOWEXTEX, {100, 100});
    iso.Rec(E_SETVIEWPORTEXTEX, {254, 127}).Rec(E_RECTANGLE, {0, 0, 100, 100});
    const QRect red = BoxOf(Render(Loaded(iso.Build()), {100, 100}, {0, 0, 100, 100}), IsRed);
    EXPECT_NEAR(red.width(), 49, 1);
    EXPECT_NEAR(red.height(), 49, 1);
    // A world transform scales what follows.
    Emf world = WithBrush(0x0000FF);
    world.Rec(E_SETWORLDTRANSFORM,
              {FloatBits(0.5f), 0, 0, FloatBits(0.25f), FloatBits(127), FloatBits(0)});
    world.Rec(E_RECTANGLE, {0, 0, 254, 254});
    EXPECT_NEAR(BoxOf(Render(Loaded(world.Build()), {100, 100}, {0, 0, 100, 100}), IsRed).left(),
                50, 1);
}

TEST_F(MetafileTest, ClippingAndSavedStatesFollowTheRecords) {
    // A red rectangle over the whole window after a clip to its left half, once with the clip
    // still in force and once after RestoreDC took it back.
    auto clippedBox = [](bool restore) {
        Wmf w;
        w.objects = 2;
        w.Rec(W_SETWINDOWORG, {0, 0}).Rec(W_SETWINDOWEXT, {100, 100});
        w.Rec(W_CREATEPEN, {5, 0, 0, 0, 0}).Rec(W_CREATEBRUSH, {0, 0x00FF, 0, 0});
        w.Rec(W_SELECTOBJECT, {0}).Rec(W_SELECTOBJECT, {1});
        w.Rec(W_SAVEDC, {}).Rec(W_INTERSECTCLIPRECT, {100, 50, 0, 0});
        if (restore) w.Rec(W_RESTOREDC, {-1});
        w.Rec(W_RECTANGLE, {100, 100, 0, 0});
        const TMetafile m = Loaded(w.Build(true, {0, 0, 100, 100}));
        return BoxOf(Render(m, {100, 100}, {0, 0, 100, 100}), IsRed);
    };
    EXPECT_EQ(clippedBox(false), QRect(0, 0, 50, 99));
    EXPECT_EQ(clippedBox(true), QRect(0, 0, 99, 99));
    // The picture never draws outside what the canvas clips to.
    QImage framed = White(120, 120);
    {
        TCanvas c(&framed);
        const TRegion inner = TRegion::Rect(30, 30, 90, 90);
        c.SelectClipRgn(&inner);
        Loaded(RedBox({0, 0, 100, 100}).Build(true, {0, 0, 100, 100}))
            .Draw(c, TRect::FromBounds(0, 0, 120, 120));
    }
    EXPECT_EQ(BoxOf(framed, IsRed), QRect(30, 30, 60, 60));
}

TEST_F(MetafileTest, DibRowsRunFromTheBottomAndTheSourceRectangleCountsFromThere) {
    // A 2 x 2 DIB, bottom row first: blue, green; top row: red, white. Drawn whole it shows red
    // top-left and green bottom-right; the source rectangle (0, 0, 1, 1) of StretchDIBits is
    // the bottom-left pixel, blue.
    QByteArray dib;
    Put32(dib, 40);
    Put32(dib, 2);
    Put32(dib, 2);
    Put16(dib, 1);
    Put16(dib, 24);
    for (int i = 0; i < 6; ++i)
        Put32(dib, 0);
    dib.append(QByteArray::fromHex("ff0000"
                                   "00ff00"
                                   "0000")); // blue, green (BGR), padding
    dib.append(QByteArray::fromHex("0000ff"
                                   "ffffff"
                                   "0000")); // red, white
    auto stretchDib = [&](int sx, int sy, int sw, int sh) {
        QByteArray p;
        Put32(p, 0x00CC0020);
        Put16(p, 0); // colours in the DIB
        for (int v : {sh, sw, sy, sx, 100, 100, 0, 0})
            Put16(p, v);
        return p + dib;
    };
    Wmf whole;
    whole.Raw(W_STRETCHDIB, stretchDib(0, 0, 2, 2));
    const QImage img =
        Render(Loaded(whole.Build(true, {0, 0, 100, 100})), {100, 100}, {0, 0, 100, 100});
    EXPECT_EQ(PixelAt(img, 25, 25), clRed);
    EXPECT_EQ(PixelAt(img, 75, 25), clWhite);
    EXPECT_EQ(PixelAt(img, 25, 75), clBlue);
    EXPECT_EQ(PixelAt(img, 75, 75), clLime);
    Wmf part;
    part.Raw(W_STRETCHDIB, stretchDib(0, 0, 1, 1));
    const QImage one =
        Render(Loaded(part.Build(true, {0, 0, 100, 100})), {100, 100}, {0, 0, 100, 100});
    EXPECT_EQ(PixelAt(one, 50, 50), clBlue);
}

// ---- Keeping the file ------------------------------------------------------------------------

TEST_F(MetafileTest, TheFileIsKeptByteForByte) {
    // Even the bytes after the last record and a header that miscounts the file's size.
    for (const char* file : {"wmf/wmfpreview/cyclist.wmf", "wmf/libuemf/test_libuemf_ref.wmf",
                             "wmf/libwmf/p0000001.wmf", "emf/libemf2svg/test-182.emf",
                             "emf/dotnet-runtime-assets/milkmateya01.emf"}) {
        const QByteArray bytes = ReadAll(Corpus + "/" + file);
        TPicture picture;
        picture.LoadFromFile(Corpus + "/" + file);
        ASSERT_EQ(picture.Graphic()->ClassName(), "TMetafile") << file;
        EXPECT_EQ(picture.Graphic()->SaveToBytes(), bytes) << file;
        const std::unique_ptr<TGraphic> copy = picture.Graphic()->Clone();
        EXPECT_EQ(copy->SaveToBytes(), bytes) << file;
        EXPECT_EQ(copy->Width(), picture.Width()) << file;
    }
    // The extension does not decide the kind: an EMF named .wmf is still an EMF.
    TMetafile m;
    m.LoadFromBytes(ReadAll(Corpus + "/emf/poi/wrench.emf"));
    EXPECT_TRUE(m.Enhanced());
}

TEST_F(MetafileTest, TextIsReadInTheCodePageOfItsFontsCharacterSet) {
    // WMF text records hold bytes; the font's character set says which code page they are in.
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        TCanvas canvas(&writer);
        int row = 0;
        for (const auto& [charset, bytes] : {std::pair{161, QByteArray("\xD9\xEC\xDD\xE3\xE1")},
                                             {204, QByteArray("\xCC\xEE\xF1\xEA\xE2\xE0")},
                                             {238, QByteArray("\xA3\xF3"
                                                              "d\x9F")},
                                             {0, QByteArray("caf\xE9")}}) {
            QByteArray font;
            for (int v : {-40, 0, 0, 0, 400})
                Put16(font, v);
            font.append(char(0)).append(char(0)).append(char(0)).append(char(charset));
            font.append(4, '\0').append("Arial").append(27, '\0');
            QByteArray text;
            Put16(text, int(bytes.size()));
            text.append(bytes);
            if (bytes.size() % 2) text.append('\0');
            Put16(text, 10); // y
            Put16(text, 10); // x
            Wmf w;
            w.objects = 1;
            w.Rec(W_SETWINDOWORG, {0, 0}).Rec(W_SETWINDOWEXT, {100, 400});
            w.Raw(0x02FB, font).Rec(W_SELECTOBJECT, {0}).Raw(0x0521, text);
            Loaded(w.Build(true, {0, 0, 400, 100}))
                .Draw(canvas, TRect::FromBounds(0, row, 800, row + 200));
            row += 250;
        }
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected :
         {"\u03A9\u03BC\u03AD\u03B3\u03B1", "\u041C\u043E\u0441\u043A\u0432\u0430",
          "\u0141\u00F3d\u017A", "caf\u00E9"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
            << expected << " in " << text.toStdString();
}

// ---- Reference renderings ------------------------------------------------------------------

// Corpus files drawn at their own proportions (160 pixels wide) and stretched into 300 x 150,
// compared with renderings made once and checked by eye. Text and edges may fall a pixel
// differently with another font build, so up to 0.5% of the pixels may differ by more than 64
// in a colour channel.
TEST_F(MetafileTest, CorpusFilesDrawAsTheirReferenceRenderings) {
    const QStringList files = {
        "wmf/wmfpreview/cyclist.wmf",
        "wmf/imagemagick/clock.wmf",
        "wmf/libwmf/fjftest.wmf",
        "wmf/libwmf/formula2.wmf",
        "wmf/dtformats/grid.wmf",
        "wmf/dotnet-runtime-assets/gdiwmfboundariesbug.wmf",
        "wmf/wmf2canvas/tiger.wmf",
        "emf/wmfpreview/bird.emf",
        "emf/libuemf/test_mm_lometric_ref.emf",
        "emf/libuemf/test_mm_isotropic_ref.emf",
        "emf/libemf2svg/test-104.emf",
        "emf/libgdiplus/test.emf",
        "emf/poi/wrench.emf",
    };
    const QString write = qEnvironmentVariable("PRINDLE_WRITE_METAFILE_REFERENCES");
    for (const QString& file : files) {
        TPicture picture;
        picture.LoadFromFile(Corpus + "/" + file);
        const int h = std::max(1, 160 * picture.Height() / std::max(1, picture.Width()));
        const struct {
            QString suffix;
            QSize size;
            QRect target;
        } sizes[] = {{"own", {180, h + 20}, {10, 10, 160, h}},
                     {"stretched", {320, 170}, {10, 10, 300, 150}}};
        for (const auto& s : sizes) {
            const QImage img = Render(*picture.Graphic(), s.size, s.target);
            const QString name = QString(file).replace('/', '_') + "-" + s.suffix + ".png";
            if (!write.isEmpty()) {
                img.save(write + "/" + name);
                continue;
            }
            const QImage ref =
                QImage(References + "/" + name).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(ref.isNull()) << name.toStdString();
            ASSERT_EQ(ref.size(), img.size()) << name.toStdString();
            int differ = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb a = img.pixel(x, y), b = ref.pixel(x, y);
                    if (std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                                  qAbs(qBlue(a) - qBlue(b))}) > 64)
                        ++differ;
                }
            EXPECT_LE(differ, img.width() * img.height() / 200) << name.toStdString();
            // Nothing lies outside the target rectangle.
            EXPECT_TRUE(s.target.contains(InkBox(img))) << name.toStdString();
        }
    }
    if (!write.isEmpty()) GTEST_SKIP() << "references written to " << write.toStdString();
}

} // namespace
