/*
 * Writes a PDF file object by object to a QIODevice, turning the records of metafiles into page
 * content. BeginPage opens a page's content stream; PdfWriter::Play walks a metafile's records
 * through a Placement into the Impl drawing methods, which append operators to Content, deflated
 * into the file as it grows, and keep a GraphicsState so that only changes are written. Objects
 * made while a page is open, the images, wait in Pending until EndPage; fonts, ellipse forms,
 * hatch patterns and the one resource dictionary that all pages share are written by Finish,
 * followed by the page tree, catalog, information, cross-reference table and trailer. Calls go
 * BeginPage, then any number of Play calls, then EndPage or the next BeginPage, and Finish once at
 * the end. A DrawnArea per page records what was drawn, so that white fills over paper still blank
 * can be left out.
 */
#include "platform/graphics/PdfWriter.h"

#include "platform/graphics/BitmapData.h"
#include "platform/graphics/FontFace.h"
#include "platform/graphics/FontSubset.h"
#include "platform/graphics/LineRuns.h"
#include "platform/graphics/MetafileData.h"
#include "platform/graphics/TextFont.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/Cp1252.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>
#include <zlib.h>

namespace vx {

namespace {

// Level 1 packs a sheet's content nearly as well as the default and in a third of the time;
// every higher level made a report of twelve thousand sheets slower to print.
constexpr int kContentLevel = 1;
// The level for embedded font files and for image pixels, which go through Stream rather than the
// page's packer.
constexpr int kFontLevel = 6;

// Twenty-four bytes hold any int64_t with its sign, at most twenty characters, so to_chars always
// has room here.
void AppendInt(std::string& s, int64_t v) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), v).ptr;
    s.append(buffer, end);
}

// A number as AppendNumber writes it.
double Rounded(double v) {
    // Rounds to thousandths, for example 1.23456 to 1.235; Text compares positions in this form,
    // so that the offsets it writes add up to exactly the numbers written before.
    return std::round(v * 1000) / 1000;
}

// A number with at most three decimals, as short as it can be written.
void AppendNumber(std::string& s, double v) {
    // Non-finite values are written as 0, so no NaN or infinity reaches the file.
    const double r = Rounded(v);
    if (!std::isfinite(r)) {
        s += '0';
        return;
    }
    // A whole value goes out as an integer; the bound keeps the cast to int64_t in range. A
    // rounded -0.0004 becomes 0 and is written as "0" rather than "-0".
    if (r == std::trunc(r) && std::fabs(r) < 1e15) {
        AppendInt(s, r == 0 ? 0 : static_cast<int64_t>(r));
        return;
    }
    char buffer[48];
    char* end = std::to_chars(buffer, buffer + sizeof(buffer), r, std::chars_format::fixed, 3).ptr;
    // For a value with a fraction the three decimals hold a nonzero digit, which stops the trim
    // before the point: 2.5 prints as "2.500" and is cut to "2.5".
    while (end[-1] == '0')
        --end;
    s.append(buffer, end);
}

// The op carries its leading space and operator, as " m\n" or " l\n", so that one call writes a
// whole path step.
void AppendPoint(std::string& s, double x, double y, const char* op) {
    AppendNumber(s, x);
    s += ' ';
    AppendNumber(s, y);
    s += op;
}

// Compared in GraphicsState, so that a colour that is already set is not written again.
struct Rgb {
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
};

Rgb RgbOf(TColor color) {
    const TColor c = ColorToRGB(color);
    return {static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
            static_cast<uint8_t>(GetBValue(c))};
}

// Each channel is written as a fraction of 255 followed by a space, ready for "rg" or "RG": {255,
// 128, 0} gives "1 0.502 0 ".
void AppendRgb(std::string& s, Rgb c) {
    for (uint8_t v : {c.R, c.G, c.B}) {
        AppendNumber(s, v / 255.0);
        s += ' ';
    }
}

// Lines, Polygon and Shape drop the whole record for these modes, its fill included; Fill does not
// consult the pen.
bool DrawsNothing(TPenMode mode) {
    // Raster operations need the pixels below; a vector page has none.
    return mode == pmNop || mode == pmNot || mode == pmXor || mode == pmNotXor;
}

// pmBlack and pmWhite override the pen's own colour, as ToQPen does for the painter canvas.
Rgb PenColor(const TPen& pen) {
    if (pen.Mode == pmBlack)
        return {};
    if (pen.Mode == pmWhite)
        return {255, 255, 255};
    return RgbOf(pen.Color);
}

// Dash patterns of hairlines, in device pixels.
const char* DashOf(TPenStyle style) {
    // Each string is a whole operator line; the empty array of the default case sets the line back
    // to solid. The patterns are those that ToQPen gives hairlines.
    switch (style) {
    case psDash:
        return "[18 6] 0 d\n";
    case psDot:
        return "[3 3] 0 d\n";
    case psDashDot:
        return "[9 6 3 6] 0 d\n";
    case psDashDotDot:
        return "[9 3 3 3 3 3] 0 d\n";
    default:
        return "[] 0 d\n";
    }
}

