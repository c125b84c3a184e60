/*
 * Paginates and draws a table report of test channels onto printer-sized sheets. Tdefcanale and
 * Tdefgruppo describe columns and groups and are streamed through their class infos; TWPReport
 * owns groups in groups_ and each group's columns in a row of matrix_. Paint starts Paginate when
 * the report is dirty and asks for pagination: a Layout measures the fonts, prepares each enabled
 * group's rows and column widths, and records in a Pagination which stretch of which group lies on
 * which sheet. GetPageMetafile then draws one sheet from that record with a new Layout and keeps
 * the last few sheets in Pagination::Recent. WriteGroups and ReadGroups carry the definitions as
 * the binary Report property.
 */
#include "report/wpreport.h"

#include "data/Databuff.h"
#include "data/ValueFormat.h"
#include "data/WPComp.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/GraphicsMeta.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/UiServices.h"
#include "report/EditorHooks.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string_view>
#include <utility>

namespace vx {

namespace {

// Texts stand this far inside their column, whatever spazio_tra_colonne says.
constexpr int32_t kColumnInset = 10;
constexpr std::string_view kMissingValue = "    ";
// A group type equal to this matches every row, so the group is not filtered.
constexpr std::string_view kAnyType = "*.*";
// WriteGroups writes this string before the group data and kEndMarker after it; ReadGroups reads
// both back.
constexpr std::string_view kVersion = "Ver 1,0";
constexpr std::string_view kEndMarker = "End_v_1,0";

// The smallest component in a stream: "TPF0", two empty short strings, two closing zeros.
constexpr size_t kMinComponentBytes = 8;

// Lengths from stored settings are held to sizes no sheet needs, and a table to a width
// whose coordinates stay far from overflowing.
constexpr int32_t kMaxLength = 1 << 20;
// Columns are each at most 2^20 wide and their sum is held to 2^28, far below the int32 limit near
// 2^31, so sheet coordinates can be added to it.
constexpr int32_t kMaxTableWidth = 1 << 28;
// Mm holds millimetre settings to 0 through this value before converting them.
constexpr int32_t kMaxMillimetres = 10000;

// Composed sheets kept besides the one shown: turning back and forth, and printing a few
// sheets again as further copies, compose nothing anew.
constexpr size_t kKeptSheets = 4;

// Holds a value to low through 2^20: Bounded(-5) is 0, while rientro_laterale passes -2^20 as low
// and so keeps a negative indent.
int32_t Bounded(int32_t v, int32_t low = 0) {
    return std::clamp(v, low, kMaxLength);
}

} // namespace

// ---- Tdefcanale, Tdefgruppo ----

Tdefcanale::Tdefcanale(TComponent* owner)
    : TComponent(owner), FontI(CreateDefaultFont()), FontD(CreateDefaultFont()) {}

Tdefcanale::~Tdefcanale() = default;

const TClassInfo& Tdefcanale::StaticClassInfo() {
    using C = Tdefcanale;
    // Each entry names a stored property with its default; DIMW and DIMH are kept as float and
    // Align and IAlign as uint16_t, so wider values read in are narrowed.
    static const TClassInfo info =
        TClassBuilder<C>("Tdefcanale", &TComponent::StaticClassInfo())
            .Field("pwidth", &C::pwidth, 0)
            .Field("Height", &C::Height, 0)
            .Float(
                "DIMW", [](const C& c) { return c.DIMW; },
                [](C& c, double v) { c.DIMW = static_cast<float>(v); }, 10.0, "Single")
            .Float(
                "DIMH", [](const C& c) { return c.DIMH; },
                [](C& c, double v) { c.DIMH = static_cast<float>(v); }, 10.0, "Single")
            .Enumeration(
                "Grid", "Tgridstyle", {"gs_none", "gs_vertical", "gs_horizontal", "gs_both"},
                [](const C& c) { return c.Grid; },
                [](C& c, int64_t v) { c.Grid = static_cast<Tgridstyle>(v); }, gs_both)
            .Object<TPen>("Pen", PenClassInfo(), [](C& c) { return &c.Pen; })
            .Object<TBrush>("Brush", BrushClassInfo(), [](C& c) { return &c.Brush; })
            .Object<TFont>("FontI", FontClassInfo(), [](C& c) { return c.FontI.get(); })
            .Object<TFont>("FontD", FontClassInfo(), [](C& c) { return c.FontD.get(); })
            .Field("Canale", &C::Canale, -1)
            .Field("Prova", &C::Prova, -1)
            .Integer(
                "Align", [](const C& c) { return c.Align; },
                [](C& c, int64_t v) { c.Align = static_cast<uint16_t>(v); }, 0, nullptr, "Word")
            .Integer(
                "IAlign", [](const C& c) { return c.IAlign; },
                [](C& c, int64_t v) { c.IAlign = static_cast<uint16_t>(v); }, 6, nullptr, "Word")
            .String(
                "formato", [](const C& c) { return c.formato; },
                [](C& c, std::string v) { c.formato = std::move(v); }, "0.0")
            .Build();
    return info;
}

Tdefgruppo::Tdefgruppo(TComponent* owner) : TComponent(owner) {}

const TClassInfo& Tdefgruppo::StaticClassInfo() {
    using G = Tdefgruppo;
    static const TClassInfo info =
        TClassBuilder<G>("Tdefgruppo", &TComponent::StaticClassInfo())
            .Field("tipizza", &G::tipizza, 0)
            .String(
                "tipo", [](const G& g) { return g.tipo; },
                [](G& g, std::string v) { g.tipo = std::move(v); }, std::string(kAnyType))
            .Field("titolo", &G::titolo)
            .Field("Enabled", &G::Enabled, 1)
            .Build();
    return info;
}

// ---- pagination ----

// What pagination found: the measures every sheet is drawn with, the groups it showed and,
// per sheet, the stretches of groups that the sheet holds. A sheet's picture is drawn from
// these only when it is asked for; a few recent ones are kept.
struct TWPReport::Pagination {
    // A group as pagination laid it out.
    struct Group {
        // Into the report's groups_; it can differ from the group's place in Groups, because
        // disabled and skipped groups are left out of Groups.
        int Index = 0;
        int32_t StartX = 0;
        int32_t NumberWidth = 0;
        int32_t TableWidth = 0;
        // Taken at pagination and reused when drawing, so no sheet measures values again.
        std::vector<int32_t> Widths; // one per column
        int RowCount = 0;
        // The rows of the test shown when a type filter skips some; otherwise row k is k.
        std::vector<int> Rows;
        bool Filtered = false;
        // A shown row to its test row: with Rows {2, 5, 9}, Row(1) is 5.
        int Row(int k) const { return Filtered ? Rows[size_t(k)] : k; }
    };

