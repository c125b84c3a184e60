#include "app/Demo.h"

#include "AppTestSupport.h"
#include "data/AttributiProve.h"
#include "data/Databuff.h"
#include "document/Document.h"
#include "document/DocumentFiles.h"
#include "platform/graphics/EmfWriter.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileData.h"
#include "platform/graphics/PdfWriter.h"
#include "platform/graphics/Printer.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Streams.h"
#include "platform/system/Files.h"
#include "report/Asse.h"
#include "report/DocBox.h"
#include "report/Intestazione.h"
#include "report/SheetRecords.h"
#include "report/WPGraph.h"
#include "report/WPPage.h"
#include "report/WPSection.h"
#include "report/legenda.h"
#include "report/view/PageView.h"
#include "report/wpreport.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <cstring>
#include <functional>
#include <iostream>
#include <map>

namespace vx {
namespace {

class DemoTest : public test::AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        test::InstallVirtualPrinter();
        base = dir.Path();
        ForceDirectories(base + "Prove");
        for (const char* test : {"Bench_01.txt", "Bench_02.txt"})
            ASSERT_TRUE(CopyFile(std::string(VX_SOURCE_DIR "/samples/Prove/") + test,
                                 base + "Prove/" + test, false));
    }
    void TearDown() override {
        ImpostazioniRec.Clear();
        AppWindowTest::TearDown();
    }
    std::string base;
};

TEST_F(DemoTest, SettingsAreTheDemosWithTheServerOnItsPort) {
    MakeDemo(base);
    const std::string bytes = test::ReadFile(base + "System/impostazioni.set");
    ASSERT_EQ(bytes.size(), TImpostazioniRec::kSize);
    const std::string pdf = base + "System/VornixPDF.pdf";
    std::string expected(TImpostazioniRec::kSize, '\0');
    expected[0] = 1;  // load type: the names row from the test's first line
    expected[10] = 1; // server on
    expected.replace(12, 4, "\x06\xB8\x00\x00", 4); // 47110
    expected.replace(16, 11, "\x0AVornix PDF", 11);
    expected[117] = static_cast<char>(pdf.size());
    expected.replace(118, pdf.size(), pdf);
    expected[368] = 1;
    expected[369] = 1; // close after a remote print
    EXPECT_EQ(test::HexBytes(bytes), test::HexBytes(expected));
}

