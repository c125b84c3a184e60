/*
 * Tests a paginated tabular report. It checks the published properties and their defaults, how
 * groups and columns grow and shrink, and the page layout that Paginate draws. Layout tests use
 * ReportFixture helpers to put test data in a buffer and add groups and columns that point at it.
 * Each test then sets report properties, calls Paginate and reads the drawn sheets back as texts,
 * fills, rectangles and lines at pixel positions. Paginate is called again after each property
 * change on the same report, so it has to rebuild every sheet from scratch.
 */
#include "report/wpreport.h"

#include "ReportFixture.h"
#include "ReportTestPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vx {
namespace {

using test::ReportFixture;
using test::SheetText;

// ---- published properties ----

struct PropCase {
    const char* Name;
    const char* Type;
    // An empty optional means the property declares no default, so a stream always writes it.
    std::optional<int64_t> Default;
};

// Looks up each named property and compares its type name and default; the text after each
// assertion names the failing property.
void ExpectTable(const TClassInfo& cls, const std::vector<PropCase>& cases) {
    for (const PropCase& c : cases) {
        const TPropInfo* p = cls.FindProperty(c.Name);
        // ASSERT only leaves this helper, so the calling test keeps running after a missing
        // property.
        ASSERT_NE(p, nullptr) << c.Name;
        EXPECT_EQ(p->TypeName, c.Type) << c.Name;
        EXPECT_EQ(p->Default, c.Default) << c.Name;
    }
}

// Every ordinal property of a new object holds its declared default, so that streams leave
// out exactly what the constructor sets.
void ExpectDefaultsHeld(const TPersistent& object) {
    for (const TPropInfo* p : object.ClassInfo().AllProperties())
        if (p->Default && p->GetOrd) {
            // Only properties with both a default and an ordinal getter are checked; strings,
            // fonts and floats are skipped.
            EXPECT_EQ(p->GetOrd(&object), *p->Default) << p->Name;
        }
}

TEST(WPReportProperties, ReportPublishesItsSettingsWithTheirDefaults) {
    ExpectTable(TWPReport::StaticClassInfo(), {{"margine_tra_gruppi", "Integer", 5},
                                               {"margine_superiore", "Integer", 5},
                                               {"spazio_tra_colonne", "Integer", 1},
                                               {"margine_inferiore", "Integer", 5},
                                               {"rientro_laterale", "Integer", 1},
                                               {"rottura_livello_gruppo", "Boolean", 1},
                                               {"usa_griglia", "Boolean", 0},
                                               {"Numera", "Boolean", 1},
                                               {"Differenzia_righe", "Boolean", 0},
                                               {"colore_righe_pari", "TColor", clWhite},
                                               {"colore_righe_dispari", "TColor", clWhite},
                                               {"columnsspace", "tcolumnsspace", cs_automatico},
                                               {"differenzia", "Integer", -1},
                                               {"Consideralista", "TStrings", {}},
                                               {"FontT", "TFont", {}},
                                               {"Titola_tipi", "Boolean", 0},
                                               {"Titolotipi_Align", "Word", 6},
                                               {"ReportAlign", "Word", 0},
                                               {"piepagina_on_bottom", "Boolean", 0},
                                               {"GridWidth", "Integer", 2},
                                               {"Gridcolor", "TColor", clBlack},
                                               {"Traducietichette", "Boolean", 0},
                                               {"RipetiINT", "Boolean", 0},
                                               {"RipetiPie", "Boolean", 0}});
    // The order of the names matters: cs_automatico, cs_omogeneo and cs_impostato are compared by
    // position.
    const TPropInfo* space = TWPReport::StaticClassInfo().FindProperty("columnsspace");
    EXPECT_EQ(space->Names,
              (std::vector<std::string>{"cs_automatico", "cs_omogeneo", "cs_impostato"}));
    // The report's layout is also stored as a binary property named "Report", next to the
    // published ones.
    ASSERT_NE(TWPReport::StaticClassInfo().FindBinaryProperty("Report"), nullptr);
    TWPReport report(nullptr);
    ExpectDefaultsHeld(report);
    EXPECT_EQ(report.FontT->Name(), "Testline");
    EXPECT_EQ(report.FontT->Size(), 8);
    // A new report is dirty and needs pagination, has no sheets, and gives no metafile for sheet 0
    // until Paginate runs.
    EXPECT_TRUE(report.Dirty);
    EXPECT_TRUE(report.NeedsPagination);
    EXPECT_EQ(report.PageCount(), 0);
    EXPECT_EQ(report.GroupCount(), 0);
    EXPECT_FALSE(report.GetPageMetafile(0));
}

TEST(WPReportProperties, ColumnsAndGroupsPublishTheirSettings) {
    ExpectTable(Tdefcanale::StaticClassInfo(), {{"pwidth", "Integer", 0},
                                                {"Height", "Integer", 0},
                                                {"DIMW", "Single", {}},
                                                {"DIMH", "Single", {}},
                                                {"Grid", "Tgridstyle", gs_both},
                                                {"Pen", "TPen", {}},
                                                {"Brush", "TBrush", {}},
                                                {"FontI", "TFont", {}},
                                                {"FontD", "TFont", {}},
                                                {"Canale", "Integer", -1},
                                                {"Prova", "Integer", -1},
                                                {"Align", "Word", 0},
                                                {"IAlign", "Word", 6},
                                                {"formato", "ShortString", {}}});
    ExpectTable(Tdefgruppo::StaticClassInfo(), {{"tipizza", "Boolean", 0},
                                                {"tipo", "ShortString", {}},
                                                {"titolo", "ShortString", {}},
                                                {"Enabled", "Boolean", 1}});
    // Columns and groups have constructor defaults that are checked against their declared
    // defaults in the same way as the report's.
    Tdefcanale c(nullptr);
    ExpectDefaultsHeld(c);
    // DIMW is a percentage of the table width; the default 10 gives 405 pixels later, which is 10
    // % of 4050.
    EXPECT_EQ(c.DIMW, 10.0f);
    EXPECT_EQ(c.DIMH, 10.0f);
    EXPECT_EQ(c.formato, "0.0");
    EXPECT_EQ(c.FontD->Name(), "Testline");
    Tdefgruppo g(nullptr);
    ExpectDefaultsHeld(g);
    EXPECT_EQ(g.tipo, "*.*");
    // All four classes must be registered so they can be found by name when a stream is read.
    for (const char* name : {"Tdefcanale", "Tdefgruppo", "TWPReport", "TWPReportPRO"})
        EXPECT_NE(GetClass(name), nullptr) << name;
}

// ---- groups and columns ----

TEST(WPReportGroups, CountsGrowAndShrinkFromTheEnd) {
    TWPReport report(nullptr);
    // Three groups are made first; channel counts are then set for each group on its own.
    report.SetGroupCount(3);
    report.SetChannelCount(0, 2);
    report.SetChannelCount(2, 1);
    // An out-of-range group index, past the end or negative, is ignored and creates nothing.
    report.SetChannelCount(3, 5); // no such group
    report.SetChannelCount(-1, 5);
    EXPECT_EQ(report.GetChannelCount(0), 2);
    EXPECT_EQ(report.GetChannelCount(3), 0);
    Tdefcanale* kept = report.GetChannel(0, 0);
    kept->Canale = 7;
    // Shrinking removes columns from the end, so the first column object and its Canale value
    // survive.
    report.SetChannelCount(0, 1);
    EXPECT_EQ(report.GetChannel(0, 0), kept);
    EXPECT_EQ(report.GetChannel(0, 1), nullptr);
    EXPECT_EQ(report.GetChannel(0, -1), nullptr);
    Tdefgruppo* first = report.GetGroup(0);
    // Shrinking the groups frees the trailing groups together with their columns, and the first
    // group stays the same object.
    report.SetGroupCount(1);
    EXPECT_EQ(report.GroupCount(), 1);
    EXPECT_EQ(report.GetGroup(0), first);
    EXPECT_EQ(report.GetGroup(1), nullptr);
    EXPECT_EQ(report.GetChannelCount(0), 1);
    EXPECT_EQ(report.GetChannel(0, 0)->Canale, 7);
    // The report owns what it made: only the kept group and column are left.
    EXPECT_EQ(report.ComponentCount(), 2);
    // A negative count clamps to zero and frees every group and column the report owned.
    report.SetGroupCount(-4);
    EXPECT_EQ(report.GroupCount(), 0);
    EXPECT_EQ(report.ComponentCount(), 0);
}

// ---- pagination ----

using WPReportLayout = ReportFixture;

TEST_F(WPReportLayout, AnEmptyReportHasOneEmptySheet) {
    // Even with no groups, Paginate yields one sheet with the fixture's page size and nothing
    // drawn on it.
    report.Paginate();
    ASSERT_EQ(report.PageCount(), 1);
    EXPECT_TRUE(report.GetPageMetafile(0)->Empty());
    EXPECT_EQ(report.GetPageMetafile(0)->Width(), kWidth);
    // Traced: 2 × 2 grid width = 4, plus 611, plus 118, plus the 118 bottom margin = 851. The
    // first group's header starts at that same 851 in later tests.
    EXPECT_EQ(report.GetPageMetafile(0)->Height(), kHeight);
    // 2 x GridWidth + header + 5 mm, then the bottom margin.
    EXPECT_EQ(report.LastPageContentHeight(), 4 + 611 + 118 + 118);
}

TEST_F(WPReportLayout, MillimetresAndFontsFollowThePrintersResolution) {
    // The printer swap is scoped, so later tests get the fixture's default resolution back.
    test::ScopedPrinter printer(std::make_shared<test::DpiPrinter>(300));
    OneGroup(3);
    report.Paginate();
    // 5 mm at 300 dpi are 59 pixels; 12 points are lines of 50.
    EXPECT_EQ(HeaderYs(0), (std::vector<int32_t>{4 + 611 + 59 + 59}));
    const auto numbers = Sheet(0).Texts;
    std::vector<int32_t> rows;
    for (const SheetText& t : numbers)
        if (t.Text == "1" || t.Text == "2")
            rows.push_back(t.Y);
    // Header at 733, then two header lines and one blank row of 50 pixels each, so row 1 is at 883
    // and row 2 at 933.
    EXPECT_EQ(rows, (std::vector<int32_t>{733 + 150, 733 + 200}));
    // Three rows of 50 end at 733 + 150 + 150 = 1033, and the 59 pixel bottom margin ends the
    // content.
    EXPECT_EQ(report.LastPageContentHeight(), 733 + 150 + 150 + 59);
}

// Expected rows on each sheet, the header Y on later sheets, and the content height of the last
// sheet, for one footer and header repeat setting.
struct SheetCase {
    const char* Name;
    bool RipetiPie;
    bool RipetiINT;
    std::vector<int> Rows;
    int32_t LaterHeaderY;
    int32_t Content;
};

TEST_F(WPReportLayout, RowsContinueOnSheetsThatRepeatTheColumnHeaders) {
    // Plain trace: 49 rows from 1151 on sheet 0, then sheets whose header is at 122 hold 56 rows
    // each; 250 − 49 − 3 × 56 leaves 33, and 422 + 3300 + 118 = 3840.
    const SheetCase cases[] = {
        {"plain", false, false, {49, 56, 56, 56, 33}, 122, 3840},
        {"footer on every sheet", true, false, {42, 49, 49, 49, 49, 12}, 122, 1740},
        {"header on every sheet", false, true, {49, 50, 50, 50, 50, 1}, 733, 1251},
    };
    // One group of 250 rows is shared by all three cases; only the repeat flags change between
    // Paginate calls.
    OneGroup(250);
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.Name);
        report.RipetiPie = c.RipetiPie;
        report.RipetiINT = c.RipetiINT;
        // Each case must number the rows 1 to 250 across all sheets, with none lost or repeated at
        // a sheet break.
        report.Paginate();
        EXPECT_EQ(RowsPerSheet(), c.Rows);
        EXPECT_EQ(HeaderYs(0), (std::vector<int32_t>{851}));
        for (int s = 1; s < report.PageCount(); ++s)
            EXPECT_EQ(HeaderYs(s), (std::vector<int32_t>{c.LaterHeaderY})) << s;
        std::vector<int> all;
        for (int s = 0; s < report.PageCount(); ++s)
            for (int n : RowNumbers(s))
                all.push_back(n);
        std::vector<int> expected(250);
        for (int i = 0; i < 250; ++i)
            expected[size_t(i)] = i + 1;
        EXPECT_EQ(all, expected);
        // With headers repeated, later headers sit at 733, so rows start at 1033 and one last row
        // ends at 1033 + 100 + 118 = 1251.
        EXPECT_EQ(report.LastPageContentHeight(), c.Content);
    }
    // The flags are reset so the check that follows sees the plain layout again.
    report.RipetiPie = report.RipetiINT = false;
    report.Paginate();
    const auto first = Sheet(0);
    // The first row stands below the two header lines and one blank row.
    EXPECT_EQ(TextsAt(first, 1151).size(), 2u);
    // Row 1 is at 851 + 3 × 100: the number column text comes first and the formatted value
    // second.
    EXPECT_EQ(TextsAt(first, 1151)[0]->Text, "1");
    EXPECT_EQ(TextsAt(first, 1151)[1]->Text, "1.0");
}

