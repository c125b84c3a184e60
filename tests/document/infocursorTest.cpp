/*
 * Drives the cursor-values window against a graph drawn over two recorded tests, and checks the
 * grid it fills. The grid has a header row, one row for the X axis, then one row per channel of
 * the left axes followed by the right axes, and one column per test. The fixture builds the data
 * and the graph, draws the graph once so its axes get pixel extents, then hands the window the
 * buffer, the X axis and both sides. Every reading needs a position and then a timer tick. Mode 1
 * snaps to the nearest sample, and mode 0 reads the axis values at the cursor.
 */
#include "document/infocursor.h"

#include "RunData.h"
#include "data/Databuff.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlLangDispatcher.h"
#include "platform/graphics/Metafile.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/UiServices.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StringGrid.h"
#include "report/Asse.h"
#include "report/EditorHooks.h"
#include "report/WPGraph.h"
#include "report/WPSection.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vx::test {
namespace {

using Cells = std::vector<std::string>;

// Collects one grid column from top to bottom, header row included, so a whole column can be
// checked in one expectation.
Cells Column(const TStringGrid& grid, int col) {
    Cells cells;
    for (int r = 0; r < grid.RowCount(); ++r)
        cells.push_back(grid.Cells(col, r));
    return cells;
}

Cells Row(const TStringGrid& grid, int row) {
    Cells cells;
    for (int c = 0; c < grid.ColCount(); ++c)
        cells.push_back(grid.Cells(c, row));
    return cells;
}

// Sets a hand-fixed range from 0 to max, with automatic limits off and the channel list replaced,
// so the window reads exactly these channels against this range.
void Limits(TAsse& axis, std::initializer_list<int32_t> channels, double max, double step,
            const char* format) {
    axis.Channels().Clear();
    for (const int32_t c : channels)
        axis.Channels().Add(c);
    axis.limitiautomatici = false;
    axis.Minimum = 0;
    axis.Maximum = max;
    axis.Increment = step;
    axis.Formato = format;
}

class InfocursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FormatSettings().DecimalSeparator = '.';
        DocDecimalSeparator = '.';
        // A has samples at X 0 to 8 in steps of 2, and B at 1 to 7. A cursor at 5 therefore falls
        // between two samples of A and on a sample of B. The text channel is used only by the
        // right axis filter.
        AddRunTest(data_, "/data/run/A.txt", {"Tempo", "Pressione", "Forza", "Fase"},
                   {"s", "bar", "kN", "-"},
                   {{"0", "10", "1", "A"},
                    {"2", "20", "2", "B"},
                    {"4", "30", "3", "A"},
                    {"6", "40", "4", "B"},
                    {"8", "50", "5", "A"}});
        AddRunTest(data_, "/data/run/B.txt", {"Tempo", "Pressione", "Forza", "Fase"},
                   {"s", "bar", "kN", "-"},
                   {{"1", "15", "1.5", "B"},
                    {"3", "25", "2.5", "B"},
                    {"5", "35", "3.5", "A"},
                    {"7", "45", "4.5", "A"}});
        graph_ = std::make_unique<TWPGraph>(nullptr, &data_);
        graph_->SetCoord(0, 0);
        graph_->SetCoord(1, 0);
        graph_->SetCoord(2, 3000);
        graph_->SetCoord(3, 2000);
        Limits(X(), {0}, 10, 1, "0.0");
        Limits(Left(), {1, 2}, 100, 10, "0.0");
        Limits(Right(), {1}, 50, 5, "0.00");
        // With these settings the right axis keeps only rows whose channel 3 reads B, as the
        // snapped values of the right axis show.
        Right().filtro = 3;
        Right().filtrotipo = 1;
        Right().filtrovalore = "B";
        // Drawing gives the axes their Start and Length; without it the X axis has no length and
        // no cursor position maps to a value.
        LayOut();
        window_.reset(CreateForm<Tfrm_infocursor>());
        window_->Setup(&data_, &X(), &graph_->LeftSide(), &graph_->RightSide());
    }
    // The hooks are cleared so that no later test reaches a hooks object that lived on a finished
    // test's stack.
    void TearDown() override {
        if (window_)
            window_->MarkClosing();
        window_.reset();
        SetEditorHooks(nullptr);
    }

    TAsse& X() { return graph_->XAxis(); }
    TAsse& Left() { return *graph_->LeftSide().GetAxisByIndex(0); }
    TAsse& Right() { return *graph_->RightSide().GetAxisByIndex(0); }
    void LayOut() {
        Metafile picture;
        TDeviceCaps caps;
        caps.LogPixelsX = caps.LogPixelsY = 600;
        TMetafileCanvas canvas(picture, caps);
        graph_->DrawContent(canvas);
    }
    // The cursor in the middle of the X axis, where it reads 5.
    int32_t MiddleX() { return X().Start() + X().Length() / 2; }
    // ShowPosition only records the cursor; the grid is rewritten when the timer handler runs.
    void Tick(int32_t x, int32_t y) {
        window_->ShowPosition(x, y);
        window_->Timer1Timer();
    }

    ScopedFormatSettings format_;
    ScopedUi scoped_;
    TDatabuffer data_;
    std::unique_ptr<TWPGraph> graph_;
    std::unique_ptr<Tfrm_infocursor> window_;
};

