/*
 * Checks the TIntestazione cell table, a grid of TCella cells whose DIMW and DIMH are percentages
 * of the table's width and height. The fixture fills a TDatabuffer with two test records and
 * points the table at it, so that placeholders in cell text can be expanded from channels and
 * header cells. Helpers turn the rendered metafile into one string per record, and fake page and
 * palette objects log the mouse events and editor hooks they receive. Global state is set in SetUp
 * and undone in TearDown: text metrics, STRGlobData and the editor hooks. Tests that install hooks
 * or a parent must remove them before those objects are destroyed.
 */
#include "report/Intestazione.h"

#include "data/Databuff.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlLangDispatcher.h"
#include "platform/graphics/MetafileData.h"
#include "platform/graphics/PainterCanvas.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/Streams.h"
#include "report/EditorHooks.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vx {
namespace {

// A page at 1:1, so that screen and printer pixels are the same.
struct IdentityPage : TMetaobjParent {
    // The scale is 1:1 both ways, so the pixel positions the mouse tests pass in are the same as
    // the table's metafile coordinates.
    int32_t ScreenToPrinterX(int32_t v) const override { return v; }
    int32_t ScreenToPrinterY(int32_t v) const override { return v; }
    int32_t PrinterToScreenX(int32_t v) const override { return v; }
    int32_t PrinterToScreenY(int32_t v) const override { return v; }
    // Each forwarded event is logged as "down x,y", "move x,y" or "up x,y". The mouse tests check
    // that the table passes every event on to its parent page.
    void PageMouseDown(TMouseButton, TShiftState, int32_t x, int32_t y) override {
        events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void PageMouseMove(TShiftState, int32_t x, int32_t y) override {
        events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void PageMouseUp(TMouseButton, TShiftState, int32_t x, int32_t y) override {
        events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
    // Events are kept in the order they arrived, so a test can check both their order and their
    // count.
    std::vector<std::string> events;
};

// The cell palette as the table sees it.
struct FakePalette : TEditorHooks {
    // Returns true so the table goes into edit mode. It also keeps a pointer to the table being
    // edited, so a test can check which table the palette belongs to.
    bool OpenCellPalette(TIntestazione& table) override {
        calls.push_back("open");
        edited = &table;
        return true;
    }
    // The selection is logged as "selection Left,Top-Right,Bottom" exactly as the table holds it,
    // without sorting, so the order of the anchor and the far cell can be seen.
    void CellSelectionChanged(TIntestazione& table) override {
        const auto& s = table.Selection;
        calls.push_back("selection " + std::to_string(s.Left) + "," + std::to_string(s.Top) + "-" +
                        std::to_string(s.Right) + "," + std::to_string(s.Bottom));
    }
    // Clears edited, so a test can tell that destroying a table in edit mode closes its palette.
    void CloseCellPalette(TIntestazione&) override {
        calls.push_back("close");
        edited = nullptr;
    }
    std::vector<std::string> calls;
    TIntestazione* edited = nullptr;
};

// Installs the hooks globally for one scope. The destructor sets them back to null, so a palette
// that is a local of one test is never reached by a later test after it is gone.
struct ScopedHooks {
    explicit ScopedHooks(TEditorHooks& hooks) { SetEditorHooks(&hooks); }
    ~ScopedHooks() { SetEditorHooks(nullptr); }
};

// Collects DIMW for every column of one row, in column order. Note that GetCell takes the column
// first and the row second.
std::vector<float> Widths(const TIntestazione& t, int row) {
    std::vector<float> w;
    for (int c = 0; c < t.ColumnCount(); ++c)
        w.push_back(t.GetCell(c, row)->DIMW);
    return w;
}

// Collects DIMH down one column, one entry per row.
std::vector<float> Heights(const TIntestazione& t, int column) {
    std::vector<float> h;
    for (int r = 0; r < t.RowCount(); ++r)
        h.push_back(t.GetCell(column, r)->DIMH);
    return h;
}

// Each failure is tagged with its row index, because column widths are stored per cell and every
// row has to agree.
void ExpectEveryRow(const TIntestazione& t, const std::vector<float>& widths) {
    for (int r = 0; r < t.RowCount(); ++r)
        EXPECT_EQ(Widths(t, r), widths) << "row " << r;
}

// The tests read SetCoord index 2 as the width and index 3 as the height. After Place(t, 1000,
// 500) the metafile is 1000 x 500, and SetCoord(3, 400) alone makes every row shorter.
void Place(TIntestazione& t, int32_t width, int32_t height) {
    t.SetCoord(0, 0);
    t.SetCoord(1, 0);
    t.SetCoord(2, width);
    t.SetCoord(3, height);
}

// The records of a picture, one line each: fills, pictures, lines and rectangles with their
// pen width, texts with their alignment flags.
std::vector<std::string> Records(const Metafile& mf) {
    const MetafileData& d = *mf.Data();
    std::vector<std::string> out;
    // SetPen and SetText records only change state, so the current pen width and alignment are
    // carried forward and printed with each later drawing record. They start at 1 and 0, which are
    // used until the first set record.
    int32_t pen = 1;
    uint32_t align = 0;
    // Reads n consecutive integers from the shared Ints pool, starting at the record's Offset. For
    // example, a rectangle is read as left, top, right, bottom.
    auto ints = [&d](const MetaRecord& r, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += " " + std::to_string(d.Ints[r.Offset + i]);
        return s;
    };
    for (const MetaRecord& r : d.Records) {
        switch (r.Kind) {
        case MetaRecordKind::SetPen:
            pen = d.Pens[r.Index].Width;
            break;
        case MetaRecordKind::SetText:
            align = d.TextStates[r.Index].Align;
            break;
        // Brush changes are left out, so brush colours never show up in the strings; fills still
        // show up as the rectangles they cover.
        case MetaRecordKind::SetBrush:
            break;
        case MetaRecordKind::FillRect:
            out.push_back("fill" + ints(r, 4));
            break;
        case MetaRecordKind::DrawBitmap:
            out.push_back("bitmap" + ints(r, 4));
            break;
        case MetaRecordKind::Polyline:
            out.push_back("line" + ints(r, 2 * r.Count) + " pen " + std::to_string(pen));
            break;
        case MetaRecordKind::Rectangle:
            out.push_back("rect" + ints(r, 4) + " pen " + std::to_string(pen));
            break;
        case MetaRecordKind::Text:
        // Clipped and plain text print the same way, so comparisons through Texts ignore clipping.
        // The jail test checks the record Kind directly instead.
        case MetaRecordKind::ClippedText:
            out.push_back("text" + ints(r, 2) + " flags " + std::to_string(align) + " " +
                          d.Texts[r.Index]);
            break;
        case MetaRecordKind::InvertRect:
            out.push_back("invert" + ints(r, 4));
            break;
        // Any other record kind becomes "other", so an unexpected record makes a whole-list
        // comparison fail instead of disappearing.
        default:
            out.push_back("other");
            break;
        }
    }
    return out;
}

std::vector<std::string> Texts(const Metafile& mf) {
    std::vector<std::string> out;
    // rfind with position 0 only matches at the start, so this keeps just the records that begin
    // with "text".
    for (const std::string& r : Records(mf))
        if (r.rfind("text", 0) == 0)
            out.push_back(r);
    return out;
}

class CellTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed metrics make the text sizes and positions in the render tests repeatable; TearDown
        // turns them off again.
        SetFixedTextMetrics(true);
        CreateSTRGlobData();
        // Selects language 2. The warning texts that the insert tests compare against are the ones
        // this language produces.
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(2);
        // Test 1: channel 0 10, 25, 30, 45 keyed by channel 1 A, B, A, B; channel 2 up to
        // 12.345; two header cells. Test 2: channel 1 4, -2.5, 7.125, 0.5; channel 2 empty.
        TdataProva& t1 = data.AddProva(4);
        for (const char* v : {"10", "25", "30", "45"})
            t1.GetChannel(0).AddText(v);
        for (const char* v : {"A", "B", "A", "B"})
            t1.GetChannel(1).AddText(v);
        for (const char* v : {"1", "12.345", "3", "2"})
            t1.GetChannel(2).AddText(v);
        // The entry before # is the key that a header placeholder names in its second and third
        // fields. For example, &<1;2;4(...)> in test 1 expands to the text after "2,4#", and
        // &<1;1;1(x)> expands to 5.
        t1.HeaderCells.Add("1,1#5");
        t1.HeaderCells.Add("2,4#Op. Rossi");
        TdataProva& t2 = data.AddProva(4);
        for (const char* v : {"1", "2", "3", "4"})
            t2.GetChannel(0).AddText(v);
        for (const char* v : {"4", "-2.5", "7.125", "0.5"})
            t2.GetChannel(1).AddText(v);
        // Every placeholder is looked up through this pointer. HeaderCellAndRowPlaceholders sets
        // it to null to show that both kinds of placeholder then expand to nothing.
        table.DataBuffer = &data;
    }
    void TearDown() override {
        FreeSTRGlobData();
        SetFixedTextMetrics(false);
    }

    // A cell with 9-point lines (75 printer pixels a line at 600 dpi).
    TCella& Lines(int c, int r, std::vector<std::string> lines, uint16_t halign = 0,
                  uint16_t walign = 0) {
        TCella& cell = *table.GetCell(c, r);
        cell.Font.SetSize(9);
        // The cell is cleared first, so calling this again inside a loop replaces the earlier
        // lines instead of adding to them.
        cell.text.Clear();
        for (const std::string& l : lines)
            cell.text.Add(l);
        // HAlign and WAlign are later written together into the text record's alignment flags (see
        // HorizontalLinesStandByTheirAlignment).
        cell.HAlign = halign;
        cell.WAlign = walign;
        return cell;
    }

    // Collects the messages the table shows, which the tests read from ui.ui.Messages, instead of
    // displaying them.
    test::ScopedUi ui;
    TDatabuffer data;
    // The table is built with a null owner. Every test starts from a new 5 x 5 table.
    TIntestazione table{nullptr};
};

// ------------------------------------------------------------------------------- structure

TEST_F(CellTableTest, NewTableIsFiveByFiveOfTwentyPercent) {
    // A new table has five columns and five rows, so each cell is 20 percent of the table in both
    // directions.
    EXPECT_EQ(table.ColumnCount(), 5);
    EXPECT_EQ(table.RowCount(), 5);
    ExpectEveryRow(table, {20, 20, 20, 20, 20});
    EXPECT_EQ(Heights(table, 4), (std::vector<float>{20, 20, 20, 20, 20}));
    EXPECT_TRUE(table.Dirty);
    EXPECT_TRUE(table.Enabled());
    EXPECT_TRUE(table.Visible());
    EXPECT_FALSE(table.EditMode());
    EXPECT_TRUE(table.BorderSizing);
    // A Left and Bottom of -1 is how a new table's selection starts.
    EXPECT_EQ(table.Selection.Left, -1);
    EXPECT_EQ(table.Selection.Bottom, -1);
    const TCella& cell = *table.GetCell(4, 4);
    EXPECT_EQ(cell.Owner(), &table);
    EXPECT_EQ(cell.Name(), "");
    EXPECT_EQ(cell.Border, BorderBit(BS_None));
    EXPECT_EQ(cell.Font.Name(), "Testline");
    EXPECT_EQ(cell.Font.Size(), 8);
    // jailrect is on by default, so a cell's text is clipped to the cell (see
    // TextOutsideTheCellIsClippedOnlyInJail).
    EXPECT_TRUE(cell.jailrect);
    EXPECT_EQ(cell.Bitmapscale, 1.0);
    EXPECT_EQ(table.ClassName(), "TIntestazione");
    EXPECT_EQ(GetClass("TCella"), &TCella::StaticClassInfo());
    EXPECT_EQ(GetClass("TIntestazione"), &TIntestazione::StaticClassInfo());
    // Columns are numbered 0 to 4, so column 5 raises EInvalidelement and does not return null.
    EXPECT_THROW(table.GetCell(5, 0), EInvalidelement);
}

// AllProperties gives the published order. The cell stream in
// CellsStreamRowByRowAfterVersionAndCounts lists its stored properties in the same order: DIMW,
// DIMH, the Font properties, then Bitmapscale.
TEST_F(CellTableTest, CellPublishesItsPropertiesInOrder) {
    std::vector<std::string> names;
    for (const TPropInfo* p : TCella::StaticClassInfo().AllProperties())
        names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Name",
                                               "Tag",
                                               "Width",
                                               "Height",
                                               "DIMW",
                                               "DIMH",
                                               "Border",
                                               "borderLwidth",
                                               "borderTwidth",
                                               "borderRwidth",
                                               "borderBwidth",
                                               "Pen",
                                               "Brush",
                                               "Font",
                                               "text",
                                               "bitmap",
                                               "Bitmap_visualization",
                                               "Fontorientation",
                                               "WAlign",
                                               "HAlign",
                                               "jailrect",
                                               "Bitmapscale"}));
    // A cell with no table starts at 10 percent each way. Cells made by a table start at its even
    // 20 percent.
    TCella lone(nullptr);
    EXPECT_EQ(lone.DIMW, 10.0f);
    EXPECT_EQ(lone.DIMH, 10.0f);
}

