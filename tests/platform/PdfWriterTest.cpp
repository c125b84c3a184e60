/*
 * Checks the PDF writer against a reader and against its own output. A scene holding every kind of
 * metafile record is written to a one-page A4 file, rasterised by pdftoppm and compared pixel by
 * pixel with the painter's own rendering. The page's deflated content stream is unpacked with zlib
 * to count rectangle fills. pdftotext and pdffonts confirm that texts survive and fonts are
 * subsets. A read-only buffer checks that a failed write is reported. WritePdf is the shared path:
 * open a save file, set title and creator, begin one page at 600 dpi, play the metafile, finish,
 * then commit.
 */
#include "platform/graphics/PdfWriter.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/PainterCanvas.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/Cp1252.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vx {
namespace {

// A4 in PDF points: 210 mm / 25.4 × 72 ≈ 595.3 across, and 297 mm gives ≈ 841.9 down.
constexpr double kA4Width = 210 / 25.4 * 72;
constexpr double kA4Height = 297 / 25.4 * 72;

// A 600 dpi device the size of A4: 210 mm / 25.4 × 600 ≈ 4960 pixels across, 297 mm ≈ 7016 down,
// with the printable area equal to the physical page.
TDeviceCaps Caps600() {
    TDeviceCaps caps;
    caps.HorzRes = caps.PhysicalWidth = 4960;
    caps.VertRes = caps.PhysicalHeight = 7016;
    caps.LogPixelsX = caps.LogPixelsY = 600;
    return caps;
}

// Every kind of record a sheet holds, 2000 x 1400 pixels at 600 dpi.
Metafile Scene() {
    // Recorded first so that the sheet can draw a metafile inside a metafile.
    Metafile inner;
    {
        // The canvas lives only within this block; the metafile is sized and used after the block
        // ends.
        TMetafileCanvas c(inner, Caps600());
        c.Brush.Color = clFuchsia;
        c.Rectangle(0, 0, 400, 300);
        c.Font.SetName("Arial");
        c.Font.SetPixelsPerInch(600);
        c.Font.SetSize(20);
        c.Brush.Style = bsClear;
        c.TextOut(40, 60, "Inner");
    }
    inner.SetSize(400, 300);
    // A picture of four coloured squares.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 128, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(0, 0, 0));
    // Converted to the engine's bitmap type so that StretchDraw below can take it.
    const Bitmap squares = test::BitmapOf(image);
    Metafile mf;
    {
        TMetafileCanvas c(mf, Caps600());
        // Hairlines: solid zigzag, dashed, dotted.
        const std::vector<TPoint> zigzag = {{50, 50}, {250, 250}, {450, 50}, {650, 250}};
        // Drawn with the canvas's default pen, before any colour, style or width is set.
        c.Polyline(zigzag);
        c.Pen.Color = clRed;
        c.Pen.Style = psDash;
        c.MoveTo(50, 320);
        c.LineTo(650, 320);
        c.Pen.Style = psDot;
        c.MoveTo(50, 360);
        c.LineTo(650, 360);
        // A wide pen, solid whatever its style.
        c.Pen.Style = psSolid;
        c.Pen.Color = clBlue;
        c.Pen.Width = 14;
        const std::vector<TPoint> wide = {{60, 450}, {300, 600}, {640, 440}};
        c.Polyline(wide);
        // A hatched polygon with a hairline outline.
        c.Pen.Width = 1;
        c.Pen.Color = clBlack;
        c.Brush.Style = bsDiagCross;
        c.Brush.Color = clGreen;
        const std::vector<TPoint> triangle = {{750, 50}, {1150, 50}, {950, 400}};
        c.Polygon(triangle);
        // A filled rectangle with a hairline frame, one with a wide frame, an ellipse.
        c.Brush.Style = bsSolid;
        c.Brush.Color = clYellow;
        c.Rectangle(1250, 50, 1550, 300);
        c.Pen.Width = 10;
        c.Pen.Color = clNavy;
        c.Brush.Color = clSilver;
        c.Rectangle(1600, 50, 1950, 300);
        c.Pen.Width = 1;
        c.Pen.Color = clMaroon;
        c.Brush.Color = clLime;
        c.Ellipse(750, 450, 1150, 700);
        c.Brush.Color = clAqua;
        c.FillRect(Rect(1250, 400, 1550, 700));
        // Texts: plain, opaque and centred, accented, underlined, turned, clipped.
        c.Font.SetName("Arial");
        c.Font.SetPixelsPerInch(600);
        c.Font.SetSize(16);
        c.Brush.Style = bsClear;
        c.TextOut(60, 800, "Plain text");
        c.Brush.Style = bsSolid;
        c.Brush.Color = clYellow;
        c.SetTextAlign(TA_CENTER | TA_TOP);
        c.TextOut(1000, 800, "Centred (opaque)");
        c.SetTextAlign(TA_LEFT | TA_TOP);
        c.Brush.Style = bsClear;
        c.Font.SetColor(clRed);
        // Bytes above 0x7F in the canvas's single-byte encoding, followed by letters that reach
        // below the baseline.
        c.TextOut(60, 950, "\xC5ngstr\xF6m \x80 gjpqy");
        c.Font.SetStyle({fsUnderline, fsBold});
        c.Font.SetColor(clBlue);
        c.TextOut(60, 1100, "Underlined bold");
        c.Font.SetStyle({});
        c.Font.SetColor(clBlack);
        LOGFONTA turned = c.Font.LogFont();
        // LOGFONT escapement is in tenths of a degree, so 900 turns the text by 90 degrees.
        turned.lfEscapement = 900;
        c.Font.SetLogFont(turned);
        c.TextOut(1700, 1350, "Turned");
        c.Font.SetName("Arial");
        c.Font.SetSize(16);
        c.Brush.Style = bsSolid;
        c.Brush.Color = clSilver;
        // The text starts at the rectangle's top left and is longer than its 300-pixel width, so
        // its end has to be cut off.
        c.TextRect(Rect(1000, 1100, 1300, 1200), 1000, 1100, "Clipped by its rectangle");
        // The 400 x 300 inner sheet goes into a 200 x 150 rectangle, half its size each way.
        c.StretchDraw(Rect(1300, 750, 1500, 900), inner);
        // Each of the 2 x 2 pixels becomes a 150-pixel square in the 300 x 300 target.
        c.StretchDraw(Rect(1650, 400, 1950, 700), squares);
    }
    // Every record above stays inside 2000 x 1400; the farthest reach x 1950 and y 1350.
    mf.SetSize(2000, 1400);
    return mf;
}

// One page, the metafile at the page's top left.
std::string WritePdf(const std::string& file, const Metafile& mf, const std::string& title) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves no partial PDF.
    QSaveFile out(QString::fromStdString(file));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    PdfWriter writer(out);
    writer.SetTitle(title);
    writer.SetCreator("Vornix");
    // The page is in points; 600 dpi is the resolution Caps600 records at.
    writer.BeginPage(kA4Width, kA4Height, 600);
    writer.Play(mf, 0, 0, mf.Width(), mf.Height());
    writer.EndPage();
    EXPECT_TRUE(writer.Finish());
    EXPECT_TRUE(out.commit());
    return file;
}

