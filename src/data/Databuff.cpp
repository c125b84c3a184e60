/*
 * Holds acquired test data in memory. Each TdataProva owns one Tdatavector per channel plus its
 * file name, channel names, units and header cells, and TDatabuffer owns a list of such tests with
 * file names and a label table. Both write themselves to a TStream in a fixed order. On reading,
 * they fill locals first and take them over only once the whole record was read. A test can be
 * sorted by one channel: every other channel of equal length moves with it, and RowIndex records
 * each row's original position so acquisition order can be restored. TDatabuffer applies a sort to
 * all tests and gathers value ranges across them, optionally only over rows whose filter channel
 * matches.
 */
#include "data/Databuff.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <numeric>
#include <unordered_set>
#include <utility>

namespace vx {

namespace {

[[noreturn]] void IndexError(int64_t index) {
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

// Writes a list as a 32-bit count followed by one short string per item; ReadShortStrings reads
// the same layout.
void WriteShortStrings(TStream& stream, const TStringList& list) {
    stream.WriteI32(list.Count());
    for (const std::string& s : list.Items())
        stream.WriteShortString(s);
}

// Read completely before the list changes, so a short stream leaves the list as it was.
void ReadShortStrings(TStream& stream, TStringList& list) {
    // As with kMinTestRecord, the second argument is the smallest stored size of one item: an
    // empty short string takes one byte.
    const size_t count = stream.CheckCount(stream.ReadI32(), 1);
    TStringList read;
    for (size_t i = 0; i < count; ++i)
        read.Add(stream.ReadShortString());
    list.Assign(read);
}

// The smallest stored test: empty file name, three empty lists and no vector.
constexpr size_t kMinTestRecord = 1 + 4 + 4 + 4 + 4;

} // namespace

// --- TdataProva ---

TdataProva::TdataProva() = default;
TdataProva::~TdataProva() = default;

// Appends n new empty channels after the existing ones; n of zero or less adds none.
void TdataProva::AddChannels(int n) {
    for (int i = 0; i < n; ++i)
        channels_.push_back(std::make_unique<Tdatavector>());
}

// Throws EListError for an index outside 0 to VectorCount()-1; the const overload forwards here,
// so both check the same way.
Tdatavector& TdataProva::GetChannel(int i) {
    if (i < 0 || i >= VectorCount())
        IndexError(i);
    return *channels_[static_cast<size_t>(i)];
}

const Tdatavector& TdataProva::GetChannel(int i) const {
    return const_cast<TdataProva*>(this)->GetChannel(i);
}

std::string TdataProva::GetText(int channel, int row) const {
    return GetChannel(channel).GetText(row);
}

void TdataProva::UpdateMinMax() {
    for (auto& channel : channels_)
        channel->RecomputeMinMax();
}

void TdataProva::ClearChannels() {
    channels_.clear();
}

std::string TdataProva::GetChannelLabel(int i) const {
    if (i < 0 || i >= ChannelNames.Count() || i >= Units.Count())
        return "???";
    return (ChannelNames[i] + "[" + Units[i] + "]").substr(0, 255);
}

// Layout: file name, the three lists, the vector count, then each channel's SaveToStream record.
// RowIndex and the sort channel are not written.
void TdataProva::SaveToStream(TStream& stream) const {
    stream.WriteShortString(FileName);
    WriteShortStrings(stream, ChannelNames);
    WriteShortStrings(stream, Units);
    WriteShortStrings(stream, HeaderCells);
    stream.WriteI32(VectorCount());
    for (const auto& channel : channels_)
        channel->SaveToStream(stream);
}

void TdataProva::LoadFromStream(TStream& stream) {
    // Read whole before anything is taken over, so that a refused stream changes nothing.
    std::string fileName = stream.ReadShortString();
    TStringList names, units, cells;
    ReadShortStrings(stream, names);
    ReadShortStrings(stream, units);
    ReadShortStrings(stream, cells);
    const size_t count = stream.CheckCount(stream.ReadI32(), 4);
    std::vector<std::unique_ptr<Tdatavector>> channels;
    for (size_t i = 0; i < count; ++i) {
        auto channel = std::make_unique<Tdatavector>();
        channel->LoadFromStream(stream);
        channels.push_back(std::move(channel));
    }
    FileName = std::move(fileName);
    ChannelNames.Assign(names);
    Units.Assign(units);
    HeaderCells.Assign(cells);
    channels_.swap(channels);
}

// Uses each channel's WriteToStream rather than SaveToStream, so the result is read back with
// ReadChannelsFromStream, not LoadFromStream.
void TdataProva::WriteChannelsToStream(TStream& stream) const {
    stream.WriteI32(VectorCount());
    for (const auto& channel : channels_)
        channel->WriteToStream(stream);
}

// Appends the read channels after any existing ones instead of replacing them; a failure partway
// keeps those already appended.
void TdataProva::ReadChannelsFromStream(TStream& stream) {
    const size_t count = stream.CheckCount(stream.ReadI32(), 4);
    for (size_t i = 0; i < count; ++i) {
        auto channel = std::make_unique<Tdatavector>();
        channel->ReadFromStream(stream);
        channels_.push_back(std::move(channel));
    }
}

// Copies through a memory stream, so only what SaveToStream writes is taken over; RowIndex and the
// sort channel of this test stay as they were.
void TdataProva::Assign(const TdataProva& source) {
    TMemoryStream stream;
    source.SaveToStream(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
}

// Any negative channel means acquisition order. A request for the current order does nothing, and
// an index past the last vector throws before any row moves.
void TdataProva::SetSortChannel(int c) {
    if (c < 0)
        c = -1;
    if (c == sortChannel_)
        return;
    if (c >= VectorCount())
        IndexError(c);
    if (c < 0)
        RestoreAcquisitionOrder();
    else
        SortByChannel(c);
}

// RowIndex is refilled with 0 to n-1 when its length differs from the channel's; otherwise it
// keeps the acquisition row of each current row.
void TdataProva::SortByChannel(int c) {
    Tdatavector& channel = *channels_[static_cast<size_t>(c)];
    const int n = channel.Count();
    if (RowIndex.Count() != n)
        RowIndex.FillRowNumbers(n);

    std::vector<double> keys(static_cast<size_t>(n));
    std::vector<uint8_t> isNumber(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v;
        isNumber[static_cast<size_t>(i)] = channel.ReadFloat(i, v);
        // Texts that are not numbers sort as if they were 0.
        keys[static_cast<size_t>(i)] = isNumber[static_cast<size_t>(i)] ? v : 0.0;
    }
    // order[i] ends as the row, before this sort, whose values now sit at row i.
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);

    // The rows change places as the channel's texts did when each exchange was a SetText, so
    // the same values widen the caches and equal values end in the same order.
    double widenMax = 0, widenMin = 0;
    bool widened = false;
    auto exchange = [&](size_t a, size_t b) {
        for (size_t r : {a, b}) {
            if (!isNumber[r])
                continue;
            if (!widened || keys[r] > widenMax)
                widenMax = keys[r];
            if (!widened || keys[r] < widenMin)
                widenMin = keys[r];
            widened = true;
        }
        std::swap(keys[a], keys[b]);
        std::swap(isNumber[a], isNumber[b]);
        std::swap(order[a], order[b]);
    };
    // Recursing into the smaller part only keeps the stack shallow whatever the data.
    auto sort = [&](auto& self, int lo, int hi) -> void {
        while (lo < hi) {
            // Hoare partition around the middle key. Example with keys 3, 1, 2: the first pass
            // exchanges rows 0 and 1, the second rows 1 and 2, giving keys 1, 2, 3 and order 1, 2,
            // 0.
            const double pivot = keys[static_cast<size_t>((lo + hi) / 2)];
            int i = lo, j = hi;
            while (i <= j) {
                while (keys[static_cast<size_t>(i)] < pivot)
                    ++i;
                while (keys[static_cast<size_t>(j)] > pivot)
                    --j;
                if (i <= j) {
                    exchange(static_cast<size_t>(i), static_cast<size_t>(j));
                    ++i;
                    --j;
                }
            }
            if (j - lo < hi - i) {
                if (lo < j)
                    self(self, lo, j);
                lo = i;
            } else {
                if (i < hi)
                    self(self, i, hi);
                hi = j;
            }
        }
    };
    sort(sort, 0, n - 1);

    channel.Permute(order);
    // Only numbers that took part in an exchange widen the channel's range; with no exchange the
    // cached range is left alone.
    if (widened) {
        channel.Widen(widenMax);
        channel.Widen(widenMin);
    }
    // RowIndex moves by the same order, so in the example above an unsorted RowIndex 0, 1, 2
    // becomes 1, 2, 0.
    RowIndex.Permute(order);
    RowIndex.WidenByAllRows();
    // The other channels follow the same exchange of rows. Taking it relative to the current
    // order keeps rows together even when the test was already sorted by another channel.
    for (int k = 0; k < ChannelCount(); ++k) {
        Tdatavector& other = *channels_[static_cast<size_t>(k)];
        // Channels of another length keep their rows as they are.
        if (k != c && other.Count() == n)
            other.RearrangeAsCopy(order);
    }
    sortChannel_ = c;
}

// With no channels, or a first channel whose length differs from RowIndex, only the sort channel
// is reset and no row moves.
void TdataProva::RestoreAcquisitionOrder() {
    const int n = RowIndex.Count();
    if (channels_.empty() || channels_[0]->Count() != n) {
        sortChannel_ = -1;
        return;
    }
    // Row j goes back to row RowIndex[j]; anything that is not a permutation would mix rows.
    std::vector<int32_t> order(static_cast<size_t>(n), -1);
    for (int j = 0; j < n; ++j) {
        // Builds the inverse of RowIndex: RowIndex 1, 2, 0 gives order 2, 0, 1. The check runs
        // before any channel moves, so a bad RowIndex throws with every channel intact.
        const double v = std::trunc(RowIndex.GetFloat(j));
        if (!(v >= 0 && v < n) || order[static_cast<size_t>(v)] >= 0)
            IndexError(static_cast<int64_t>(std::isfinite(v) ? v : -1));
        order[static_cast<size_t>(v)] = j;
    }
    for (int k = 0; k < ChannelCount(); ++k) {
        Tdatavector& channel = *channels_[static_cast<size_t>(k)];
        if (channel.Count() == n)
            channel.RearrangeAsCopy(order);
    }
    RowIndex.FillRowNumbers(n);
    sortChannel_ = -1;
}

// Lists each text of the channel once, in order of first appearance; skip true leaves the list
// empty. The set holds views into the channel's texts, which this const method does not change.
void TdataProva::GetDistinctValues(TStringList& list, bool skip, int channel) const {
    list.Clear();
    if (skip)
        return;
    const Tdatavector& vector = GetChannel(channel);
    std::unordered_set<std::string_view> seen;
    for (int i = 0; i < vector.Count(); ++i) {
        const std::string_view text = vector.TextView(i);
        if (seen.insert(text).second)
            list.Add(text);
    }
}

// Appends ChannelCount() new channels to destination and fills them with the rows whose channel 1
// text equals keyText exactly. Rows are counted from channel 0, and a channel shorter than a
// matching row contributes the text 0 for it.
void TdataProva::CopyRowsWithKey(TdataProva& destination, std::string_view keyText) const {
    const Tdatavector& key = GetChannel(1);
    const int rows = GetChannel(0).Count();
    const int channels = ChannelCount();
    const int first = destination.VectorCount();
    destination.AddChannels(channels);
    for (int r = 0; r < rows; ++r) {
        if (r >= key.Count() || key.TextView(r) != keyText)
            continue;
        for (int k = 0; k < channels; ++k) {
            const Tdatavector& source = *channels_[static_cast<size_t>(k)];
            Tdatavector& target = *destination.channels_[static_cast<size_t>(first + k)];
            target.AddTextRaw(r < source.Count() ? source.TextView(r) : std::string_view("0"));
        }
    }
}

// Among rows whose key text equals keyText, finds the one whose value is nearest to x; on a tie
// the earlier row wins. With no match it returns 0, the same as a match at row 0.
int TdataProva::IndexOfNearestWithKey(int valueChannel, int keyChannel, std::string_view keyText,
                                      double x) {
    Tdatavector& value = GetChannel(valueChannel);
    const Tdatavector& key = GetChannel(keyChannel);
    int best = -1;
    double bestDistance = 0;
    for (int r = 0; r < value.Count(); ++r) {
        if (r >= key.Count() || key.TextView(r) != keyText)
            continue;
        const double distance = std::fabs(value.GetFloat(r) - x);
        if (best < 0 || distance < bestDistance) {
            best = r;
            bestDistance = distance;
        }
    }
    return best < 0 ? 0 : best;
}

// --- TDatabuffer ---

TDatabuffer::TDatabuffer() = default;
TDatabuffer::~TDatabuffer() = default;

// Each test lives behind its own unique_ptr, so the returned reference stays valid when later
// tests are added.
TdataProva& TDatabuffer::AddProva(int n) {
    auto test = std::make_unique<TdataProva>();
    test->AddChannels(n);
    tests_.push_back(std::move(test));
    return *tests_.back();
}

TdataProva& TDatabuffer::GetProva(int i) {
    if (i < 0 || i >= ProvaCount())
        IndexError(i);
    return *tests_[static_cast<size_t>(i)];
}

const TdataProva& TDatabuffer::GetProva(int i) const {
    return const_cast<TDatabuffer*>(this)->GetProva(i);
}

std::string TDatabuffer::GetText(int test, int channel, int row) const {
    return GetProva(test).GetText(channel, row);
}

// GetProva(0) throws on an empty buffer. If the first test lacks the channel the result is 100, or
// 0 for the minimum; otherwise tests lacking it are skipped and the largest Max of the rest is
// returned.
double TDatabuffer::GetChannelMax(int c) const {
    const TdataProva& first = GetProva(0);
    if (c >= first.ChannelCount())
        return 100.0;
    double result = first.GetChannel(c).Max();
    for (const auto& test : tests_)
        if (c < test->ChannelCount())
            result = std::max(result, test->GetChannel(c).Max());
    return result;
}

double TDatabuffer::GetChannelMin(int c) const {
    const TdataProva& first = GetProva(0);
    if (c >= first.ChannelCount())
        return 0.0;
    double result = first.GetChannel(c).Min();
    for (const auto& test : tests_)
        if (c < test->ChannelCount())
            result = std::min(result, test->GetChannel(c).Min());
    return result;
}

void TDatabuffer::UpdateMinMax() {
    for (auto& test : tests_)
        test->UpdateMinMax();
}

void TDatabuffer::SetSortChannel(int c) {
    // Checked first, so that a channel one test lacks leaves every test as it was.
    for (const auto& test : tests_)
        if (c >= test->VectorCount())
            IndexError(c);
    // A negative c passes the check above, so it sends every test back to acquisition order and
    // marks the buffer unsorted.
    sorted_ = c >= 0;
    for (auto& test : tests_)
        test->SetSortChannel(c);
}

void TDatabuffer::GetRangeMinMax(double& min, double& max, int valueChannel, int filterChannel,
                                 bool textMode, std::string_view centerText,
                                 std::string_view toleranceText) {
    if (tests_.empty())
        IndexError(0);
    bool everyTestHasIt = true;
    for (const auto& test : tests_)
        if (test->ChannelCount() <= valueChannel)
            everyTestHasIt = false;
    if (filterChannel < 0 || !everyTestHasIt) {
        min = GetChannelMin(valueChannel);
        max = GetChannelMax(valueChannel);
        return;
    }
    const double center = textMode ? 0.0 : StrToFloatDef(centerText, 0.0);
    const double tolerance = textMode ? 0.0 : StrToFloatDef(toleranceText, 0.0);
    bool found = false;
    for (auto& test : tests_) {
        Tdatavector& values = test->GetChannel(valueChannel);
        // A test without the filter channel throws here.
        Tdatavector& filter = test->GetChannel(filterChannel);
        for (int r = 0; r < values.Count(); ++r) {
            // A filter channel shorter than the values has no text to match.
            if (r >= filter.Count())
                break;
            // A filter text that is not a number is near no value; a value text that is not a
            // number is no value.
            double filterValue = 0;
            const bool match = textMode ? filter.TextView(r) == centerText
                                        : filter.ReadFloat(r, filterValue) &&
                                              std::fabs(filterValue - center) <= tolerance;
            double v = 0;
            if (!match || !values.ReadFloat(r, v))
                continue;
            if (!found) {
                min = max = v;
                found = true;
            } else if (v < min) {
                min = v;
            } else if (v > max) {
                max = v;
            }
        }
    }
}

void TDatabuffer::AppendVector(Tdatavector& destination, const Tdatavector& source) {
    // Counted first: appending a vector to itself must stop at its old end.
    const int count = source.Count();
    for (int i = 0; i < count; ++i)
        destination.AddText(std::string(source.TextView(i)));
}

// Layout: version string, file names, label table, test count, then each test's record. sorted_ is
// not written.
void TDatabuffer::SaveToStream(TStream& stream) const {
    stream.WriteShortString("Ver 1.0");
    WriteShortStrings(stream, FileNames);
    WriteShortStrings(stream, LabelTable);
    stream.WriteI32(ProvaCount());
    for (const auto& test : tests_)
        test->SaveToStream(stream);
}

void TDatabuffer::LoadFromStream(TStream& stream) {
    stream.ReadShortString(); // the version, never checked
    // Read whole before anything is taken over, so that a refused stream changes nothing.
    TStringList fileNames, labels;
    ReadShortStrings(stream, fileNames);
    ReadShortStrings(stream, labels);
    const size_t count = stream.CheckCount(stream.ReadI32(), kMinTestRecord);
    std::vector<std::unique_ptr<TdataProva>> tests;
    for (size_t i = 0; i < count; ++i) {
        auto test = std::make_unique<TdataProva>();
        test->LoadFromStream(stream);
        tests.push_back(std::move(test));
    }
    FileNames.Assign(fileNames);
    LabelTable.Assign(labels);
    tests_.swap(tests);
    // The sort state is not stored, so a loaded buffer counts as unsorted.
    sorted_ = false;
}

// The lists are exchanged by copying through locals. The tests move as whole pointers, so
// references to a TdataProva stay valid but then belong to other.
void TDatabuffer::SwapContent(TDatabuffer& other) {
    TStringList names, labels;
    names.Assign(FileNames);
    labels.Assign(LabelTable);
    FileNames.Assign(other.FileNames);
    LabelTable.Assign(other.LabelTable);
    other.FileNames.Assign(names);
    other.LabelTable.Assign(labels);
    tests_.swap(other.tests_);
    std::swap(sorted_, other.sorted_);
}

} // namespace vx