struct FooterCase {
    int Rows;
    int32_t Footer;
    bool RipetiPie;
    int Sheets;
    int32_t Content;
};

TEST_F(WPReportLayout, AFooterThatDoesNotFitGetsASheetOfItsOwn) {
    // Trace: 42 rows end at 1151 + 4200 = 5351 and leave room for the 118 margin and the 611
    // footer. A 43rd row does not, so the footer moves to sheet 2 and ends at 122 + 118 = 240.
    const FooterCase cases[] = {
        {42, 611, false, 1, 5469},
        {43, 611, false, 2, 240},
        {43, 0, false, 1, 5569}, // no footer at all
        // The footer's room is already kept on the sheet: no second sheet.
        {42, 611, true, 1, 5469},
    };
    for (const FooterCase& c : cases) {
        SCOPED_TRACE(c.Rows);
        report.SetGroupCount(0);
        OneGroup(c.Rows);
        report.SetFooterHeight(c.Footer);
        report.RipetiPie = c.RipetiPie;
        report.Paginate();
        EXPECT_EQ(report.PageCount(), c.Sheets);
        // Sheet 0 holds up to 49 rows, or 42 when the footer's room is kept on every sheet.
        EXPECT_EQ(RowsPerSheet()[0], std::min(c.Rows, c.RipetiPie ? 42 : 49));
        // With no footer, 43 rows give 1151 + 4300 + 118 = 5569 on a single sheet.
        EXPECT_EQ(report.LastPageContentHeight(), c.Content);
        if (c.Sheets == 2) {
            // The sheet made only for the footer shows as empty in this metafile, so the footer is
            // not drawn into it.
            EXPECT_TRUE(report.GetPageMetafile(1)->Empty());
        }
    }
}