TEST_F(InfocursorTest, TheGridHasAColumnPerTestAndARowPerChannelLeftSideFirst) {
    ASSERT_GT(X().Length(), 0);
    EXPECT_EQ(X().PosToValue(MiddleX() - X().Start()), 5);
    const TStringGrid& g = *window_->Grid1;
    // One header column plus one per test; one header row plus the X row and three Y rows
    // (channels 1 and 2 on the left, 1 on the right).
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(Row(g, 0), (Cells{"Asse", "A.txt", "B.txt"}));
    EXPECT_EQ(Column(g, 0),
              (Cells{"Asse", "Tempo [s]", "Pressione [bar]", "Forza [kN]", "Pressione [bar]"}));
    // The label column fits its widest text plus 5 pixels, and each test column fits its file name
    // the same way.
    EXPECT_EQ(g.ColWidths(0), g.TextWidth("Pressione [bar]") + 5);
    EXPECT_EQ(g.ColWidths(1), g.TextWidth("A.txt") + 5);
    EXPECT_EQ(window_->Mode(), 1);
    EXPECT_TRUE(window_->SpeedButton2->Down());
}

TEST_F(InfocursorTest, SnapFindsTheNearestSampleOfEachTestAndFilter) {
    Tick(MiddleX(), 0);
    const TStringGrid& g = *window_->Grid1;
    // A: the tie between 4 and 6 takes the first; of its "B" rows the right axis takes 6,
    // and the X row follows the right axis, handled last.
    EXPECT_EQ(Column(g, 1), (Cells{"A.txt", "6.0", "30.0", "3.0", "40.00"}));
    // B has a sample at exactly 5, giving 35 and 3.5. Its B-phase rows lie at 1 and 3, so the
    // right axis takes 3 and shows 25 with two decimals, and the X row shows 3.0.
    EXPECT_EQ(Column(g, 2), (Cells{"B.txt", "3.0", "35.0", "3.5", "25.00"}));
}

TEST_F(InfocursorTest, FreeValuesAreThoseOfTheCursorOnEachAxis) {
    window_->SpeedButton3->Click();
    EXPECT_EQ(window_->Mode(), 0);
    // The expected values show this point reads 75 on the 0..100 left axis and 37.5 on the 0..50
    // right axis, the same in every test column.
    Tick(MiddleX(), Left().Start() + Left().Length() / 4);
    const TStringGrid& g = *window_->Grid1;
    for (int c : {1, 2})
        EXPECT_EQ(Column(g, c), (Cells{g.Cells(c, 0), "5.0", "75.0", "75.0", "37.50"})) << c;
    window_->SpeedButton2->Click();
    // The last position is kept, so a tick alone brings back the snapped values.
    window_->Timer1Timer();
    EXPECT_EQ(Column(g, 1), (Cells{"A.txt", "6.0", "30.0", "3.0", "40.00"}));
}

TEST_F(InfocursorTest, MissingChannelsAndRowsGiveEmptyCells) {
    // C has only the time channel, so every Y row is empty, and so is the X row, which follows the
    // Y axes; no message is raised.
    AddRunTest(data_, "/data/run/C.txt", {"Tempo"}, {"s"}, {{"4"}, {"5"}});
    Tick(MiddleX(), 0);
    const TStringGrid& g = *window_->Grid1;
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(Column(g, 3), (Cells{"C.txt", "", "", "", ""}));
    EXPECT_EQ(Column(g, 1), (Cells{"A.txt", "6.0", "30.0", "3.0", "40.00"}));
    EXPECT_TRUE(scoped_.ui.Messages.empty());

    // No channel on the Y axes: the X row is not written.
    Left().Channels().Clear();
    Right().Channels().Clear();
    Tick(MiddleX(), 0);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(Row(g, 1), (Cells{"Tempo [s]", "", "", ""}));
}

