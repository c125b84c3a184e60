/*
 * Tests the vectors that store each value as text and the tests and buffers built from them,
 * together with the number reader that turns those texts into doubles. Each DatabuffTest case
 * starts with '.' as both the current and the stored separator. This matters because reading a
 * text written with the other separator switches the global stored separator and rewrites the
 * vector's texts. The checks cover the Min and Max caches, sorting rows by a channel and undoing
 * it through RowIndex, and range queries filtered on a second channel. They also cover stream
 * forms that must match fixed bytes and, when cut short, keep only what was read whole.
 */
#include "data/Databuff.h"
#include "data/ValueText.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Streams.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vx {
namespace {

using test::FromHex;
using test::HexBytes;

// Collects every text in index order so that a whole vector can be compared with one EXPECT_EQ.
std::vector<std::string> Texts(const Tdatavector& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.Count(); ++i)
        out.push_back(v.GetText(i));
    return out;
}

// AddTextRaw leaves the Min and Max caches alone (see CachesWidenAndRecompute), so tests that need
// a range call RecomputeMinMax or UpdateMinMax after filling.
void Fill(Tdatavector& v, const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        v.AddTextRaw(t);
}

// Returns the message of an EListError thrown by f. Other exceptions pass through, and a call that
// throws nothing yields a text that no expected message equals.
template <typename F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const EListError& e) {
        return e.Message;
    }
    return "no EListError";
}

// Every test starts with '.' as both the current and the stored separator.
class DatabuffTest : public ::testing::Test {
protected:
    // Both separators are set because what a vector does with a text depends on how the stored
    // separator compares with the current one.
    void SetUp() override {
        FormatSettings().DecimalSeparator = '.';
        DocDecimalSeparator = '.';
    }
    // Only the stored separator is restored here; savedDoc_ captured it at construction, before
    // SetUp overwrote it.
    void TearDown() override { DocDecimalSeparator = savedDoc_; }

private:
    test::ScopedFormatSettings settings_;
    // Member initialisers run before SetUp, so this holds the value the global had before the
    // test.
    char savedDoc_ = DocDecimalSeparator;
};

// Compares bit patterns, so -0 differs from 0 and identical NaNs compare equal, which == would not
// give.
bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// TryReadValueText must agree with the runtime's TryStrToFloat both on success and on the exact
// bits. The cases cover signs, missing digits, blanks, exponents, long mantissas near the limits
// of double precision, and malformed text.
TEST(ValueTextTest, ReadsExactlyAsTheRunTime) {
    const char* cases[] = {"0",
                           "-0",
                           "+0",
                           "1",
                           "-1.5",
                           "1.",
                           ".5",
                           "-.5",
                           ".",
                           "",
                           " 1",
                           "1 ",
                           "1e5",
                           "1E-5",
                           "0.1",
                           "0.2",
                           "0.3",
                           "123456789012345678",
                           "1234567890123456789",
                           "12345678901234567890",
                           "9007199254740993",
                           "9007199254740992",
                           "0.0000000000000000000001",
                           "0.00000000000000000000001",
                           "1.7976931348623157",
                           "4.9406564584124654",
                           "1,5",
                           "1.5.3",
                           "--1",
                           "+-1",
                           "abc",
                           "1x",
                           "0x10",
                           "inf",
                           "nan",
                           "00000000000000000000000000001.25",
                           "3.14159265358979323846",
                           "-2.225073858507201",
                           "99999999999999999999.9"};
    // The second pass swaps '.' and ',' in every case, so "1,5" becomes "1.5", which is then the
    // malformed text under a ',' separator.
    for (char separator : {'.', ','}) {
        for (const char* text : cases) {
            std::string t = text;
            if (separator == ',')
                for (char& c : t)
                    c = c == '.' ? ',' : c == ',' ? '.' : c;
            // Both results start at -7 so that a reader reporting success without writing its
            // result shows up in the bit comparison.
            double expected = -7, got = -7;
            const bool expectedOk = TryStrToFloat(t, expected, separator);
            const bool gotOk = TryReadValueText(t, got, separator);
            EXPECT_EQ(expectedOk, gotOk) << t;
            if (expectedOk && gotOk) {
                EXPECT_TRUE(SameDouble(expected, got)) << t << " " << expected << " " << got;
            }
        }
    }
}

TEST(ValueTextTest, RandomTextsReadAsTheRunTimeReadsThem) {
    // A fixed seed makes every failing text repeat on the next run.
    std::mt19937 random(12345);
    const std::string alphabet = "0123456789999000.-+e ";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        // Lengths run from 0 to 23, so the empty text is among them.
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text += i < 2 || random() % 4 ? alphabet[random() % 12] : alphabet[random() % 21];
        double expected = -7, got = -7;
        const bool expectedOk = TryStrToFloat(text, expected, '.');
        // ASSERT stops at the first mismatch, so one bad text does not flood the output.
        ASSERT_EQ(expectedOk, TryReadValueText(text, got, '.')) << text;
        if (expectedOk) {
            ASSERT_TRUE(SameDouble(expected, got)) << text;
        }
    }
}