TEST_F(WPReportLayout, HeaderAreasAreFilledWithTheColumnsBrush) {
    OneGroup(3);
    // Setting the brush on the column is enough; Paginate reads it when it draws the header and
    // the cells.
    report.GetChannel(0, 0)->Brush.Color = 0x00CCFF;
    report.Paginate();
    const auto sheet = Sheet(0);
    ASSERT_FALSE(sheet.Fills.empty());
    const test::SheetFill& header = sheet.Fills.front();
    EXPECT_EQ(header.Color, 0x00CCFF);
    // The fill starts 4 pixels above the header text at 851, which is twice the grid width of 2,
    // and ends where row 1 begins at 1151.
    EXPECT_EQ(header.Rect.Top, 847);
    EXPECT_EQ(header.Rect.Bottom, 1151);
    EXPECT_EQ(header.Rect.Left, 251);
    // Without row colouring every value cell gets the brush too.
    EXPECT_EQ(sheet.Fills.size(), 4u);
    // The first value cell spans the column's width from x 251 over row 1, from 1151 to 1251.
    EXPECT_EQ(sheet.Fills[1].Rect, Rect(251, 1151, 251 + report.GetChannel(0, 0)->pwidth, 1251));
    EXPECT_EQ(sheet.Fills[1].Color, 0x00CCFF);
}