// Big-endian reads of a font file; zero past its end.
struct SfntReader {
    // A view into the font file's bytes, which must outlive the reader; WriteFonts keeps the file
    // in a local string for that reason.
    std::string_view Bytes;
    uint32_t U32(size_t at) const {
        // A read that would pass the end gives 0 instead of touching memory beyond the data, so a
        // truncated file yields zero fields.
        if (at + 4 > Bytes.size())
            return 0;
        const auto* p = reinterpret_cast<const uint8_t*>(Bytes.data() + at);
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    uint16_t U16(size_t at) const {
        if (at + 2 > Bytes.size())
            return 0;
        const auto* p = reinterpret_cast<const uint8_t*>(Bytes.data() + at);
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    int16_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    // The offset and length of a table; {0, 0} when it is missing.
    std::pair<size_t, size_t> Table(const char* tag) const {
        // The sfnt table directory: the table count at offset 4, then records of sixteen bytes
        // from offset 12, each holding the tag, a checksum, the offset at +8 and the length at
        // +12.
        const uint16_t count = U16(4);
        for (size_t i = 0; i < count; ++i) {
            const size_t record = 12 + 16 * i;
            // The search stops at the first record that would run past the end of the data.
            if (record + 16 > Bytes.size())
                break;
            if (std::memcmp(Bytes.data() + record, tag, 4) == 0) {
                const size_t offset = U32(record + 8), length = U32(record + 12);
                // Written as length <= size - offset rather than offset + length <= size, so that
                // a huge length cannot wrap the sum; a table lying outside the file is skipped and
                // the search goes on.
                if (offset <= Bytes.size() && length <= Bytes.size() - offset)
                    return {offset, length};
            }
        }
        // Callers take offset 0 of a missing post or OS/2 table as false; head and hhea are read
        // from whatever offset comes back.
        return {0, 0};
    }
};

// A transform of a metafile's pixels onto the page's: scaling and moving only.
struct Placement {
    // Page pixel = logical pixel times the scale plus the move: with Sx 0.5 and Tx 100, X(40)
    // gives 120.
    double Sx = 1, Sy = 1, Tx = 0, Ty = 0;
    double X(double x) const { return x * Sx + Tx; }
    double Y(double y) const { return y * Sy + Ty; }
    // A length in page pixels, by the larger scale, as pens are widened.
    double Length(double v) const { return v * std::max(std::fabs(Sx), std::fabs(Sy)); }
    // The same mapping as a QTransform, for DevicePixel, which snaps logical points to page
    // pixels.
    QTransform Qt() const { return QTransform(Sx, 0, 0, Sy, Tx, Ty); }
};

// The graphics state the content has set, so that only changes are written.
struct GraphicsState {
    // A pattern fill replaces the fill colour with "scn", so the next SetFill must write its
    // colour even when it equals Fill.
    bool FillSet = true; // false after a pattern fill
    // The defaults equal the PDF's initial graphics state (black, width 1, solid, butt caps and
    // miter joins), and BeginPage resets State to them, so a page writes only what differs from
    // them.
    Rgb Fill{}, Stroke{};
    double Width = 1;
    TPenStyle Dash = psSolid;
    bool Round = false;
    // -1 names no font, so the first text of a page always writes its Tf.
    int Font = -1;
};

// What a page holds so far, as boxes in page pixels filed by bands of rows: a white fill over
// paper that nothing was drawn on yet changes nothing, as a page starts white.
class DrawnArea {
public:
    // The bands keep their capacity for the next page; after AddAll there are none to clear.
    void Clear() {
        for (auto& band : bands_)
            band.clear();
        entries_ = 0;
        all_ = false;
    }
    // Everything from now on counts as drawn over.
    void AddAll() {
        // The boxes are freed, as Touches answers true without them.
        all_ = true;
        bands_.clear();
        bands_.shrink_to_fit();
    }
    // A box is filed into every band it spans, so that Touches need look only in the bands of its
    // own query box.
    void Add(double l, double t, double r, double b) {
        if (all_)
            return;
        const Box box = Normal(l, t, r, b);
        const auto [first, last] = Bands(box);
        // A graph's page of a million markers is not worth its boxes.
        entries_ += last - first + 1;
        if (entries_ > kMaxEntries) {
            AddAll();
            return;
        }
        // Bands are added on demand, at most up to band kMaxBand.
        if (bands_.size() <= last)
            bands_.resize(last + 1);
        for (size_t i = first; i <= last; ++i)
            bands_[i].push_back(box);
    }
    // Strict comparisons: boxes that only share an edge do not touch, so (0, 0, 10, 10) and (10,
    // 0, 20, 10) give false.
    bool Touches(double l, double t, double r, double b) const {
        if (all_)
            return true;
        const Box box = Normal(l, t, r, b);
        const auto [first, last] = Bands(box);
        // Bands past the end of bands_ have never had a box filed in them.
        for (size_t i = first; i <= last && i < bands_.size(); ++i)
            for (const Box& o : bands_[i])
                if (o.L < box.R && box.L < o.R && o.T < box.B && box.T < o.B)
                    return true;
        return false;
    }

private:
    struct Box {
        double L, T, R, B;
    };
    // Bands are 64 page pixels tall: y 130 falls in band 2, y -5 in band 0, and anything from 1023
    // × 64 down in band 1023.
    static constexpr double kBand = 64;
    static constexpr size_t kMaxBand = 1023;
    static constexpr size_t kMaxEntries = 100000;
    static Box Normal(double l, double t, double r, double b) {
        return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
    }
    // Bands beyond either end of the page hold what lies there.
    static size_t Band(double y) {
        return static_cast<size_t>(std::clamp(std::floor(y / kBand), 0.0, double(kMaxBand)));
    }
    static std::pair<size_t, size_t> Bands(const Box& box) { return {Band(box.T), Band(box.B)}; }

    std::vector<std::vector<Box>> bands_;
    size_t entries_ = 0;
    bool all_ = false;
};

// Styles after bsDiagCross count as solid, as in SetBrush; white means exactly 255 in every
// channel after ColorToRGB.
bool IsWhite(const TBrush& brush) {
    return (brush.Style == bsSolid || brush.Style > bsDiagCross) &&
           RgbOf(brush.Color) == Rgb{255, 255, 255};
}

} // namespace

// All state of one writer; PdfWriter's methods forward to it.
struct PdfWriter::Impl {
    explicit Impl(QIODevice& device) : Device(device) {}
    // deflateEnd runs here only when the writer goes away with a page still open, since EndPage
    // ends the packer itself.
    ~Impl() {
        if (Packing)
            deflateEnd(&Packer);
    }

    QIODevice& Device;
    // Set false by a short or failed write and never set back; the writing goes on and Finish
    // returns the flag.
    bool Ok = true;
    // Output waits here and goes to the device in chunks of at least a mebibyte.
    std::string Buffer;
    // Bytes already handed to the device; with the buffered bytes it gives each object's file
    // offset for the cross-reference table.
    uint64_t Written = 0;
    // Indexed by object number: NewId appends a 0 and BeginObject fills in the object's file
    // offset.
    std::vector<uint64_t> Offsets{0}; // by object number; 0 is the free head
    std::string Title, Creator;

    // Fixed numbers, reserved by the constructor and written last by Finish; every page names 2 as
    // its parent and 3 as its resources.
    static constexpr int kCatalog = 1, kPages = 2, kResources = 3;
    // While a page is open its last entry is the content stream's number; EndPage replaces it with
    // the page object's number.
    std::vector<int> Pages;

    // The page being drawn. Its content goes through the packer as it grows, so that a page
    // of a million markers needs no more memory than a sheet of a table.
    bool InPage = false;
    // Operators not yet packed; Spill packs them once they reach 256 KiB.
    std::string Content;
    z_stream Packer{};
    // True from deflateInit in BeginPage to deflateEnd in EndPage, so that the destructor knows
    // whether a stream is still open.
    bool Packing = false;
    // The number of an object that holds the content stream's length, written after the stream,
    // since the packed length is only known at its end.
    int ContentLength = 0;
    // File position of the first byte after "stream\n"; EndPage measures the packed length from
    // it.
    uint64_t ContentStart = 0;
    double PageWidth = 0, PageHeight = 0;
    // Inside a BT ... ET text object; drawing that is not text calls EndText before writing paths
    // or state.
    bool InText = false;
    // The text matrix of the last text in this text object, as written.
    struct TextLine {
        // Cleared at each BT, so that the first text of a text object writes a whole Tm.
        bool Set = false;
        double M[4] = {};
        double X = 0, Y = 0;
    } Line;
    // Saved mirrors the nesting of q and Q, so that State always matches what the PDF's state
    // holds.
    GraphicsState State;
    std::vector<GraphicsState> Saved;
    DrawnArea Drawn;

    // One per font file path. Used marks every byte code drawn from the file at any size;
    // WriteFonts keeps those glyphs in the subset and builds the subset's name from them.
    // Descriptor is the object number that WriteFonts gives the file's descriptor.
    struct FontFile {
        std::string Path;
        const FontFace* Face = nullptr;
        std::array<bool, 256> Used{};
        int Descriptor = 0;
    };
    // One per pair of file path and em size; its index is the n of the resource name /Fn. Advances
    // are the widths that text was laid out with.
    struct FontSize {
        size_t File = 0;
        double Em = 0;
        std::array<int32_t, 256> Advances{};
        int Id = 0;
    };
    std::vector<FontFile> FontFiles;
    std::vector<FontSize> Fonts;
    // (path, em) to an index into Fonts.
    std::map<std::pair<std::string, double>, int> FontIndex;

    // The font of a run of texts, with its resource here.
    struct FontUse : TextFont {
        // -1 when the face is not valid: such text still gets its background and lines, but no
        // glyphs.
        int Resource = -1;
    } Use;

    // An index into Images is the n of the XObject name /Imn.
    struct Image {
        Bitmap Keep; // holds the pixels, so that no other bitmap takes their address
        TRect Source;
        int Id = 0;
    };
    std::vector<Image> Images;
    // Object numbers by brush style, 0 until a hatch of that style is used; WritePatterns writes a
    // tile for each nonzero entry.
    std::array<int, 8> Patterns{}; // by brush style
    // Objects met inside a page's content, written when the page ends.
    struct PendingStream {
        // Holds its own copy of the data, as the caller's buffer is gone by the time EndPage
        // writes it.
        int Id = 0;
        std::string Dictionary, Data;
        int Level = 0;
    };
    std::vector<PendingStream> Pending;

    // An ellipse is drawn by the form of its size: a graph's markers are thousands of one.
    struct EllipseForm {
        // Sizes rounded to thousandths by EllipseFormFor; Paint is the painting operator, B, f or
        // S, so one size may have up to three forms.
        double Width = 0, Height = 0;
        char Paint = 'B';
        int Id = 0;
    };
    std::vector<EllipseForm> Ellipses;