    // A stretch of one group on one sheet: its title (on the group's first sheet), its
    // column headers and some of its rows.
    struct Piece {
        int Group = 0; // into Groups
        bool Title = false;
        int32_t TitleY = 0;
        int32_t HeaderY = 0;
        int FirstRow = 0; // into the group's shown rows
        int Rows = 0;
    };

    int32_t W = 0;
    int32_t H = 0;
    int32_t LineI = 0;
    int32_t LineD = 0;
    int32_t LineT = 0;
    std::vector<Group> Groups;
    std::vector<Piece> Pieces;
    // Sheet s holds pieces SheetStart[s] up to SheetEnd(s); a sheet opened only for the footer
    // holds none.
    std::vector<size_t> SheetStart; // each sheet's first piece

    // Most recently composed last.
    std::deque<std::pair<int, Metafile>> Recent;

    int SheetCount() const { return static_cast<int>(SheetStart.size()); }
    size_t SheetEnd(int sheet) const {
        // The last sheet runs to the end of Pieces.
        return size_t(sheet) + 1 < SheetStart.size() ? SheetStart[size_t(sheet) + 1]
                                                     : Pieces.size();
    }
};

// What one pagination or the drawing of one sheet measures and draws with.
struct TWPReport::Layout {
    // A font fitted to the printer with the advances of every character, so that the widths
    // of a hundred thousand values cost one table lookup per character.
    struct Font {
        TFont Fitted;
        // Indexed by byte value through uint8_t, so bytes above 127 find their own entries and
        // never a negative index.
        std::array<int32_t, 256> Advances{};
        int32_t Height = 0;
        int32_t Width(std::string_view text) const {
            int64_t w = 0;
            for (char c : text)
                w += Advances[static_cast<uint8_t>(c)];
            // Summed in 64 bits and held to kMaxLength, so a very long text cannot overflow the
            // width.
            return static_cast<int32_t>(std::min<int64_t>(w, kMaxLength));
        }
    };

    // One column as this layout sees it.
    struct Column {
        Tdefcanale* Def = nullptr;
        int FontI = 0;
        int FontD = 0;
        const TdataProva* Test = nullptr;     // null when Prova names no test
        const Tdatavector* Channel = nullptr; // null when the test lacks the channel
        int32_t Width = 0;
        // A column with a negative Canale still takes its width but draws nothing.
        bool Drawn() const { return Def->Canale >= 0; }
        // Four blanks where the test, the channel or the row does not exist.
        std::string Text(int row) const {
            if (Channel && row >= 0 && row < Channel->Count())
                return FormatValueText(Channel->TextView(row), Def->formato);
            return std::string(kMissingValue);
        }
    };

    // Where a group's headers and rows stand on the current sheet, for its grid.
    struct Segment {
        int32_t HeaderY = 0;
        int32_t FirstRowY = 0;
        int Rows = 0;
    };

    TWPReport& R;
    const TDeviceCaps Caps;
    const int32_t W;
    const int32_t H;
    const int32_t GW;
    const int32_t Indent;
    const int32_t HeaderH;
    const int32_t FooterH;
    // Only the measuring canvas draws into this metafile, and no sheet shows it.
    Metafile MeasureTarget;
    TMetafileCanvas Measure;
    std::vector<Font> Fonts;
    // Exists only inside DrawSheet.
    std::unique_ptr<TMetafileCanvas> Canvas;
    // The index of the font on Canvas, -1 for none, so UseFont skips assigning the same font
    // twice.
    int CanvasFont = -1;

    int32_t LineI = 0; // header line
    int32_t LineD = 0; // row
    int32_t LineT = 0; // title
    int32_t X = 0;
    int32_t Y = 0;
    // The lowest Y a row may reach on the current sheet.
    int32_t Limit = 0;
    int32_t NumberWidth = 0;

    // The group being laid out or drawn.
    std::vector<Column> Columns;
    int32_t StartX = 0;
    int32_t TableWidth = 0; // number column and every column

    // Pagination's record, being written.
    TWPReport::Pagination* Plan = nullptr;

    // Drawing lays out nothing anew: the sheet keeps the size pagination gave it.
    Layout(TWPReport& report, const Pagination* from)
        : R(report), Caps(Printer().Caps()), W(from ? from->W : report.GetCoord(4)),
          H(from ? from->H : report.GetCoord(5)), GW(Bounded(report.GridWidth)),
          Indent(Bounded(report.rientro_laterale, -kMaxLength)),
          HeaderH(Bounded(report.headerHeight_)), FooterH(Bounded(report.footerHeight_)),
          Measure(MeasureTarget, Caps) {
        // Line heights come from the plan as well; fonts are fitted again on demand through
        // FontIndex.
        if (from) {
            LineI = from->LineI;
            LineD = from->LineD;
            LineT = from->LineT;
        }
    }