struct GroupsCase {
    bool NewSheet;
    int FirstRows;
    int Sheet;
    int32_t HeaderY;
    int RowsThere;
};

TEST_F(WPReportLayout, LaterGroupsStartANewSheetOrFollowAfterTheGap) {
    // Without a new sheet, 10 rows end at 2151 and the next header comes 236 lower, at 2387. After
    // 43 rows it lands at 5687, where one row still fits and rows 2 to 10 move to sheet 1.
    const GroupsCase cases[] = {
        {true, 10, 1, 240, 10},
        {false, 10, 0, 2387, 10},
        {false, 43, 0, 5687, 1},
        // Headers and four rows would reach the bottom: a new sheet after all.
        {false, 44, 1, 240, 10},
    };
    for (const GroupsCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.FirstRows) + (c.NewSheet ? " new sheet" : ""));
        report.SetGroupCount(0);
        OneGroup(c.FirstRows);
        OneGroup(10);
        // rottura_livello_gruppo puts every later group at the top of a new sheet, at 122 + 118 =
        // 240.
        report.rottura_livello_gruppo = c.NewSheet;
        report.Paginate();
        std::vector<std::pair<int, int32_t>> headers;
        for (int s = 0; s < report.PageCount(); ++s)
            for (int32_t y : HeaderYs(s))
                headers.emplace_back(s, y);
        ASSERT_GE(headers.size(), 2u);
        // headers[1] is the second group's header, found by scanning every sheet in order.
        EXPECT_EQ(headers[1], std::make_pair(c.Sheet, c.HeaderY));
        int there = 0;
        const auto sheet = Sheet(c.Sheet);
        for (const SheetText& t : sheet.Texts)
            there += t.X == kNumberX && t.Text != "N." && t.Y > c.HeaderY;
        EXPECT_EQ(there, c.RowsThere);
        // When the second group is split, its remaining nine rows carry on to the next sheet with
        // their own numbers.
        if (c.RowsThere < 10) {
            EXPECT_EQ(RowNumbers(c.Sheet + 1), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
        }
    }
}

TEST_F(WPReportLayout, GroupTitlesStandAboveTheHeaders) {
    OneGroup(60);
    OneGroup(10);
    report.GetGroup(0)->titolo = "Prima";
    report.GetGroup(1)->titolo = "Seconda";
    report.Titola_tipi = true;
    report.Paginate();
    // 60 rows plus a title line need two sheets, and the second group starts a third sheet because
    // rottura_livello_gruppo is on by default.
    ASSERT_EQ(report.PageCount(), 3);
    auto title = [&](int sheet, const std::string& text) -> std::optional<SheetText> {
        for (const SheetText& t : Sheet(sheet).Texts)
            if (t.Text == text)
                return t;
        return std::nullopt;
    };
    const auto first = title(0, "Prima");
    ASSERT_TRUE(first);
    // The title takes the line above where the header would be, 851 − 118 = 733, and pushes the
    // header down one 100 pixel line to 951.
    EXPECT_EQ(first->Y, 733);
    EXPECT_EQ(first->X, kWidth / 2);
    EXPECT_EQ(first->Align, TA_CENTER);
    EXPECT_EQ(HeaderYs(0), (std::vector<int32_t>{951}));
    // The title line takes one row's room, so sheet 0 holds 48 rows instead of 49 and the other 12
    // go to sheet 1.
    EXPECT_EQ(RowsPerSheet(), (std::vector<int>{48, 12, 10}));
    const auto second = title(2, "Seconda");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Y, 240);
    // On a new sheet the title is at 240 and the header is 218 below it: the title line plus 118.
    EXPECT_EQ(HeaderYs(2), (std::vector<int32_t>{458}));

    struct AlignCase {
        uint16_t Align;
        int32_t X;
        uint32_t Flags;
    };
    // Titolotipi_Align 0 puts the title at the left edge x 1 and 2 puts it at kWidth with right
    // alignment; the default 6 centres it.
    for (AlignCase a : {AlignCase{0, 1, TA_LEFT}, AlignCase{2, kWidth, TA_RIGHT}}) {
        report.Titolotipi_Align = a.Align;
        report.Paginate();
        const auto t = title(0, "Prima");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->X, a.X);
        EXPECT_EQ(t->Align, a.Flags);
    }
}

