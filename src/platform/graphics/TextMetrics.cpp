/*
 * Maps a logical font to a font file in a fixed list of folders, loads each file once into a
 * FontFace of design-unit data (Windows ascent and descent, and the glyph index, advance and ink
 * box of each of the 256 code-page characters), and scales that data to pixels by the font's em.
 * FaceFor caches faces by file path, while RawFontAt and VectorRawFontAt cache sized QRawFont
 * copies of them. MeasureFont, TextAdvances and TextWidth turn a face into pixel metrics. When
 * fixed metrics are on or no face loads, every measure falls back to fixed fractions of the em.
 * The caches are guarded by faceMutex and by a second mutex inside FontFileFor.
 */
#include "platform/graphics/TextMetrics.h"

#include "platform/graphics/FontFace.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Strings.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace vx {

namespace {

bool fixedMetrics = false;

const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/liberation2/",
    "/usr/share/fonts/truetype/liberation/",
};

// Offsets past the end of the table, including a missing or empty table, give 0. For example,
// bytes 0x07 0x5D give 0x075D = 1885.
uint16_t BigEndian16(const QByteArray& table, int offset) {
    if (offset + 2 > table.size())
        return 0;
    return static_cast<uint16_t>((uint8_t(table[offset]) << 8) | uint8_t(table[offset + 1]));
}

// An empty name or an unloadable file gives a default FontFace. The probe is only used to learn
// unitsPerEm; the font is then reloaded at that pixel size, so the metrics Qt reports below come
// out in design units.
FontFace LoadFace(const std::string& file) {
    FontFace face;
    if (file.empty())
        return face;
    QRawFont probe(QString::fromStdString(file), 12, QFont::PreferNoHinting);
    if (!probe.isValid())
        return face;
    face.UnitsPerEm = probe.unitsPerEm();
    face.Raw = QRawFont(QString::fromStdString(file), face.UnitsPerEm, QFont::PreferNoHinting);
    const QByteArray os2 = face.Raw.fontTable("OS/2");
    // usWinAscent and usWinDescent sit at bytes 74 and 76 of every version of the table.
    face.WinAscent = BigEndian16(os2, 74);
    face.WinDescent = BigEndian16(os2, 76);
    // When the OS/2 table is absent or both values are zero, the font's own ascent and descent are
    // used. These are already in design units because the size equals unitsPerEm.
    if (face.WinAscent + face.WinDescent == 0) {
        face.WinAscent = static_cast<int32_t>(std::lround(face.Raw.ascent()));
        face.WinDescent = static_cast<int32_t>(std::lround(face.Raw.descent()));
    }
    // Index c of this string is byte c of the code page, so the tables below can be indexed by the
    // byte of a character.
    QString all;
    for (int c = 0; c < 256; ++c)
        all += QChar(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    const QList<quint32> glyphs = face.Raw.glyphIndexesForString(all);
    // When the lookup does not yield exactly one glyph per character, the face is returned without
    // its per-character tables being filled.
    if (glyphs.size() != 256)
        return face;
    const QList<QPointF> advances =
        face.Raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    for (int c = 0; c < 256; ++c) {
        face.Glyphs[c] = glyphs[c];
        face.Advances[c] = advances.value(c).x();
        const QRectF ink = face.Raw.boundingRect(glyphs[c]);
        // Qt's rectangle grows downward, so the top is negated to give a positive reach above the
        // baseline. For example, top -1400 and bottom 300 give InkAbove 1400 and InkBelow 300.
        face.InkAbove[c] = -ink.top();
        face.InkBelow[c] = ink.bottom();
        face.InkLeft[c] = ink.left();
        face.InkRight[c] = ink.right();
    }
    return face;
}

std::mutex faceMutex;

} // namespace