TEST_F(DemoTest, ProjectDrawsForceOverTravelAndTabulatesTheTests) {
    MakeDemo(base);
    const std::string project = base + "Configurazioni/Demo.CPF";
    EXPECT_EQ(test::ReadFile(base + "System/defcfg.set"), test::ReadFile(project));

    TDatabuffer buffer;
    TProjectContent read;
    ReadFileChecked(project, [&](TStream& s) { read = ReadProject(s, &buffer, project); });
    ASSERT_EQ(read.Pages.size(), 2u);
    TWPPage& graphPage = *read.Pages[0];
    EXPECT_EQ(graphPage.PAGEKIND(), PK_GRAPHIC);
    TWPGraph& graph = *graphPage.Graph();
    ASSERT_EQ(graph.XAxis().Channels().Count(), 1);
    EXPECT_EQ(graph.XAxis().Channels().GetItem(0), 2);
    const TAsse& force = *graph.LeftSide().GetAxisByIndex(0);
    ASSERT_EQ(force.Channels().Count(), 1);
    EXPECT_EQ(force.Channels().GetItem(0), 1);
    // No empty box on the right: the temperature has its axis there.
    ASSERT_EQ(graph.RightSide().AxisCount(), 1);
    const TAsse& temperature = *graph.RightSide().GetAxisByIndex(0);
    ASSERT_EQ(temperature.Channels().Count(), 1);
    EXPECT_EQ(temperature.Channels().GetItem(0), 3);
    TIntestazione& header = *graphPage.Header();
    ASSERT_EQ(header.ColumnCount(), 2);
    ASSERT_EQ(header.RowCount(), 2);
    EXPECT_EQ(header.GetCell(0, 0)->text.Text(), "Banco &<1;3;1(?)>\r\n");

    TWPPage& reportPage = *read.Pages[1];
    EXPECT_EQ(reportPage.PAGEKIND(), PK_REPORT);
    ASSERT_EQ(reportPage.Report()->GetChannelCount(0), 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(reportPage.Report()->GetChannel(0, c)->Canale, c);
    // The columns share the page's width.
    EXPECT_EQ(reportPage.Report()->columnsspace, cs_omogeneo);
    ASSERT_EQ(read.Labels.Count(), 4);
    EXPECT_EQ(read.Labels[1], "Forza\xA7N");
}

TEST_F(DemoTest, ReportDefinitionIsTheReportPages) {
    MakeDemo(base);
    const std::string project = base + "Configurazioni/Demo.CPF";
    TDatabuffer buffer;
    TProjectContent read;
    ReadFileChecked(project, [&](TStream& s) { read = ReadProject(s, &buffer, project); });
    ASSERT_EQ(read.Pages.size(), 2u);
    const std::string file = base + "Configurazioni/Demo.CRF";
    EXPECT_EQ(test::ReadFile(file).substr(0, 17), "\x10Rep_Version_0.80");
    const std::unique_ptr<TWPReport> definition = LoadReportDefinitionFile(file);
    EXPECT_EQ(definition->Name(), "");
    ASSERT_EQ(definition->GetChannelCount(0), 4);
    EXPECT_EQ(ComponentToBytes(*definition), ComponentToBytes(*read.Pages[1]->Report()));
}

TEST_F(DemoTest, DocumentHoldsBothTestsUnderTheProject) {
    MakeDemo(base);
    const std::string doc = base + "Prove/Demo.VRX";
    TDatabuffer buffer;
    TPageList pages;
    ReadFileChecked(doc, [&](TStream& s) {
        EXPECT_EQ(ReadDocumentHeader(s, buffer, doc).Version, 82);
        pages = ReadPages(s, &buffer);
    });
    ASSERT_EQ(buffer.ProvaCount(), 2);
    for (int t = 0; t < 2; ++t) {
        const TdataProva& test = buffer.GetProva(t);
        // The graph's channel numbers name the columns they were meant for.
        ASSERT_EQ(test.ChannelCount(), 4);
        EXPECT_EQ(test.GetChannelLabel(1), "Forza[N]");
        EXPECT_EQ(test.GetChannelLabel(2), "Corsa[mm]");
        EXPECT_GE(test.GetChannel(0).Count(), 200);
    }
    ASSERT_EQ(pages.size(), 2u);
    // The header cells are filled from the first test's header rows and values.
    TIntestazione& header = *pages[0]->Header();
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {0, 1}};
    const char* expected[] = {"Banco B7", "Operatore Op. Rossi", "Lotto L-042"};
    for (int i = 0; i < 3; ++i) {
        const auto [col, row] = cells[i];
        EXPECT_EQ(header.ExpandCellText(header.GetCell(col, row)->text[0]), expected[i]);
    }
    EXPECT_EQ(header.ExpandCellText(header.GetCell(1, 1)->text[0]).rfind("Forza max ", 0), 0u);
}

// What the demo document shows of its first test: the header's force cell, the automatic force
// axis, the force curve of the first test (its polylines and markers, drawn in a colour of its
// own) and the rows of the table page, each the texts of one line from left to right.
struct DemoShown {
    double ChannelMax = 0, ChannelMin = 0;
    std::string ForceMax;
    double AxisMin = 0, AxisMax = 0, AxisStep = 0;
    std::vector<std::vector<TPoint>> Curve;
    int Markers = 0;
    std::vector<std::vector<std::string>> TableRows;
};

constexpr TColor kFirstTestColor = 0x123456;