TEST_F(WPReportLayout, AlternateRowColoursRestartOnEachSheet) {
    OneGroup(60);
    report.Differenzia_righe = true;
    report.colore_righe_pari = 0x0000FF;
    report.colore_righe_dispari = 0x00FF00;
    report.Paginate();
    // Row fills span the whole table, from the number column on.
    std::vector<std::pair<int32_t, TColor>> rows[2];
    for (int s = 0; s < 2; ++s)
        for (const test::SheetFill& f : Sheet(s).Fills)
            if (f.Rect.Left == 1)
                rows[s].emplace_back(f.Rect.Top, f.Color);
    ASSERT_EQ(rows[0].size(), 49u);
    ASSERT_EQ(rows[1].size(), 11u);
    // Row 1 counts as odd and gets colore_righe_dispari; the colour then alternates row by row.
    EXPECT_EQ(rows[0][0], std::make_pair(1151, TColor(0x00FF00)));
    EXPECT_EQ(rows[0][1].second, 0x0000FF);
    EXPECT_EQ(rows[0][48].second, 0x00FF00);
    // Sheet 1 starts again with the odd colour even though it begins at row 50.
    EXPECT_EQ(rows[1][0].second, 0x00FF00); // row 50
    EXPECT_EQ(rows[1][1].second, 0x0000FF); // row 51
    // The value cells are not filled again over the row colour.
    EXPECT_EQ(Sheet(0).Fills.size(), 49u + 1u);
}

TEST_F(WPReportLayout, GridFramesHeadersAndRowsWithLinesBetweenColumns) {
    // Three channels of 49 values, each shown at 30 % width, so each column is 1215 pixels wide.
    const int t = AddTest({Numbers(49), Numbers(49), Numbers(49)});
    const int g = AddGroup();
    for (int c = 0; c < 3; ++c)
        AddColumn(g, t, c).DIMW = 30;
    report.columnsspace = cs_impostato;
    report.usa_griglia = true;
    report.GridWidth = 6;
    report.Gridcolor = 0x123456;
    report.SetFooterHeight(0);
    report.Paginate();
    ASSERT_EQ(report.PageCount(), 1);
    // A grid width of 6 moves the header to 2 × 6 + 611 + 118 + 118 = 859.
    EXPECT_EQ(HeaderYs(0), (std::vector<int32_t>{859}));
    const auto sheet = Sheet(0);
    // Table right edge: left edge 1, plus the 250 pixel number column, plus three columns of 1215,
    // gives 3896.
    const int32_t right = 1 + 250 + 3 * 1215;
    ASSERT_EQ(sheet.Rectangles.size(), 2u);
    // The header frame runs from 6 above the header, 853, to 6 below its two 100 pixel lines,
    // 1065.
    EXPECT_EQ(sheet.Rectangles[0].Rect, Rect(1, 853, right, 1065));
    // The row frame starts at 1159 = 859 + 300 and covers 49 rows of 100.
    EXPECT_EQ(sheet.Rectangles[1].Rect, Rect(1, 1159, right, 1159 + 49 * 100));
    for (const auto& r : sheet.Rectangles) {
        EXPECT_EQ(r.Pen.Width, 6);
        EXPECT_EQ(r.Pen.Color, 0x123456);
        EXPECT_EQ(r.Brush.Style, bsClear);
    }
    std::vector<int32_t> verticals, rowLines;
    for (const auto& line : sheet.Lines) {
        ASSERT_EQ(line.Points.size(), 2u);
        if (line.Points[0].X == line.Points[1].X) {
            EXPECT_EQ(line.Pen.Width, 6);
            verticals.push_back(line.Points[0].X);
        } else {
            // Lines between rows use a pen of 4 here, not the grid width of 6 used for frames and
            // column lines.
            EXPECT_EQ(line.Pen.Width, 4);
            EXPECT_EQ(line.Points[0].X, 1);
            EXPECT_EQ(line.Points[1].X, right);
            rowLines.push_back(line.Points[0].Y);
        }
    }
    // Column lines stand at each left edge after the number column: 251, 251 + 1215 and 251 + 2 ×
    // 1215.
    EXPECT_EQ(verticals, (std::vector<int32_t>{251, 1466, 2681}));
    // 49 rows give 50 horizontal lines: one at the top of each row and one after the last.
    ASSERT_EQ(rowLines.size(), 50u);
    EXPECT_EQ(rowLines.front(), 1159);
    EXPECT_EQ(rowLines.back(), 1159 + 49 * 100);

    // Without the number column only the lines between the columns are left.
    report.Numera = false;
    // Turning Numera off drops the number column, so the columns start at 1 and the line at 251
    // goes away.
    report.Paginate();
    verticals.clear();
    for (const auto& line : Sheet(0).Lines)
        if (line.Points[0].X == line.Points[1].X)
            verticals.push_back(line.Points[0].X);
    EXPECT_EQ(verticals, (std::vector<int32_t>{1216, 2431}));
}

