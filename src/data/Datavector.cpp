/*
 * Implements the channel vector. Each text is stored once in a paged byte arena behind a one- or
 * five-byte length, and each row holds only the offset of its entry. A replaced or dropped text
 * leaves dead bytes that are counted in garbage_, and the arena is repacked once they are too
 * many. Values are parsed on demand with the current decimal separator, and a vector written with
 * the other separator is repaired in place. Max/Min are caches that are widened on writes, and the
 * covered flags tell WidenByAllRows when a rescan is needed. Loading from a stream goes through
 * ChunkReader.
 */
#include "data/Databuff.h"

#include "data/ValueText.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace vx {

namespace {

// Both stream forms write at most this many bytes of each text, because the stored form's length
// is a single byte.
constexpr size_t kShortStringMax = 255;

// Every parse in this file uses this separator, so the stored texts are read as the current
// settings write numbers.
char CurrentSeparator() {
    return FormatSettings().DecimalSeparator;
}

// Reads a stream in large pieces, so that a million short strings do not cost two stream
// calls each; the bytes it read ahead are given back when it is done. It never reads more
// than `budget` bytes, so that a small vector does not fetch a large piece.
class ChunkReader {
public:
    // budget caps how far the reader fetches ahead. Example: with 300 budget bytes and none
    // buffered, the first fill asks for 300 bytes, not 64 KiB.
    ChunkReader(TStream& stream, size_t budget) : stream_(stream), budget_(budget) {}
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    uint8_t U8() {
        if (pos_ == buffer_.size())
            Fill(1);
        return static_cast<uint8_t>(buffer_[pos_++]);
    }

    // The view points into buffer_ and is valid only until the next U8 or Bytes call, which may
    // erase or grow it. LoadFromStream copies each view at once.
    std::string_view Bytes(size_t count) {
        if (buffer_.size() - pos_ < count)
            Fill(count);
        const std::string_view out(buffer_.data() + pos_, count);
        pos_ += count;
        return out;
    }

    // Must run before anything else reads the stream: it seeks back over the bytes fetched but not
    // consumed, so the stream ends right after the last byte handed out.
    void Finish() {
        const size_t unread = buffer_.size() - pos_;
        if (unread > 0)
            stream_.Seek(-static_cast<int64_t>(unread), TSeekOrigin::soCurrent);
        buffer_.clear();
        pos_ = 0;
    }

private:
    // Drops the consumed bytes and keeps the unread ones at the front, then tops up. Throws
    // EReadError when the stream ends before need bytes are there.
    void Fill(size_t need) {
        buffer_.erase(0, pos_);
        pos_ = 0;
        const size_t have = buffer_.size();
        // Target size is the larger of need and min(64 KiB, budget + have). Example: have 10,
        // budget 0, need 40 gives want 30, so the reader fetches beyond the budget only as far as
        // a request demands.
        const size_t want = std::max(need, std::min<size_t>(64 * 1024, budget_ + have)) - have;
        buffer_.resize(have + want);
        const size_t got = stream_.Read(buffer_.data() + have, want);
        buffer_.resize(have + got);
        // Clamped so the budget stops at zero instead of wrapping.
        budget_ -= std::min(budget_, got);
        if (buffer_.size() < need)
            throw EReadError("Stream read error");
    }