// The face name is compared upper-cased, so matching ignores case, and any name other than the two
// listed falls to the sans family. A weight of 600 or more counts as bold. For example, "courier
// new" at weight 700 with italic set gives the mono family followed by "-BoldItalic".
std::string FontFileFor(const LOGFONTA& font) {
    const std::string name = UpperCase(font.FaceName());
    std::string family = "LiberationSans";
    if (name == "TIMES NEW ROMAN")
        family = "LiberationSerif";
    else if (name == "COURIER NEW")
        family = "LiberationMono";
    const bool bold = font.lfWeight >= 600;
    const bool italic = font.lfItalic != 0;
    const char* style = bold && italic ? "-BoldItalic"
                        : bold         ? "-Bold"
                        : italic       ? "-Italic"
                                       : "-Regular";
    // Every text drawn asks for its file: the file system is asked once per face and style.
    static std::map<std::string, std::string> found;
    static std::mutex foundMutex;
    const std::string key = family + style;
    std::lock_guard lock(foundMutex);
    auto it = found.find(key);
    if (it != found.end())
        return it->second;
    std::string result;
    // The first folder holding the file wins. When none holds it, an empty string is cached, so
    // the search is not repeated and LoadFace then returns an empty face.
    for (const char* folder : kFontFolders) {
        const std::string file = std::string(folder) + key + ".ttf";
        if (QFile::exists(QString::fromStdString(file))) {
            result = file;
            break;
        }
    }
    return found.emplace(key, result).first->second;
}

// Faces are keyed by file path, so fonts differing only in height share one face. Entries are
// never erased and std::map nodes never move, so returned references stay valid. FontFileFor runs
// before faceMutex is taken, and loading happens under that lock.
const FontFace& FaceFor(const LOGFONTA& font) {
    static std::map<std::string, FontFace> faces;
    const std::string file = FontFileFor(font);
    std::lock_guard lock(faceMutex);
    auto it = faces.find(file);
    if (it == faces.end())
        it = faces.emplace(file, LoadFace(file)).first;
    return it->second;
}

// An unusable face gives a default QRawFont. The cache, keyed by file and em, is emptied whole
// once it passes 256 entries, which bounds its size.
QRawFont RawFontAt(const LOGFONTA& font, double em) {
    static std::map<std::pair<std::string, double>, QRawFont> sized;
    const FontFace& face = FaceFor(font);
    if (!face.Valid())
        return {};
    const auto key = std::make_pair(FontFileFor(font), em);
    std::lock_guard lock(faceMutex);
    auto it = sized.find(key);
    if (it == sized.end()) {
        if (sized.size() > 256)
            sized.clear();
        QRawFont raw = face.Raw;
        raw.setPixelSize(em);
        it = sized.emplace(key, raw).first;
    }
    return it->second;
}

QRawFont VectorRawFontAt(const LOGFONTA& font, double em) {
    static std::map<std::string, QRawFont> registered;
    const FontFace& face = FaceFor(font);
    if (!face.Valid())
        return {};
    const std::string file = FontFileFor(font);
    QRawFont base;
    {
        std::lock_guard lock(faceMutex);
        auto it = registered.find(file);
        // Each file is registered with the font database once. A font from it is kept only when
        // its style name and all 256 glyph indexes match the loaded face; otherwise an invalid
        // font is stored so the check is not repeated.
        if (it == registered.end()) {
            const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            QRawFont raw;
            if (!families.isEmpty()) {
                QFont f(families.front());
                f.setStyleName(face.Raw.styleName());
                // Size 100 only serves the comparison; each size is set on a copy below.
                f.setPixelSize(100);
                f.setHintingPreference(QFont::PreferNoHinting);
                raw = QRawFont::fromFont(f);
                QString all;
                for (int c = 0; c < 256; ++c)
                    all += QChar(Cp1252ToUnicode(static_cast<unsigned char>(c)));
                const QList<quint32> glyphs = raw.glyphIndexesForString(all);
                bool same = glyphs.size() == 256 && raw.styleName() == face.Raw.styleName();
                for (int c = 0; same && c < 256; ++c)
                    same = glyphs[c] == face.Glyphs[c];
                if (!same)
                    raw = QRawFont();
            }
            it = registered.emplace(file, raw).first;
        }
        base = it->second;
    }
    // When registration gave no matching font, the result comes from the loaded face at this em
    // instead.
    if (!base.isValid())
        return RawFontAt(font, em);
    // A new size makes a new font engine: each size is made once.
    static std::map<std::pair<std::string, double>, QRawFont> sized;
    // This cache is separate from the one in RawFontAt but follows the same bound.
    const auto key = std::make_pair(file, em);
    std::lock_guard lock(faceMutex);
    auto it = sized.find(key);
    if (it == sized.end()) {
        if (sized.size() > 256)
            sized.clear();
        base.setPixelSize(em);
        it = sized.emplace(key, base).first;
    }
    return it->second;
}