    // Output.
    void Write(std::string_view s) {
        // Flushes once a mebibyte has gathered, so the buffer stays bounded however long the file
        // is.
        Buffer.append(s);
        if (Buffer.size() >= (1u << 20))
            Flush();
    }
    void Flush() {
        if (Buffer.empty())
            return;
        // Written grows even after a short write, so the offsets of later objects follow the bytes
        // meant for the file.
        if (Device.write(Buffer.data(), qint64(Buffer.size())) != qint64(Buffer.size()))
            Ok = false;
        Written += Buffer.size();
        Buffer.clear();
    }
    uint64_t Position() const { return Written + Buffer.size(); }
    // Numbers are handed out in call order; the object itself may be written much later.
    int NewId() {
        Offsets.push_back(0);
        return static_cast<int>(Offsets.size() - 1);
    }
    // The offset is taken before the "N 0 obj" line, as the cross-reference table points at that
    // line.
    void BeginObject(int id) {
        Offsets[size_t(id)] = Position();
        std::string head;
        AppendInt(head, id);
        head += " 0 obj\n";
        Write(head);
    }
    void Object(int id, const std::string& body) {
        BeginObject(id);
        Write(body);
        Write("\nendobj\n");
    }
    // Level 0 or empty data is stored unpacked, without a Filter entry.
    void Stream(int id, std::string dictionary, std::string_view data, int level) {
        // While a page is open the file is in the middle of its packed content stream; an object
        // written now would land inside that stream.
        if (InPage) {
            // Not inside the page's content stream: after it.
            Pending.push_back({id, std::move(dictionary), std::string(data), level});
            return;
        }
        QByteArray packed;
        if (level > 0 && !data.empty()) {
            // qCompress returns a four-byte length followed by a zlib stream, which is what
            // FlateDecode reads once the length is removed.
            packed = qCompress(reinterpret_cast<const uchar*>(data.data()), qsizetype(data.size()),
                               level);
            // qCompress puts the length before the zlib stream.
            packed.remove(0, 4);
            data = std::string_view(packed.constData(), size_t(packed.size()));
            dictionary += " /Filter /FlateDecode";
        }
        BeginObject(id);
        std::string head = "<< /Length ";
        AppendInt(head, int64_t(data.size()));
        head += ' ';
        head += dictionary;
        head += " >>\nstream\n";
        Write(head);
        Write(data);
        Write("\nendstream\nendobj\n");
    }

    // Packs what the content holds so far into the file.
    void Pack(int flush) {
        // Hands deflate all of Content and writes each full output chunk; the loop ends when
        // deflate leaves room in the chunk, so all input has been taken (or, with Z_FINISH, the
        // stream has ended).
        Packer.next_in = reinterpret_cast<Bytef*>(Content.data());
        Packer.avail_in = static_cast<uInt>(Content.size());
        char out[65536];
        do {
            Packer.next_out = reinterpret_cast<Bytef*>(out);
            Packer.avail_out = sizeof(out);
            deflate(&Packer, flush);
            Write(std::string_view(out, sizeof(out) - Packer.avail_out));
        } while (Packer.avail_out == 0);
        // deflate has consumed all of Content by now, so the text can go.
        Content.clear();
    }
    void Spill() {
        // Called after each point of a long path and before each record, so that Content stays
        // near 256 KiB whatever a page holds.
        if (Content.size() >= (256u << 10))
            Pack(Z_NO_FLUSH);
    }

    // Content state.
    void EndText() {
        if (InText) {
            Content += "ET\n";
            InText = false;
        }
    }
    // q and Q are not allowed inside a text object, so any open BT is closed first.
    void Save() {
        EndText();
        Content += "q\n";
        Saved.push_back(State);
    }
    void Restore() {
        EndText();
        Content += "Q\n";
        // The cached state returns to what it was at the matching Save, as Q does for the PDF's
        // own state.
        State = Saved.back();
        Saved.pop_back();
    }
    void SetFill(Rgb c) {
        // The equality test counts only while FillSet holds; a pattern fill forces the next colour
        // out.
        if (State.FillSet && State.Fill == c)
            return;
        AppendRgb(Content, c);
        Content += "rg\n";
        State.Fill = c;
        State.FillSet = true;
    }
    void SetStroke(Rgb c) {
        // Strokes never take patterns, so the colour alone decides.
        if (State.Stroke == c)
            return;
        AppendRgb(Content, c);
        Content += "RG\n";
        State.Stroke = c;
    }
    // A hairline, or a pen of `width` page pixels with round ends.
    void SetPen(double width, TPenStyle dash, bool round) {
        if (State.Width != width) {
            AppendNumber(Content, width);
            Content += " w\n";
            State.Width = width;
        }
        if (State.Dash != dash) {
            Content += DashOf(dash);
            State.Dash = dash;
        }
        if (State.Round != round) {
            // Round caps and joins for wide pens and flat ones for hairlines, as ToQPen makes them
            // for the painter canvas.
            Content += round ? "1 J 1 j\n" : "0 J 0 j\n";
            State.Round = round;
        }
    }
    // The pen of a shape's outline as the painter makes it: a hairline for a width that the
    // scale makes one pixel or less, otherwise solid at its width with round joins. False
    // when nothing strokes.
    bool SetShapePen(const TPen& pen, const Placement& at) {
        if (pen.Style == psClear)
            return false;
        EndText();
        SetStroke(PenColor(pen));
        // With width 3 and scale 0.4 the pen is 1.2 page pixels, below 1.5, so it strokes as a
        // solid hairline; at scale 1 it strokes 3 wide with round ends.
        if (pen.Width > 1 && at.Length(pen.Width) >= 1.5)
            SetPen(at.Length(pen.Width), psSolid, true);
        else
            SetPen(1, pen.Width > 1 ? psSolid : pen.Style, false);
        return true;
    }
    // False when the brush fills nothing.
    bool SetBrush(const TBrush& brush) {
        if (brush.Style == bsClear)
            return false;
        EndText();
        // Styles past bsDiagCross fill solid, as ToQBrush's default case does.
        if (brush.Style == bsSolid || brush.Style > bsDiagCross) {
            SetFill(RgbOf(brush.Color));
            return true;
        }
        // A hatch is an uncoloured tiling pattern: its colour comes with "scn" in the CsP colour
        // space that WriteResources declares.
        int& pattern = Patterns[brush.Style];
        if (pattern == 0)
            pattern = NewId();
        Content += "/CsP cs ";
        AppendRgb(Content, RgbOf(brush.Color));
        Content += "/P";
        AppendInt(Content, brush.Style);
        Content += " scn\n";
        State.FillSet = false;
        return true;
    }

    void Point(double x, double y, const char* op) { AppendPoint(Content, x, y, op); }
    // "re" takes the left, top, width and height, already in page pixels.
    void RectPath(double x, double y, double w, double h) {
        AppendNumber(Content, x);
        Content += ' ';
        AppendNumber(Content, y);
        Content += ' ';
        AppendNumber(Content, w);
        Content += ' ';
        AppendNumber(Content, h);
        Content += " re\n";
    }
    // A rectangle of logical pixels on the page.
    void RectPath(const Placement& at, double l, double t, double w, double h) {
        // Width and height take the signed scales, so a flipped placement gives a rectangle that
        // runs the other way.
        RectPath(at.X(l), at.Y(t), w * at.Sx, h * at.Sy);
    }
    // The page pixels of a rectangle of logical pixels, widened by `pad` page pixels.
    void MarkDrawn(const Placement& at, const TRect& r, double pad) {
        // Marks the page pixels of a logical rectangle, widened by pad on every side.
        Drawn.Add(at.X(r.Left) - pad, at.Y(r.Top) - pad, at.X(r.Right) + pad, at.Y(r.Bottom) + pad);
    }
    // A white fill where nothing was drawn yet, which would leave the page as it is.
    bool WhiteOverNothing(const TBrush& brush, const Placement& at, const TRect& r) const {
        return IsWhite(brush) &&
               !Drawn.Touches(at.X(r.Left), at.Y(r.Top), at.X(r.Right), at.Y(r.Bottom));
    }
    // Marks the points of a line or shape, with room for its pen.
    void MarkPoints(const int32_t* xy, size_t count, const Placement& at, double pad) {
        if (count == 0)
            return;
        // BoundsOf needs at least one point, hence the early return.
        MarkDrawn(at, BoundsOf(xy, count), pad);
    }
    // Room around the points of a pen's line: half its width and a pixel.
    static double PenPad(const TPen& pen, const Placement& at) {
        // Half the pen's width on the page, at least one pixel's worth, and one pixel more: width
        // 4 at scale 1 gives 3; a clear pen gives 0.
        return pen.Style == psClear ? 0 : at.Length(std::max(pen.Width, 1)) / 2 + 1;
    }