TEST_F(WPReportLayout, EverySheetOfALongGroupGetsItsOwnGrid) {
    OneGroup(60);
    report.usa_griglia = true;
    report.Paginate();
    ASSERT_EQ(report.PageCount(), 2);
    EXPECT_EQ(Sheet(0).Rectangles.size(), 2u);
    EXPECT_EQ(Sheet(1).Rectangles.size(), 2u);
    // On sheet 1 the header is at 122, so rows start at 422, and the frame covers the 11 rows left
    // over from 60.
    EXPECT_EQ(Sheet(1).Rectangles[1].Rect.Bottom, 422 + 11 * 100);
}

struct AlignCase {
    uint16_t ReportAlign;
    int32_t StartX;
};

TEST_F(WPReportLayout, SetWidthsAndTheTablesAlignment) {
    const int t = AddTest({Numbers(2), Numbers(2), Numbers(2)});
    const int g = AddGroup();
    for (int c = 0; c < 3; ++c)
        AddColumn(g, t, c).DIMW = 30;
    report.columnsspace = cs_impostato;
    // The table is 250 + 3 × 1215 = 3895 wide in a 4050 area. Right alignment (2) starts it at 1 +
    // 155 = 156, centring (6) starts it at 1 + 77.5, rounded to 79, and 0 keeps it at 1.
    for (AlignCase c : {AlignCase{6, 79}, AlignCase{2, 156}, AlignCase{0, 1}}) {
        SCOPED_TRACE(c.ReportAlign);
        report.ReportAlign = c.ReportAlign;
        report.Paginate();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(report.GetChannel(g, i)->pwidth, 1215);
        const auto sheet = Sheet(0);
        EXPECT_EQ(RowNumbers(0, c.StartX + 125), (std::vector<int>{1, 2}));
        // The number column takes the first 250 pixels, so the first value column's header fill
        // starts there.
        EXPECT_EQ(sheet.Fills.front().Rect.Left, c.StartX + 250);
        EXPECT_EQ(sheet.Fills.front().Rect.Right, c.StartX + 250 + 1215);
    }
}

TEST_F(WPReportLayout, EvenWidthsShareTheReportWidth) {
    const int t = AddTest({{"1"}, {"2"}, {"3"}});
    const int g = AddGroup();
    for (int c = 0; c < 3; ++c) {
        Tdefcanale& col = AddColumn(g, t, c);
        col.IAlign = 6;
        col.Align = 2;
    }
    // Even spacing with no number column splits the 4050 pixel area into three columns of 1350.
    report.columnsspace = cs_omogeneo;
    report.Numera = false;
    report.Paginate();
    const auto sheet = Sheet(0);
    std::vector<int32_t> lefts, names, values;
    for (const auto& f : sheet.Fills)
        if (f.Rect.Top == 847)
            lefts.push_back(f.Rect.Left);
    for (const SheetText* tx : TextsAt(sheet, 851)) {
        EXPECT_EQ(tx->Align, TA_CENTER);
        names.push_back(tx->X);
    }
    for (const SheetText* tx : TextsAt(sheet, 1151)) {
        EXPECT_EQ(tx->Align, TA_RIGHT);
        values.push_back(tx->X);
    }
    EXPECT_EQ(report.GetChannel(g, 0)->pwidth, 1350);
    EXPECT_EQ(lefts, (std::vector<int32_t>{1, 1351, 2701}));
    // The header names are centred on each column: 1 + 675 = 676 and so on.
    EXPECT_EQ(names, (std::vector<int32_t>{676, 2026, 3376}));
    // Right-aligned values sit 10 pixels inside each column's right edge: 1351 − 10 = 1341.
    EXPECT_EQ(values, (std::vector<int32_t>{1341, 2691, 4041}));
    // No heading and no numbers without the number column.
    EXPECT_TRUE(HeaderYs(0).empty());
}

TEST_F(WPReportLayout, AutomaticWidthsFitTheWidestTextInsideTheInsets) {
    const int t = AddTest({{"1234.5", "7"}, {"1", "2", "3"}});
    // The name and unit set here replace the fixture's default header texts for channel 0.
    buffer.GetProva(t).ChannelNames.Put(0, "Speed");
    buffer.GetProva(t).Units.Put(0, "rpm");
    const int g = AddGroup();
    AddColumn(g, t, 0);
    AddColumn(g, t, 1);
    // A column that names an absent test still takes a width and draws blank texts, but it does
    // not make the group be skipped.
    AddColumn(g, 5, 0); // no such test
    report.Paginate();
    // "1234.5" in 12 points, 10 pixels inside each edge; 10 % of the width otherwise.
    EXPECT_EQ(report.GetChannel(g, 0)->pwidth, 320);
    // With no text to measure, the automatic width falls back to the DIMW default of 10 %: 405 of
    // 4050.
    EXPECT_EQ(report.GetChannel(g, 2)->pwidth, 405);
    const auto sheet = Sheet(0);
    std::vector<std::string> speeds;
    for (int32_t y : {1151, 1251, 1351})
        for (const SheetText* tx : TextsAt(sheet, y))
            if (tx->X == 251 + 10)
                speeds.push_back(tx->Text);
    // The third row is blank ("    ") because channel 0 has only two samples while channel 1 has
    // three.
    EXPECT_EQ(speeds, (std::vector<std::string>{"1234.5", "7.0", "    "}));
    // The column without a test shows blank headers and blank cells.
    const int32_t x = 251 + 320 + report.GetChannel(g, 1)->pwidth + 10;
    std::vector<std::string> missing;
    for (const SheetText& tx : sheet.Texts)
        if (tx.X == x)
            missing.push_back(tx.Text);
    EXPECT_EQ(missing, (std::vector<std::string>{"    ", "    ", "    "}));
}