namespace {

// A height of 0 asks for the platform's default size: 8 points on a 96-dpi screen.
constexpr double kDefaultEm = 11;
// A stored font may ask for any height; glyphs are made no larger than 1000 points on a
// 1200-dpi printer, which is taller than the largest paper.
constexpr double kLargestEm = 16667;

// A negative height is the em itself and zero takes the default. A positive height is the cell
// height (ascent plus descent), converted to an em. For example, height 20 with UnitsPerEm 2048,
// WinAscent 1854 and WinDescent 434 gives 20 × 2048 / 2288 ≈ 17.9. Without a usable face, a
// positive height is used as the em unchanged.
double EmOf(const LOGFONTA& font, const FontFace& face) {
    double em = font.lfHeight;
    if (font.lfHeight < 0)
        em = -static_cast<double>(font.lfHeight);
    else if (font.lfHeight == 0)
        em = kDefaultEm;
    else if (face.Valid() && face.WinAscent + face.WinDescent != 0)
        em = font.lfHeight * double(face.UnitsPerEm) / (face.WinAscent + face.WinDescent);
    return std::min(em, kLargestEm);
}

int32_t RoundPixels(double v) {
    return static_cast<int32_t>(Round(v));
}

} // namespace

TFontMetrics MeasureFont(const LOGFONTA& font) {
    const FontFace& face = FaceFor(font);
    TFontMetrics m;
    m.Em = EmOf(font, face);
    // Fixed or face-less metrics use ascent 0.8 em and descent 0.2 em. For example, em 11 gives
    // 8.8 and 2.2, which round to 9 and 2.
    if (fixedMetrics || !face.Valid()) {
        m.Ascent = RoundPixels(m.Em * 0.8);
        m.Descent = RoundPixels(m.Em * 0.2);
        return m;
    }
    // Design units are scaled by em / UnitsPerEm. For example, em 17.9 with WinAscent 1854 of 2048
    // gives about 16.2, which rounds to 16.
    m.Ascent = RoundPixels(m.Em * face.WinAscent / face.UnitsPerEm);
    m.Descent = RoundPixels(m.Em * face.WinDescent / face.UnitsPerEm);
    return m;
}

// `advances` must hold text.size() entries. Each character is rounded on its own, as in TextWidth,
// so summing these advances gives that width exactly.
void TextAdvances(const LOGFONTA& font, std::string_view text, int32_t* advances) {
    const FontFace& face = FaceFor(font);
    const double em = EmOf(font, face);
    if (fixedMetrics || !face.Valid()) {
        const int32_t w = RoundPixels(em * 0.5);
        for (size_t i = 0; i < text.size(); ++i)
            advances[i] = w;
        return;
    }
    const double scale = em / face.UnitsPerEm;
    for (size_t i = 0; i < text.size(); ++i)
        advances[i] = RoundPixels(face.Advances[static_cast<uint8_t>(text[i])] * scale);
}

int32_t TextWidth(const LOGFONTA& font, std::string_view text) {
    const FontFace& face = FaceFor(font);
    const double em = EmOf(font, face);
    if (fixedMetrics || !face.Valid())
        return static_cast<int32_t>(text.size()) * RoundPixels(em * 0.5);
    const double scale = em / face.UnitsPerEm;
    int32_t width = 0;
    for (char c : text)
        width += RoundPixels(face.Advances[static_cast<uint8_t>(c)] * scale);
    return width;
}

// A plain global flag read by the three measures above. Switching it does not clear any cache, and
// faces still load.
void SetFixedTextMetrics(bool on) {
    fixedMetrics = on;
}

bool FixedTextMetrics() {
    return fixedMetrics;
}

} // namespace vx