    // Drawing records.
    void Lines(const TPen& pen, const int32_t* xy, size_t count, const Placement& at);
    void Polygon(const TPen& pen, const TBrush& brush, const int32_t* xy, size_t count,
                 const Placement& at);
    void Shape(bool ellipse, const TPen& pen, const TBrush& brush, const TRect& r,
               const Placement& at);
    void Fill(const TBrush& brush, const TRect& r, const Placement& at);
    int EllipseFormFor(double w, double h, char paint);
    void WriteEllipses();
    const FontUse& UseFont(const LOGFONTA& font);
    void Text(const MetaTextState& text, const TBrush& brush, int32_t x, int32_t y,
              std::string_view s, const TRect* clip, const Placement& at);
    void DrawImage(const Bitmap& bitmap, const TRect& dest, const TRect& source,
                   const Placement& at);
    void Play(const Metafile& metafile, const Placement& at);

    // Closing.
    void WriteFonts();
    void WritePatterns();
    void WriteResources();
};

// A wide pen becomes one round-joined path in page coordinates; any other becomes a hairline
// snapped to page pixels, as the painter canvas draws them.
void PdfWriter::Impl::Lines(const TPen& pen, const int32_t* xy, size_t count, const Placement& at) {
    if (count < 2 || pen.Style == psClear || DrawsNothing(pen.Mode))
        return;
    MarkPoints(xy, count, at, PenPad(pen, at));
    EndText();
    SetStroke(PenColor(pen));
    const auto* pts = reinterpret_cast<const QPoint*>(xy);
    // Reused from call to call, as a page may hold many long curves.
    thread_local std::vector<QPoint> kept;
    kept.assign(pts, pts + count);
    // A pen the scale makes one pixel wide or less is a hairline, as on the screen.
    if (pen.Width > 1 && at.Length(pen.Width) >= 1.5) {
        SetPen(at.Length(pen.Width), psSolid, true);
        // The same run reduction as DrawWideRuns: a Placement only scales and moves, so points on
        // one logical line stay on one page line.
        count = KeepLineExtremes<true>(kept.data(), count);
        count = KeepLineExtremes<false>(kept.data(), count);
        for (size_t i = 0; i < count; ++i) {
            Point(at.X(kept[i].x()), at.Y(kept[i].y()), i == 0 ? " m\n" : " l\n");
            Spill();
        }
        Content += "S\n";
        return;
    }
    // A hairline runs through the centres of the page's pixels; points on the pixel of the
    // point before add nothing.
    const QTransform t = at.Qt();
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        const QPoint p = DevicePixel(t, kept[i]);
        // Compacted in place: n never passes i, so each point is written only after it has been
        // read.
        if (n == 0 || kept[n - 1] != p)
            kept[n++] = p;
    }
    const bool solid = pen.Style == psSolid || pen.Width > 1;
    // All points fell on one pixel, for example a short line shown small; that pixel is filled as
    // a 1 × 1 square.
    if (n == 1) {
        // One pixel, which a stroke of no length would not show.
        SetFill(PenColor(pen));
        RectPath(kept[0].x(), kept[0].y(), 1, 1);
        Content += "f\n";
        return;
    }
    // In one pixel column a solid hairline covers the pixels from its lowest to its highest point
    // there, so KeepLineExtremes keeps only those.
    if (solid)
        n = KeepLineExtremes<true>(kept.data(), n);
    SetPen(1, solid ? psSolid : pen.Style, false);
    for (size_t i = 0; i < n; ++i) {
        // Half a pixel moves each point to its pixel's centre, so a one-unit stroke covers that
        // pixel.
        Point(kept[i].x() + 0.5, kept[i].y() + 0.5, i == 0 ? " m\n" : " l\n");
        Spill();
    }
    Content += "S\n";
}

void PdfWriter::Impl::Polygon(const TPen& pen, const TBrush& brush, const int32_t* xy, size_t count,
                              const Placement& at) {
    if (count < 2 || DrawsNothing(pen.Mode))
        return;
    // A white fill without an outline over blank paper is left out; the box is found as BoundsOf
    // finds it.
    if (pen.Style == psClear && IsWhite(brush)) {
        TRect box{xy[0], xy[1], xy[0], xy[1]};
        for (size_t i = 1; i < count; ++i)
            box = {std::min(box.Left, xy[2 * i]), std::min(box.Top, xy[2 * i + 1]),
                   std::max(box.Right, xy[2 * i]), std::max(box.Bottom, xy[2 * i + 1])};
        if (WhiteOverNothing(brush, at, box))
            return;
    }
    // The brush is set before the pen; either may write operators, and each closes any open text
    // object.
    const bool fill = SetBrush(brush);
    const bool stroke = SetShapePen(pen, at);
    if (!fill && !stroke)
        return;
    MarkPoints(xy, count, at, PenPad(pen, at));
    for (size_t i = 0; i < count; ++i) {
        Point(at.X(xy[2 * i]), at.Y(xy[2 * i + 1]), i == 0 ? " m\n" : " l\n");
        Spill();
    }
    // The even-odd operators match the painter's Qt::OddEvenFill; "h" closes the outline before a
    // stroke.
    Content += fill && stroke ? "h B*\n" : fill ? "f*\n" : "h S\n";
}

void PdfWriter::Impl::Shape(bool ellipse, const TPen& pen, const TBrush& brush, const TRect& r,
                            const Placement& at) {
    if (DrawsNothing(pen.Mode))
        return;
    // The painter's further tests, no raster mode and scale-only transform, always hold here:
    // raster modes have returned and a Placement only scales and moves.
    const bool hairline = pen.Style != psClear && (pen.Width <= 1 || at.Length(pen.Width) < 1.5);
    if (!ellipse && hairline && r.Width() > 0 && r.Height() > 0) {
        // The fill takes the whole rectangle; the outline, the pixels the lines would.
        if (!WhiteOverNothing(brush, at, r) && SetBrush(brush)) {
            RectPath(at, r.Left, r.Top, r.Width(), r.Height());
            Content += "f\n";
        }
        MarkDrawn(at, r, 1);
        const QTransform t = at.Qt();
        const QPoint from = DevicePixel(t, QPoint(r.Left, r.Top));
        // From the pixel of the top left to the pixel of the bottom right corner less one: the
        // rectangle (10, 10, 20, 15) at unit scale gives "10.5 10.5 9 4 re", covering pixels 10 to
        // 19 across and 10 to 14 down.
        const QPoint to = DevicePixel(t, QPoint(r.Right - 1, r.Bottom - 1));
        SetStroke(PenColor(pen));
        SetPen(1, pen.Width > 1 ? psSolid : pen.Style, false);
        RectPath(from.x() + 0.5, from.y() + 0.5, to.x() - from.x(), to.y() - from.y());
        Content += "S\n";
        return;
    }
    // The outline runs along the inside of right and bottom.
    const double l = at.X(r.Left), t = at.Y(r.Top);
    // One less than the size, as the painter canvas does: a width of 10 at Sx 2 gives 18 page
    // pixels.
    const double w = (r.Width() - 1) * at.Sx, h = (r.Height() - 1) * at.Sy;
    // Only a rectangle without an outline is checked; ellipses are always written.
    if (pen.Style == psClear && !ellipse && WhiteOverNothing(brush, at, r))
        return;
    const bool fill = SetBrush(brush);
    const bool stroke = SetShapePen(pen, at);
    if (!fill && !stroke)
        return;
    MarkDrawn(at, r, PenPad(pen, at));
    const char paint = fill && stroke ? 'B' : fill ? 'f' : 'S';
    if (ellipse) {
        // Moves the origin to the shape's top left and paints the form of its size there.
        Content += "q 1 0 0 1 ";
        Point(l, t, " cm /E");
        AppendInt(Content, EllipseFormFor(w, h, paint));
        Content += " Do Q\n";
        return;
    }
    RectPath(l, t, w, h);
    Content += paint;
    Content += '\n';
}