TEST_F(CellTableTest, InsertedColumnsShareTheLastColumn) {
    // New columns share the last column's width with it. Here its 20 is split two ways: the new
    // column 0 gets 10, the last keeps 10, and the original columns keep their 20.
    table.InsertColumns(0, 1);
    ExpectEveryRow(table, {10, 20, 20, 20, 20, 10});
    EXPECT_TRUE(ui.ui.Messages.empty());

    TIntestazione fresh(nullptr);
    // 19 new columns plus the last one split 20 percent into 20 shares of exactly 1 percent. The
    // old column 0 moves to index 19 with its 20 unchanged.
    fresh.InsertColumns(0, 19);
    EXPECT_EQ(fresh.ColumnCount(), 24);
    EXPECT_EQ(fresh.GetCell(0, 0)->DIMW, 1.0f);
    EXPECT_EQ(fresh.GetCell(23, 4)->DIMW, 1.0f);
    EXPECT_EQ(fresh.GetCell(19, 0)->DIMW, 20.0f);
}

// Twenty more columns or rows would split the last 20 percent into 21 shares of 20/21 each, below
// the 1 percent that 19 insertions reach. The table refuses, warns once, and stays clean.
TEST_F(CellTableTest, TooManyColumnsOrRowsChangeNothingAndSaySo) {
    struct Case {
        bool columns;
        int at;
        int count;
        std::string message;
    };
    const Case cases[] = {
        {true, 0, 20,
         "Attenzione sono state inserite troppe colonne!\r\n"
         "Per ultimare l'operazione occorre allargare l'ultima colonna"},
        {false, 2, 20,
         "Attenzione sono state inserite troppe righe!\r\n"
         "Per ultimare l'operazione occorre allargare l'ultima riga"},
    };
    for (const Case& c : cases) {
        ui.ui.Messages.clear();
        // Dirty is cleared first, so the check below proves that the refused insert did not mark
        // the table as changed.
        table.Dirty = false;
        if (c.columns)
            table.InsertColumns(c.at, c.count);
        else
            table.InsertRows(c.at, c.count);
        EXPECT_EQ(table.ColumnCount(), 5);
        EXPECT_EQ(table.RowCount(), 5);
        ExpectEveryRow(table, {20, 20, 20, 20, 20});
        EXPECT_FALSE(table.Dirty);
        ASSERT_EQ(ui.ui.Messages.size(), 1u);
        EXPECT_EQ(ui.ui.Messages[0].Text, c.message);
    }
}