// A label is the name followed by its unit in brackets, and an empty unit still gives the
// brackets. A name without a unit, or an index outside the names, gives the placeholder.
TEST_F(DatabuffTest, ChannelLabel) {
    TdataProva test;
    test.ChannelNames.Add("Speed");
    test.ChannelNames.Add("Torque");
    test.ChannelNames.Add("Extra");
    test.Units.Add("rpm");
    test.Units.Add("");
    EXPECT_EQ(test.GetChannelLabel(0), "Speed[rpm]");
    EXPECT_EQ(test.GetChannelLabel(1), "Torque[]");
    EXPECT_EQ(test.GetChannelLabel(2), "???"); // beyond the units
    EXPECT_EQ(test.GetChannelLabel(3), "???"); // beyond both
    EXPECT_EQ(test.GetChannelLabel(-1), "???");
}

TEST_F(DatabuffTest, OtherSeparatorRepairsTheVectorAndIsLearnt) {
    Tdatavector v;
    // With '.' current, "1,5" only reads under ',', so the stored separator becomes ',' and both
    // texts are rewritten with '.'.
    Fill(v, {"1,5", "2,5"});
    EXPECT_EQ(v.GetFloat(0), 1.5);
    EXPECT_EQ(DocDecimalSeparator.load(), ',');
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"1.5", "2.5"}));
    EXPECT_EQ(v.GetFloat(1), 2.5);

    // With ',' as the current separator the repair goes the other way.
    FormatSettings().DecimalSeparator = ',';
    // Now ',' is current and "0.25" holds '.', so the stored separator becomes '.' and the text is
    // rewritten as "0,25".
    Tdatavector w;
    Fill(w, {"7", "0.25"});
    EXPECT_EQ(w.GetFloat(1), 0.25);
    EXPECT_EQ(DocDecimalSeparator.load(), '.');
    EXPECT_EQ(w.GetText(1), "0,25");
}

TEST_F(DatabuffTest, TextThatIsNoNumberReadsZeroAndLeavesTheSeparator) {
    Tdatavector v;
    // "abc" and "" read under neither separator and read 0 without touching the stored separator.
    // "1,2,3" holds the other separator, so it triggers the switch and the rewrite even though
    // "1.2.3" still fails.
    Fill(v, {"abc", "1,2,3", ""});
    EXPECT_EQ(v.GetFloat(0), 0.0);
    EXPECT_EQ(v.GetFloat(2), 0.0);
    EXPECT_EQ(DocDecimalSeparator.load(), '.');
    // Holds the other separator, so it is repaired, but still reads 0.
    EXPECT_EQ(v.GetFloat(1), 0.0);
    EXPECT_EQ(DocDecimalSeparator.load(), ',');
    EXPECT_EQ(v.GetText(1), "1.2.3");
}

TEST_F(DatabuffTest, IndexOfNearest) {
    Tdatavector v;
    // An empty vector gives 0. Each later query keeps the earliest index among equal distances, so
    // 3 gives 1, not 2, and 100 also gives 1.
    EXPECT_EQ(v.IndexOfNearest(3), 0);
    Fill(v, {"1", "3", "3"});
    EXPECT_EQ(v.IndexOfNearest(3), 1);
    // 1.9 lies 0.9 from 1 and 1.1 from 3, so index 0.
    EXPECT_EQ(v.IndexOfNearest(1.9), 0);
    EXPECT_EQ(v.IndexOfNearest(2), 0); // equal distance: the first
    EXPECT_EQ(v.IndexOfNearest(100), 1);
}

TEST_F(DatabuffTest, CachesWidenAndRecompute) {
    Tdatavector v;
    // AddText and SetText widen the caches from each text that reads as a number, and store other
    // texts with no effect on the caches.
    v.AddText("5"); // the first value sets both
    EXPECT_EQ(v.Max(), 5);
    EXPECT_EQ(v.Min(), 5);
    v.AddText("x");
    v.AddText("7");
    v.AddText("6");
    EXPECT_EQ(v.Max(), 7);
    EXPECT_EQ(v.Min(), 5);
    // Setting "-2" in place of "6" lowers Min at once, but Max stays 7 until a recompute.
    v.SetText(3, "-2");
    EXPECT_EQ(v.Min(), -2);
    v.SetText(3, "zz"); // stored, caches stay
    EXPECT_EQ(v.GetText(3), "zz");
    EXPECT_EQ(v.Min(), -2);
    // SetFloat writes 15 significant digits, as the expected text shows for 1/3.
    v.SetFloat(1, 1.0 / 3);
    EXPECT_EQ(v.GetText(1), "0.333333333333333");
    v.SetFloat(1, 9.5);
    EXPECT_EQ(v.Max(), 9.5);
    v.AddTextRaw("100"); // raw: untouched
    EXPECT_EQ(v.Max(), 9.5);

    // "x" and "zz" are no numbers: the recompute passes them over.
    v.RecomputeMinMax();
    EXPECT_EQ(v.Max(), 100);
    EXPECT_EQ(v.Min(), 5);
    v.SetText(1, "4");
    v.SetText(3, "4");
    // The values are now 5, 4, 7, 4 and 100, so Min comes down to 4.
    v.RecomputeMinMax();
    EXPECT_EQ(v.Max(), 100);
    EXPECT_EQ(v.Min(), 4);
    v.SetCount(0);
    // An empty vector recomputes to 0 for both, not to infinities.
    v.RecomputeMinMax();
    EXPECT_EQ(v.Max(), 0);
    EXPECT_EQ(v.Min(), 0);

    // AddText on a vector emptied by SetCount starts the caches afresh.
    v.SetMax(50);
    v.AddText("8");
    EXPECT_EQ(v.Max(), 8);
}