// Returns an index into Ellipses, the n of /En. The search runs from the newest form, as a graph's
// markers usually repeat the last size. Sizes are rounded as AppendNumber writes them, so sizes
// that would print alike share one form.
int PdfWriter::Impl::EllipseFormFor(double w, double h, char paint) {
    w = std::round(w * 1000) / 1000;
    h = std::round(h * 1000) / 1000;
    for (size_t i = Ellipses.size(); i-- > 0;)
        if (Ellipses[i].Width == w && Ellipses[i].Height == h && Ellipses[i].Paint == paint)
            return int(i);
    Ellipses.push_back({w, h, paint, NewId()});
    return int(Ellipses.size() - 1);
}

// A plain fill has exact edges, so it is marked without padding.
void PdfWriter::Impl::Fill(const TBrush& brush, const TRect& r, const Placement& at) {
    if (WhiteOverNothing(brush, at, r) || !SetBrush(brush))
        return;
    MarkDrawn(at, r, 0);
    RectPath(at, r.Left, r.Top, r.Width(), r.Height());
    Content += "f\n";
}

// Only when Take reports a font other than the one in use is the resource looked up; a run of
// texts in one font reuses the last answer.
const PdfWriter::Impl::FontUse& PdfWriter::Impl::UseFont(const LOGFONTA& font) {
    if (!Use.Take(font))
        return Use;
    FontUse& f = Use;
    f.Resource = -1;
    // No valid face: Resource stays -1 and Text writes no glyphs.
    if (!f.Face->Valid())
        return f;
    const std::string path = FontFileFor(font);
    // One font resource per file and em, since the advances differ from size to size; all sizes of
    // a file share one embedded subset.
    const auto key = std::make_pair(path, f.Metrics.Em);
    auto it = FontIndex.find(key);
    if (it == FontIndex.end()) {
        size_t file = 0;
        while (file < FontFiles.size() && FontFiles[file].Path != path)
            ++file;
        if (file == FontFiles.size())
            FontFiles.push_back({path, f.Face, {}, 0});
        FontSize size;
        size.File = file;
        size.Em = f.Metrics.Em;
        size.Advances = f.Advances;
        size.Id = NewId();
        Fonts.push_back(size);
        it = FontIndex.emplace(key, int(Fonts.size() - 1)).first;
    }
    f.Resource = it->second;
    return f;
}

void PdfWriter::Impl::Text(const MetaTextState& state, const TBrush& brush, int32_t x, int32_t y,
                           std::string_view s, const TRect* clip, const Placement& at) {
    const LOGFONTA& font = state.Font;
    const FontUse& f = UseFont(font);
    const TFontMetrics& m = f.Metrics;
    // Null when the font has no resource; the text then writes no glyphs.
    const FontSize* size = f.Resource >= 0 ? &Fonts[size_t(f.Resource)] : nullptr;
    const int32_t width = f.Width(s);
    const int32_t dx = TextFont::Left(state.Align, width);
    const int32_t baseline = f.Baseline(state.Align);
    const bool opaque = brush.Style != bsClear;
    const bool inCell = f.InkInCell(s);
    // A plain text needs no saved state and no clip: nothing clips it, it is upright, and its ink
    // stays in its cell.
    const bool plain = !clip && font.lfEscapement == 0 && inCell;

    // The text's own frame: its reference point, turned by the escapement.
    const double angle = -font.lfEscapement / 10.0 * std::numbers::pi / 180;
    const double cs = std::cos(angle), sn = std::sin(angle);
    // (a, b) is the page direction of the text's u axis and (c, d) that of its v axis. For
    // escapement 900 at unit scale a = 0, b = -1, c = 1, d = 0: the text runs up the page.
    const double a = at.Sx * cs, b = at.Sy * sn, c = -at.Sx * sn, d = at.Sy * cs;
    const double x0 = at.X(x), y0 = at.Y(y);
    auto frame = [&](double u, double v, const char* op) {
        Point(x0 + u * a + v * c, y0 + u * b + v * d, op);
    };
    auto frameRect = [&](double u, double v, double w, double h) {
        // Upright text maps a cell rectangle straight to a "re" rectangle.
        if (font.lfEscapement == 0) {
            RectPath(x0 + u * a, y0 + v * d, w * a, h * d);
            return;
        }
        // A turned rectangle is written as a closed four-corner path; the caller adds the painting
        // or clipping operator.
        frame(u, v, " m\n");
        frame(u + w, v, " l\n");
        frame(u + w, v + h, " l\n");
        frame(u, v + h, " l h\n");
    };
    const Rgb ink = RgbOf(state.Color);

    // White behind the text where nothing was drawn yet is left out; then the page pixels the
    // text may cover are drawn over: its ink, within the clip when it has one.
    const bool clipBlank = clip && opaque && WhiteOverNothing(brush, at, *clip);
    const bool boxBlank = opaque && font.lfEscapement == 0 && IsWhite(brush) &&
                          !Drawn.Touches(x0 + dx * a, y0 + (baseline - m.Ascent) * d,
                                         x0 + (dx + width) * a, y0 + (baseline + m.Descent) * d);
    // A clipped text marks its clip, which bounds its ink; an unclipped text that is not plain,
    // being turned or with ink outside its cell, counts the whole page as drawn; a plain text
    // marks its cell, widened by the ink overhang on each side.
    if (clip) {
        MarkDrawn(at, *clip, 1);
    } else if (!plain) {
        Drawn.AddAll();
    } else {
        const auto [left, right] = f.InkOverhang(s);
        Drawn.Add(x0 + (dx - left) * a, y0 + (baseline - m.Ascent) * d,
                  x0 + (dx + width + right) * a, y0 + (baseline + m.Descent) * d);
    }
    // The background box is marked only when it is written.
    if (opaque && !boxBlank && !s.empty())
        Drawn.Add(x0 + dx * a, y0 + (baseline - m.Ascent) * d, x0 + (dx + width) * a,
                  y0 + (baseline + m.Descent) * d);
    if (!plain)
        Save();
    if (clip) {
        if (opaque && !clipBlank) {
            EndText();
            SetFill(RgbOf(brush.Color));
            RectPath(at, clip->Left, clip->Top, clip->Width(), clip->Height());
            Content += "f\n";
        }
        // "W n" makes the rectangle the clip without painting it.
        RectPath(at, clip->Left, clip->Top, clip->Width(), clip->Height());
        Content += "W n\n";
    }
    if (opaque && !s.empty() && !boxBlank) {
        EndText();
        SetFill(RgbOf(brush.Color));
        frameRect(dx, baseline - m.Ascent, width, m.Height());
        Content += "f\n";
    }
    // The band runs two million units along the text's u axis, so it clips only above and below
    // the cell.
    if (!plain) {
        // Ink stays within the cell's height, as on the original platform; shown smaller, a
        // device pixel more keeps underscores and descenders.
        const double scale = at.Length(1);
        const double pad = scale < 1 && scale > 0 ? 1 / scale : 0;
        frameRect(-1e6, baseline - m.Ascent - pad, 2e6, m.Height() + 2 * pad);
        Content += "W n\n";
    }
    if (size && !s.empty()) {
        FontFile& file = FontFiles[size->File];
        // Marks the codes for the subset of this file's glyphs.
        for (char ch : s)
            file.Used[static_cast<uint8_t>(ch)] = true;
        if (!InText) {
            Content += "BT\n";
            InText = true;
            Line.Set = false;
        }
        // Glyphs are painted with the fill colour.
        SetFill(ink);
        // The font is set at its em size, since text space here is measured in page pixels.
        if (State.Font != f.Resource) {
            Content += "/F";
            AppendInt(Content, f.Resource);
            Content += ' ';
            AppendNumber(Content, m.Em);
            Content += " Tf\n";
            State.Font = f.Resource;
        }
        // Text space runs up; the frame runs down. A text in the frame of the one before at
        // unit scale moves on from it, which packs far better than a whole matrix each time.
        const double matrix[4] = {a, b, -c, -d};
        // The start of the baseline on the page, rounded as it is written, so that later Td
        // offsets add up to exactly these numbers.
        const double x = Rounded(x0 + dx * a + baseline * c);
        const double y = Rounded(y0 + dx * b + baseline * d);
        // Td moves from the start of the previous text, not its end, so Line keeps that start. At
        // unit scale a text at (100, 214) after one at (100, 200) writes "0 -14 Td", which the
        // flipped matrix carries fourteen pixels down the page.
        if (Line.Set && std::equal(matrix, matrix + 4, Line.M) && b == 0 && c == 0 &&
            std::fabs(a) == 1 && std::fabs(d) == 1) {
            Point((x - Line.X) * a, (y - Line.Y) * -d, " Td\n(");
        } else {
            for (double v : matrix) {
                AppendNumber(Content, v);
                Content += ' ';
            }
            Point(x, y, " Tm\n(");
            std::copy(matrix, matrix + 4, Line.M);
            Line.Set = true;
        }
        Line.X = x;
        Line.Y = y;
        // Parentheses and backslashes would end or escape the literal string, and a raw end of
        // line in it would be read as a plain newline, so CR and LF are written as escapes.
        for (char ch : s) {
            if (ch == '(' || ch == ')' || ch == '\\')
                Content += '\\';
            if (ch == '\r')
                Content += "\\r";
            else if (ch == '\n')
                Content += "\\n";
            else
                Content += ch;
        }
        Content += ")Tj\n";
    }
    // The lines may reach below the descent by their thickness; turned text has already counted
    // the whole page as drawn.
    if (font.lfUnderline || font.lfStrikeOut) {
        if (font.lfEscapement == 0)
            Drawn.Add(x0 + dx * a, y0 + (baseline - m.Ascent) * d, x0 + (dx + width) * a,
                      y0 + (baseline + m.Descent + m.Em / 14 + 2) * d);
        EndText();
        SetFill(ink);
        // As the painter canvas computes it: em 28 gives 28 / 14 + 0.5 = 2.5, truncated to 2.
        const int thickness = std::max(1, static_cast<int>(m.Em / 14 + 0.5));
        if (font.lfUnderline)
            frameRect(dx, baseline + std::max(1, m.Descent / 3), width, thickness);
        if (font.lfStrikeOut)
            frameRect(dx, baseline - m.Ascent / 3, width, thickness);
        // Underline and strikeout share one fill.
        Content += "f\n";
    }
    // Ends the clip and returns State to what it was before this text.
    if (!plain)
        Restore();
}