TEST_F(CellTableTest, InsertedRowsShareTheLastRow) {
    // After the first insert the last row is 10 percent. Ten more rows would split it into shares
    // of 10/11, so the second call is refused with the row warning.
    table.InsertRows(0, 1);
    EXPECT_EQ(Heights(table, 0), (std::vector<float>{10, 20, 20, 20, 20, 10}));
    table.InsertRows(2, 10);
    EXPECT_EQ(table.RowCount(), 6);
    ASSERT_EQ(ui.ui.Messages.size(), 1u);
    EXPECT_EQ(ui.ui.Messages[0].Text, "Attenzione sono state inserite troppe righe!\r\n"
                                      "Per ultimare l'operazione occorre allargare l'ultima riga");
    // Nine rows split the last 10 into ten shares of 1: rows 2 to 10 get 1 each, the last row
    // keeps 1, and the rows that were there keep their heights.
    table.InsertRows(2, 9);
    const std::vector<float> expected{10, 20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 20, 20, 20, 1};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(Heights(table, c), expected) << c;
    // A new row takes the widths of the row above it.
    ExpectEveryRow(table, {20, 20, 20, 20, 20});
}

TEST_F(CellTableTest, InsertionsOutsideOrEmptyChangeNothing) {
    table.Dirty = false;
    // A zero or negative count is ignored and does not mark the table as changed.
    table.InsertColumns(2, 0);
    table.InsertRows(2, -3);
    // Index 6 is past the end of five columns and index -1 is before the start; both raise
    // EListError.
    EXPECT_THROW(table.InsertColumns(6, 1), EListError);
    EXPECT_THROW(table.InsertRows(-1, 1), EListError);
    EXPECT_EQ(table.ColumnCount(), 5);
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_FALSE(table.Dirty);
    EXPECT_TRUE(ui.ui.Messages.empty());
}

TEST_F(CellTableTest, DeletionsLeaveTheRestToTheLastColumnOrRow) {
    // Selection is listed as Left, Top, Right, Bottom, the same order FakePalette prints it in.
    table.Selection = {3, 3, 4, 4};
    // Deleting columns 0 and 1 moves their 40 percent onto the last remaining column: 20, 20, 60.
    // The selected columns 3 and 4 no longer exist, so the test expects Left and Right to go back
    // to 0 while Top stays 3.
    table.DeleteColumns(0, 2);
    ExpectEveryRow(table, {20, 20, 60});
    EXPECT_EQ(table.Selection.Left, 0);
    EXPECT_EQ(table.Selection.Right, 0);
    EXPECT_EQ(table.Selection.Top, 3);
    // Cutting five rows to three moves the 40 percent of the removed rows onto row 2, and the
    // selection's Top of 3 becomes 0.
    table.SetRowCount(3);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(Heights(table, 2), (std::vector<float>{20, 20, 60}));
    EXPECT_EQ(table.Selection.Top, 0);
    // Cut to what exists.
    table.DeleteColumns(1, 50);
    ExpectEveryRow(table, {100});
    table.DeleteRows(1, 50);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(Heights(table, 0), (std::vector<float>{100}));
    table.DeleteRows(0, 1);
    EXPECT_EQ(table.RowCount(), 0);
    // Building again from nothing.
    table.SetRowCount(2);
    EXPECT_EQ(Heights(table, 0), (std::vector<float>{50, 50}));
    ExpectEveryRow(table, {100});
}

TEST_F(CellTableTest, ColumnCountGrowsAtTheEndAndResetGivesADefaultCell) {
    // Growing from five to seven columns adds two at the end, which share the last column's 20
    // percent three ways: 20/3 each.
    table.SetColumnCount(7);
    ExpectEveryRow(table, {20, 20, 20, 20, 20 / 3.0f, 20 / 3.0f, 20 / 3.0f});
    table.GetCell(1, 1)->text.Add("x");
    TCella* old = table.GetCell(1, 1);
    // ResetCell puts a new default cell in place of the old one. The old pointer is only compared
    // afterwards, never dereferenced.
    table.ResetCell(1, 1);
    EXPECT_NE(table.GetCell(1, 1), old);
    EXPECT_TRUE(table.GetCell(1, 1)->text.Empty());
    EXPECT_EQ(table.GetCell(1, 1)->Owner(), &table);
    table.SelectAll();
    // SelectAll reaches the last column and last row indices, 6 and 4.
    EXPECT_EQ(table.Selection.Right, 6);
    EXPECT_EQ(table.Selection.Bottom, 4);
}

// ------------------------------------------------------------------------------ placeholders