// Pixels of `a` that have no pixel of about their colour within `radius` in `b`, against
// the pixels of `a` that are not white.
double Unmatched(const QImage& a, const QImage& b, int radius) {
    // Two colours match when their red, green and blue differences add up to under 150 out of 765.
    // Black against grey (64, 64, 64) differs by 192 and does not match.
    auto near = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) <
               150;
    };
    int ink = 0, missed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = row[x];
            // Pure white carries no ink and is skipped; the mask ignores alpha.
            if ((p & 0xFFFFFF) == 0xFFFFFF)
                continue;
            ++ink;
            bool found = false;
            // The window is clamped at the top and left by starting at -y or -x, and at the bottom
            // and right by the loop condition. Radius 2 searches up to 5 x 5 pixels.
            for (int dy = std::max(-radius, -y); dy <= radius && !found && y + dy < b.height();
                 ++dy) {
                const auto* other = reinterpret_cast<const QRgb*>(b.constScanLine(y + dy));
                for (int dx = std::max(-radius, -x); dx <= radius && !found && x + dx < b.width();
                     ++dx)
                    found = near(p, other[x + dx]);
            }
            missed += !found;
        }
    }
    // An image with no ink counts as wholly unmatched, so an empty picture never passes.
    return ink ? double(missed) / ink : 1;
}