// A bench that misses a sample writes a text such as "n.d." or leaves the cell blank: the range
// is that of the numbers, wherever the other texts stand.
TEST_F(DatabuffTest, RecomputeTakesOnlyTheRowsThatAreNumbers) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        double min, max;
    };
    // Number texts are placed before, between and after the other texts, and a list without
    // numbers, like an empty one, must give 0 to 0.
    const Case cases[] = {
        {"texts inside", {"3", "n.d.", "-2", "", "7", "n.d."}, -2, 7},
        {"text first", {"n.d.", "4", "9"}, 4, 9},
        {"text last", {"4", "9", ""}, 4, 9},
        {"all negative", {"", "-5", "x", "-1"}, -5, -1},
        {"one number", {"a", "2.5", "b"}, 2.5, 2.5},
        {"texts only", {"A", "B", "C"}, 0, 0},
        {"blanks only", {"", ""}, 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case runs three ways: both at once, Min then Max, and Max then Min. Neither single
        // recompute may depend on the other.
        for (int way = 0; way < 3; ++way) {
            Tdatavector v;
            Fill(v, c.texts);
            // Caches far outside every case's values make sure each result comes from the
            // recompute and not from what was there.
            v.SetMax(1e9);
            v.SetMin(-1e9);
            if (way == 0) {
                v.RecomputeMinMax();
            } else if (way == 1) {
                v.RecomputeMin();
                v.RecomputeMax();
            } else {
                v.RecomputeMax();
                v.RecomputeMin();
            }
            EXPECT_EQ(v.Min(), c.min) << c.name << " " << way;
            EXPECT_EQ(v.Max(), c.max) << c.name << " " << way;
        }
    }
    // The texts themselves stay as they were read.
    Tdatavector v;
    Fill(v, {"1", "n.d.", ""});
    v.RecomputeMinMax();
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"1", "n.d.", ""}));
}

TEST_F(DatabuffTest, SetCountAndRewritesKeepEveryText) {
    Tdatavector v;
    Fill(v, {"a", "bb"});
    // A negative count clamps to 0.
    v.SetCount(-3);
    EXPECT_EQ(v.Count(), 0);
    // Growing fills the new rows with "0".
    v.SetCount(3);
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"0", "0", "0"}));
    v.SetText(1, "long text");
    // Shrinking drops rows from the end and keeps the front.
    v.SetCount(2);
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"0", "long text"}));

    // Many rewrites of growing and shrinking texts, so the storage is reused and packed.
    std::vector<std::string> expected(300);
    v.SetCount(300);
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 300; ++i) {
            // Lengths run from 0 to 39 and change every round, so slots grow and shrink
            // repeatedly. For example, i = 1 in round 0 gives 7 copies of 'b'.
            expected[i] = std::string(static_cast<size_t>((i * 7 + round * 13) % 40),
                                      static_cast<char>('a' + i % 26));
            v.SetText(i, expected[i]);
        }
        // The view points into the vector's own storage, so the rewrite must keep the source text
        // intact while that storage may move.
        v.SetText(round, v.TextView(299 - round)); // a text taken from the vector itself
        expected[round] = expected[299 - round];
    }
    EXPECT_EQ(Texts(v), expected);
    // The bound checks that 40 rounds of rewrites do not keep every old text around.
    EXPECT_LT(v.MemoryUsage(), 64u * 1024);
}