TEST_F(CellTableTest, ChannelPlaceholdersGiveValuesOrErr) {
    // The form is &<CHN;test;channel;which;format[;key]>. The test number counts from 1 and the
    // channel from 0, and the words are matched in any case. For example, CHN;2;1 is test 2
    // channel 1 (4, -2.5, 7.125, 0.5), so MIN gives -2.5 and index 2 gives 7.125, printed as 7.13
    // with format 0.2. Index 4 is past the four samples and "x" is not a position, so both give
    // Err!, while -1 is dropped. An empty channel has no FIRST or LAST. With the key A, only the
    // rows where channel 1 is A count: for channel 0 these are 10 and 30, so MAX is 30. A key that
    // matches no row gives 0 for MIN and MAX.
    const std::pair<std::string, std::string> cases[] = {
        {"&<CHN;2;1;MIN;0.1>", "-2.5"},
        {"&<CHN;2;1;last;0.0>", "1"},
        {"&<chn;2;1;max;0.1>", "7.1"},
        {"&<CHN;2;1;MAX;0.2;>", "7.13"},
        {"&<CHN;2;1;2;0.2>", "7.13"},
        {"&<CHN;2;1;First;0.3>", "4.000"},
        {"&<CHN;2;1;4;0.1>", "Err!"},
        {"&<CHN;2;1;x;0.1>", "Err!"},
        {"a&<CHN;2;1;-1;0.1>b", "ab"},
        {"Max: &<CHN;1;2;MAX;0.2>", "Max: 12.35"},
        {"&<CHN;2;2;LAST;0.0>", "Err!"},
        {"&<CHN;2;2;FIRST;0.0>", "Err!"},
        // The placeholder itself is wrong: it is left out.
        {"a&<CHN;3;1;0;0.1>b", "ab"},
        {"a&<CHN;0;1;0;0.1>b", "ab"},
        {"a&<CHN;1;3;0;0.1>b", "ab"},
        {"a&<CHN;1;x;0;0.1>b", "ab"},
        {"a&<CHN;1;1;0>b", "ab"},
        {"a&<CHN;1;0;0;0.q>b", "ab"},
        // Keyed by channel 1.
        {"&<CHN;1;0;MAX;0.0;A>", "30"},
        {"&<CHN;1;0;MIN;0.1;B>", "25.0"},
        {"&<CHN;1;0;1;0.0;A>", "30"},
        {"&<CHN;1;0;LAST;0.0;B>", "45"},
        {"&<CHN;1;0;2;0.0;A>", "Err!"},
        {"&<CHN;1;0;FIRST;0.0;C>", "Err!"},
        {"&<CHN;1;0;MAX;0.0;C>", "0"},
        {"&<CHN;1;0;MIN;0.0;C>", "0"},
    };
    // Structured bindings pair each source line with the text the table is expected to draw for
    // it.
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(table.ExpandCellText(line), expected) << line;
}