// A reader's picture of the page's top left at the page's own 600 dpi, without smoothing.
QImage ReaderPicture(const std::string& pdf, const test::TempDir& dir, int width, int height) {
    const std::string prefix = dir.File("page");
    // Anti-aliasing is off for text and vectors so that edges are as hard as the painter's. -x,
    // -y, -W and -H crop the top-left width x height pixels. -singlefile names the output
    // prefix.png, without a page number.
    const test::ToolResult r = test::RunTool(
        test::FindTool("pdftoppm"),
        {"-r", "600", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", "-x", "0", "-y", "0",
         "-W", std::to_string(width), "-H", std::to_string(height), pdf, prefix});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    return QImage(QString::fromStdString(prefix + ".png")).convertToFormat(QImage::Format_RGB32);
}

TEST(PdfWriterTest, AReaderDrawsThePageAsThePainterDoes) {
    if (test::FindTool("pdftoppm").empty())
        GTEST_SKIP() << "pdftoppm is missing";
    test::TempDir dir;
    const Metafile mf = Scene();
    const std::string pdf = WritePdf(dir.File("scene.pdf"), mf, "Scene");
    // The reference: the same metafile painted on white at its own pixel size.
    const QImage painted = RenderMetafile(mf, mf.Width(), mf.Height(), clWhite);
    // Cropped to the same size; at 600 dpi one metafile pixel is one reader pixel.
    const QImage read = ReaderPicture(pdf, dir, mf.Width(), mf.Height());
    ASSERT_EQ(read.size(), painted.size());
    // Setting VX_KEEP_PICTURES saves both images for inspection.
    if (std::getenv("VX_KEEP_PICTURES")) {
        painted.save("/tmp/scene-painted.png");
        read.save("/tmp/scene-read.png");
    }
    // Checked both ways: first ink the painter drew that the reader lost, then ink the reader
    // added. Up to 3 % may differ, and a shift of up to 2 pixels is allowed.
    EXPECT_LT(Unmatched(painted, read, 2), 0.03);
    EXPECT_LT(Unmatched(read, painted, 2), 0.03);
}

// The drawing operators of the first page, unpacked.
std::string FirstPageContent(const std::string& pdf) {
    // 10 is the length of the marker searched for; the first stream in the file is taken as the
    // page's content.
    const size_t start = pdf.find(">>\nstream\n") + 10;
    const std::string packed = pdf.substr(start, pdf.find("\nendstream", start) - start);
    z_stream z{};
    // The content is a zlib stream, so plain inflate unpacks it.
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string content;
    char out[4096];
    int status = Z_OK;
    // Each pass fills up to 4096 bytes and appends what was produced. The loop ends on
    // Z_STREAM_END once everything is unpacked, or on any other status, which the check below then
    // reports.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        status = inflate(&z, Z_NO_FLUSH);
        content.append(out, sizeof out - z.avail_out);
    }
    inflateEnd(&z);
    EXPECT_EQ(status, Z_STREAM_END);
    return content;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Searching on from at + 1 also counts overlapping matches, so "aa" in "aaa" counts 2.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A page starts white: a white fill over paper nothing was drawn on yet is left out, one over