    TStream& stream_;
    size_t budget_;
    std::string buffer_;
    size_t pos_ = 0;
};

constexpr uint8_t kLongLength = 255;
constexpr size_t kLongPrefix = 5;
// Offsets are 32-bit, so the arena must stay within the uint32 range.
constexpr size_t kArenaLimit = std::numeric_limits<uint32_t>::max();

// Lengths 0..254 fit the byte itself. Length 255 would collide with the marker, so it and longer
// ones take 5 bytes.
size_t PrefixSize(size_t length) {
    return length < kLongLength ? 1 : kLongPrefix;
}

// Writes the length of a text as a prefix of `width` bytes (1, or 5 for any length) and
// gives where the text goes.
char* PutPrefix(char* p, size_t length, size_t width) {
    if (width == 1) {
        *p = static_cast<char>(length);
        return p + 1;
    }
    // Little-endian, in the same byte order as AppendI32 and EntryText.
    const auto n = static_cast<uint32_t>(length);
    p[0] = static_cast<char>(kLongLength);
    for (int i = 0; i < 4; ++i)
        p[1 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return p + kLongPrefix;
}

// Appends an entry for a text that does not lie in the arena; gives its offset.
uint32_t AppendEntry(TPagedArray<char>& arena, std::string_view text) {
    const size_t width = PrefixSize(text.size());
    // Written as subtractions so that no sum can overflow; throws when the entry would end beyond
    // a 32-bit offset.
    if (text.size() > kArenaLimit - width || arena.Size() > kArenaLimit - width - text.size())
        throw EListError("Channel too large");
    const auto offset = static_cast<uint32_t>(arena.Size());
    // text must not point into arena, because Extend may move the arena's bytes before they are
    // copied; Store sees to that.
    char* const p = PutPrefix(arena.Extend(width + text.size()), text.size(), width);
    // Skips memcpy for an empty text, whose data pointer may be null.
    if (!text.empty())
        std::memcpy(p, text.data(), text.size());
    return offset;
}

void AppendI32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

} // namespace

void Tdatavector::CheckRow(int i) const {
    if (i < 0 || i >= Count())
        throw EListError("List index out of bounds (" + IntToStr(i) + ")");
}

// The view points into the arena and stays valid only until the arena grows or is repacked.
std::string_view Tdatavector::EntryText(uint32_t offset) const {
    const char* const p = arena_.Data() + offset;
    const auto first = static_cast<uint8_t>(*p);
    if (first != kLongLength)
        return {p + 1, first};
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= uint32_t{static_cast<uint8_t>(p[1 + i])} << (8 * i);
    return {p + kLongPrefix, length};
}

// Prefix plus text. Example: a 3-byte short entry takes 4 bytes, and a 300-byte text takes 305.
size_t Tdatavector::EntrySize(uint32_t offset) const {
    const std::string_view text = EntryText(offset);
    return static_cast<size_t>(text.data() + text.size() - (arena_.Data() + offset));
}

std::string_view Tdatavector::TextView(int i) const {
    CheckRow(i);
    return EntryText(rows_[static_cast<size_t>(i)]);
}

std::string Tdatavector::GetText(int i) const {
    return std::string(TextView(i));
}

uint32_t Tdatavector::Store(std::string_view s) {
    // The text may be a view into this very arena, which appending can move.
    if (!arena_.Empty() && s.data() >= arena_.Data() && s.data() < arena_.Data() + arena_.Size())
        return Store(std::string(s));
    // Repacks only when the append would pass the offset limit and there are dead bytes to win. If
    // that still leaves too little room, AppendEntry throws.
    if (arena_.Size() + PrefixSize(s.size()) + s.size() > kArenaLimit && garbage_ > 0)
        Compact();
    return AppendEntry(arena_, s);
}

// Rewrites each row's live text into a fresh arena in row order. Dead tails and oversized
// five-byte prefixes of shrunk entries disappear. Every offset changes, and any view into the old
// arena is invalidated.
void Tdatavector::Compact() {
    TPagedArray<char> packed;
    packed.Reserve(arena_.Size() - garbage_);
    for (size_t i = 0; i < rows_.Size(); ++i)
        rows_[i] = AppendEntry(packed, EntryText(rows_[i]));
    arena_.Swap(packed);
    garbage_ = 0;
}

// Only ever grows the range; a value inside it changes nothing.
void Tdatavector::Widen(double v) {
    if (v > max_)
        max_ = v;
    if (v < min_)
        min_ = v;
}

// No repair, so a const caller can scan.
bool Tdatavector::TryValue(int i, double& v) const {
    return TryReadValueText(TextView(i), v, CurrentSeparator());
}

bool Tdatavector::ReadFloat(int i, double& v) {
    const char separator = CurrentSeparator();
    const std::string_view text = TextView(i);
    if (TryReadValueText(text, v, separator))
        return true;
    const char other = separator == ',' ? '.' : ',';
    // A text without the other separator is not a number in either form, so the vector is left
    // untouched.
    if (text.find(other) == std::string_view::npos)
        return false;
    // Written with the other separator: learn it for the whole document and repair this
    // vector at once, so that the next value reads directly.
    DocDecimalSeparator = other;
    // Repaired texts may now read as numbers outside Max/Min, so the caches stop counting as
    // covering.
    if (ReplaceChar(other, separator))
        maxCovered_ = minCovered_ = false;
    return TryReadValueText(TextView(i), v, separator);
}

double Tdatavector::GetFloat(int i) {
    double v;
    return ReadFloat(i, v) ? v : 0.0;
}

void Tdatavector::PutText(int i, std::string_view s) {
    CheckRow(i);
    const uint32_t offset = rows_[static_cast<size_t>(i)];
    const std::string_view old = EntryText(offset);
    if (s.size() <= old.size()) {
        // In place, keeping the width of the length so that the entry does not move.
        char* const entry = arena_.Data() + offset;
        // Keeps the old prefix width: a short text under a five-byte marker still decodes, because
        // EntryText reads the 32-bit length after it.
        const auto width = static_cast<size_t>(old.data() - entry);
        if (!s.empty())
            std::memmove(entry + width, s.data(), s.size());
        PutPrefix(entry, s.size(), width);
        // Example: "12.5" replaced by "3" leaves 3 dead bytes at the entry's tail.
        garbage_ += old.size() - s.size();
    } else {
        const uint32_t fresh = Store(s);
        // Read after storing: packing the arena moves the old entry too.
        garbage_ += EntrySize(rows_[static_cast<size_t>(i)]);
        rows_[static_cast<size_t>(i)] = fresh;
    }
    // Repacks when more than 4096 bytes are dead and they are over half the arena. Example: 5001
    // dead bytes of 10000.
    if (garbage_ > 4096 && garbage_ * 2 > arena_.Size())
        Compact();
}

void Tdatavector::SetText(int i, std::string_view s) {
    CheckRow(i);
    double v;
    // Parsed before PutText, because s may view the arena that PutText moves or overwrites. The
    // replaced value is not taken out of Max/Min.
    const bool isNumber = TryReadValueText(s, v, CurrentSeparator());
    PutText(i, s);
    if (isNumber)
        Widen(v);
}

void Tdatavector::SetFloat(int i, double v) {
    const std::string text = FloatToStr(v);
    PutText(i, text);
    Widen(v);
    // The text holds 15 digits, so it may read a hair beyond v.
    double stored;
    // If the 15-digit text reads beyond the widened bound, the cache no longer covers it and the
    // next WidenByAllRows rescans.
    if (TryReadValueText(text, stored, CurrentSeparator())) {
        if (stored > max_)
            maxCovered_ = false;
        if (stored < min_)
            minCovered_ = false;
    }
}

void Tdatavector::AddText(std::string_view s) {
    double v;
    // Parsed before Store for the same reason as in SetText.
    const bool isNumber = TryReadValueText(s, v, CurrentSeparator());
    const bool first = rows_.Empty();
    rows_.PushBack(Store(s));
    // The first row resets the range rather than widening it. Example: with the old Max/Min at 0,
    // adding "5" gives 5/5, not 5/0. A first text that is not a number leaves the old values.
    if (first) {
        maxCovered_ = minCovered_ = true;
        if (isNumber)
            max_ = min_ = v;
    } else if (isNumber) {
        Widen(v);
    }
}

void Tdatavector::AddTextRaw(std::string_view s) {
    rows_.PushBack(Store(s));
    // Callers are expected to recompute Max/Min once they are done appending.
    maxCovered_ = minCovered_ = false;
}

void Tdatavector::SetCount(int n) {
    const size_t target = static_cast<size_t>(std::max(n, 0));
    // Releases all storage. Max/Min keep their values, and with no rows the flags may claim cover.
    if (target == 0) {
        arena_.Clear();
        rows_.Clear();
        garbage_ = 0;
        maxCovered_ = minCovered_ = true;
        return;
    }
    if (target < rows_.Size()) {
        // The cut rows' entries become dead bytes; repacked when they pass half the arena.
        for (size_t i = target; i < rows_.Size(); ++i)
            garbage_ += EntrySize(rows_[i]);
        rows_.Truncate(target);
        if (garbage_ * 2 > arena_.Size())
            Compact();
        return;
    }
    const size_t added = target - rows_.Size();
    rows_.Reserve(target);
    // Each "0" entry takes two bytes, the length and the digit.
    arena_.Reserve(arena_.Size() + 2 * added);
    while (rows_.Size() < target)
        rows_.PushBack(Store("0"));
    // The appended zeros are numbers; when 0 lies outside the cached range, the flag is cleared
    // instead of widening.
    if (0.0 > max_)
        maxCovered_ = false;
    if (0.0 < min_)
        minCovered_ = false;
}

// Room beyond the expectation is only address space until it is written, so an eighth more
// costs nothing and spares a regrowth when the rest of a file runs a little longer.
void Tdatavector::Reserve(int rows, size_t textBytes) {
    // Example: 1000 rows with 5000 text bytes reserve 1125 row slots and 6750 arena bytes, one
    // length byte per row being added.
    const auto count = static_cast<size_t>(std::max(rows, 0));
    rows_.Reserve(count + count / 8);
    const size_t bytes = textBytes + count;
    arena_.Reserve(bytes + bytes / 8);
}

void Tdatavector::ShrinkToFit() {
    arena_.ShrinkToFit();
    rows_.ShrinkToFit();
}

// Strict < keeps the first of equal distances, and a text that is not a number counts as 0.
// Example: x = 2.4 over 1, 3, 2 gives row 2. ReadFloat may repair the vector during the scan.
int Tdatavector::IndexOfNearest(double x) {
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < Count(); ++i) {
        double v;
        if (!ReadFloat(i, v))
            v = 0;
        const double distance = std::fabs(v - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void Tdatavector::SetMax(double v) {
    // Lowering Max may leave values above it, so cover is lost; raising it keeps cover.
    if (v < max_)
        maxCovered_ = false;
    max_ = v;
}

void Tdatavector::SetMin(double v) {
    if (v > min_)
        minCovered_ = false;
    min_ = v;
}

// A text that is not a number (a missed sample, a blank cell) is no value: it neither
// widens the range nor empties it.
void Tdatavector::Recompute(bool wantMin, bool wantMax) {
    // With no number found, both bounds come out 0. Only the bounds asked for are replaced, and
    // each one replaced is covered again.
    double lowest = 0, highest = 0;
    bool found = false;
    const char separator = CurrentSeparator();
    for (size_t i = 0; i < rows_.Size(); ++i) {
        double v;
        if (!TryReadValueText(EntryText(rows_[i]), v, separator))
            continue;
        if (!found || v < lowest)
            lowest = v;
        if (!found || v > highest)
            highest = v;
        found = true;
    }
    if (wantMin) {
        min_ = lowest;
        minCovered_ = true;
    }
    if (wantMax) {
        max_ = highest;
        maxCovered_ = true;
    }
}

void Tdatavector::RecomputeMin() {
    Recompute(true, false);
}

void Tdatavector::RecomputeMax() {
    Recompute(false, true);
}

// Both in one pass: the same result as RecomputeMin then RecomputeMax, at half the reads.
void Tdatavector::RecomputeMinMax() {
    Recompute(true, true);
}

// A rescan without repair, run only when a flag says some value may lie outside the range. It only
// widens and never narrows.
void Tdatavector::WidenByAllRows() {
    if (maxCovered_ && minCovered_)
        return;
    for (int i = 0; i < Count(); ++i) {
        double v;
        if (TryValue(i, v))
            Widen(v);
    }
    maxCovered_ = minCovered_ = true;
}

// LoadFromStream widens from this vector's old Max/Min, so the recompute drops that old range.
// Texts longer than 255 bytes are cut in the copy.
void Tdatavector::Assign(const Tdatavector& source) {
    TMemoryStream stream;
    source.SaveToStream(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
    RecomputeMinMax();
}

// Sizes the buffer first, so the whole vector goes out in one WriteBuffer call.
void Tdatavector::SaveToStream(TStream& stream) const {
    std::string out;
    size_t size = 4;
    for (size_t i = 0; i < rows_.Size(); ++i)
        size += 1 + std::min<size_t>(EntryText(rows_[i]).size(), kShortStringMax);
    out.reserve(size);
    AppendI32(out, Count());
    for (size_t i = 0; i < rows_.Size(); ++i) {
        const std::string_view text = EntryText(rows_[i]);
        const size_t length = std::min<size_t>(text.size(), kShortStringMax);
        out += static_cast<char>(length);
        out.append(text.data(), length);
    }
    stream.WriteBuffer(out.data(), out.size());
}

// Builds the texts in local arrays and swaps them in only after every row has read, so an
// exception leaves this vector's rows unchanged.
void Tdatavector::LoadFromStream(TStream& stream) {
    const size_t count = stream.CheckCount(stream.ReadI32(), 1);
    const char separator = CurrentSeparator();
    const char stored = DocDecimalSeparator;
    TPagedArray<char> arena;
    TPagedArray<uint32_t> rows;
    rows.Reserve(count);
    arena.Reserve(count * 9);
    // Starts from the current Max/Min, so loading widens them as SetText would.
    double max = max_, min = min_;
    // Budget is the most that count rows can take. Example: 10 rows allow 2560 bytes, so the
    // reader never fetches far past this vector's data.
    ChunkReader reader(stream, count * (1 + kShortStringMax));
    for (size_t i = 0; i < count; ++i) {
        const size_t length = reader.U8();
        const uint32_t offset = AppendEntry(arena, reader.Bytes(length));
        rows.PushBack(offset);
        // Points at the copy inside the new arena, so the separator is exchanged in place after
        // the copy.
        char* const text = arena.Data() + offset + PrefixSize(length);
        if (stored != separator)
            std::replace(text, text + length, stored, separator);
        // Every row is set as SetText sets it, so each number widens the caches.
        double v;
        if (TryReadValueText({text, length}, v, separator)) {
            if (v > max)
                max = v;
            if (v < min)
                min = v;
        }
    }
    // Seeks back over the bytes read ahead, so the next reader of the stream starts right after
    // this vector.
    reader.Finish();
    arena.ShrinkToFit();
    arena_.Swap(arena);
    rows_.Swap(rows);
    garbage_ = 0;
    max_ = max;
    min_ = min;
    maxCovered_ = minCovered_ = true;
}

// The 32-bit length could hold more, but texts are cut to 255 bytes here too.
void Tdatavector::WriteToStream(TStream& stream) const {
    std::string out;
    size_t size = 4;
    for (size_t i = 0; i < rows_.Size(); ++i)
        size += 4 + std::min<size_t>(EntryText(rows_[i]).size(), kShortStringMax);
    out.reserve(size);
    AppendI32(out, Count());
    for (size_t i = 0; i < rows_.Size(); ++i) {
        const std::string_view text = EntryText(rows_[i]);
        const size_t length = std::min<size_t>(text.size(), kShortStringMax);
        AppendI32(out, static_cast<int32_t>(length));
        out.append(text.data(), length);
    }
    stream.WriteBuffer(out.data(), out.size());
}

// No separator exchange and no scan. Max/Min keep their old values, and the flags claim cover only
// for an empty vector, so the first WidenByAllRows rescans.
void Tdatavector::ReadFromStream(TStream& stream) {
    const size_t count = stream.CheckCount(stream.ReadI32(), 4);
    TPagedArray<char> arena;
    TPagedArray<uint32_t> rows;
    rows.Reserve(count);
    for (size_t i = 0; i < count; ++i)
        rows.PushBack(AppendEntry(arena, stream.ReadLongString()));
    arena_.Swap(arena);
    rows_.Swap(rows);
    garbage_ = 0;
    maxCovered_ = minCovered_ = rows_.Empty();
}

// Only the texts: a length byte may equal either separator.
bool Tdatavector::ReplaceChar(char from, char to) {
    bool replaced = false;
    for (size_t i = 0; i < rows_.Size(); ++i) {
        const std::string_view text = EntryText(rows_[i]);
        // Turns the const view back into a writable pointer through its offset from the arena
        // start.
        char* const first = arena_.Data() + (text.data() - arena_.Data());
        for (char* c = first; c != first + text.size(); ++c) {
            if (*c == from) {
                *c = to;
                replaced = true;
            }
        }
    }
    return replaced;
}

// DocDecimalSeparator is read once, so a concurrent change mid-scan does not mix two source
// separators.
void Tdatavector::ConvertDecimalSeparator() {
    const char from = DocDecimalSeparator;
    const char to = CurrentSeparator();
    // Texts that become numbers may lie outside Max/Min, so both flags are cleared.
    if (from != to && ReplaceChar(from, to))
        maxCovered_ = minCovered_ = false;
}

// order needs one valid old row index per row. Only the offsets move; the texts stay where they
// are in the arena.
void Tdatavector::Permute(const std::vector<int32_t>& order) {
    TPagedArray<uint32_t> rearranged;
    uint32_t* const out = rearranged.Extend(rows_.Size());
    for (size_t j = 0; j < rows_.Size(); ++j)
        out[j] = rows_[static_cast<size_t>(order[j])];
    rows_.Swap(rearranged);
}

// Exchanging the separator first lets the widening scan read every repaired number.
void Tdatavector::RearrangeAsCopy(const std::vector<int32_t>& order) {
    ConvertDecimalSeparator();
    Permute(order);
    WidenByAllRows();
}

// Replaces all rows. to_chars writes plain digits without any separator, and Widen only grows the
// range. Example: n = 3 gives "0", "1", "2" and Max at least 2.
void Tdatavector::FillRowNumbers(int n) {
    const size_t count = static_cast<size_t>(std::max(n, 0));
    TPagedArray<char> arena;
    TPagedArray<uint32_t> rows;
    rows.Reserve(count);
    arena.Reserve(count * 8);
    char digits[16];
    for (size_t j = 0; j < count; ++j) {
        const auto end = std::to_chars(digits, digits + sizeof digits, j).ptr;
        rows.PushBack(
            AppendEntry(arena, std::string_view(digits, static_cast<size_t>(end - digits))));
    }
    arena_.Swap(arena);
    rows_.Swap(rows);
    garbage_ = 0;
    if (count > 0) {
        Widen(0);
        Widen(static_cast<double>(count - 1));
    }
    maxCovered_ = minCovered_ = true;
}

// Counts capacities, so room reserved but not yet written is included.
size_t Tdatavector::MemoryUsage() const {
    return sizeof(*this) + arena_.Capacity() + rows_.Capacity() * sizeof(uint32_t);
}

} // namespace vx