DemoShown ShowDemo(const std::string& doc) {
    DemoShown shown;
    TDatabuffer buffer;
    TPageList pages;
    ReadFileChecked(doc, [&](TStream& s) {
        ReadDocumentHeader(s, buffer, doc);
        pages = ReadPages(s, &buffer);
    });
    EXPECT_EQ(pages.size(), 2u);
    if (pages.size() != 2)
        return shown;
    const Tdatavector& force = buffer.GetProva(0).GetChannel(1);
    shown.ChannelMax = force.Max();
    shown.ChannelMin = force.Min();
    TIntestazione& header = *pages[0]->Header();
    shown.ForceMax = header.ExpandCellText(header.GetCell(1, 1)->text[0]);

    // Only the force curves, without the legend's samples in the same colours.
    TWPGraph& graph = *pages[0]->Graph();
    graph.Legend().Visible = false;
    graph.RightSide().GetAxisByIndex(0)->Channels().Clear();
    graph.RebuildSeries();
    // Laid out on its page, then its picture composed as the page shows it.
    pages[0]->Paint();
    graph.Dirty = true;
    graph.Paint();
    const Metafile& picture = graph.GetMetafile();
    const TAsse& axis = *graph.LeftSide().GetAxisByIndex(0);
    shown.AxisMin = axis.Minimum;
    shown.AxisMax = axis.Maximum;
    shown.AxisStep = axis.Increment;
    const MetafileData& d = *picture.Data();
    TPen pen;
    for (const MetaRecord& r : d.Records) {
        if (r.Kind == MetaRecordKind::SetPen)
            pen = d.Pens[r.Index];
        if (pen.Color != kFirstTestColor)
            continue;
        if (r.Kind == MetaRecordKind::Ellipse)
            ++shown.Markers;
        if (r.Kind == MetaRecordKind::Polyline) {
            std::vector<TPoint> line;
            for (uint32_t i = 0; i < r.Count; ++i)
                line.push_back({d.Ints[r.Offset + 2 * i], d.Ints[r.Offset + 2 * i + 1]});
            shown.Curve.push_back(std::move(line));
        }
    }

    // Sized by its page, then paginated.
    pages[1]->Paint();
    TWPReport& report = *pages[1]->Report();
    report.Paginate();
    for (int p = 0; p < report.PageCount(); ++p) {
        std::map<int32_t, std::map<int32_t, std::string>> lines;
        for (const test::SheetText& t : test::ReadSheet(*report.GetPageMetafile(p)).Texts)
            lines[t.Y][t.X] = t.Text;
        for (const auto& [y, texts] : lines) {
            std::vector<std::string> row;
            for (const auto& [x, text] : texts)
                row.push_back(text);
            shown.TableRows.push_back(std::move(row));
        }
    }
    return shown;
}

// A bench that misses samples writes "n.d." or leaves the cell empty. The demo made from such
// a copy of its first test reports the same maximum and axis as from the clean file, breaks the
// curve at those rows only, marks only the measured points and tabulates the texts as written.
TEST_F(DemoTest, MissedSamplesAreLeftOutOfTheNumbersAndShownAsWritten) {
    const TAttributiProve saved = AttributiProve();
    AttributiProve().Record(0).Color = kFirstTestColor;
    MakeDemo(base);
    const DemoShown clean = ShowDemo(base + "Prove/Demo.VRX");

    // Rows 30, 60 and 180 "n.d.", row 150 blank: neither the first nor the last row (0.99,
    // the minimum) nor row 119 (965.34, the maximum).
    const std::map<int, std::string> missed = {
        {30, "n.d."}, {60, "n.d."}, {150, ""}, {180, "n.d."}};
    const std::string file = base + "Prove/Bench_01.txt";
    std::string text = test::ReadFile(file);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    constexpr int kFirstDataLine = 7;
    ASSERT_EQ(lines.size(), kFirstDataLine + 241u);
    EXPECT_NE(lines[kFirstDataLine + 119].find("\t965.34\t"), std::string::npos);
    std::vector<std::string> tempo(241);
    for (int r = 0; r < 241; ++r)
        tempo[r] = lines[kFirstDataLine + r].substr(0, lines[kFirstDataLine + r].find('\t'));
    for (const auto& [row, value] : missed) {
        std::string& line = lines[kFirstDataLine + row];
        const size_t from = line.find('\t') + 1;
        line.replace(from, line.find('\t', from) - from, value);
    }
    text.clear();
    for (const std::string& line : lines)
        text += line;
    test::WriteFile(file, text);
    MakeDemo(base);
    const DemoShown shown = ShowDemo(base + "Prove/Demo.VRX");
    AttributiProve() = saved;

    EXPECT_EQ(shown.ChannelMax, 965.34);
    EXPECT_EQ(shown.ChannelMin, 0.99);
    EXPECT_EQ(clean.ForceMax, "Forza max 965.3 N");
    EXPECT_EQ(shown.ForceMax, "Forza max 965.3 N");
    EXPECT_EQ(shown.AxisMin, clean.AxisMin);
    EXPECT_EQ(shown.AxisMax, clean.AxisMax);
    EXPECT_EQ(shown.AxisStep, clean.AxisStep);

    // The clean curve is one polyline through every row; the other is that polyline without
    // the vertices of the missed rows, in five pieces.
    ASSERT_EQ(clean.Curve.size(), 1u);
    ASSERT_EQ(clean.Curve[0].size(), 241u);
    EXPECT_EQ(clean.Markers, 241);
    std::vector<std::vector<TPoint>> pieces(1);
    for (int r = 0; r < 241; ++r) {
        if (missed.count(r) == 0)
            pieces.back().push_back(clean.Curve[0][static_cast<size_t>(r)]);
        else
            pieces.emplace_back();
    }
    EXPECT_EQ(shown.Curve, pieces);
    EXPECT_EQ(shown.Curve.size(), 5u);
    EXPECT_EQ(shown.Markers, 241 - 4);

    // The table's lines are the row number, then time, force, travel and temperature: the
    // force column holds the texts as written.
    for (const auto& [row, value] : missed) {
        const auto line = std::find_if(shown.TableRows.begin(), shown.TableRows.end(),
                                       [&](const std::vector<std::string>& texts) {
                                           return texts.size() >= 3 &&
                                                  texts[0] == std::to_string(row + 1) &&
                                                  texts[1] == tempo[static_cast<size_t>(row)];
                                       });
        ASSERT_NE(line, shown.TableRows.end()) << row;
        EXPECT_EQ((*line)[2], value) << row;
    }
}