// A missed sample is printed as the bench wrote it, under a number or a time mask alike, and
// the automatic width makes room for it as for any text.
TEST_F(WPReportLayout, TextsThatAreNoNumbersArePrintedAsTheyAreAndWidenTheirColumn) {
    // Channel 0 has numbers, a text and an empty sample; channel 2 is shown with a time mask.
    const int t =
        AddTest({{"1", "n.d. (sensore)", "", "2"}, {"n.d. (sensore)"}, {"", "n.d.", "60"}});
    const int g = AddGroup();
    AddColumn(g, t, 0);
    AddColumn(g, t, 1).formato = "Stringa";
    AddColumn(g, t, 2).formato = "[hh]:nn";
    report.Paginate();
    // Both columns hold "n.d. (sensore)" as their widest text, so the automatic widths come out
    // equal.
    EXPECT_EQ(report.GetChannel(g, 0)->pwidth, report.GetChannel(g, 1)->pwidth);
    const auto sheet = Sheet(0);
    std::vector<std::string> numbers, times;
    const int32_t timeX = 251 + 2 * report.GetChannel(g, 0)->pwidth + 10;
    for (int32_t y : {1151, 1251, 1351, 1451}) {
        for (const SheetText* tx : TextsAt(sheet, y)) {
            if (tx->X == 251 + 10)
                numbers.push_back(tx->Text);
            if (tx->X == timeX)
                times.push_back(tx->Text);
        }
    }
    // Numbers get the "0.0" format, texts are copied as they are, and an empty sample stays empty
    // instead of becoming the blank filler.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1.0", "n.d. (sensore)", "", "2.0"}));
    // "60" comes out as "00:01" under the time mask; the fourth row is blank filler because
    // channel 2 has only three samples.
    EXPECT_EQ(times, (std::vector<std::string>{"", "n.d.", "00:01", "    "}));
}

struct TypeCase {
    const char* Tipo;
    std::vector<std::string> Values;
};

TEST_F(WPReportLayout, TheTypeFilterKeepsRowsOfExactlyThatType) {
    const int t =
        AddTest({{"Lot A", "lot A", "Lot A ", "Lot B", "Lot A"}, {"10", "11", "12", "13", "14"}});
    // The type must match exactly: "lot A" and "Lot A " with its trailing space are rejected, and
    // "*.*" keeps every row.
    const TypeCase cases[] = {
        {"Lot A", {"10.0", "14.0"}},
        {"*.*", {"10.0", "11.0", "12.0", "13.0", "14.0"}},
        {"Lot C", {}},
    };
    const int g = AddGroup();
    AddColumn(g, t, 1);
    // Channel 0 of the test holds the row types used by the filter.
    report.differenzia = 0;
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.Tipo);
        report.GetGroup(g)->tipo = c.Tipo;
        report.Paginate();
        ASSERT_EQ(report.PageCount(), 1);
        std::vector<std::string> values;
        std::vector<int> numbers = RowNumbers(0);
        for (const SheetText& tx : Sheet(0).Texts)
            if (tx.X == 251 + 10 && tx.Y >= 1151)
                values.push_back(tx.Text);
        EXPECT_EQ(values, c.Values);
        // The kept rows are numbered again from 1, not by where they were in the test.
        EXPECT_EQ(numbers.size(), c.Values.size());
        if (!numbers.empty()) {
            EXPECT_EQ(numbers.front(), 1);
        }
        EXPECT_EQ(HeaderYs(0).empty(), c.Values.empty());
    }
    // Without a type channel a named type matches nothing.
    report.GetGroup(g)->tipo = "Lot A";
    // A type channel of −1, or one past the test's channels, makes a named type match nothing, so
    // no header is drawn.
    for (int32_t channel : {-1, 9}) {
        report.differenzia = channel;
        report.Paginate();
        EXPECT_TRUE(HeaderYs(0).empty()) << channel;
    }
}

TEST_F(WPReportLayout, GroupsWithoutAValidColumnOrSwitchedOffAreSkipped) {
    const int t = AddTest({{"12,5abc", "x"}});
    // Four groups: an absent test, a text column, a disabled group and a column with Canale −1.
    // Only the text column is drawn.
    AddColumn(AddGroup(), 3, 0); // names a test that is not there
    Tdefcanale& text = AddColumn(AddGroup(), t, 0);
    text.formato = "Stringa";
    AddColumn(AddGroup(), t, 0);
    report.GetGroup(2)->Enabled = false;
    const int none = AddGroup();
    // Canale −1 is the column default, so a column that was never pointed at a channel does not
    // count as valid.
    AddColumn(none, t, 0).Canale = -1;
    report.Paginate();
    // Only the text group is drawn, as the first group on the first sheet.
    ASSERT_EQ(report.PageCount(), 1);
    // Because the skipped groups draw nothing, the text group takes the first position, with its
    // header at 851.
    EXPECT_EQ(HeaderYs(0), (std::vector<int32_t>{851}));
    std::vector<std::string> values;
    for (const SheetText& tx : Sheet(0).Texts)
        if (tx.X == 261 && tx.Y >= 1151)
            values.push_back(tx.Text);
    EXPECT_EQ(values, (std::vector<std::string>{"12,5abc", "x"}));
}