    int32_t Mm(int32_t mm) const {
        // Converted at the printer's vertical resolution.
        const double length = std::clamp(mm, 0, kMaxMillimetres);
        return UnitsToPixels(Caps.Get(LOGPIXELSY), UM_mm, length);
    }

    // The font is fitted to the printer first and compared by its fitted LOGFONT and colour, so
    // sources that fit alike share one entry; a new one measures all 256 byte advances once.
    int FontIndex(const TFont& source) {
        R.SetPrinterFont(Measure.Font, source);
        const LOGFONTA lf = Measure.Font.LogFont();
        for (size_t i = 0; i < Fonts.size(); ++i)
            if (Fonts[i].Fitted.LogFont() == lf && Fonts[i].Fitted.Color() == source.Color())
                return static_cast<int>(i);
        Font f;
        f.Fitted.SetPixelsPerInch(Caps.Get(LOGPIXELSY));
        f.Fitted.Assign(Measure.Font);
        std::array<char, 256> all{};
        for (size_t c = 0; c < all.size(); ++c)
            all[c] = static_cast<char>(c);
        TextAdvances(lf, std::string_view(all.data(), all.size()), f.Advances.data());
        // The height is that of the text "X" in the fitted font.
        f.Height = Bounded(Measure.TextHeight("X"));
        Fonts.push_back(std::move(f));
        return static_cast<int>(Fonts.size() - 1);
    }

    void UseFont(int index) {
        if (CanvasFont == index)
            return;
        Canvas->Font.Assign(Fonts[static_cast<size_t>(index)].Fitted);
        CanvasFont = index;
    }

    // ---- laying out ----

    void NewOutputPage() {
        // A sheet starts at the number of pieces laid out so far.
        Plan->SheetStart.push_back(Plan->Pieces.size());
        // Room for the header is kept on the first sheet only, unless RipetiINT repeats it.
        const bool withHeader = Plan->SheetStart.size() == 1 || R.RipetiINT;
        // Rows start below twice the grid width, the header and the top margin: GW 2, HeaderH 100
        // and a margin of m pixels start at 104 + m.
        Y = 2 * GW + (withHeader ? HeaderH : 0) + Mm(R.margine_superiore);
        X = Indent;
        // The footer and bottom margin are reserved only with RipetiPie; without it rows run down
        // to H.
        Limit = H - (R.RipetiPie ? FooterH + Mm(R.margine_inferiore) : 0);
    }

    void MeasureLines() {
        // Every group's columns count, disabled ones too, so all groups share one row and header
        // height.
        for (int g = 0; g < R.GroupCount(); ++g)
            for (int i = 0; i < R.GetChannelCount(g); ++i) {
                Tdefcanale* c = R.GetChannel(g, i);
                LineI = std::max(LineI, Fonts[size_t(FontIndex(*c->FontI))].Height);
                LineD = std::max(LineD, Fonts[size_t(FontIndex(*c->FontD))].Height);
            }
        LineT = Fonts[size_t(FontIndex(*R.FontT))].Height;
    }

    // The group's columns, their tests and channels.
    void LoadColumns(int g) {
        Columns.clear();
        const TDatabuffer* buffer = R.dataBuffer_;
        for (int i = 0; i < R.GetChannelCount(g); ++i) {
            Column col;
            col.Def = R.GetChannel(g, i);
            col.FontI = FontIndex(*col.Def->FontI);
            col.FontD = FontIndex(*col.Def->FontD);
            const int32_t test = col.Def->Prova;
            // Prova must index an existing test in the buffer; a missing buffer leaves every
            // column without a test.
            if (buffer && test >= 0 && test < buffer->ProvaCount())
                col.Test = &buffer->GetProva(test);
            const int32_t channel = col.Def->Canale;
            if (col.Test && channel >= 0 && channel < col.Test->VectorCount())
                col.Channel = &col.Test->GetChannel(channel);
            Columns.push_back(col);
        }
    }

    // The group's columns and the rows it shows; false when the group is skipped.
    bool PrepareGroup(int g, Pagination::Group& out) {
        LoadColumns(g);
        const Column* firstValid = nullptr;
        int rowCount = 0;
        for (const Column& col : Columns)
            if (col.Drawn() && col.Test) {
                if (!firstValid)
                    firstValid = &col;
                rowCount = std::max(rowCount, col.Channel ? col.Channel->Count() : 0);
            }
        // A group with no such column is skipped.
        if (!firstValid)
            return false;

        const std::string& tipo = R.groups_[size_t(g)]->tipo;
        const bool anyType = tipo == kAnyType;
        const Tdatavector* types = nullptr;
        // The type channel is read from the first counted column's test.
        if (R.differenzia >= 0 && R.differenzia < firstValid->Test->VectorCount())
            types = &firstValid->Test->GetChannel(R.differenzia);
        out.Index = g;
        // Rows are filtered only for a named type with a type channel index set.
        out.Filtered = !anyType && R.differenzia >= 0;
        if (out.Filtered) {
            for (int row = 0; row < rowCount; ++row)
                if (types && row < types->Count() && types->TextView(row) == tipo)
                    out.Rows.push_back(row);
            out.RowCount = static_cast<int>(out.Rows.size());
        } else {
            out.RowCount = rowCount;
        }
        // Without a type channel a named type matches no row.
        return anyType || (out.RowCount > 0 && types);
    }