void PdfWriter::Impl::DrawImage(const Bitmap& bitmap, const TRect& dest, const TRect& source,
                                const Placement& at) {
    const BitmapData* data = bitmap.Data().get();
    if (!data || data->Image.isNull())
        return;
    // Only the part of the source that lies on the bitmap is written; a source wholly off the
    // bitmap draws nothing.
    const QRect part = QRect(source.Left, source.Top, source.Width(), source.Height())
                           .intersected(data->Image.rect());
    if (part.isEmpty())
        return;
    MarkDrawn(at, dest, 1);
    // An image is reused for the same pixels and the same source rectangle; another source from
    // one bitmap becomes another image.
    auto it = std::find_if(Images.begin(), Images.end(), [&](const Image& i) {
        return i.Keep.Data().get() == data && i.Source == source;
    });
    if (it == Images.end()) {
        // Rows are copied one by one at three bytes a pixel, as scan lines may carry padding at
        // their ends.
        const QImage rgb = data->Image.copy(part).convertToFormat(QImage::Format_RGB888);
        std::string pixels;
        pixels.reserve(size_t(rgb.width()) * size_t(rgb.height()) * 3);
        for (int row = 0; row < rgb.height(); ++row)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(row)),
                          size_t(rgb.width()) * 3);
        Image image{bitmap, source, NewId()};
        std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
        AppendInt(dictionary, rgb.width());
        dictionary += " /Height ";
        AppendInt(dictionary, rgb.height());
        dictionary += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        // Inside a page this waits in Pending until EndPage.
        Stream(image.Id, dictionary, pixels, kFontLevel);
        Images.push_back(image);
        it = Images.end() - 1;
    }
    // The part of the source that lies on the bitmap keeps its place in the destination.
    const double sx = double(dest.Width()) / source.Width();
    const double sy = double(dest.Height()) / source.Height();
    const double l = dest.Left + (part.left() - source.Left) * sx;
    const double t = dest.Top + (part.top() - source.Top) * sy;
    const double w = part.width() * sx, h = part.height() * sy;
    Save();
    // An image fills the unit square with its first row at the top; the matrix scales that square
    // to the part's page size, flips it, and the move puts its bottom edge at t + h.
    for (double v : {w * at.Sx, 0.0, 0.0, -h * at.Sy}) {
        AppendNumber(Content, v);
        Content += ' ';
    }
    Point(at.X(l), at.Y(t + h), " cm\n/Im");
    AppendInt(Content, it - Images.begin());
    Content += " Do\n";
    Restore();
}

// The same walk as the painter's Play: each metafile, nested ones included, starts from default
// pen, brush and text state.
void PdfWriter::Impl::Play(const Metafile& metafile, const Placement& at) {
    const MetafileData& d = *metafile.Data();
    MetaDrawState state;
    for (const MetaRecord& r : d.Records) {
        const int32_t* ints = d.Ints.data() + r.Offset;
        if (state.Take(d, r))
            continue;
        // Packs between records, so that a page of many small records never lets Content grow far.
        Spill();
        switch (r.Kind) {
        default: // the state records, taken above
            break;
        case MetaRecordKind::Polyline:
            Lines(*state.Pen, ints, r.Count, at);
            break;
        case MetaRecordKind::Polygon:
            Polygon(*state.Pen, *state.Brush, ints, r.Count, at);
            break;
        case MetaRecordKind::Rectangle:
        case MetaRecordKind::Ellipse:
            Shape(r.Kind == MetaRecordKind::Ellipse, *state.Pen, *state.Brush,
                  RectAt(d.Ints, r.Offset), at);
            break;
        case MetaRecordKind::FillRect:
            Fill(*state.Brush, RectAt(d.Ints, r.Offset), at);
            break;
        case MetaRecordKind::InvertRect: // a raster operation
            break;
        case MetaRecordKind::Text:
            Text(*state.Text, *state.Brush, ints[0], ints[1], d.Texts[r.Index], nullptr, at);
            break;
        case MetaRecordKind::ClippedText: {
            const TRect clip = RectAt(d.Ints, r.Offset + 2);
            Text(*state.Text, *state.Brush, ints[0], ints[1], d.Texts[r.Index], &clip, at);
            break;
        }
        case MetaRecordKind::DrawMetafile: {
            const TRect t = RectAt(d.Ints, r.Offset);
            const Metafile& inner = d.Metafiles[r.Index];
            // An empty or unsized inner metafile draws nothing, as in the painter's Play.
            if (inner.Data()->Records.empty() || inner.Width() <= 0 || inner.Height() <= 0)
                break;
            Placement next;
            // Placements compose: with Sx 2 and Tx 10, a destination from 5 that is 40 wide, over
            // an inner width of 20, gives Sx 4 and Tx 20.
            next.Sx = at.Sx * t.Width() / inner.Width();
            next.Sy = at.Sy * t.Height() / inner.Height();
            next.Tx = at.X(t.Left);
            next.Ty = at.Y(t.Top);
            Play(inner, next);
            break;
        }
        case MetaRecordKind::DrawBitmap:
            DrawImage(d.Bitmaps[r.Index], RectAt(d.Ints, r.Offset), RectAt(d.Ints, r.Offset + 4),
                      at);
            break;
        }
    }
}