TEST_F(WPReportLayout, LabelTableNamesTheChannels) {
    const int t = AddTest({{"1"}, {"2"}});
    buffer.LabelTable.Add("Altro");
    // Label table entries are picked by channel index; this entry has a name and a unit split at
    // its mark byte.
    buffer.LabelTable.Add("Drehzahl\xA7U/min");
    const int g = AddGroup();
    AddColumn(g, t, 1);
    AddColumn(g, t, 0);
    auto headers = [&] {
        std::vector<std::string> texts;
        const auto sheet = Sheet(0);
        for (int32_t y : {851, 951})
            for (const SheetText* tx : TextsAt(sheet, y))
                if (tx->Text != "N.")
                    texts.push_back(tx->Text);
        return texts;
    };
    report.Paginate();
    // Without Traducietichette the headers are the fixture's channel names and units, in column
    // order (channel 1, then channel 0).
    EXPECT_EQ(headers(), (std::vector<std::string>{"Ch1", "Ch0", "U1", "U0"}));
    report.Traducietichette = true;
    // With translation on, channel 1 reads its name and unit from entry 1. Entry 0 has no mark, so
    // its unit is empty.
    report.Paginate();
    // Without a mark the whole entry is the name.
    EXPECT_EQ(headers(), (std::vector<std::string>{"Drehzahl", "Altro", "U/min", ""}));
}

TEST_F(WPReportLayout, ARowTallerThanASheetStillEnds) {
    OneGroup(3);
    // At 1000 points one row is taller than any sheet; pagination must still move on and end.
    report.GetChannel(0, 0)->FontD->SetSize(1000);
    report.Paginate();
    // Each row gets a sheet of its own; the sheets stay bounded by the rows.
    EXPECT_LE(report.PageCount(), 6);
    // However tall the rows are, every row must be drawn exactly once and in order.
    std::vector<int> all;
    for (int s = 0; s < report.PageCount(); ++s)
        for (int n : RowNumbers(s))
            all.push_back(n);
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3}));
}

TEST_F(WPReportLayout, OutlandishSettingsStillGiveSheets) {
    const int t = AddTest({Numbers(5), Numbers(5)});
    const int g = AddGroup();
    // DIMW 1e30, NaN and −5 check that extreme percentages do not cause overflow or endless
    // pagination.
    AddColumn(g, t, 0).DIMW = 1e30f;
    AddColumn(g, t, 1).DIMW = std::numeric_limits<float>::quiet_NaN();
    AddColumn(g, t, 1).DIMW = -5;
    report.columnsspace = cs_impostato;
    report.usa_griglia = true;
    report.Titola_tipi = true;
    // Extreme grid widths and margins are tried with every report alignment, and the sheet count
    // must stay between 1 and 8.
    for (int32_t v : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(v);
        report.GridWidth = v;
        report.margine_superiore = report.margine_inferiore = report.margine_tra_gruppi = v;
        report.rientro_laterale = v;
        for (uint16_t align : {0, 2, 6}) {
            report.ReportAlign = align;
            report.Paginate();
            EXPECT_GE(report.PageCount(), 1);
            EXPECT_LE(report.PageCount(), 8);
        }
        // A negative or NaN DIMW gives a width of 0.
        EXPECT_EQ(report.GetChannel(g, 2)->pwidth, 0);
        EXPECT_EQ(report.GetChannel(g, 1)->pwidth, 0);
    }
}

TEST_F(WPReportLayout, MissingChannelsAndRowsGiveBlankCells) {
    const int t = AddTest({{"1", "2", "3"}, {"5"}});
    const int g = AddGroup();
    AddColumn(g, t, 1);
    // Channel 40 does not exist, so the second column shows blank filler.
    AddColumn(g, t, 40); // the test has no such channel
    report.columnsspace = cs_impostato;
    report.Paginate();
    const auto sheet = Sheet(0);
    std::vector<std::string> second, third;
    for (const SheetText& tx : sheet.Texts) {
        // Channel 1 has a single sample, so there is one row; the 3 samples of channel 0 do not
        // count because no column shows it.
        if (tx.X == 251 + 10 && tx.Y >= 1151)
            second.push_back(tx.Text);
        if (tx.X == 251 + 405 + 10)
            third.push_back(tx.Text);
    }
    // The group's rows come from its longest channel only: the missing one has none.
    EXPECT_EQ(second, (std::vector<std::string>{"5.0"}));
    EXPECT_EQ(third, (std::vector<std::string>{"    "}));
}

} // namespace
} // namespace vx