    // The widest value text of a column over the rows the group shows.
    int32_t WidestValue(const Column& col, const Pagination::Group& group) const {
        const Font& fd = Fonts[size_t(col.FontD)];
        int32_t w = 0;
        for (int k = 0; k < group.RowCount; ++k)
            w = std::max(w, fd.Width(col.Text(group.Row(k))));
        return w;
    }

    void ChannelLabels(const Column& col, std::string& name, std::string& unit) const {
        name.clear();
        unit.clear();
        const int32_t c = col.Def->Canale;
        const TDatabuffer* buffer = R.dataBuffer_;
        // With translated labels the report's label table is indexed by channel number; the
        // entry's name comes before the mark byte and its unit after, and an entry without the
        // mark has no unit.
        if (R.Traducietichette && buffer && c < buffer->LabelTable.Count()) {
            const std::string& entry = buffer->LabelTable[c];
            const size_t mark = entry.find('\xA7');
            name = entry.substr(0, mark);
            if (mark != std::string::npos)
                unit = entry.substr(mark + 1);
            // With translation the test's own names and units are not looked at, even for an empty
            // entry.
            return;
        }
        if (!col.Test)
            return;
        if (c < col.Test->ChannelNames.Count())
            name = col.Test->ChannelNames[c];
        if (c < col.Test->Units.Count())
            unit = col.Test->Units[c];
    }

    int32_t Percent(const Tdefcanale& def) const {
        // DIMW is a percentage of the sheet width: W 4000 and DIMW 10 give 400.
        const double w = static_cast<double>(W) * def.DIMW / 100.0;
        // NaN fails both comparisons and counts as 0.
        if (!(w > 0))
            return 0;
        return static_cast<int32_t>(Trunc(std::min(w, double(kMaxLength))));
    }

    void ColumnWidths(Pagination::Group& group) {
        // The number column is five X's wide in the first column's header font; PrepareGroup
        // succeeded, so Columns is not empty.
        NumberWidth = R.Numera ? Fonts[size_t(Columns.front().FontI)].Width("XXXXX") : 0;
        TableWidth = NumberWidth;
        const int32_t count = static_cast<int32_t>(Columns.size());
        for (Column& col : Columns) {
            int32_t w = 0;
            switch (R.columnsspace) {
            case cs_automatico:
                if (col.Drawn() && col.Test) {
                    std::string name, unit;
                    ChannelLabels(col, name, unit);
                    const Font& fi = Fonts[size_t(col.FontI)];
                    // Automatic width is the widest of name, unit and values plus one inset on
                    // each side: 120, 40 and 180 give 180 + 20 = 200.
                    w = std::max({fi.Width(name), fi.Width(unit), WidestValue(col, group)});
                    // The text stands one inset inside each edge.
                    w += 2 * kColumnInset;
                } else {
                    // Undrawn columns, and columns without a test, take their percentage width.
                    w = Percent(*col.Def);
                }
                break;
            case cs_omogeneo:
                // Even shares of what indent and number column leave: W 4000, Indent 100,
                // NumberWidth 300 and four columns give 900 each.
                w = (W - Indent - NumberWidth) / count;
                break;
            case cs_impostato:
                w = Percent(*col.Def);
                break;
            }
            w = Bounded(w);
            // A column that would push the table past kMaxTableWidth gets width 0, so the sum
            // stays bounded.
            if (TableWidth + w > kMaxTableWidth)
                w = 0;
            // The width is also written back into the definition's pwidth.
            col.Def->pwidth = w;
            col.Width = w;
            group.Widths.push_back(w);
            TableWidth += w;
        }
        switch (R.ReportAlign) {
        case TA_RIGHT:
            // Right: the table ends Indent before the sheet's right edge; centre ignores Indent.
            StartX = W - (TableWidth + Indent);
            break;
        case TA_CENTER:
            StartX = W / 2 - TableWidth / 2;
            break;
        default:
            StartX = Indent;
            break;
        }
        group.StartX = StartX;
        group.NumberWidth = NumberWidth;
        group.TableWidth = TableWidth;
    }

    // Headers and rows of the group, continued on new sheets where the rows do not fit.
    void LayOutRows(int group, bool title, int32_t titleY) {
        const int rows = Plan->Groups[size_t(group)].RowCount;
        auto startPiece = [&](int firstRow, bool withTitle) {
            // Every piece reserves the header block, two header lines and one row high, before its
            // rows.
            Plan->Pieces.push_back({group, withTitle, titleY, Y, firstRow, 0});
            Y += 2 * LineI + LineD;
        };
        startPiece(0, title);
        int onSheet = 0;
        bool freshSheet = false;
        for (int k = 0; k < rows; ++k) {
            // A row taller than a whole sheet is laid out anyway rather than opening sheets
            // without end.
            if (Y + LineD > Limit && !(freshSheet && onSheet == 0)) {
                NewOutputPage();
                startPiece(k, false);
                onSheet = 0;
                freshSheet = true;
            }
            ++onSheet;
            // The row belongs to the newest piece, the one for the current sheet.
            ++Plan->Pieces.back().Rows;
            Y += LineD;
        }
    }