TEST_F(DatabuffTest, TextsOfEveryLengthSurviveRewritesAndRepairs) {
    // Lengths around the one-byte limit of a text's length, and lengths whose byte equals a
    // separator (44 ',' and 46 '.').
    std::vector<std::string> texts;
    // Texts of repeated ',' also check that a text made of separators is kept as it is when no
    // reading happens.
    for (size_t length : {0, 1, 44, 46, 254, 255, 256, 300, 70000})
        texts.push_back(std::string(length, ','));
    texts[1] = "7";
    Tdatavector v;
    Fill(v, texts);
    EXPECT_EQ(Texts(v), texts);

    // Shorter and longer texts in place of each, one taken from the vector itself.
    std::vector<std::string> expected = texts;
    // Each slot gets a very different length. For example, the empty text becomes 3 bytes and the
    // 70000-byte one becomes 44, so short slots take long texts and long ones take short texts.
    const size_t rewritten[] = {3, 260, 0, 255, 254, 1, 100000, 46, 44};
    for (size_t i = 0; i < texts.size(); ++i) {
        expected[i] = std::string(rewritten[i], static_cast<char>('a' + i));
        v.SetText(static_cast<int>(i), expected[i]);
    }
    // Slot 4 now holds 254 copies of 'e', which are copied into slot 0 from the vector itself.
    v.SetText(0, v.TextView(4));
    expected[0] = expected[4];
    EXPECT_EQ(Texts(v), expected);

    // The stored separator exchanged in the texts only.
    Tdatavector separators;
    const std::vector<std::string> stored = {std::string(44, ','), "1,5", std::string(46, ','),
                                             std::string(300, ',')};
    Fill(separators, stored);
    // With ',' stored and '.' current, the conversion exchanges every ',' in every text, including
    // the 300-byte one. Lengths 44 and 46 check that only text characters change.
    DocDecimalSeparator = ',';
    separators.ConvertDecimalSeparator();
    for (size_t i = 0; i < stored.size(); ++i) {
        std::string repaired = stored[i];
        std::replace(repaired.begin(), repaired.end(), ',', '.');
        EXPECT_EQ(separators.GetText(static_cast<int>(i)), repaired);
    }
    EXPECT_EQ(separators.GetFloat(1), 1.5);

    // The in-memory copy form keeps long texts whole (the stored form cuts them to 255).
    TMemoryStream stream;
    v.WriteToStream(stream);
    stream.SetPosition(0);
    Tdatavector copy;
    copy.ReadFromStream(stream);
    // Texts are cut to 255 bytes, so the 260-byte and 100000-byte texts come back shortened.
    std::vector<std::string> cut = expected;
    for (std::string& t : cut)
        t.resize(std::min<size_t>(t.size(), 255));
    EXPECT_EQ(Texts(copy), cut);
}

TEST_F(DatabuffTest, ReservedRoomIsGivenBackWithoutLosingText) {
    Tdatavector v;
    // Reserving this much pushes MemoryUsage above 10 MB before any text is added.
    v.Reserve(1'000'000, 10'000'000);
    EXPECT_GT(v.MemoryUsage(), 10'000'000u);
    Fill(v, {"1.5", "", std::string(400, 'x'), "-2"});
    // Giving the room back must keep every text, including the empty one and the 400-byte one, and
    // appending must still work afterwards.
    v.ShrinkToFit();
    EXPECT_LT(v.MemoryUsage(), 4096u);
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"1.5", "", std::string(400, 'x'), "-2"}));
    v.AddText("3");
    EXPECT_EQ(v.GetText(4), "3");
}

TEST_F(DatabuffTest, OutOfRangeRaisesListErrorNamingTheIndex) {
    TDatabuffer buffer;
    // An empty buffer has no test 0, so both calls throw with index 0.
    EXPECT_EQ(MessageOf([&] { buffer.GetChannelMax(0); }), "List index out of bounds (0)");
    double lo = 1, hi = 2;
    EXPECT_EQ(MessageOf([&] { buffer.GetRangeMinMax(lo, hi, 0, 1, true, "a", ""); }),
              "List index out of bounds (0)");
    TdataProva& test = buffer.AddProva(3);
    Fill(test.GetChannel(0), {"1", "2"});
    EXPECT_EQ(MessageOf([&] { buffer.GetProva(1); }), "List index out of bounds (1)");
    EXPECT_EQ(MessageOf([&] { test.GetChannel(3); }), "List index out of bounds (3)");
    // Channel 0 has only 2 rows, so row 2 is out of range.
    EXPECT_EQ(MessageOf([&] { test.GetText(0, 2); }), "List index out of bounds (2)");
    EXPECT_EQ(MessageOf([&] { test.GetChannel(0).SetText(-1, "x"); }),
              "List index out of bounds (-1)");
    EXPECT_EQ(MessageOf([&] { test.GetChannel(0).GetFloat(5); }), "List index out of bounds (5)");
    EXPECT_EQ(MessageOf([&] { test.SetSortChannel(4); }), "List index out of bounds (4)");
    // A refused sort leaves the sort channel at -1.
    EXPECT_EQ(test.SortChannel(), -1);
}

// A test of 3 channels (4 vectors) with a row number per row, in acquisition order.
void MakeSortable(TdataProva& test) {
    // Channel 0 holds a repeated 1.5 and the non-number "x", to show where ties and texts land
    // when sorted.
    test.AddChannels(4);
    Fill(test.GetChannel(0), {"3", "1.5", "2", "-4", "1.5", "x"});
    Fill(test.GetChannel(1), {"a", "b", "c", "d", "e", "f"});
    Fill(test.GetChannel(2), {"30", "10", "20", "40", "11", "0"});
    // RowIndex records each row's acquisition position; sorting permutes it and undoing the sort
    // uses it.
    for (int i = 0; i < 6; ++i)
        test.RowIndex.AddTextRaw(std::to_string(i));
}