// something drawn before stays, and so does every fill of another colour.
TEST(PdfWriterTest, WhiteOverBlankPaperIsLeftOut) {
    // fills is how many rectangle-then-fill operator pairs the page content must hold.
    struct Case {
        const char* name;
        std::function<void(TCanvas&)> draw;
        size_t fills;
    };
    auto fill = [](TCanvas& c, TColor colour, TRect r) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = colour;
        c.FillRect(r);
    };
    // Cells of a table row: white behind each, an opaque white text, the grid drawn last.
    auto row = [&](TCanvas& c) {
        c.Font.SetName("Arial");
        c.Font.SetPixelsPerInch(600);
        c.Font.SetSize(10);
        // Three 600-pixel cells at x 0, 600 and 1200. Each is filled white and then given
        // right-aligned text that ends 10 pixels before the cell's right edge. The brush stays
        // solid white, so the text is drawn opaque.
        for (int x = 0; x < 1800; x += 600) {
            fill(c, clWhite, Rect(x, 0, x + 600, 120));
            c.SetTextAlign(TA_RIGHT | TA_TOP);
            c.TextOut(x + 590, 10, "12345.67");
        }
    };
    const Case cases[] = {
        {"white alone", [&](TCanvas& c) { fill(c, clWhite, Rect(0, 0, 100, 100)); }, 0},
        {"white over black",
         [&](TCanvas& c) {
             fill(c, clBlack, Rect(0, 0, 100, 100));
             fill(c, clWhite, Rect(50, 50, 150, 150));
         },
         2},
        {"white beside black",
         [&](TCanvas& c) {
             fill(c, clBlack, Rect(0, 0, 100, 100));
             // The rectangles share only the border x = 100, which the black fill's excluded right
             // edge leaves blank. So the white fill lies on blank paper and only the black fill
             // counts.
             fill(c, clWhite, Rect(100, 0, 200, 100));
         },
         1},
        {"black over white",
         [&](TCanvas& c) {
             fill(c, clWhite, Rect(0, 0, 100, 100));
             fill(c, clBlack, Rect(0, 0, 100, 100));
         },
         1},
        {"white over a line",
         [&](TCanvas& c) {
             c.MoveTo(0, 50);
             c.LineTo(500, 50);
             fill(c, clWhite, Rect(200, 0, 300, 100));
         },
         1},
        {"white over a text",
         [&](TCanvas& c) {
             row(c);
             // A 10-pixel square inside the first cell's text, which ends at x 590, so this white
             // fill covers ink. The row's own white fills still count 0.
             fill(c, clWhite, Rect(550, 20, 560, 30));
         },
         1},
        {"a table row", row, 0},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        Metafile mf;
        {
            TMetafileCanvas canvas(mf, Caps600());
            c.draw(canvas);
        }
        mf.SetSize(2000, 200);
        // Every case rewrites the same file; the save file replaces the earlier one on commit.
        const std::string file = WritePdf(dir.File("fills.pdf"), mf, "Fills");
        QFile read(QString::fromStdString(file));
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const QByteArray bytes = read.readAll();
        const std::string content = FirstPageContent(std::string(bytes.constData(), bytes.size()));
        // The content printed on failure shows which fills were written.
        EXPECT_EQ(Count(content, " re\nf\n"), c.fills) << c.name << "\n" << content;
    }
}

// Texts with the characters a PDF string escapes come back whole, in fonts of their glyphs only.
TEST(PdfWriterTest, TextsComeBackWholeFromSubsetFonts) {
    if (test::FindTool("pdftotext").empty() || test::FindTool("pdffonts").empty())
        GTEST_SKIP() << "poppler-utils are missing";
    test::TempDir dir;
    // Parentheses and a backslash, which PDF literal strings escape. Then bytes above 0x7F in the
    // canvas's single-byte encoding, and a percent sign.
    const char* texts[] = {"a (b) c\\d", "\xE0\xE8\xEC \x80 10%", "Bold"};
    Metafile mf;
    {
        TMetafileCanvas c(mf, Caps600());
        c.Font.SetName("Arial");
        c.Font.SetPixelsPerInch(600);
        c.Font.SetSize(12);
        c.TextOut(100, 100, texts[0]);
        // The same face at a second size must not be embedded twice.
        c.Font.SetSize(20);
        c.TextOut(100, 400, texts[1]);
        c.Font.SetStyle({fsBold});
        c.TextOut(100, 700, texts[2]);
    }
    // A full A4 page at 600 dpi, the same as Caps600.
    mf.SetSize(4960, 7016);
    const std::string pdf = WritePdf(dir.File("texts.pdf"), mf, "Texts");
    const std::string text = test::RunTool(test::FindTool("pdftotext"), {pdf, "-"}).Output;
    for (const char* t : texts)
        EXPECT_NE(text.find(Cp1252ToUtf8(t)), std::string::npos) << t << "\n" << text;
    // Two faces, each embedded once as a subset though drawn at two sizes.
    const std::string fonts = test::RunTool(test::FindTool("pdffonts"), {pdf}).Output;
    // In PDF font names, a '+' before the face name marks an embedded subset.
    EXPECT_NE(fonts.find("+LiberationSans-Regular"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("+LiberationSans-Bold"), std::string::npos) << fonts;
    // The whole faces would take over 500 KB.
    EXPECT_LT(QFile(QString::fromStdString(pdf)).size(), 100000);
}

// A device that takes no more bytes makes the file fail, not a file that ends early.
TEST(PdfWriterTest, AFailedWriteIsReported) {
    QByteArray bytes;
    QBuffer full(&bytes);
    // The buffer is open for reading only, so every write the writer makes fails.
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    PdfWriter writer(full);
    writer.BeginPage(kA4Width, kA4Height, 600);
    writer.EndPage();
    // Finish must return false even though nothing before it reported a failure.
    EXPECT_FALSE(writer.Finish());
}

} // namespace
} // namespace vx