// A missed sample ("n.d.", a blank cell) has no value to print: a placeholder naming its row
// gives "Err!", and a minimum or maximum is that of the numbers around it.
TEST_F(CellTableTest, ChannelPlaceholdersPassOverTextsThatAreNoNumbers) {
    // Channel 0 holds two "n.d." texts and a blank around 5 and 8. Channel 2 holds only texts.
    TdataProva& t3 = data.AddProva(4);
    for (const char* v : {"n.d.", "5", "", "8", "n.d."})
        t3.GetChannel(0).AddTextRaw(v);
    for (const char* v : {"A", "A", "B", "A", "A"})
        t3.GetChannel(1).AddTextRaw(v);
    for (const char* v : {"A", "B", "C"})
        t3.GetChannel(2).AddTextRaw(v);
    data.UpdateMinMax(); // as the reader does
    // FIRST, LAST and index 2 land on samples that are not numbers and give Err!, while MIN and
    // MAX skip over them to 5.0 and 8.0. A channel of texts only gives 0.0 for both.
    const std::pair<std::string, std::string> cases[] = {
        {"&<CHN;3;0;FIRST;0.1>", "Err!"},
        {"&<CHN;3;0;LAST;0.1>", "Err!"},
        {"&<CHN;3;0;2;0.1>", "Err!"}, // blank
        {"&<CHN;3;0;1;0.1>", "5.0"},
        {"&<CHN;3;0;MAX;0.1>", "8.0"},
        {"&<CHN;3;0;MIN;0.1>", "5.0"},
        {"&<CHN;3;2;MAX;0.1>", "0.0"}, // texts only
        {"&<CHN;3;2;MIN;0.1>", "0.0"},
        {"&<CHN;3;2;FIRST;0.1>", "Err!"},
        // Keyed: the rows of A are "n.d.", 5, 8, "n.d."; the only row of B is blank.
        {"&<CHN;3;0;MAX;0.1;A>", "8.0"},
        {"&<CHN;3;0;MIN;0.1;A>", "5.0"},
        {"&<CHN;3;0;FIRST;0.1;A>", "Err!"},
        {"&<CHN;3;0;LAST;0.1;A>", "Err!"},
        {"&<CHN;3;0;1;0.1;A>", "5.0"},
        {"&<CHN;3;0;2;0.1;A>", "8.0"},
        {"&<CHN;3;0;MAX;0.1;B>", "0.0"},
        {"&<CHN;3;0;FIRST;0.1;B>", "Err!"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(table.ExpandCellText(line), expected) << line;
}

TEST_F(CellTableTest, HeaderCellAndRowPlaceholders) {
    // A header placeholder &<test;a;b(text)> is replaced by the text stored under "a,b" in that
    // test, and the text in parentheses is ignored. A missing test, a missing key or a key that is
    // not a number gives an empty string. A ROW placeholder and an unclosed &< only lose their two
    // opening characters.
    const std::pair<std::string, std::string> cases[] = {
        {"Tester: &<1;2;4(old)> ok", "Tester: Op. Rossi ok"},
        {"&<1;1;1(x)>", "5"},
        {"&<1;3;4(x)>", ""},
        {"&<3;2;4(x)>", ""},
        {"&<1;a;4(x)>", ""},
        {"Note: &<ROW;1;5;3>", "Note: ROW;1;5;3>"},
        {"&<ROW;1;5;3> &<1;2;4(old)>", "ROW;1;5;3> Op. Rossi"},
        {"a &<1;2 b", "a 1;2 b"},
        {"&<CHN;2;1;MIN;0.1> and &<1;2;4(x)>", "-2.5 and Op. Rossi"},
        {"plain text", "plain text"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(table.ExpandCellText(line), expected) << line;
    // Without a data buffer, both header and channel placeholders disappear, while the text around
    // them is kept.
    table.DataBuffer = nullptr;
    EXPECT_EQ(table.ExpandCellText("<&<1;2;4(old)>|&<CHN;2;1;MIN;0.1>>"), "<|>");
}

TEST_F(CellTableTest, DeeplyNestedRowPlaceholdersEndWithoutExhaustingTheStack) {
    std::string line;
    // 50000 copies of "&<ROW;" nest one inside the next. Each loses its &< as in the ROW cases
    // above, so the result starts with "ROW;ROW;" and contains no "&<" at all.
    for (int i = 0; i < 50000; ++i)
        line += "&<ROW;";
    line += ")>";
    const std::string drawn = table.ExpandCellText(line);
    EXPECT_EQ(drawn.find("&<"), std::string::npos);
    EXPECT_EQ(drawn.substr(0, 8), "ROW;ROW;");
    TCella& cell = *table.GetCell(0, 0);
    cell.text.Add(line);
    // ShiftRowReferences only rewrites header placeholders, so this line must come back unchanged.
    // The test also requires that the call returns at this depth.
    table.ShiftRowReferences(0, 1);
    EXPECT_EQ(cell.text[0], line);
}

TEST_F(CellTableTest, ShiftRowReferencesMovesOnlyHeaderCellRows) {
    struct Case {
        int from;
        int delta;
        std::string line;
        std::string expected;
    };
    // A header placeholder's third field is a row. It moves by delta when it is at least from:
    // with from 3 and delta 2, row 4 becomes 6, row 3 becomes 5, and row 2 stays. CHN and ROW
    // placeholders and malformed text are never touched, whatever their case.
    const Case cases[] = {
        {3, 2, "&<1;0;4(x)>", "&<1;0;6(x)>"},
        {3, 2, "&<1;0;2(x)>", "&<1;0;2(x)>"},
        {3, 2, "&<1;0;3(x)> &<CHN;1;0;5;0.1>", "&<1;0;5(x)> &<CHN;1;0;5;0.1>"},
        {5, -1, "A &<2;3;5(v)> B &<2;3;4(w)> &<CHN;1;0;5;0.1>",
         "A &<2;3;4(v)> B &<2;3;4(w)> &<CHN;1;0;5;0.1>"},
        {5, 1, "&<chn;1;0;5;0.1> &<2;3;5(v)>", "&<chn;1;0;5;0.1> &<2;3;6(v)>"},
        {5, 1, "&<ROW;1;5;3> &<1;2;5(v)>", "&<ROW;1;5;3> &<1;2;6(v)>"},
        {0, 1, "a &<1;2 b &<x(y)>", "a &<1;2 b &<x(y)>"},
    };
    for (const Case& c : cases) {
        TCella& cell = *table.GetCell(2, 3);
        cell.text.Clear();
        cell.text.Add(c.line);
        // Row 9 is at or past every from in the table, so the second line checks that every line
        // of the cell is shifted, not only the first.
        cell.text.Add("&<1;0;9(z)>");
        table.ShiftRowReferences(c.from, c.delta);
        EXPECT_EQ(cell.text[0], c.expected) << c.line;
        EXPECT_EQ(cell.text[1], "&<1;0;" + std::to_string(9 + c.delta) + "(z)>");
    }
}

// ----------------------------------------------------------------------------------- render

TEST_F(CellTableTest, RenderSizesCellsAndDrawsFillsBordersThenTexts) {
    // The table is 1000 x 500 pixels, so each 20 percent row is 100 pixels high.
    Place(table, 1000, 500);
    table.SetColumnCount(3);
    for (int r = 0; r < 5; ++r) {
        table.GetCell(0, r)->DIMW = 33.3f;
        table.GetCell(1, r)->DIMW = 33.3f;
    }
    // The last column takes what the first two leave of 100 percent, about 33.4. It is drawn 334
    // pixels wide.
    table.NormalizeLastColumn();
    TCella& a = *table.GetCell(0, 0);
    a.Brush.Color = clRed;
    // BorderWidth is read as left, top, right, bottom. The left border is drawn with pen 2 and the
    // bottom with pen 5, from the right end to the left.
    a.Border = BorderBit(BS_left) | BorderBit(BS_Bottom);
    a.BorderWidth = {2, 3, 4, 5};
    a.text.Add("A");
    TCella& b = *table.GetCell(1, 0);
    b.Brush.Color = clBlue;
    b.text.Add("B");
    table.Render();
    EXPECT_FALSE(table.Dirty);
    EXPECT_EQ(a.Width, 332); // 1000 / 100 x 33.2999992, not rounded up
    EXPECT_EQ(a.Height, 100);
    EXPECT_EQ(table.GetCell(2, 4)->Width, 334);
    EXPECT_EQ(table.GetMetafile().Width(), 1000);
    EXPECT_EQ(table.GetMetafile().Height(), 500);
    // The expected order is both fills, then the borders, then the texts. Each text sits 10 pixels
    // right of and 5 pixels below its cell's top-left corner.
    EXPECT_EQ(Records(table.GetMetafile()),
              (std::vector<std::string>{"fill 0 0 332 100", "fill 332 0 664 100",
                                        "line 0 100 0 0 pen 2", "line 332 100 0 100 pen 5",
                                        "text 10 5 flags 0 A", "text 342 5 flags 0 B"}));

    // Clean and of the same size: the records are kept.
    const auto records = table.GetMetafile().Data();
    // A clean table of unchanged size keeps the same record data object. Changing the height with
    // SetCoord gives new records and rows of 80 pixels.
    table.Render();
    EXPECT_EQ(table.GetMetafile().Data(), records);
    table.SetCoord(3, 400);
    table.Render();
    EXPECT_NE(table.GetMetafile().Data(), records);
    EXPECT_EQ(a.Height, 80);
}

TEST_F(CellTableTest, HorizontalLinesStandByTheirAlignment) {
    Place(table, 1000, 500);
    struct Case {
        uint16_t halign;
        uint16_t walign;
        std::vector<std::string> expected;
    };
    // Cell 0,0 is 200 x 100. The flags are HAlign ORed with WAlign: 0|2 = 2, 8|6 = 14. With walign
    // 2 the text x is 190, 10 pixels in from the right edge. With halign 8 the lines are 75 pixels
    // apart and start above the cell at -55. With halign 24 they start at the top edge, y 0.
    const Case cases[] = {
        {0, 2, {"text 190 5 flags 2 a", "text 190 85 flags 2 b", "text 190 165 flags 2 c"}},
        {8, 6, {"text 100 -55 flags 14 a", "text 100 20 flags 14 b", "text 100 95 flags 14 c"}},
        {24, 0, {"text 10 0 flags 24 a", "text 10 75 flags 24 b", "text 10 150 flags 24 c"}},
    };
    for (const Case& c : cases) {
        Lines(0, 0, {"a", "b", "c"}, c.halign, c.walign);
        // Redraw is called because the case changes a cell directly; a clean table of unchanged
        // size would otherwise keep the records of the previous case.
        table.Redraw();
        table.Render();
        EXPECT_EQ(Texts(table.GetMetafile()), c.expected) << c.halign << "/" << c.walign;
    }
}

TEST_F(CellTableTest, RotatedLinesAdvanceAcrossTheCell) {
    Place(table, 1000, 500);
    // Turned by 90 degrees, the lines start at the cell's bottom edge, y 100, and move 75 pixels
    // across the cell per line. The second line's header placeholder is expanded outside edit
    // mode.
    TCella& cell = Lines(0, 0, {"a", "&<1;2;4(x)>"}, 8, 0);
    cell.Fontorientation = 90;
    table.Render();
    EXPECT_EQ(
        Texts(table.GetMetafile()),
        (std::vector<std::string>{"text 125 100 flags 8 a", "text 200 100 flags 8 Op. Rossi"}));
    const MetafileData& d = *table.GetMetafile().Data();
    ASSERT_FALSE(d.TextStates.empty());
    // The font's escapement and orientation are in tenths of a degree, so 90 degrees is stored as
    // 900. TrueType-only output precision is requested as well.
    EXPECT_EQ(d.TextStates.back().Font.lfEscapement, 900);
    EXPECT_EQ(d.TextStates.back().Font.lfOrientation, 900);
    EXPECT_EQ(d.TextStates.back().Font.lfOutPrecision, OUT_TT_ONLY_PRECIS);
}

TEST_F(CellTableTest, PicturesByModeWithoutFillUnderThem) {
    Place(table, 1000, 500);
    struct Case {
        int w;
        int h;
        uint8_t mode;
        double scale;
        std::string expected;
    };
    // Mode 0 draws at Bitmapscale times 600/96: 40 x 20 at scale 2 becomes 500 x 250. Mode 1 fits
    // 40 x 50 to the 100-pixel height as 80 x 100. Mode 2 stretches to the full 200 x 100 cell.
    // Each case expects a single record, so no fill is drawn under a picture even with a brush
    // set.
    const Case cases[] = {
        {40, 20, 0, 2.0, "bitmap 0 0 500 250"}, // times 600 / 96 dpi
        {40, 50, 1, 1.0, "bitmap 0 0 80 100"},
        {40, 50, 2, 1.0, "bitmap 0 0 200 100"},
    };
    for (const Case& c : cases) {
        TCella& cell = *table.GetCell(0, 0);
        cell.bitmap.SetSize(c.w, c.h, clRed);
        cell.Brush.Color = clGreen;
        cell.Bitmap_visualization = c.mode;
        cell.Bitmapscale = c.scale;
        table.Redraw();
        table.Render();
        EXPECT_EQ(Records(table.GetMetafile()), (std::vector<std::string>{c.expected}));
    }
}

TEST_F(CellTableTest, FullBorderIsOneOutlineInTheBottomWidth) {
    Place(table, 1000, 500);
    TCella& cell = *table.GetCell(1, 0);
    // BS_ALL is drawn as one rectangle rather than four lines, and uses the bottom width of 4.
    cell.Border = BorderBit(BS_ALL);
    cell.BorderWidth = {1, 2, 3, 4};
    cell.Brush.Color = clYellow;
    table.Render();
    EXPECT_EQ(Records(table.GetMetafile()),
              (std::vector<std::string>{"fill 200 0 400 100", "rect 200 0 400 100 pen 4"}));
    // The outline is drawn with a clear brush, so the rectangle does not paint over the fill drawn
    // before it.
    EXPECT_EQ(table.GetMetafile().Data()->Brushes.back().Style, bsClear);
}

TEST_F(CellTableTest, TextOutsideTheCellIsClippedOnlyInJail) {
    Place(table, 1000, 500);
    // With jailrect on, the text is written as a ClippedText record; with it off, as plain Text.
    TCella& cell = Lines(0, 0, {"a"});
    table.Render();
    EXPECT_EQ(table.GetMetafile().Data()->Records.back().Kind, MetaRecordKind::ClippedText);
    cell.jailrect = false;
    table.Redraw();
    table.Render();
    EXPECT_EQ(table.GetMetafile().Data()->Records.back().Kind, MetaRecordKind::Text);
}

// -------------------------------------------------------------------------------- edit mode

TEST_F(CellTableTest, DoubleClickSwitchesEditModeThroughThePalette) {
    // DblClick needs a palette from the editor hooks before it can enter edit mode.
    table.DblClick(); // no palette installed: nothing to edit with
    EXPECT_FALSE(table.EditMode());
    FakePalette palette;
    ScopedHooks hooks(palette);
    table.Click(); // an empty handler
    table.DblClick();
    // In edit mode BorderSizing is turned off. The mouse fixture turns it back on after entering
    // edit mode.
    EXPECT_TRUE(table.EditMode());
    EXPECT_FALSE(table.BorderSizing);
    EXPECT_EQ(palette.edited, &table);
    table.Cursor = crVSplit;
    // Leaving edit mode also puts a split cursor back to crDefault and closes the palette, which
    // logs "close" after "open".
    table.ToggleCellEditor(nullptr);
    EXPECT_FALSE(table.EditMode());
    EXPECT_EQ(table.Cursor, crDefault);
    EXPECT_EQ(palette.calls, (std::vector<std::string>{"open", "close"}));
    {
        // This table enters edit mode and is destroyed at the end of the block. Destroying it
        // closes the palette, which clears edited.
        TIntestazione other(nullptr);
        other.SwitchCellEditor();
    }
    // Freed while edited: its palette is closed.
    EXPECT_EQ(palette.calls.back(), "close");
    EXPECT_EQ(palette.edited, nullptr);
}

TEST_F(CellTableTest, EditModeInvertsExactlyTheSelectedCells) {
    FakePalette palette;
    ScopedHooks hooks(palette);
    Place(table, 1000, 500);
    Lines(1, 1, {"&<CHN;2;1;MIN;0.1>"});
    table.SwitchCellEditor();
    table.Render();
    // Both images are drawn on white at 1000 x 500, so they can be compared pixel by pixel.
    const QImage plain = RenderMetafile(table.GetMetafile(), 1000, 500, clWhite);
    // Columns 1 to 2 and rows 1 to 2 cover pixels 200 to 599 across and 100 to 299 down. The loop
    // checks that every pixel inside changes and none outside does.
    table.Selection = {1, 1, 2, 2};
    table.Redraw();
    table.Render();
    const QImage selected = RenderMetafile(table.GetMetafile(), 1000, 500, clWhite);
    QRect changed;
    int unchangedInside = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 1000; ++x) {
            const bool differs = plain.pixel(x, y) != selected.pixel(x, y);
            if (differs)
                changed |= QRect(x, y, 1, 1);
            else if (x >= 200 && x < 600 && y >= 100 && y < 300)
                ++unchangedInside;
        }
    EXPECT_EQ(changed, QRect(QPoint(200, 100), QPoint(599, 299)));
    EXPECT_EQ(unchangedInside, 0);
    // Horizontal lines are expanded in edit mode too.
    EXPECT_EQ(Texts(table.GetMetafile()), (std::vector<std::string>{"text 210 105 flags 0 -2.5"}));
}

TEST_F(CellTableTest, RotatedLinesShowWhatWasTypedInEditMode) {
    FakePalette palette;
    ScopedHooks hooks(palette);
    Place(table, 1000, 500);
    // In edit mode rotated lines are drawn as typed, with the placeholder left as it is and
    // alignment flags 0. Horizontal lines, as the previous test shows, are still expanded.
    Lines(0, 0, {"&<1;2;4(x)>"}).Fontorientation = 90;
    table.SwitchCellEditor();
    table.Render();
    EXPECT_EQ(Texts(table.GetMetafile()),
              (std::vector<std::string>{"text 0 100 flags 0 &<1;2;4(x)>"}));
}

TEST_F(CellTableTest, PaintLimitsTheSelectionToTheTable) {
    IdentityPage page;
    table.SetParent(&page);
    Place(table, 1000, 500);
    // Paint limits Right and Bottom to the last indices, 4 and 4. A Left of -1 and a Top of 2 are
    // kept, and the table is rendered clean.
    table.Selection = {-1, 2, 9, 7};
    table.Paint();
    EXPECT_EQ(table.Selection.Left, -1);
    EXPECT_EQ(table.Selection.Top, 2);
    EXPECT_EQ(table.Selection.Right, 4);
    EXPECT_EQ(table.Selection.Bottom, 4);
    EXPECT_FALSE(table.Dirty);
    // The page is a local that is destroyed before the fixture's table, so the parent link is cut
    // here first.
    table.SetParent(nullptr);
}

class CellTableMouseTest : public CellTableTest {
protected:
    void SetUp() override {
        CellTableTest::SetUp();
        SetEditorHooks(&palette);
        table.SetParent(&page);
        Place(table, 1000, 500);
        // Entering edit mode turns BorderSizing off (see the double-click test), so it is set back
        // on to allow border drags.
        table.SwitchCellEditor();
        table.BorderSizing = true;
    }
    void TearDown() override {
        // The palette and page members are destroyed before the base class's table, so the table
        // is unparented and the hooks are removed before the base TearDown runs.
        table.SetParent(nullptr);
        SetEditorHooks(nullptr);
        CellTableTest::TearDown();
    }
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
        // The first move makes the table look for a border under the pointer before the button
        // goes down. The drag then takes that border.
        table.MouseMove(0, fromX, fromY);
        table.MouseDown(mbLeft, 0, fromX, fromY);
        table.MouseMove(0, toX, toY);
        table.MouseUp(mbLeft, 0, toX, toY);
    }

    FakePalette palette;
    IdentityPage page;
};

TEST_F(CellTableMouseTest, ColumnBorderDragKeepsOnePercent) {
    struct Case {
        int32_t toX;
        std::vector<float> widths;
    };
    // Column border 1 is at x 200, and 10 pixels are 1 percent of 1000. Moving it 50 pixels left
    // gives 15 and 25. A move of 230 left or 250 right would push one of the two columns below 1
    // percent, so that column stops at 1 and the other gets the rest of their 40.
    const Case cases[] = {
        {150, {15, 25, 20, 20, 20}}, // 50 left
        {-30, {1, 39, 20, 20, 20}},  // 230 left: the first keeps 1 %
        {450, {39, 1, 20, 20, 20}},  // 250 right: the second keeps 1 %
    };
    for (const Case& c : cases) {
        // Every cell is reset to 20, so each case starts from an even table whatever the previous
        // drag did.
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 5; ++col)
                table.GetCell(col, r)->DIMW = 20;
        Drag(200, 50, c.toX, 50);
        ExpectEveryRow(table, c.widths);
    }
    EXPECT_EQ(Heights(table, 0), (std::vector<float>{20, 20, 20, 20, 20}));
}

TEST_F(CellTableMouseTest, RowBordersComeFirstAndShowADragLine) {
    // The pointer is 10 pixels from row border 1 at y 100 and 5 pixels from column border 1 at x
    // 200. The row border is the one chosen.
    table.MouseMove(0, 205, 110); // near row border 1 and column border 1
    EXPECT_EQ(table.Cursor, crVSplit);
    table.MouseDown(mbLeft, 0, 205, 110);
    table.MouseMove(0, 205, 130);
    EXPECT_TRUE(table.DragLine().Visible);
    // While dragging, the line runs across the full 1000-pixel width at the pointer's y.
    EXPECT_EQ(table.DragLine().From, (TPoint{0, 130}));
    EXPECT_EQ(table.DragLine().To, (TPoint{1000, 130}));
    table.MouseUp(mbLeft, 0, 205, 130);
    EXPECT_FALSE(table.DragLine().Visible);
    // The border lands at the pointer's y of 130, 30 pixels or 6 percent below where it was, not
    // 20 pixels below where it was taken. That gives 26 and 14.
    EXPECT_EQ(Heights(table, 3), (std::vector<float>{26, 14, 20, 20, 20}));
    table.MouseMove(0, 212, 50);
    EXPECT_EQ(table.Cursor, crHSplit);
    table.MouseMove(0, 216, 50); // 16 pixels away
    EXPECT_EQ(table.Cursor, crDefault);
    table.MouseMove(0, 990, 50); // the outer edge is no border
    EXPECT_EQ(table.Cursor, crDefault);
    // Every event reaches the page as well.
    EXPECT_EQ(page.events.front(), "move 205,110");
    EXPECT_EQ(page.events[1], "down 205,110");
    // Seven events: move, down, move and up from the drag, and three more moves.
    EXPECT_EQ(page.events.size(), 7u);
}

TEST_F(CellTableMouseTest, SelectionFollowsTheMouseAndTellsThePalette) {
    table.BorderSizing = false; // borders are not taken while the palette forbids it
    table.MouseMove(0, 200, 50);
    EXPECT_EQ(table.Cursor, crDefault);
    // The anchor is cell 1,1. At x 650 and y 420 the far cell is column 3, row 4.
    table.MouseDown(mbLeft, 0, 250, 150);
    table.MouseMove(0, 650, 420);
    EXPECT_EQ(table.Selection.Right, 3);
    EXPECT_EQ(table.Selection.Bottom, 4);
    table.MouseMove(0, 2000, 20); // beyond the table: the last column
    table.MouseUp(mbLeft, 0, 2000, 20);
    // Only one selection report reaches the palette in this sequence. It has the anchor first and
    // the far cell second, so Bottom 0 is left above Top 1 unsorted.
    EXPECT_EQ(palette.calls, (std::vector<std::string>{"open", "selection 1,1-4,0"}));
}

TEST_F(CellTableMouseTest, ZeroPixelPartsTakeNoDrag) {
    // The table has no height, so every row border sits at y 0.
    Place(table, 1000, 0);
    Drag(200, 0, 100, 0); // every row is 0 pixels high: the row border is found, not moved
    EXPECT_EQ(Heights(table, 0), (std::vector<float>{20, 20, 20, 20, 20}));
    ExpectEveryRow(table, {20, 20, 20, 20, 20});
}

TEST_F(CellTableMouseTest, GridDropsAddPlaceholders) {
    Lines(0, 0, {"first", "T:"});
    // A drop into cell 0,0 adds a header placeholder built from the given numbers and text to the
    // cell's last line, after a space. A drop into an empty cell becomes its only line.
    EXPECT_TRUE(table.DropGridCell(50, 50, 2, 3, 7, "12.5"));
    EXPECT_EQ(table.GetCell(0, 0)->text[1], "T: &<2;3;7(12.5)>");
    EXPECT_TRUE(table.DropGridCell(450, 150, 1, 2, 4, "Op. Rossi"));
    EXPECT_EQ(table.GetCell(2, 1)->text.Items(), (std::vector<std::string>{"&<1;2;4(Op. Rossi)>"}));
    EXPECT_TRUE(table.Dirty);
    // After leaving edit mode, a drop is refused and the cell keeps its one line.
    table.SwitchCellEditor();
    EXPECT_FALSE(table.DropGridCell(450, 150, 1, 2, 4, "x"));
    EXPECT_EQ(table.GetCell(2, 1)->text.Count(), 1);
}

// ----------------------------------------------------------------------------------- stream

std::string CellBytes(const TIntestazione& t) {
    // Only the cell block is written, not the whole component.
    TMemoryStream s;
    t.WriteCells(s);
    return s.Bytes();
}

TEST_F(CellTableTest, CellsStreamRowByRowAfterVersionAndCounts) {
    TIntestazione one(nullptr);
    // One cell is enough to see the fixed prefix and every property a default cell writes.
    one.SetColumnCount(1);
    one.SetRowCount(1);
    // A default cell writes its sizes, the font (whose properties have no default) and its
    // picture scale, a float that is not 0.
    EXPECT_EQ(test::HexBytes(CellBytes(one)),
              "07 56 65 72 20 31 2C 30 01 00 00 00 01 00 00 00 "
              "54 50 46 30 06 54 43 65 6C 6C 61 00 "
              "04 44 49 4D 57 05 00 00 00 00 00 00 00 C8 05 40 "
              "04 44 49 4D 48 05 00 00 00 00 00 00 00 C8 05 40 "
              "0C 46 6F 6E 74 2E 43 68 61 72 73 65 74 07 0F 44 45 46 41 55 4C 54 5F 43 48 41 52 "
              "53 45 54 "
              "0A 46 6F 6E 74 2E 43 6F 6C 6F 72 07 07 63 6C 42 6C 61 63 6B "
              "0B 46 6F 6E 74 2E 48 65 69 67 68 74 02 F5 "
              "09 46 6F 6E 74 2E 4E 61 6D 65 06 08 54 65 73 74 6C 69 6E 65 "
              "0A 46 6F 6E 74 2E 53 74 79 6C 65 0B 00 "
              "0B 42 69 74 6D 61 70 73 63 61 6C 65 05 00 00 00 00 00 00 00 80 FF 3F "
              "00 00");

    table.SetColumnCount(3);
    table.SetRowCount(2);
    table.GetCell(2, 1)->text.Add("&<1;2;4(old)>");
    table.GetCell(1, 0)->Border = BorderBit(BS_ALL) | BorderBit(BS_left);
    table.GetCell(0, 1)->bitmap.SetSize(2, 2, clRed);
    // The first 28 bytes are the version string, the two counts written as 32-bit values as in the
    // counts lambda below, then the start of the first cell.
    const std::string bytes = CellBytes(table);
    EXPECT_EQ(test::HexBytes(bytes.substr(0, 28)),
              "07 56 65 72 20 31 2C 30 03 00 00 00 02 00 00 00 54 50 46 30 06 54 43 65 6C 6C "
              "61 00");
    TIntestazione back(nullptr);
    TMemoryStream in(bytes);
    back.ReadCells(in);
    EXPECT_EQ(back.ColumnCount(), 3);
    EXPECT_EQ(back.RowCount(), 2);
    // Cutting the table to three columns and two rows moves the removed shares onto the last
    // column and row: 20, 20, 60 and 20, 80. Reading restores those, and writing again gives the
    // same bytes.
    EXPECT_EQ(Widths(back, 1), (std::vector<float>{20, 20, 60}));
    EXPECT_EQ(Heights(back, 2), (std::vector<float>{20, 80}));
    EXPECT_EQ(back.GetCell(2, 1)->text[0], "&<1;2;4(old)>");
    EXPECT_EQ(back.GetCell(0, 1)->bitmap.Pixel(1, 1), clRed);
    EXPECT_EQ(CellBytes(back), bytes);
}

TEST_F(CellTableTest, WholeTableRoundTripsThroughTheComponentStream) {
    table.SetColumnCount(2);
    table.SetRowCount(1);
    table.GetCell(0, 0)->DIMW = 30;
    // When the component is read back, the last column is set to what the others leave: 100 - 30 =
    // 70.
    table.GetCell(1, 0)->DIMW = 50; // reading makes the last column take the rest
    table.SFONDO.SetSize(1, 1, clBlue);
    const std::string bytes = ComponentToBytes(table);
    // The cells travel as the last property, the binary "Intestazione".
    const std::string cells = CellBytes(table);
    // The expected tail is the property name, the vaBinary marker, the 32-bit length, the cell
    // bytes and two zero bytes. The full component stream must end with exactly this.
    TMemoryStream tail;
    tail.WriteShortString("Intestazione");
    tail.WriteU8(vaBinary);
    tail.WriteU32(static_cast<uint32_t>(cells.size()));
    tail.WriteBytes(cells);
    tail.WriteBytes(std::string(2, '\0'));
    EXPECT_EQ(bytes.substr(0, 19), std::string("TPF0\x0DTIntestazione\0", 19));
    ASSERT_GT(bytes.size(), tail.Bytes().size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.Bytes().size()), tail.Bytes());
    TIntestazione back(nullptr);
    ComponentFromBytes(bytes, back);
    EXPECT_EQ(Widths(back, 0), (std::vector<float>{30, 70}));
    EXPECT_EQ(back.SFONDO.Pixel(0, 0), clBlue);
    // A table read from a stream is marked Dirty, so it is rendered again.
    EXPECT_TRUE(back.Dirty);
}