// The margins of a page record read as stored but drawn bounded: a file that asks for a
// billion millimetres opens, shows its page with margins of at most the dialog's 500 mm, and
// is saved again with the margins as they were read.
TEST_F(DemoTest, HugeMarginsOpenBoundedAndAreSavedAsRead) {
    MakeDemo(base);
    const std::string original = test::ReadFile(base + "Prove/Demo.VRX");
    TDatabuffer buffer;
    TPageList pages;
    ReadFileChecked(base + "Prove/Demo.VRX", [&](TStream& s) {
        ReadDocumentHeader(s, buffer, "Demo.VRX");
        pages = ReadPages(s, &buffer);
    });
    TMemoryStream record;
    pages[0]->WritePageRecord(record);
    const size_t at = original.find(record.Bytes());
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(original.find(record.Bytes(), at + 1), std::string::npos);
    std::string planted = original;
    const size_t margins = at + 2 + 4; // after the version and the zoom
    for (int m = 0; m < 4; ++m)
        planted.replace(margins + 4 * m, 4, std::string("\0\0\0\x40", 4));
    const std::string path = base + "Prove/Margins.VRX";
    test::WriteFile(path, planted);

    std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
    doc->resize(1000, 780);
    ReadFileChecked(path, [&](TStream& s) {
        ReadDocumentHeader(s, *doc->Databuffer, path);
        doc->OpenDocumentStream(s, path);
    });
    doc->show();
    ProcessMessages();
    TWPPage& page = *doc->Pages()[0];
    EXPECT_EQ(page.MarginLeft, 0x40000000);
    const TDeviceCaps& caps = Printer().Caps();
    const int32_t most[] = {UnitsToPixels(caps.LogPixelsX, UM_mm, 500),
                            UnitsToPixels(caps.LogPixelsY, UM_mm, 500)};
    EXPECT_EQ(page.MarginLeftPixels(), most[0]);
    EXPECT_EQ(page.MarginRightPixels(), most[0]);
    EXPECT_EQ(page.MarginTopPixels(), most[1]);
    EXPECT_EQ(page.MarginBottomPixels(), most[1]);
    EXPECT_TRUE(Messages().empty());

    const std::string again = base + "Prove/Again.VRX";
    doc->SaveDocumentToFile(again);
    const std::string saved = test::ReadFile(again);
    ASSERT_GE(saved.size(), margins + 16);
    EXPECT_EQ(test::HexBytes(saved.substr(margins, 16)),
              test::HexBytes(planted.substr(margins, 16)));
}

// Whether a line of the picture, along x (horizontal) or y from `from` to `to`, is dark over
// the middle half of its length within three pixels inwards (`inward`: +1 or -1) of `edge`.
bool DarkEdge(const QImage& image, bool horizontal, int edge, int inward, int from, int to) {
    for (int d = 0; d < 3; ++d) {
        const int at = edge + inward * d;
        int dark = 0, total = 0;
        for (int i = from + (to - from) / 4; i <= to - (to - from) / 4; ++i, ++total) {
            const QPoint p = horizontal ? QPoint(i, at) : QPoint(at, i);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < 100)
                ++dark;
        }
        if (total > 0 && dark * 10 >= total * 9)
            return true;
    }
    return false;
}