// A missed sample shows as the bench wrote it; a row whose X is no number lies nowhere on the
// axis, so snapping passes it over (read as 0 it would be the row nearest to the cursor here).
TEST_F(InfocursorTest, SnappingPassesOverRowsWithoutXAndShowsTextsThatAreNoNumbers) {
    AddRunTest(data_, "/data/run/C.txt", {"Tempo", "Pressione", "Forza", "Fase"},
               {"s", "bar", "kN", "-"},
               {{"n.d.", "90", "9", "B"}, {"4.9", "12", "n.d.", "B"}, {"9", "20", "2", "A"}});
    AddRunTest(data_, "/data/run/D.txt", {"Tempo", "Pressione", "Forza", "Fase"},
               {"s", "bar", "kN", "-"}, {{"n.d.", "1", "2", "B"}, {"", "3", "4", "B"}});
    // At the start of the X axis the cursor reads 0. C's row with "n.d." as X is skipped, so 4.9
    // is nearest for both axes, and its non-numeric Forza text is shown unchanged. D has no
    // numeric X, so all its cells stay empty.
    Tick(X().Start(), 0);
    const TStringGrid& g = *window_->Grid1;
    ASSERT_EQ(g.ColCount(), 5);
    EXPECT_EQ(Column(g, 3), (Cells{"C.txt", "4.9", "12.0", "n.d.", "12.00"}));
    EXPECT_EQ(Column(g, 4), (Cells{"D.txt", "", "", "", ""}));
}

TEST_F(InfocursorTest, AxesReadAnewIntoTheGraphGiveNewRowsAtTheNextTick) {
    TWPGraph other(nullptr, &data_);
    // The replacement right axis plots channels 2 then 0 with three decimals and has no filter, so
    // B's right rows read the sample at 5.
    Limits(*other.RightSide().GetAxisByIndex(0), {2, 0}, 10, 1, "0.000");
    TMemoryStream stream;
    other.RightSide().WriteToStream(stream);
    stream.SetPosition(0);
    graph_->RightSide().ReadFromStream(stream);
    // The window gains the new rows at the next tick with no new Setup, once the series are
    // rebuilt and the graph is drawn again.
    graph_->RebuildSeries();
    LayOut();
    Tick(MiddleX(), 0);
    const TStringGrid& g = *window_->Grid1;
    EXPECT_EQ(Column(g, 0), (Cells{"Asse", "Tempo [s]", "Pressione [bar]", "Forza [kN]",
                                   "Forza [kN]", "Tempo [s]"}));
    EXPECT_EQ(Column(g, 2), (Cells{"B.txt", "5.0", "35.0", "3.5", "3.500", "5.000"}));
}

// Opens the real window, as the program's hooks do.
class WindowHooks : public TEditorHooks {
public:
    // The window gets the left side before the right, and the QPointer turns null once the window
    // is destroyed.
    TCursorValuesWindow* OpenCursorValues(TDatabuffer* data, TAsse& x, TWPSide& right,
                                          TWPSide& left) override {
        auto* w = CreateForm<Tfrm_infocursor>();
        w->Setup(data, &x, &left, &right);
        w->show();
        opened = w;
        return w;
    }
    QPointer<Tfrm_infocursor> opened;
};

TEST_F(InfocursorTest, TheGraphOpensTheWindowWhichOnlyItCloses) {
    WindowHooks hooks;
    SetEditorHooks(&hooks);
    CreateSTRGlobData();
    for (const auto& [language, caption, axis] :
         {std::tuple{1, "Valori", "Asse"}, std::tuple{2, "Values", "Axis"},
          std::tuple{3, "Werte", "Achse"}}) {
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(language);
        graph_->ShowCursorValues(true);
        ASSERT_TRUE(hooks.opened);
        EXPECT_EQ(FromQString(hooks.opened->Caption()), caption);
        EXPECT_EQ(hooks.opened->Grid1->Cells(0, 0), axis);
        // A plain close is refused and the window stays visible; only ShowCursorValues(false)
        // destroys it, which nulls the QPointer.
        EXPECT_FALSE(hooks.opened->close());
        EXPECT_TRUE(hooks.opened->isVisible());
        graph_->ShowCursorValues(false);
        EXPECT_FALSE(hooks.opened);
    }
    FreeSTRGlobData();
}

} // namespace
} // namespace vx::test