TEST_F(CellTableTest, BadCellStreamsRaiseAndChangeNothing) {
    TIntestazione small(nullptr);
    small.SetColumnCount(3);
    small.SetRowCount(2);
    const std::string good = CellBytes(small);
    auto counts = [](int32_t columns, int32_t rows) {
        TMemoryStream s;
        s.WriteShortString("Ver 1,0");
        s.WriteI32(columns);
        s.WriteI32(rows);
        return s.Bytes();
    };
    // The bad inputs are: counts that are too large, a negative count, counts with no cells after
    // them, a stream one byte short, and a stream with the four bytes after offset 16 replaced.
    // Each must raise EReadError.
    const std::string cases[] = {
        counts(100000, 100000),
        counts(-1, 2),
        counts(2, 2),
        good.substr(0, good.size() - 1),
        good.substr(0, 16) + "TPF1" + good.substr(20),
    };
    // The marked cell, the 5 x 5 layout and the 25 components checked below show that a failed
    // read leaves the table exactly as it was.
    table.GetCell(4, 4)->text.Add("kept");
    for (const std::string& bad : cases) {
        TMemoryStream s(bad);
        EXPECT_THROW(table.ReadCells(s), EReadError) << test::HexBytes(bad.substr(0, 16));
        EXPECT_EQ(table.ColumnCount(), 5);
        EXPECT_EQ(table.RowCount(), 5);
        ExpectEveryRow(table, {20, 20, 20, 20, 20});
        EXPECT_EQ(table.GetCell(4, 4)->text[0], "kept");
        EXPECT_EQ(table.ComponentCount(), 25);
    }
}

TEST_F(CellTableTest, CutPictureLeavesTheCellItsOwn) {
    TCella& cell = *table.GetCell(0, 0);
    cell.bitmap.SetSize(4, 4, clGreen);
    const std::string bytes = cell.bitmap.SaveToBytes();
    const TPropInfo* p = TCella::StaticClassInfo().FindProperty("bitmap");
    ASSERT_NE(p, nullptr);
    // The property is set through class info, the same way a stream sets it. A picture cut to 80
    // bytes raises EInvalidGraphic and the cell keeps its green bitmap.
    EXPECT_THROW(p->SetStr(MetaHandle(&cell), bytes.substr(0, 80)), EInvalidGraphic);
    EXPECT_EQ(cell.bitmap.Pixel(3, 3), clGreen);
}

} // namespace
} // namespace vx