namespace {

// A subset's name starts with six capitals that differ with its glyphs.
std::string SubsetTag(const std::array<bool, 256>& used, const std::string& path) {
    // Hashes the path and the set of used codes, so the same file with the same glyphs gets the
    // same six letters; WriteFonts calls it with the same arguments for the descriptor and for
    // every size, so their names agree.
    uint32_t h = 2166136261u;
    for (char c : path)
        h = (h ^ uint8_t(c)) * 16777619u;
    for (size_t i = 0; i < used.size(); ++i)
        h = (h ^ (used[i] ? i + 1 : 0)) * 16777619u;
    std::string tag;
    // The hash read as six base-26 digits.
    for (int i = 0; i < 6; ++i, h /= 26)
        tag += char('A' + h % 26);
    return tag + "+";
}

// completeBaseName drops only the last suffix of the file name.
std::string BaseName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

std::string ReadWholeFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

// Runs at Finish, after every text has marked its codes in Used.
void PdfWriter::Impl::WriteFonts() {
    for (FontFile& file : FontFiles) {
        const std::string whole = ReadWholeFile(file.Path);
        std::vector<uint32_t> glyphs;
        // Glyph ids in code order, one for each code used.
        for (size_t c = 0; c < 256; ++c)
            if (file.Used[c])
                glyphs.push_back(file.Face->Glyphs[c]);
        // An empty subset result falls back to embedding the whole file.
        std::string embedded = SubsetTrueType(whole, glyphs);
        if (embedded.empty())
            embedded = whole;
        const int fontFile = NewId();
        // Length1 is the size of the embedded font program before packing.
        std::string dictionary = "/Length1 ";
        AppendInt(dictionary, int64_t(embedded.size()));
        Stream(fontFile, dictionary, embedded, kFontLevel);

        const SfntReader sfnt{whole};
        const auto head = sfnt.Table("head").first, hhea = sfnt.Table("hhea").first;
        const auto post = sfnt.Table("post").first;
        const auto [os2, os2Length] = sfnt.Table("OS/2");
        // Units per em from head; 0 is taken as 1000. scaled turns font units into thousandths of
        // an em: 1638 units of 2048 give 800.
        const double units = sfnt.U16(head + 18) ? sfnt.U16(head + 18) : 1000;
        auto scaled = [&](double v) { return std::round(v * 1000 / units); };
        // The italic angle is a 16.16 fixed value, so a stored 0xFFF40000 gives -12.
        const double italicAngle = int32_t(sfnt.U32(post + 4)) / 65536.0;
        const bool fixedPitch = post && sfnt.U32(post + 12) != 0;
        // The cap height field of OS/2 exists from table version 2 on; otherwise the ascender of
        // hhea stands in for it.
        const double capHeight =
            os2 && os2Length >= 90 && sfnt.U16(os2) >= 2 ? sfnt.S16(os2 + 88) : sfnt.S16(hhea + 4);
        std::string name = BaseName(file.Path);
        file.Descriptor = NewId();
        std::string d = "<< /Type /FontDescriptor /FontName /" + SubsetTag(file.Used, file.Path) +
                        name + " /Flags ";
        // 32 always, 64 when the italic angle is not zero, 1 for a fixed-pitch font.
        AppendInt(d, 32 | (italicAngle != 0 ? 64 : 0) | (fixedPitch ? 1 : 0));
        d += " /FontBBox [";
        // The font's bounding box from head: xMin, yMin, xMax, yMax.
        for (size_t at : {36, 38, 40, 42}) {
            AppendNumber(d, scaled(sfnt.S16(head + at)));
            d += ' ';
        }
        d += "] /ItalicAngle ";
        AppendNumber(d, italicAngle);
        d += " /Ascent ";
        AppendNumber(d, scaled(sfnt.S16(hhea + 4)));
        d += " /Descent ";
        AppendNumber(d, scaled(sfnt.S16(hhea + 6)));
        d += " /CapHeight ";
        AppendNumber(d, scaled(capHeight));
        d += " /StemV 80 /FontFile2 ";
        AppendInt(d, fontFile);
        d += " 0 R >>";
        Object(file.Descriptor, d);
    }
    // Each size gets its own font dictionary with its own widths; all sizes of a file share its
    // descriptor and embedded subset.
    for (const FontSize& size : Fonts) {
        const FontFile& file = FontFiles[size.File];
        std::string d = "<< /Type /Font /Subtype /TrueType /BaseFont /" +
                        SubsetTag(file.Used, file.Path) + BaseName(file.Path) +
                        " /FirstChar 0 /LastChar 255 /Encoding /WinAnsiEncoding /Widths [";
        // The advances we lay text out with, so that each glyph stands where it was measured.
        for (size_t c = 0; c < 256; ++c) {
            // Widths in thousandths of an em: an advance of 14 at em 28 gives 500.
            AppendNumber(d, size.Advances[c] * 1000.0 / size.Em);
            d += c % 16 == 15 ? '\n' : ' ';
        }
        d += "] /FontDescriptor ";
        AppendInt(d, file.Descriptor);
        d += " 0 R >>";
        Object(size.Id, d);
    }
}

// Each form draws its ellipse in its own coordinates from (0, 0) to (Width, Height), starting at
// the right end of the middle; Shape moves it into place.
void PdfWriter::Impl::WriteEllipses() {
    for (const EllipseForm& e : Ellipses) {
        // Control points at this fraction of each radius make each cubic curve follow a quarter of
        // the ellipse.
        const double k = 0.5522847498;
        const double rx = e.Width / 2, ry = e.Height / 2;
        std::string path;
        AppendPoint(path, e.Width, ry, " m\n");
        auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
            AppendPoint(path, x1, y1, " ");
            AppendPoint(path, x2, y2, " ");
            AppendPoint(path, x3, y3, " c\n");
        };
        curve(e.Width, ry + k * ry, rx + k * rx, e.Height, rx, e.Height);
        curve(rx - k * rx, e.Height, 0, ry + k * ry, 0, ry);
        curve(0, ry - k * ry, rx - k * rx, 0, rx, 0);
        curve(rx + k * rx, 0, e.Width, ry - k * ry, e.Width, ry);
        path += "h ";
        path += e.Paint;
        // Room for the widest pen around the shape.
        const double pad = 1000 + std::max(std::fabs(e.Width), std::fabs(e.Height));
        std::string d = "/Type /XObject /Subtype /Form /BBox [";
        for (double v : {-pad, -pad, pad, pad}) {
            AppendNumber(d, v);
            d += ' ';
        }
        d += ']';
        // The path is short and written unpacked.
        Stream(e.Id, d, path, 0);
    }
}

// Tiles are uncoloured, PaintType 2, so one tile per style serves every colour that SetBrush gives
// it.
void PdfWriter::Impl::WritePatterns() {
    for (size_t style = 0; style < Patterns.size(); ++style) {
        if (Patterns[style] == 0)
            continue;
        // Eight pixels a cell, as hatches are drawn on the device; lines one pixel wide.
        std::string cell;
        const bool horizontal = style == bsHorizontal || style == bsCross;
        const bool vertical = style == bsVertical || style == bsCross;
        const bool forward = style == bsFDiagonal || style == bsDiagCross;
        const bool backward = style == bsBDiagonal || style == bsDiagCross;
        // Lines at 3.5 run through pixel centres of the eight-unit cell.
        if (horizontal)
            cell += "0 3.5 m 8 3.5 l S ";
        if (vertical)
            cell += "3.5 0 m 3.5 8 l S ";
        // The pattern's space runs down the page, as the page's pixels do.
        if (forward)
            cell += "-1 -1 m 9 9 l S ";
        if (backward)
            cell += "-1 9 m 9 -1 l S ";
        std::string d = "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 8 "
                        "8] /XStep 8 /YStep 8 /Resources << >> /Matrix [";
        // The tile is scaled to 72/600 of a point per unit, a pixel at six hundred dots per inch,
        // and flipped so that its y runs down.
        AppendNumber(d, 72.0 / 600);
        d += " 0 0 ";
        AppendNumber(d, -72.0 / 600);
        d += " 0 0]";
        Stream(Patterns[style], d, cell, 0);
    }
}

namespace {

// " /<prefix><index> <id> 0 R": one named object of the resources.
void AppendResource(std::string& d, const char* prefix, size_t index, int id) {
    d += " /";
    d += prefix;
    AppendInt(d, int64_t(index));
    d += ' ';
    AppendInt(d, id);
    d += " 0 R";
}

} // namespace