    void Paginate(Pagination& plan) {
        Plan = &plan;
        plan.W = W;
        plan.H = H;
        // The first sheet is opened before any group.
        NewOutputPage();
        MeasureLines();
        plan.LineI = LineI;
        plan.LineD = LineD;
        plan.LineT = LineT;
        const int32_t gap = Mm(R.margine_tra_gruppi);
        bool first = true;
        for (int g = 0; g < R.GroupCount(); ++g) {
            const Tdefgruppo& group = *R.groups_[size_t(g)];
            Pagination::Group placed;
            if (!group.Enabled || !PrepareGroup(g, placed))
                continue;
            ColumnWidths(placed);
            plan.Groups.push_back(std::move(placed));
            const int32_t titles = R.differenzia >= 0 && R.Titola_tipi ? 3 * LineT : 0;
            // A group needs room for a header line, four rows and any titles before Limit, or it
            // starts a new sheet.
            const bool wouldReach = Y + gap + LineI + 4 * LineD + titles >= Limit;
            // With rottura_livello_gruppo every group after the first starts its own sheet.
            if ((!first && R.rottura_livello_gruppo) || wouldReach)
                NewOutputPage();
            else if (!first)
                Y += gap;
            int32_t titleY = 0;
            // Gaps between groups that share a sheet: without titles one gap above and one here;
            // with titles two gaps, the title, then one more gap and the title's line before the
            // headers.
            if (!R.Titola_tipi) {
                Y += gap;
            } else {
                if (!first)
                    Y += gap;
                titleY = Y;
                Y += gap + LineT;
            }
            // The group just pushed is the last one in Groups.
            LayOutRows(static_cast<int>(plan.Groups.size()) - 1, R.Titola_tipi, titleY);
            first = false;
        }
        const int32_t bottomMargin = Mm(R.margine_inferiore);
        // The content height is the Y after the last row plus the bottom margin.
        R.lastPageContentHeight_ = Y + bottomMargin;
        // The footer's room is kept on every sheet with RipetiPie, so only the last sheet's
        // own height can push the footer onto a sheet of its own.
        if (FooterH > 0 && R.lastPageContentHeight_ + FooterH > H) {
            NewOutputPage();
            // The footer's sheet has no pieces, so its height is just its starting Y plus the
            // margin.
            R.lastPageContentHeight_ = Y + bottomMargin;
        }
    }

    // ---- drawing ----

    // Reference x and alignment flags of a text in a column.
    static int32_t AlignText(TCanvas& canvas, uint16_t align, int32_t x, int32_t width) {
        switch (align) {
        case TA_RIGHT:
            canvas.SetTextAlign(TA_RIGHT | TA_TOP);
            // Right texts end one inset before the column's right edge; centred texts use no
            // inset.
            return x + width - kColumnInset;
        case TA_CENTER:
            canvas.SetTextAlign(TA_CENTER | TA_TOP);
            return x + width / 2;
        default:
            canvas.SetTextAlign(TA_LEFT | TA_TOP);
            return x + kColumnInset;
        }
    }

    void ClearBrush() { Canvas->Brush.Style = bsClear; }

    void DrawTitle(const std::string& title) {
        TCanvas& c = *Canvas;
        UseFont(FontIndex(*R.FontT));
        ClearBrush();
        int32_t x = Indent;
        uint32_t align = TA_LEFT;
        // Titles align against the whole sheet: right at W, centre at W / 2, and otherwise left at
        // the indent.
        if (R.Titolotipi_Align == TA_RIGHT) {
            x = W;
            align = TA_RIGHT;
        } else if (R.Titolotipi_Align == TA_CENTER) {
            x = W / 2;
            align = TA_CENTER;
        }
        c.SetTextAlign(align | TA_TOP);
        c.TextOut(x, Y, title);
    }

    void DrawNumber(std::string_view text, int font) {
        UseFont(font);
        Canvas->SetTextAlign(TA_CENTER | TA_TOP);
        // The number is centred in the number column.
        Canvas->TextOut(StartX + NumberWidth / 2, Y, text);
    }

    Segment DrawColumnHeaders() {
        TCanvas& c = *Canvas;
        Segment s;
        s.HeaderY = Y;
        if (R.Numera) {
            ClearBrush();
            DrawNumber("N.", Columns.front().FontI);
        }
        // The header fill starts GW + 2 above the first label and reaches down to where the first
        // row begins.
        const int32_t top = Y - (GW + 2);
        const int32_t height = 2 * LineI + LineD + GW + 2;
        int32_t x = StartX + NumberWidth;
        std::string name, unit;
        for (const Column& col : Columns) {
            const int32_t w = col.Width;
            if (col.Drawn()) {
                c.Brush = col.Def->Brush;
                c.FillRect(Bounds(x, top, w, height));
                ChannelLabels(col, name, unit);
                UseFont(col.FontI);
                const int32_t tx = AlignText(c, col.Def->IAlign, x, w);
                c.TextOut(tx, Y, name);
                // The unit stands on the second header line, in the same alignment as the name.
                c.TextOut(tx, Y + LineI, unit);
            }
            x += w;
        }
        // The same advance as in LayOutRows, so rows land where pagination placed them.
        Y += 2 * LineI + LineD;
        s.FirstRowY = Y;
        return s;
    }