// The demo's document in a shown window.
std::unique_ptr<TDocForm> OpenDemoDocument(const std::string& base) {
    MakeDemo(base);
    const std::string path = base + "Prove/Demo.VRX";
    std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
    {
        TFileStream stream(path, fmOpenRead);
        ReadDocumentHeader(stream, *doc->Databuffer, path);
        doc->OpenDocumentStream(stream, path);
    }
    doc->resize(1000, 760);
    doc->show();
    ProcessMessages();
    return doc;
}

TEST_F(DemoTest, GraphFrameIsWholeAtEveryZoom) {
    std::unique_ptr<TDocForm> doc = OpenDemoDocument(base);
    TPageView* view = doc->findChild<TPageView*>();
    ASSERT_NE(view, nullptr);
    struct Zoom {
        const char* Name;
        std::function<void()> Apply;
    };
    std::vector<Zoom> zooms = {{"fit page", [&] { doc->DocBox->ZoomToFit(); }},
                               {"fit width", [&] { doc->DocBox->ZoomToWidth(); }}};
    for (uint32_t percent : {25u, 50u, 75u, 100u, 150u, 200u})
        zooms.push_back({"percent", [&doc, percent] { doc->DocBox->SetZoomPercent(percent); }});
    for (const Zoom& zoom : zooms) {
        zoom.Apply();
        ProcessMessages();
        const TWPPage& page = *doc->DocBox->ShownPage();
        const TWPGraph& graph = *page.Graph();
        const QImage image = view->grab().toImage();
        const int left = graph.Left(), top = graph.Top();
        const int right = left + graph.Width() - 1, bottom = top + graph.Height() - 1;
        const std::string at =
            std::string(zoom.Name) + " " + std::to_string(doc->DocBox->GetZoomPercent()) + " %";
        EXPECT_TRUE(DarkEdge(image, true, top, 1, left, right)) << "top edge at " << at;
        EXPECT_TRUE(DarkEdge(image, true, bottom, -1, left, right)) << "bottom edge at " << at;
        EXPECT_TRUE(DarkEdge(image, false, left, 1, top, bottom)) << "left edge at " << at;
        EXPECT_TRUE(DarkEdge(image, false, right, -1, top, bottom)) << "right edge at " << at;
    }
}

// The shapes of a picture of one kind (circles and squares of the markers), those of the
// pictures drawn into it included.
std::vector<TRect> Shapes(const Metafile& picture, MetaRecordKind kind) {
    std::vector<TRect> found;
    const MetafileData& d = *picture.Data();
    for (const MetaRecord& r : d.Records) {
        if (r.Kind == kind && kind == MetaRecordKind::Polygon)
            found.push_back({d.Ints[r.Offset], d.Ints[r.Offset + 1], 0, 0});
        else if (r.Kind == kind)
            found.push_back(RectAt(d.Ints, r.Offset));
        else if (r.Kind == MetaRecordKind::DrawMetafile)
            for (const TRect& e : Shapes(d.Metafiles[r.Index], kind))
                found.push_back(e);
    }
    return found;
}

// Ellipses and polygons of an EMF file.
std::pair<int, int> EmfShapeCounts(const std::string& emf) {
    constexpr uint32_t kEllipse = 42, kPolygon = 3, kPolygon16 = 86;
    std::pair<int, int> counts;
    for (size_t at = 0; at + 8 <= emf.size();) {
        uint32_t type = 0, size = 0;
        std::memcpy(&type, emf.data() + at, 4);
        std::memcpy(&size, emf.data() + at + 4, 4);
        if (size < 8)
            break;
        counts.first += type == kEllipse;
        counts.second += type == kPolygon || type == kPolygon16;
        at += size;
    }
    return counts;
}