// One resource dictionary for the whole file: every page names object 3 and so sees every font,
// image, form and pattern, each named by its index.
void PdfWriter::Impl::WriteResources() {
    // CsP is the pattern colour space over RGB in which SetBrush gives an uncoloured hatch its
    // colour.
    std::string d = "<< /ProcSet [/PDF /Text /ImageC] /ColorSpace << /CsP [/Pattern /DeviceRGB] "
                    ">>\n/Font <<";
    for (size_t i = 0; i < Fonts.size(); ++i)
        AppendResource(d, "F", i, Fonts[i].Id);
    d += " >>\n/XObject <<";
    for (size_t i = 0; i < Images.size(); ++i)
        AppendResource(d, "Im", i, Images[i].Id);
    for (size_t i = 0; i < Ellipses.size(); ++i)
        AppendResource(d, "E", i, Ellipses[i].Id);
    d += " >>\n/Pattern <<";
    for (size_t style = 0; style < Patterns.size(); ++style)
        if (Patterns[style] != 0)
            AppendResource(d, "P", style, Patterns[style]);
    d += " >> >>";
    Object(kResources, d);
}

PdfWriter::PdfWriter(QIODevice& device) : d_(std::make_unique<Impl>(device)) {
    // Offsets from 1 to 3 wait for the objects that Finish writes.
    d_->Offsets.resize(4, 0); // the catalog, the page tree and the resources come first
    d_->Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::SetTitle(const std::string& title) {
    d_->Title = title;
}

void PdfWriter::SetCreator(const std::string& creator) {
    d_->Creator = creator;
}

// A page still open is ended first.
void PdfWriter::BeginPage(double width, double height, int dotsPerInch) {
    if (d_->InPage)
        EndPage();
    Impl& d = *d_;
    d.PageWidth = width;
    d.PageHeight = height;
    d.Content.clear();
    // The length object's number is taken first, so the stream can refer to the length before it
    // is known.
    d.ContentLength = d.NewId();
    const int contents = d.NewId();
    d.BeginObject(contents);
    d.Write("<< /Length " + std::to_string(d.ContentLength) +
            " 0 R /Filter /FlateDecode >>\nstream\n");
    d.ContentStart = d.Position();
    // A fresh stream, since EndPage ended the last one.
    d.Packer = {};
    deflateInit(&d.Packer, kContentLevel);
    d.Packing = true;
    d.InPage = true;
    // Holds the content's number until EndPage writes the page object.
    d.Pages.push_back(contents); // the page object follows its content
    // Every page's content starts from the PDF's initial state, so the cached state starts over
    // too.
    d.State = {};
    d.Saved.clear();
    d.Drawn.Clear();
    d.InText = false;
    // Page pixels to points with y flipped and the origin at the top: 600 dots per inch on a page
    // 842 points high gives "0.12 0 0 -0.12 0 842 cm". A dpi below 1 is taken as 1.
    const double scale = 72.0 / std::max(1, dotsPerInch);
    AppendNumber(d.Content, scale);
    d.Content += " 0 0 ";
    AppendNumber(d.Content, -scale);
    d.Content += " 0 ";
    AppendNumber(d.Content, height);
    d.Content += " cm\n";
}

void PdfWriter::Play(const Metafile& metafile, double left, double top, double width,
                     double height) {
    // Outside a page, or for an empty or unsized metafile, nothing is written.
    if (!d_->InPage || metafile.Data()->Records.empty() || metafile.Width() <= 0 ||
        metafile.Height() <= 0)
        return;
    Placement at;
    // The metafile's frame is stretched onto the given page pixels: a frame 1000 wide drawn 500
    // wide gives Sx 0.5.
    at.Sx = width / metafile.Width();
    at.Sy = height / metafile.Height();
    at.Tx = left;
    at.Ty = top;
    d_->Play(metafile, at);
}

void PdfWriter::EndPage() {
    Impl& d = *d_;
    if (!d.InPage)
        return;
    d.EndText();
    // Closes any open q, so the stream's saves and restores balance.
    while (!d.Saved.empty())
        d.Restore();
    // Cleared before the pending streams below, so that Stream writes them to the file instead of
    // queueing them again.
    d.InPage = false;
    d.Pack(Z_FINISH);
    deflateEnd(&d.Packer);
    d.Packing = false;
    // The packed length: the bytes from just after "stream\n" up to here.
    const uint64_t length = d.Position() - d.ContentStart;
    d.Write("\nendstream\nendobj\n");
    std::string number;
    AppendInt(number, int64_t(length));
    d.Object(d.ContentLength, number);
    const int contents = d.Pages.back();
    const int page = d.NewId();
    std::string p = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendNumber(p, d.PageWidth);
    p += ' ';
    AppendNumber(p, d.PageHeight);
    p += "] /Resources 3 0 R /Contents ";
    AppendInt(p, contents);
    p += " 0 R >>";
    d.Object(page, p);
    d.Pages.back() = page;
    // The images met on the page, now written after its content.
    for (Impl::PendingStream& pending : d.Pending)
        d.Stream(pending.Id, std::move(pending.Dictionary), pending.Data, pending.Level);
    d.Pending.clear();
}

// Counts every page begun, including one still open.
int PdfWriter::PageCount() const {
    return static_cast<int>(d_->Pages.size());
}

namespace {

// A text string of the document information: UTF-16 with its byte-order mark.
std::string InfoText(const std::string& cp1252) {
    // Code page 1252 text turned into UTF-16 as hex with a byte-order mark: "é" gives
    // "<FEFF00E9>"; a character beyond sixteen bits comes out as its two surrogate units.
    const QString text = QString::fromStdString(Cp1252ToUtf8(cp1252));
    static const char* digits = "0123456789ABCDEF";
    std::string s = "<FEFF";
    for (QChar c : text)
        for (int shift : {12, 8, 4, 0})
            s += digits[(c.unicode() >> shift) & 15];
    return s + ">";
}

} // namespace

// Call once, after the last page; EndPage first leaves no page open, so the fonts, forms and
// patterns go straight to the file.
bool PdfWriter::Finish() {
    Impl& d = *d_;
    EndPage();
    d.WriteFonts();
    d.WriteEllipses();
    d.WritePatterns();
    d.WriteResources();
    std::string kids = "<< /Type /Pages /Kids [";
    for (size_t i = 0; i < d.Pages.size(); ++i) {
        AppendInt(kids, d.Pages[i]);
        // Ten page references a line.
        kids += i % 10 == 9 ? " 0 R\n" : " 0 R ";
    }
    kids += "] /Count ";
    AppendInt(kids, int64_t(d.Pages.size()));
    kids += " >>";
    d.Object(Impl::kPages, kids);
    d.Object(Impl::kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
    const int info = d.NewId();
    const QString now = QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
    d.Object(info, "<< /Title " + InfoText(d.Title) + " /Creator " + InfoText(d.Creator) +
                       " /Producer " + InfoText(d.Creator) +
                       " /CreationDate (D:" + now.toStdString() + "Z) >>");
    const uint64_t xref = d.Position();
    std::string table = "xref\n0 ";
    AppendInt(table, int64_t(d.Offsets.size()));
    // Entry 0 heads the free list, as the cross-reference table requires.
    table += "\n0000000000 65535 f \n";
    for (size_t i = 1; i < d.Offsets.size(); ++i) {
        char entry[32];
        // Each entry is exactly twenty bytes: ten digits of offset, a five-digit generation, "n"
        // and the line end.
        std::snprintf(entry, sizeof(entry), "%010llu 00000 n \n",
                      static_cast<unsigned long long>(d.Offsets[i]));
        table += entry;
    }
    table += "trailer\n<< /Size ";
    AppendInt(table, int64_t(d.Offsets.size()));
    table += " /Root 1 0 R /Info ";
    AppendInt(table, info);
    table += " 0 R >>\nstartxref\n";
    AppendInt(table, int64_t(xref));
    table += "\n%%EOF\n";
    d.Write(table);
    // Everything still in the buffer goes to the device before Ok is reported.
    d.Flush();
    return d.Ok;
}

} // namespace vx