    void DrawGrid(const Segment& s) {
        if (!R.usa_griglia)
            return;
        TCanvas& c = *Canvas;
        const int32_t gw = GW;
        const int32_t right = StartX + TableWidth;
        const int32_t headerTop = s.HeaderY - gw;
        // The header box covers only the two label lines, so one row height lies between it and
        // the rows' box.
        const int32_t headerBottom = s.HeaderY + 2 * LineI + gw;
        const int32_t rowsBottom = s.FirstRowY + s.Rows * LineD;
        c.Pen.Color = R.Gridcolor;
        c.Pen.Style = psSolid;
        c.Pen.Width = gw;
        c.Brush.Style = bsClear;
        c.Rectangle(StartX, headerTop, right, headerBottom);
        // A piece without rows draws only the header box, and its vertical lines end at the
        // header's bottom.
        if (s.Rows > 0)
            c.Rectangle(StartX, s.FirstRowY, right, rowsBottom);
        const int32_t bottom = s.Rows > 0 ? rowsBottom : headerBottom;
        int32_t x = StartX;
        auto vertical = [&](int32_t at) {
            c.MoveTo(at, headerTop);
            c.LineTo(at, bottom);
        };
        if (R.Numera)
            vertical(x + NumberWidth);
        x += NumberWidth;
        // A line after every column but the last, whose right edge is drawn by the rectangles.
        for (size_t i = 0; i + 1 < Columns.size(); ++i) {
            x += Columns[i].Width;
            vertical(x);
        }
        if (s.Rows == 0)
            return;
        // Row lines are thinner: grid width 2 gives 2, grid width 4 gives 3.
        c.Pen.Width = gw / 2 + 1;
        // Rows + 1 lines, top and bottom of the row block included.
        for (int k = 0; k <= s.Rows; ++k) {
            const int32_t y = s.FirstRowY + k * LineD;
            c.MoveTo(StartX, y);
            c.LineTo(right, y);
        }
    }

    // Row k of the group's shown rows, the onSheet-th of its stretch.
    void DrawRow(const Pagination::Group& group, int k, int onSheet) {
        const bool colourRows = R.Differenzia_righe;
        if (colourRows) {
            Canvas->Brush.Style = bsSolid;
            // onSheet counts from 1, so the first row on every sheet takes colore_righe_dispari.
            Canvas->Brush.Color = onSheet % 2 == 0 ? R.colore_righe_pari : R.colore_righe_dispari;
            // The band spans the whole table, number column included, and the columns' own brushes
            // are then not filled.
            Canvas->FillRect(Bounds(StartX, Y, TableWidth, LineD));
        }
        if (R.Numera) {
            if (!colourRows)
                ClearBrush();
            // The number is the row's place among the shown rows, counted on across sheets, not
            // its row in the test.
            DrawNumber(IntToStr(static_cast<int64_t>(k + 1)), Columns.front().FontD);
        }
        const int row = group.Row(k);
        int32_t x = StartX + NumberWidth;
        for (const Column& col : Columns) {
            const int32_t w = col.Width;
            if (col.Drawn()) {
                if (!colourRows) {
                    Canvas->Brush = col.Def->Brush;
                    Canvas->FillRect(Bounds(x, Y, w, LineD));
                }
                UseFont(col.FontD);
                const int32_t tx = AlignText(*Canvas, col.Def->Align, x, w);
                Canvas->TextOut(tx, Y, col.Text(row));
            }
            x += w;
        }
        Y += LineD;
    }

    // The group as pagination laid it out; false when its definition has lost columns since.
    bool UseGroup(const Pagination::Group& group) {
        // Definitions can change between pagination and drawing, so the stored index is checked
        // against the current groups.
        if (group.Index >= R.GroupCount())
            return false;
        LoadColumns(group.Index);
        // Column count must still match the stored widths.
        if (Columns.size() != group.Widths.size() || Columns.empty())
            return false;
        for (size_t i = 0; i < Columns.size(); ++i)
            Columns[i].Width = group.Widths[i];
        StartX = group.StartX;
        NumberWidth = group.NumberWidth;
        TableWidth = group.TableWidth;
        return true;
    }