// Ellipses (drawings of an ellipse form) and polygons (closed paths filled even-odd or
// stroked) in the page contents of a PDF.
std::pair<int, int> PdfShapeCounts(const QByteArray& pdf) {
    std::pair<int, int> counts;
    const QRegularExpression ellipse(QStringLiteral("/E\\d+ Do"));
    const QRegularExpression polygon(QStringLiteral("(h B\\*|f\\*|h S)\n"));
    for (qsizetype at = pdf.indexOf("/FlateDecode"); at >= 0;
         at = pdf.indexOf("/FlateDecode", at + 1)) {
        const qsizetype start = pdf.indexOf("stream\n", at) + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        // qUncompress takes the zlib stream after the length it expects, big-endian.
        QByteArray packed("\x01\x00\x00\x00", 4);
        packed += pdf.mid(start, end - start);
        const QString content = QString::fromLatin1(qUncompress(packed));
        counts.first += static_cast<int>(content.count(ellipse));
        counts.second += static_cast<int>(content.count(polygon));
    }
    return counts;
}

// The graph page's point markers: as many in its picture, in a PDF and in an EMF of it, and
// on screen at 100 % and 200 % where the picture has them.
TEST_F(DemoTest, PointMarkersAreTheSameOnScreenInPdfAndEmf) {
    std::unique_ptr<TDocForm> doc = OpenDemoDocument(base);
    TWPPage& page = *doc->DocBox->ShownPage();
    TWPGraph& graph = *page.Graph();
    const TDeviceCaps& caps = Printer().Caps();
    Metafile sheet;
    sheet.SetSize(caps.HorzRes, caps.VertRes);
    page.ComposeToMetafile(sheet, -1);
    // The first test's markers are circles, the second's squares.
    const std::pair<int, int> markers(
        static_cast<int>(Shapes(sheet, MetaRecordKind::Ellipse).size()),
        static_cast<int>(Shapes(sheet, MetaRecordKind::Polygon).size()));
    ASSERT_GT(markers.first, 20);
    ASSERT_GT(markers.second, 20);

    const std::string emf = base + "Demo.emf";
    page.SaveAsMetafile(emf);
    EXPECT_EQ(EmfShapeCounts(test::ReadFile(emf)), markers);

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    PdfWriter writer(pdf);
    writer.BeginPage(595, 842, caps.LogPixelsX);
    writer.Play(sheet, 0, 0, sheet.Width(), sheet.Height());
    writer.EndPage();
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(PdfShapeCounts(pdf.data()), markers);

    // A few points of the curves, in the graph's picture.
    const std::vector<TRect> shapes = Shapes(graph.GetMetafile(), MetaRecordKind::Ellipse);
    ASSERT_GT(shapes.size(), 20u);
    std::vector<TPoint> sampled;
    for (size_t i = 0; i < shapes.size(); i += shapes.size() / 5)
        sampled.push_back(
            {(shapes[i].Left + shapes[i].Right) / 2, (shapes[i].Top + shapes[i].Bottom) / 2});
    TPageView* view = doc->findChild<TPageView*>();
    ASSERT_NE(view, nullptr);
    auto axes = [&graph](bool show) {
        for (TWPSide* side : {&graph.LeftSide(), &graph.RightSide()})
            for (int i = 0; i < side->AxisCount(); ++i)
                side->GetAxisByIndex(i)->MarkerRecord().ShowMarkers = show ? 1 : 0;
        graph.Dirty = true;
        graph.Invalidate();
        ProcessMessages();
    };
    for (uint32_t percent : {100u, 200u}) {
        doc->DocBox->SetZoomPercent(percent);
        ProcessMessages();
        const QImage with = view->grab().toImage();
        axes(false);
        const QImage without = view->grab().toImage();
        axes(true);
        for (const TPoint& p : sampled) {
            const int x = graph.Left() + MulDiv(p.X, graph.Width(), graph.GetCoord(4));
            const int y = graph.Top() + MulDiv(p.Y, graph.Height(), graph.GetCoord(5));
            // The strongest ink the marker adds: a whole outline, not a faint one.
            int ink = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const QPoint at(x + dx, y + dy);
                    if (!with.rect().contains(at) || with.pixel(at) == without.pixel(at))
                        continue;
                    const QRgb c = with.pixel(at);
                    ink = std::max(ink, 765 - qRed(c) - qGreen(c) - qBlue(c));
                }
            EXPECT_GE(ink, 300) << "no whole marker at (" << x << ", " << y << ") at " << percent
                                << " %";
        }
    }
}

} // namespace
} // namespace vx