TEST_F(DatabuffTest, SortingByAChannelAndBackRestoresEveryText) {
    TdataProva test;
    MakeSortable(test);
    const auto channel1 = Texts(test.GetChannel(1));
    const auto channel2 = Texts(test.GetChannel(2));
    const auto channel0 = Texts(test.GetChannel(0));

    test.SetSortChannel(0);
    EXPECT_EQ(test.SortChannel(), 0);
    // "x" lands between -4 and 1.5, where a value of 0 would sort.
    EXPECT_EQ(Texts(test.GetChannel(0)),
              (std::vector<std::string>{"-4", "x", "1.5", "1.5", "2", "3"}));
    // Rows stay together: each row's letter and number follow its value.
    const auto letters = Texts(test.GetChannel(1));
    const auto numbers = Texts(test.GetChannel(2));
    // Each sorted row j came from acquisition row RowIndex[j], so every channel at j must match
    // its original text at that row.
    for (int j = 0; j < 6; ++j) {
        const int acquired = std::stoi(test.RowIndex.GetText(j));
        EXPECT_EQ(test.GetText(0, j), channel0[acquired]);
        EXPECT_EQ(letters[j], channel1[acquired]);
        EXPECT_EQ(numbers[j], channel2[acquired]);
    }

    // Straight on to another channel: rows must still stay together.
    test.SetSortChannel(2);
    // Sorting straight from one channel to another must compose with the existing RowIndex. The
    // letters f, b, e, c, a, d follow the numbers 0 to 40.
    EXPECT_EQ(Texts(test.GetChannel(2)),
              (std::vector<std::string>{"0", "10", "11", "20", "30", "40"}));
    EXPECT_EQ(Texts(test.GetChannel(1)), (std::vector<std::string>{"f", "b", "e", "c", "a", "d"}));

    // -1 restores acquisition order for every channel and for RowIndex itself.
    test.SetSortChannel(-1);
    EXPECT_EQ(test.SortChannel(), -1);
    EXPECT_EQ(Texts(test.GetChannel(0)), channel0);
    EXPECT_EQ(Texts(test.GetChannel(1)), channel1);
    EXPECT_EQ(Texts(test.GetChannel(2)), channel2);
    EXPECT_EQ(Texts(test.RowIndex), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
}

TEST_F(DatabuffTest, SortLeavesAShorterChannelAloneAndRebuildsAMissingRowIndex) {
    TdataProva test;
    test.AddChannels(3);
    Fill(test.GetChannel(0), {"3", "1", "2"});
    Fill(test.GetChannel(1), {"c", "a"}); // a short line left this channel shorter
    // RowIndex starts empty, so sorting builds it. "3", "1", "2" sorts to rows 1, 2, 0, and
    // channel 1, which has fewer rows, is left as it was.
    test.SetSortChannel(0);
    EXPECT_EQ(Texts(test.RowIndex), (std::vector<std::string>{"1", "2", "0"}));
    EXPECT_EQ(Texts(test.GetChannel(1)), (std::vector<std::string>{"c", "a"}));
    test.SetSortChannel(-1);
    EXPECT_EQ(Texts(test.GetChannel(0)), (std::vector<std::string>{"3", "1", "2"}));

    // A row index that is no permutation would mix rows: refused, nothing moves.
    test.SetSortChannel(0);
    // Rows 0 and 1 now both point to row 2, so undoing the sort throws and channel 0 stays sorted.
    test.RowIndex.SetText(0, "2");
    EXPECT_THROW(test.SetSortChannel(-1), EListError);
    EXPECT_EQ(test.SortChannel(), 0);
    EXPECT_EQ(Texts(test.GetChannel(0)), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(DatabuffTest, SortingBackWithAnotherStoredSeparatorExchangesIt) {
    // With ',' current and '.' stored, sorting rewrites the moved texts with ','. "0,5" still
    // counts toward Max, and "x.y" changes too.
    FormatSettings().DecimalSeparator = ',';
    DocDecimalSeparator = '.';
    TdataProva test;
    test.AddChannels(3);
    Fill(test.GetChannel(0), {"2", "1"});
    Fill(test.GetChannel(1), {"0.5", "x.y"});
    test.SetSortChannel(0);
    EXPECT_EQ(Texts(test.GetChannel(1)), (std::vector<std::string>{"x,y", "0,5"}));
    EXPECT_EQ(test.GetChannel(1).Max(), 0.5);
}

TEST_F(DatabuffTest, BufferSortsEveryTestOrNoneAtAll) {
    TDatabuffer buffer;
    MakeSortable(buffer.AddProva(0));
    TdataProva& small = buffer.AddProva(2);
    Fill(small.GetChannel(0), {"9", "8"});
    // Test 1 lacks channel 2, so the buffer refuses the sort and test 0 stays unsorted as well.
    EXPECT_THROW(buffer.SetSortChannel(2), EListError);
    EXPECT_FALSE(buffer.Sorted());
    EXPECT_EQ(buffer.GetText(0, 2, 0), "30");

    // Channel 0 exists in every test, so each is sorted, and -1 later restores each.
    buffer.SetSortChannel(0);
    EXPECT_TRUE(buffer.Sorted());
    EXPECT_EQ(Texts(small.GetChannel(0)), (std::vector<std::string>{"8", "9"}));
    buffer.SetSortChannel(-1);
    EXPECT_FALSE(buffer.Sorted());
    EXPECT_EQ(Texts(small.GetChannel(0)), (std::vector<std::string>{"9", "8"}));
}

TEST_F(DatabuffTest, ChannelMaxAndMinFromTheCaches) {
    TDatabuffer buffer;
    TdataProva& first = buffer.AddProva(3);
    Fill(first.GetChannel(0), {"1", "5"});
    Fill(first.GetChannel(1), {"-1", "2"});
    TdataProva& second = buffer.AddProva(2); // lacks channel 1
    Fill(second.GetChannel(0), {"-3", "9"});
    // UpdateMinMax combines each channel's caches over the tests that have it. Test 1 has no
    // channel 1, so channel 1's range comes from test 0 alone.
    buffer.UpdateMinMax();
    EXPECT_EQ(buffer.GetChannelMax(0), 9);
    EXPECT_EQ(buffer.GetChannelMin(0), -3);
    EXPECT_EQ(buffer.GetChannelMax(1), 2);
    EXPECT_EQ(buffer.GetChannelMin(1), -1);
    EXPECT_EQ(buffer.GetChannelMax(2), 100.0); // not below ChannelCount of test 0
    EXPECT_EQ(buffer.GetChannelMin(2), 0.0);
}

TEST_F(DatabuffTest, ChannelMaxAndMinPassOverTextsThatAreNoNumbers) {
    TDatabuffer buffer;
    TdataProva& first = buffer.AddProva(3);
    // Channel 0 mixes numbers and texts across both tests and takes -4 from the second test.
    // Channel 1 holds only texts, so its range is 0 to 0.
    Fill(first.GetChannel(0), {"0.99", "n.d.", "965.34", "", "12"});
    Fill(first.GetChannel(1), {"A", "B", "C"}); // a lot channel: texts only
    TdataProva& second = buffer.AddProva(3);
    Fill(second.GetChannel(0), {"n.d.", "-4", "x"});
    Fill(second.GetChannel(1), {"D"});
    buffer.UpdateMinMax();
    EXPECT_EQ(buffer.GetChannelMax(0), 965.34);
    EXPECT_EQ(buffer.GetChannelMin(0), -4);
    EXPECT_EQ(buffer.GetChannelMax(1), 0);
    EXPECT_EQ(buffer.GetChannelMin(1), 0);
}

// A row counts only where its filter text and its value text are both numbers: a text is near
// no centre, and a row without a value widens nothing.
TEST_F(DatabuffTest, RangeMinMaxPassesOverRowsWhoseTextsAreNoNumbers) {
    TDatabuffer buffer;
    TdataProva& a = buffer.AddProva(3);
    Fill(a.GetChannel(0), {"10", "n.d.", "30", "99", "-50", "", "5"});
    Fill(a.GetChannel(1), {"0", "0", "0", "abc", "", "0", "n.d."});
    buffer.UpdateMinMax();
    struct Case {
        bool textMode;
        const char* center;
        const char* tolerance;
        double min, max;
    };
    // The rows pair the value and filter texts 10/0, n.d./0, 30/0, 99/abc, -50/"", ""/0 and 5/n.d.
    // The first case keeps rows 0 and 2 only, giving 10 to 30.
    const Case cases[] = {
        {false, "0", "0", 10, 30}, // "abc", "" and "n.d." are not 0
        {false, "0", "1e9", 10, 30},
        {true, "0", "", 10, 30},   // "n.d." and "" values pass over in text mode too
        {true, "abc", "", 99, 99}, // a text filter still matches the text
        {true, "", "", -50, -50},
        {true, "n.d.", "", 5, 5},
        {false, "5", "0", -1, -2}, // nothing matches: the caller's values stay
    };
    for (const Case& c : cases) {
        // lo starts above hi, so an untouched pair is recognisable when nothing matches.
        double lo = -1, hi = -2;
        buffer.GetRangeMinMax(lo, hi, 0, 1, c.textMode, c.center, c.tolerance);
        EXPECT_EQ(lo, c.min) << c.center << " " << c.textMode;
        EXPECT_EQ(hi, c.max) << c.center << " " << c.textMode;
    }
}

TEST_F(DatabuffTest, RangeMinMaxWhereAnotherChannelIsNear) {
    TDatabuffer buffer;
    TdataProva& a = buffer.AddProva(3);
    Fill(a.GetChannel(0), {"10", "20", "30", "40"});
    Fill(a.GetChannel(1), {"1", "2", "2.5", "1"});
    TdataProva& b = buffer.AddProva(3);
    Fill(b.GetChannel(0), {"5", "50", "7"});
    Fill(b.GetChannel(1), {"1", "3"}); // shorter: row 2 cannot match
    buffer.UpdateMinMax();

    struct Case {
        bool textMode;
        const char* center;
        const char* tolerance;
        double min, max;
    };
    // With centre "2" and tolerance 0.5, filter values 2 and 2.5 match rows 1 and 2, giving 20 to
    // 30. With "abc" the centre reads as 0, so tolerance 1 matches filter value 1: rows 0 and 3 of
    // test a and row 0 of test b, giving 5 to 40.
    const Case cases[] = {
        {false, "1", "0", 5, 40},    // exact match only
        {false, "2", "0.5", 20, 30}, // inclusive tolerance
        {false, "9", "1", -1, -2},   // no match: caller's values stay
        {true, "1", "", 5, 40},      // text mode
        {true, "2.5", "99", 30, 30}, // text mode ignores the tolerance
        {false, "abc", "1", 5, 40},  // no number: centre 0, tolerance 1 matches "1"
        {true, "3", "", 50, 50},
    };
    for (const Case& c : cases) {
        double lo = -1, hi = -2;
        buffer.GetRangeMinMax(lo, hi, 0, 1, c.textMode, c.center, c.tolerance);
        EXPECT_EQ(lo, c.min) << c.center;
        EXPECT_EQ(hi, c.max) << c.center;
    }
    double lo = 0, hi = 0;
    // Filter channel -1 yields the range over every value of channel 0 in both tests, which is 5
    // to 50.
    buffer.GetRangeMinMax(lo, hi, 0, -1, false, "", "");
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 50);
}

TEST_F(DatabuffTest, DistinctValuesAndKeyedRows) {
    TdataProva test;
    test.AddChannels(4);
    Fill(test.GetChannel(0), {"1", "2", "3", "4", "5", "6"});
    Fill(test.GetChannel(1), {"A", "a", "A", "B", "A", "C"});
    Fill(test.GetChannel(2), {"x", "y", "z"});

    TStringList list;
    list.Add("old");
    // The list's old entry is dropped. Values keep first-seen order and differ by case, so "A" and
    // "a" both appear.
    test.GetDistinctValues(list, false, 1);
    EXPECT_EQ(list.CommaText(), "A,a,B,C");
    // With the flag set, the list ends empty.
    test.GetDistinctValues(list, true, 1);
    EXPECT_EQ(list.Count(), 0);

    TdataProva copy;
    // Rows 0, 2 and 4 carry "A". Channel 2 has no row 4, so the copy gets "0" there.
    test.CopyRowsWithKey(copy, "A");
    EXPECT_EQ(copy.VectorCount(), 3);
    EXPECT_EQ(Texts(copy.GetChannel(0)), (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(Texts(copy.GetChannel(2)), (std::vector<std::string>{"x", "z", "0"}));

    // Among the "A" rows, values 1, 3 and 5 are at indices 0, 2 and 4. A target of 4 ties between
    // 3 and 5 and keeps index 2, and a key that appears nowhere gives 0.
    EXPECT_EQ(test.IndexOfNearestWithKey(0, 1, "C", 0), 5);
    EXPECT_EQ(test.IndexOfNearestWithKey(0, 1, "A", 4), 2); // 3 and 5 tie: the first
    EXPECT_EQ(test.IndexOfNearestWithKey(0, 1, "A", 4.5), 4);
    EXPECT_EQ(test.IndexOfNearestWithKey(0, 1, "none", 4), 0);
}

TEST_F(DatabuffTest, FormARoundTripsEveryText) {
    TdataProva test;
    test.AddChannels(2);
    Fill(test.GetChannel(0), {"", "1.25", "text with end!"});
    test.GetChannel(1).AddText("5");
    TMemoryStream stream;
    test.WriteChannelsToStream(stream);
    // The expected bytes fix the channel stream form, including the empty text and a vector with
    // one entry.
    EXPECT_EQ(HexBytes(stream.Bytes()),
              HexBytes(FromHex("02000000 03000000 00000000 04000000 312E3235"
                               "0E000000 74657874207769746820656E6421"
                               "01000000 01000000 35")));
    stream.SetPosition(0);
    TdataProva copy;
    copy.ReadChannelsFromStream(stream);
    ASSERT_EQ(copy.VectorCount(), 2);
    EXPECT_EQ(Texts(copy.GetChannel(0)), Texts(test.GetChannel(0)));
    // Reading restores texts but leaves the caches alone, so a recompute is needed before Min and
    // Max mean anything.
    EXPECT_EQ(copy.GetChannel(1).Max(), 0); // caches untouched
}

// Two tests of different channel counts, the first with an empty last vector.
void MakeBuffer(TDatabuffer& buffer) {
    buffer.FileNames.Add("a.txt");
    // The non-ASCII byte in the label must come out unchanged in the golden bytes.
    buffer.LabelTable.Add("P\xA7"
                          "bar");
    TdataProva& first = buffer.AddProva(3);
    first.FileName = "t1";
    first.ChannelNames.Add("X");
    first.ChannelNames.Add("Y");
    first.Units.Add("s");
    first.Units.Add("m");
    first.HeaderCells.Add("1,1#H");
    Fill(first.GetChannel(0), {"1", "2.5"});
    Fill(first.GetChannel(1), {"-3", "x"});
    TdataProva& second = buffer.AddProva(2);
    second.ChannelNames.Add("Z");
    second.Units.Add("V");
    Fill(second.GetChannel(0), {"7"});
}

// The golden stream of MakeBuffer's buffer; the trailing comments mark what each run of bytes
// belongs to.
const char* const kBufferHex = "07 56657220312E30"      // "Ver 1.0"
                               "01000000 05 612E747874" // file names
                               "01000000 05 50A7626172" // label table
                               "02000000"               // tests
                               "02 7431"
                               "02000000 0158 0159"
                               "02000000 0173 016D"
                               "01000000 05 312C312348"
                               "03000000"
                               "02000000 0131 03322E35"
                               "02000000 022D33 0178"
                               "00000000"
                               "00"
                               "01000000 015A"
                               "01000000 0156"
                               "00000000"
                               "02000000"
                               "01000000 0137"
                               "00000000";

TEST_F(DatabuffTest, BufferStreamMatchesGoldenBytesAndReadsBack) {
    TDatabuffer buffer;
    MakeBuffer(buffer);
    TMemoryStream stream;
    buffer.SaveToStream(stream);
    EXPECT_EQ(HexBytes(stream.Bytes()), HexBytes(FromHex(kBufferHex)));

    TDatabuffer read;
    // The stale test and label must be replaced by loading, not appended to.
    read.AddProva(5);
    read.LabelTable.Add("stale");
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    // Loading consumes the stream exactly.
    EXPECT_EQ(stream.Remaining(), 0);
    ASSERT_EQ(read.ProvaCount(), 2);
    EXPECT_EQ(read.GetProva(0).FileName, "t1");
    EXPECT_EQ(read.GetProva(0).ChannelCount(), 2);
    EXPECT_EQ(read.GetProva(1).ChannelCount(), 1);
    EXPECT_EQ(read.GetProva(0).GetChannelLabel(1), "Y[m]");
    EXPECT_EQ(read.LabelTable, buffer.LabelTable);
    EXPECT_EQ(read.GetProva(0).GetChannel(0).Max(), 2.5); // widened while reading
    TMemoryStream again;
    read.SaveToStream(again);
    // Saving what was read reproduces the same bytes.
    EXPECT_EQ(again.Bytes(), stream.Bytes());
}

TEST_F(DatabuffTest, StoredCommaIsExchangedOnReading) {
    // The stream's texts carry ',', the stored separator, so reading exchanges it for the current
    // '.' and widens the caches from the converted values.
    DocDecimalSeparator = ',';
    TMemoryStream stream(FromHex("07 56657220312E30 00000000 00000000 01000000"
                                 "00 00000000 00000000 00000000 01000000"
                                 "02000000 03312C35 022D32"));
    TDatabuffer buffer;
    buffer.LoadFromStream(stream);
    const Tdatavector& v = buffer.GetProva(0).GetChannel(0);
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"1.5", "-2"}));
    EXPECT_EQ(v.Max(), 1.5);
    EXPECT_EQ(v.Min(), -2);
}

TEST_F(DatabuffTest, ShortOrHostileStreamKeepsOnlyWhatWasReadWhole) {
    const std::string bytes = FromHex(kBufferHex);
    // Cut inside the second test: the first stays, nothing of the second.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TDatabuffer buffer;
        TMemoryStream stream(bytes.substr(0, cut));
        EXPECT_THROW(buffer.LoadFromStream(stream), EReadError) << cut;
        EXPECT_LE(buffer.ProvaCount(), 1);
        if (buffer.ProvaCount() == 1) {
            EXPECT_EQ(Texts(buffer.GetProva(0).GetChannel(1)),
                      (std::vector<std::string>{"-3", "x"}));
        }
    }

    // A huge count is refused before anything is allocated; a negative one reads as 0.
    TDatabuffer buffer;
    MakeBuffer(buffer);
    TMemoryStream huge(FromHex("07 56657220312E30 FFFFFF7F"));
    // The huge count throws before the buffer changes, so the earlier tests and file names remain.
    EXPECT_THROW(buffer.LoadFromStream(huge), EReadError);
    EXPECT_EQ(buffer.ProvaCount(), 2);
    EXPECT_EQ(buffer.FileNames.Count(), 1);
    TMemoryStream negative(FromHex("07 56657220312E30 FFFFFFFF 00000000 F6FFFFFF"));
    // Negative counts read as 0, so this load succeeds and empties the buffer.
    buffer.LoadFromStream(negative);
    EXPECT_EQ(buffer.FileNames.Count(), 0);
    EXPECT_EQ(buffer.ProvaCount(), 0);

    Tdatavector v;
    Fill(v, {"keep"});
    TMemoryStream longText(FromHex("01000000 10000000 4142"));
    // The text claims more bytes than follow, so the read throws and the vector keeps its old
    // text.
    EXPECT_THROW(v.ReadFromStream(longText), EReadError);
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"keep"}));
}

TEST_F(DatabuffTest, CopiesGoThroughTheStoredForm) {
    DocDecimalSeparator = ',';
    Tdatavector source;
    Fill(source, {"1,5", "4"});
    Tdatavector copy;
    // Assign goes through the stored form, so with ',' stored, "1,5" becomes "1.5" and the caches
    // are set from the copy.
    copy.Assign(source);
    EXPECT_EQ(Texts(copy), (std::vector<std::string>{"1.5", "4"}));
    EXPECT_EQ(copy.Min(), 1.5);
    EXPECT_EQ(copy.Max(), 4);

    DocDecimalSeparator = '.';
    TDatabuffer buffer;
    MakeBuffer(buffer);
    TdataProva test;
    test.Assign(buffer.GetProva(0));
    EXPECT_EQ(test.HeaderCells[0], "1,1#H");
    EXPECT_EQ(Texts(test.GetChannel(1)), (std::vector<std::string>{"-3", "x"}));

    // Appending a vector to itself must double it, giving each text twice in order.
    TDatabuffer::AppendVector(copy, copy);
    EXPECT_EQ(Texts(copy), (std::vector<std::string>{"1.5", "4", "1.5", "4"}));
}

} // namespace
} // namespace vx