    void DrawSheet(const Pagination& plan, int sheet, Metafile& picture) {
        picture.SetSize(W, H);
        Canvas = std::make_unique<TMetafileCanvas>(picture, Caps);
        Canvas->Font.SetPixelsPerInch(Caps.Get(LOGPIXELSY));
        // A new canvas holds no font of ours yet.
        CanvasFont = -1;
        for (size_t p = plan.SheetStart[size_t(sheet)]; p < plan.SheetEnd(sheet); ++p) {
            const Pagination::Piece& piece = plan.Pieces[p];
            const Pagination::Group& group = plan.Groups[size_t(piece.Group)];
            // A piece whose group no longer fits its plan is left blank.
            if (!UseGroup(group))
                continue;
            if (piece.Title) {
                Y = piece.TitleY;
                DrawTitle(R.groups_[size_t(group.Index)]->titolo);
            }
            Y = piece.HeaderY;
            Segment s = DrawColumnHeaders();
            for (int i = 0; i < piece.Rows; ++i) {
                DrawRow(group, piece.FirstRow + i, i + 1);
                ++s.Rows;
            }
            DrawGrid(s);
        }
        // The picture is finished before its canvas goes.
        Canvas->Close();
        Canvas.reset();
    }
};

// ---- TWPReport ----

TWPReport::TWPReport(TComponent* owner) : TMetaobj(owner), FontT(CreateDefaultFont()) {
    // Dirty lets the first Paint with a parent paginate, once pagination is also asked for.
    Dirty = true;
}

TWPReport::~TWPReport() {
    // The plan goes first, then each group's columns and groups, from the last group back.
    pagination_.reset();
    for (int g = GroupCount() - 1; g >= 0; --g)
        FreeChannels(g);
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        delete *it;
}

void TWPReport::FreeChannels(int group) {
    TMatrix::TRow& row = matrix_.GetRow(group);
    while (!row.empty()) {
        // Rows hold untyped pointers, so each is cast back before delete.
        delete static_cast<Tdefcanale*>(row.back());
        row.pop_back();
    }
}

void TWPReport::SetGroupCount(int n) {
    // Negative counts mean zero.
    n = std::max(n, 0);
    while (GroupCount() > n) {
        FreeChannels(GroupCount() - 1);
        delete groups_.back();
        groups_.pop_back();
    }
    while (GroupCount() < n)
        groups_.push_back(new Tdefgruppo(this));
    // The matrix follows the group count; removed groups' rows were emptied first.
    matrix_.SetRowCount(n);
}

Tdefgruppo* TWPReport::GetGroup(int i) const {
    return i >= 0 && i < GroupCount() ? groups_[size_t(i)] : nullptr;
}

int TWPReport::GetChannelCount(int group) const {
    // A group out of range has no columns, and GetChannel then gives null.
    return group >= 0 && group < GroupCount() ? static_cast<int>(matrix_.GetRow(group).size()) : 0;
}

Tdefcanale* TWPReport::GetChannel(int group, int i) const {
    if (i < 0 || i >= GetChannelCount(group))
        return nullptr;
    return static_cast<Tdefcanale*>(matrix_.GetRow(group)[size_t(i)]);
}

void TWPReport::SetChannelCount(int group, int n) {
    if (group < 0 || group >= GroupCount())
        return;
    n = std::max(n, 0);
    TMatrix::TRow& row = matrix_.GetRow(group);
    while (static_cast<int>(row.size()) > n) {
        delete static_cast<Tdefcanale*>(row.back());
        row.pop_back();
    }
    while (static_cast<int>(row.size()) < n)
        row.push_back(new Tdefcanale(this));
}

int TWPReport::PageCount() const {
    return pagination_ ? pagination_->SheetCount() : 0;
}

int TWPReport::HeldSheets() const {
    return pagination_ ? static_cast<int>(pagination_->Recent.size()) : 0;
}

std::optional<Metafile> TWPReport::GetPageMetafile(int i) {
    if (i < 0 || i >= PageCount())
        return std::nullopt;
    auto& recent = pagination_->Recent;
    for (auto it = recent.begin(); it != recent.end(); ++it)
        if (it->first == i) {
            // A cached sheet moves to the back, the most recent place; a copy is returned.
            std::rotate(it, it + 1, recent.end());
            return recent.back().second;
        }
    Metafile picture;
    {
        Layout layout(*this, pagination_.get());
        layout.DrawSheet(*pagination_, i, picture);
    }
    recent.emplace_back(i, picture);
    // Once more than kKeptSheets are kept, the oldest are dropped.
    while (recent.size() > kKeptSheets)
        recent.pop_front();
    return picture;
}

void TWPReport::ShowSheet(int i) {
    // An index out of range leaves the shown picture as it is.
    if (const auto sheet = GetPageMetafile(i))
        GetMetafile() = *sheet;
}

void TWPReport::SetCurrentPage(int i) {
    // An index out of range is ignored, and no change event fires.
    if (i < 0 || i >= PageCount())
        return;
    currentPage_ = i;
    composedPage_ = i;
    ShowSheet(i);
    if (OnCurrentPageChange)
        OnCurrentPageChange(this);
    Invalidate();
}

void TWPReport::Paginate() {
    auto plan = std::make_unique<Pagination>();
    {
        Layout layout(*this, nullptr);
        // The layout, with its fonts and measuring canvas, is gone before the plan is installed.
        layout.Paginate(*plan);
    }
    // The new plan starts with no kept sheets, so every sheet is drawn anew from it.
    pagination_ = std::move(plan);
    const int last = PageCount() - 1;
    // Pagination always opens a first sheet, so last is at least 0.
    currentPage_ = std::clamp(currentPage_, 0, last);
    composedPage_ = std::clamp(composedPage_, 0, last);
    if (OnFooterPlacement)
        OnFooterPlacement(this);
}

void TWPReport::Paint() {
    // Message processing below may ask for this very paint again.
    if (paginating_)
        return;
    TMetaobj::Paint();
    // Only a placed report that is dirty and asked for pagination paginates.
    if (!Parent() || !Dirty || !NeedsPagination)
        return;
    paginating_ = true;
    // The report may be destroyed while events run below, and alive then expires.
    const std::weak_ptr<int> alive = life_;
    auto finish = [] {
        EditorHooks().CloseReportWait();
        Ui().SetBusyCursor(false);
    };
    Ui().SetBusyCursor(true);
    EditorHooks().ShowReportWait();
    try {
        // Pending events run before pagination; if they destroy the report, only the wait display
        // and cursor are undone.
        ProcessMessages();
        if (alive.expired()) {
            finish();
            return;
        }
        // The flags are cleared before Paginate, so a failing pagination does not run again until
        // the next change.
        Dirty = false;
        NeedsPagination = false;
        Paginate();
        // The current page was clamped into the new sheet count.
        ShowSheet(currentPage_);
    } catch (const Exception& e) {
        // Paints run from the event loop, which no exception may reach: the user is told
        // once, and the report waits for the next change.
        if (!alive.expired())
            paginating_ = false;
        finish();
        Ui().MessageDlg(e.Message, TMsgDlgType::mtError, mbOK);
        return;
    } catch (...) {
        if (!alive.expired())
            paginating_ = false;
        finish();
        // Other exceptions go on to the caller once the wait display is closed.
        throw;
    }
    finish();
    paginating_ = false;
    if (OnFooterPlacement)
        OnFooterPlacement(this);
    if (OnPaginated)
        OnPaginated(this);
}

void TWPReport::WriteGroups(TStream& stream) const {
    // Stored as version, group count, each group's channel count and channels, then every group,
    // then the end marker.
    stream.WriteShortString(kVersion);
    stream.WriteI32(GroupCount());
    for (int g = 0; g < GroupCount(); ++g) {
        stream.WriteI32(GetChannelCount(g));
        for (int i = 0; i < GetChannelCount(g); ++i)
            WriteComponent(stream, *GetChannel(g, i));
    }
    for (const Tdefgruppo* group : groups_)
        WriteComponent(stream, *group);
    stream.WriteShortString(kEndMarker);
}

void TWPReport::ReadGroups(TStream& stream) {
    // Everything is read into objects of no owner first, so that a damaged stream leaves
    // the report as it was.
    std::vector<std::vector<std::unique_ptr<Tdefcanale>>> channels;
    std::vector<std::unique_ptr<Tdefgruppo>> groups;
    stream.ReadShortString();
    // CheckCount is given the smallest size an item can take: a group costs its channel count and
    // at least one component.
    const size_t groupCount =
        stream.CheckCount(stream.ReadI32(), sizeof(int32_t) + kMinComponentBytes);
    channels.resize(groupCount);
    for (auto& row : channels) {
        const size_t count = stream.CheckCount(stream.ReadI32(), kMinComponentBytes);
        for (size_t i = 0; i < count; ++i) {
            // Read with no owner; the report takes them only once the whole stream is read.
            row.push_back(std::make_unique<Tdefcanale>(nullptr));
            ReadComponent(stream, *row.back());
        }
    }
    for (size_t g = 0; g < groupCount; ++g) {
        groups.push_back(std::make_unique<Tdefgruppo>(nullptr));
        ReadComponent(stream, *groups.back());
    }
    stream.ReadShortString();

    // The old definitions go only after every new one was read.
    SetGroupCount(0);
    // The plan refers to the old groups and is dropped.
    pagination_.reset();
    matrix_.SetRowCount(static_cast<int>(groupCount));
    for (size_t g = 0; g < groupCount; ++g) {
        // InsertComponent hands each object to the report, and the unique_ptr then lets go of it.
        InsertComponent(groups[g].get());
        groups_.push_back(groups[g].release());
        TMatrix::TRow& row = matrix_.GetRow(static_cast<int>(g));
        for (auto& channel : channels[g]) {
            InsertComponent(channel.get());
            row.push_back(channel.release());
        }
    }
    Dirty = true;
}

const TClassInfo& TWPReport::StaticClassInfo() {
    using R = TWPReport;
    static const TClassInfo info =
        TClassBuilder<R>("TWPReport", &TMetaobj::StaticClassInfo())
            .Field("margine_tra_gruppi", &R::margine_tra_gruppi, 5)
            .Field("margine_superiore", &R::margine_superiore, 5)
            .Field("spazio_tra_colonne", &R::spazio_tra_colonne, 1)
            .Field("margine_inferiore", &R::margine_inferiore, 5)
            .Field("rientro_laterale", &R::rientro_laterale, 1)
            .Field("rottura_livello_gruppo", &R::rottura_livello_gruppo, 1)
            .Field("usa_griglia", &R::usa_griglia, 0)
            .Field("Numera", &R::Numera, 1)
            .Field("Differenzia_righe", &R::Differenzia_righe, 0)
            .Integer(
                "colore_righe_pari", [](const R& r) { return r.colore_righe_pari; },
                [](R& r, int64_t v) { r.colore_righe_pari = static_cast<TColor>(v); }, clWhite,
                &ColorIdents(), "TColor")
            .Integer(
                "colore_righe_dispari", [](const R& r) { return r.colore_righe_dispari; },
                [](R& r, int64_t v) { r.colore_righe_dispari = static_cast<TColor>(v); }, clWhite,
                &ColorIdents(), "TColor")
            .Enumeration(
                "columnsspace", "tcolumnsspace", {"cs_automatico", "cs_omogeneo", "cs_impostato"},
                [](const R& r) { return r.columnsspace; },
                [](R& r, int64_t v) { r.columnsspace = static_cast<tcolumnsspace>(v); },
                cs_automatico)
            .Field("differenzia", &R::differenzia, -1)
            .StringList("Consideralista", [](R& r) { return &r.Consideralista; })
            .Object<TFont>("FontT", FontClassInfo(), [](R& r) { return r.FontT.get(); })
            .Field("Titola_tipi", &R::Titola_tipi, 0)
            .Integer(
                "Titolotipi_Align", [](const R& r) { return r.Titolotipi_Align; },
                [](R& r, int64_t v) { r.Titolotipi_Align = static_cast<uint16_t>(v); }, 6, nullptr,
                "Word")
            .Integer(
                "ReportAlign", [](const R& r) { return r.ReportAlign; },
                [](R& r, int64_t v) { r.ReportAlign = static_cast<uint16_t>(v); }, 0, nullptr,
                "Word")
            .Field("piepagina_on_bottom", &R::piepagina_on_bottom, 0)
            .Field("GridWidth", &R::GridWidth, 2)
            .Integer(
                "Gridcolor", [](const R& r) { return r.Gridcolor; },
                [](R& r, int64_t v) { r.Gridcolor = static_cast<TColor>(v); }, clBlack,
                &ColorIdents(), "TColor")
            .Field("Traducietichette", &R::Traducietichette, 0)
            .Field("RipetiINT", &R::RipetiINT, 0)
            .Field("RipetiPie", &R::RipetiPie, 0)
            .Binary(
                "Report", [](const R&) { return true; },
                [](const R& r, TStream& s) { r.WriteGroups(s); },
                [](R& r, TStream& s) { r.ReadGroups(s); })
            .Build();
    return info;
}

const TClassInfo& TWPReportPRO::StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TWPReportPRO>("TWPReportPRO", &TMetaobj::StaticClassInfo()).Build();
    return info;
}

namespace {
// Registered with the unit, so that stored pages find the classes by name.
const bool registered =
    (RegisterClasses({&Tdefcanale::StaticClassInfo(), &Tdefgruppo::StaticClassInfo(),
                      &TWPReport::StaticClassInfo(), &TWPReportPRO::StaticClassInfo()}),
     true);
} // namespace

} // namespace vx
