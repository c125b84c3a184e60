/*
 * Records drawing calls into a MetafileData. Each record holds a kind, an offset into the shared
 * Ints array, a count, and an index into the side tables of pens, brushes, text states, texts,
 * nested pictures and bitmaps. TMetafileCanvas fills a fresh data object and writes state records
 * only when the state changes; Close hands the data to its Metafile, which holds it as shared
 * const data. Fingerprint folds the size, every record, every table and, recursively, each nested
 * picture into one 64-bit value.
 */
#include "platform/graphics/Metafile.h"

#include "platform/graphics/MetafileData.h"

#include <cstring>
#include <string_view>

namespace vx {

namespace {

// 64-bit multiply-and-fold mixing: fast over the millions of points of a graph's curves.
class Digest {
public:
    // Multiplies state and input into a 128-bit product and folds its halves together, so every
    // input bit reaches the state.
    void Add(uint64_t v) {
        const unsigned __int128 m = static_cast<unsigned __int128>(state_ ^ v) * kPrime;
        state_ = static_cast<uint64_t>(m) ^ static_cast<uint64_t>(m >> 64);
    }
    void Add(std::string_view bytes) {
        // The length goes in first, so texts that differ only in where one ends and the next
        // begins give different values.
        Add(bytes.size());
        uint64_t word = 0;
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::memcpy(&word, bytes.data() + i, 8);
            Add(word);
        }
        // The 0 to 7 trailing bytes are zero-padded into one last word, read in host byte order
        // like the others; 11 bytes give one full word, then 3 padded bytes. This last word is
        // added even when no bytes remain.
        word = 0;
        if (i < bytes.size())
            std::memcpy(&word, bytes.data() + i, bytes.size() - i);
        Add(word);
    }
    uint64_t Value() const { return state_; }

private:
    static constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    uint64_t state_ = 0x243F6A8885A308D3ull;
};

void AddTo(Digest& d, const Metafile& metafile) {
    const MetafileData& data = *metafile.Data();
    // Width and height share one 64-bit word, each as its 32-bit pattern.
    d.Add(static_cast<uint64_t>(static_cast<uint32_t>(metafile.Width())) << 32 |
          static_cast<uint32_t>(metafile.Height()));
    d.Add(data.Records.size());
    for (const MetaRecord& r : data.Records) {
        d.Add(static_cast<uint64_t>(r.Kind) << 32 | r.Offset);
        d.Add(static_cast<uint64_t>(r.Count) << 32 | r.Index);
    }
    // The integer array enters as raw bytes.
    d.Add(std::string_view(reinterpret_cast<const char*>(data.Ints.data()),
                           data.Ints.size() * sizeof(int32_t)));
    for (const TPen& pen : data.Pens) {
        d.Add(static_cast<uint64_t>(static_cast<uint32_t>(pen.Color)) << 32 |
              static_cast<uint32_t>(pen.Width));
        d.Add(static_cast<uint64_t>(pen.Style) << 32 | static_cast<uint64_t>(pen.Mode));
    }
    for (const TBrush& brush : data.Brushes)
        d.Add(static_cast<uint64_t>(static_cast<uint32_t>(brush.Color)) << 32 |
              static_cast<uint64_t>(brush.Style));
    for (const MetaTextState& text : data.TextStates) {
        const auto font = text.Font.ToBytes();
        d.Add(std::string_view(reinterpret_cast<const char*>(font.data()), font.size()));
        d.Add(static_cast<uint64_t>(static_cast<uint32_t>(text.Color)) << 32 | text.Align);
    }
    d.Add(data.Texts.size());
    for (const std::string& text : data.Texts)
        d.Add(text);
    d.Add(data.Metafiles.size());
    for (const Metafile& inner : data.Metafiles)
        AddTo(d, inner);
    d.Add(data.Bitmaps.size());
    // Bitmaps enter by the address of their shared data, not by their pixels: two bitmaps sharing
    // data match, while equal pixels held in separate data do not.
    for (const Bitmap& bitmap : data.Bitmaps)
        d.Add(reinterpret_cast<uintptr_t>(bitmap.Data().get()));
}

// One empty data object shared by every default-constructed and cleared Metafile, so these
// allocate nothing.
const std::shared_ptr<const MetafileData>& EmptyData() {
    static const std::shared_ptr<const MetafileData> empty = std::make_shared<MetafileData>();
    return empty;
}

} // namespace

Metafile::Metafile() : data_(EmptyData()) {}

Metafile::~Metafile() = default;

void Metafile::SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
}

bool Metafile::Empty() const {
    return data_->Records.empty();
}

void Metafile::Clear() {
    data_ = EmptyData();
    width_ = height_ = 0;
}

size_t Metafile::RecordCount() const {
    return data_->Records.size();
}

bool Metafile::HasRasterOps() const {
    return data_->HasRasterOps;
}

uint64_t Fingerprint(const Metafile& metafile) {
    Digest d;
    AddTo(d, metafile);
    return d.Value();
}

TMetafileCanvas::TMetafileCanvas(Metafile& metafile, const TDeviceCaps& reference)
    : TCanvas(reference), metafile_(&metafile), data_(std::make_shared<MetafileData>()) {}

TMetafileCanvas::~TMetafileCanvas() {
    Close();
}

// Hands the recorded data to the Metafile and forgets it; a second call, such as the destructor's
// after an explicit Close, does nothing.
void TMetafileCanvas::Close() {
    if (!metafile_)
        return;
    // Ints grew as needed while recording; trimming it frees the unused capacity.
    data_->Ints.shrink_to_fit();
    metafile_->data_ = std::move(data_);
    metafile_ = nullptr;
}

// State records are written only when a drawing record needs a state that differs from the
// one in force, so a long run of lines costs one pen record.
void TMetafileCanvas::SyncPen() {
    auto& d = *data_;
    // The last pen pushed is the one in force, since each push also writes its SetPen record.
    if (!d.Pens.empty() && d.Pens.back() == Pen)
        return;
    d.Pens.push_back(Pen);
    d.Records.push_back({MetaRecordKind::SetPen, 0, 0, uint32_t(d.Pens.size() - 1)});
    // A state record now follows the last polyline, so the next line cannot extend it.
    chainOpen_ = false;
}

void TMetafileCanvas::SyncBrush() {
    auto& d = *data_;
    if (!d.Brushes.empty() && d.Brushes.back() == Brush)
        return;
    d.Brushes.push_back(Brush);
    d.Records.push_back({MetaRecordKind::SetBrush, 0, 0, uint32_t(d.Brushes.size() - 1)});
    chainOpen_ = false;
}

void TMetafileCanvas::SyncText() {
    auto& d = *data_;
    MetaTextState s{Font.LogFont(), Font.Color(), TextAlign()};
    if (!d.TextStates.empty() && d.TextStates.back() == s)
        return;
    d.TextStates.push_back(s);
    d.Records.push_back({MetaRecordKind::SetText, 0, 0, uint32_t(d.TextStates.size() - 1)});
}

void TMetafileCanvas::DoMoveTo(TPoint) {
    // A move breaks the chain, so the next line starts a new record.
    chainOpen_ = false;
}

void TMetafileCanvas::DoLine(TPoint from, TPoint to) {
    SyncPen();
    // Any mode other than pmCopy marks the picture as using raster operations.
    if (Pen.Mode != pmCopy)
        data_->HasRasterOps = true;
    auto& d = *data_;
    // The chain is open only while nothing else was recorded since its last point, which is
    // then the pen position.
    if (chainOpen_) {
        d.Ints.push_back(to.X);
        d.Ints.push_back(to.Y);
        // Records.back() is still the polyline, because SyncPen wrote nothing while the chain was
        // open. For example, lines from 0,0 to 10,0 and then to 10,10 give one polyline of count
        // 3.
        ++d.Records.back().Count;
        return;
    }
    // Offset is where this record's points begin in Ints; Count counts points, not ints.
    d.Records.push_back({MetaRecordKind::Polyline, uint32_t(d.Ints.size()), 2, 0});
    d.Ints.insert(d.Ints.end(), {from.X, from.Y, to.X, to.Y});
    chainOpen_ = true;
}

void TMetafileCanvas::DoPolyline(const TPoint* points, size_t count) {
    SyncPen();
    if (Pen.Mode != pmCopy)
        data_->HasRasterOps = true;
    auto& d = *data_;
    d.Records.push_back({MetaRecordKind::Polyline, uint32_t(d.Ints.size()), uint32_t(count), 0});
    for (size_t i = 0; i < count; ++i) {
        d.Ints.push_back(points[i].X);
        d.Ints.push_back(points[i].Y);
    }
    chainOpen_ = false;
}

void TMetafileCanvas::DoPolygon(const TPoint* points, size_t count) {
    SyncPen();
    SyncBrush();
    if (Pen.Mode != pmCopy)
        data_->HasRasterOps = true;
    auto& d = *data_;
    d.Records.push_back({MetaRecordKind::Polygon, uint32_t(d.Ints.size()), uint32_t(count), 0});
    for (size_t i = 0; i < count; ++i) {
        d.Ints.push_back(points[i].X);
        d.Ints.push_back(points[i].Y);
    }
    chainOpen_ = false;
}

void TMetafileCanvas::AddShape(uint8_t kind, const TRect& r) {
    auto& d = *data_;
    // Shapes store four ints (left, top, right, bottom) at the record's offset; Count stays 0.
    d.Records.push_back({static_cast<MetaRecordKind>(kind), uint32_t(d.Ints.size()), 0, 0});
    d.Ints.insert(d.Ints.end(), {r.Left, r.Top, r.Right, r.Bottom});
    chainOpen_ = false;
}

void TMetafileCanvas::DoRectangle(const TRect& r) {
    SyncPen();
    SyncBrush();
    if (Pen.Mode != pmCopy)
        data_->HasRasterOps = true;
    AddShape(uint8_t(MetaRecordKind::Rectangle), r);
}

void TMetafileCanvas::DoEllipse(const TRect& r) {
    SyncPen();
    SyncBrush();
    if (Pen.Mode != pmCopy)
        data_->HasRasterOps = true;
    AddShape(uint8_t(MetaRecordKind::Ellipse), r);
}

void TMetafileCanvas::DoFillRect(const TRect& r) {
    // A fill uses only the brush, so no pen record is written and HasRasterOps is left alone.
    SyncBrush();
    AddShape(uint8_t(MetaRecordKind::FillRect), r);
}

void TMetafileCanvas::DoInvertRect(const TRect& r) {
    data_->HasRasterOps = true;
    AddShape(uint8_t(MetaRecordKind::InvertRect), r);
}

void TMetafileCanvas::DoText(int32_t x, int32_t y, std::string_view text, const TRect* clip) {
    // The brush goes with the text because its style and colour become the text background on
    // playback.
    SyncBrush();
    SyncText();
    auto& d = *data_;
    d.Texts.emplace_back(text);
    const auto index = uint32_t(d.Texts.size() - 1);
    // Clipped text stores six ints (x, y and the clip rectangle) and plain text stores two; Index
    // points into Texts.
    if (clip) {
        d.Records.push_back({MetaRecordKind::ClippedText, uint32_t(d.Ints.size()), 0, index});
        d.Ints.insert(d.Ints.end(), {x, y, clip->Left, clip->Top, clip->Right, clip->Bottom});
    } else {
        d.Records.push_back({MetaRecordKind::Text, uint32_t(d.Ints.size()), 0, index});
        d.Ints.insert(d.Ints.end(), {x, y});
    }
    chainOpen_ = false;
}

void TMetafileCanvas::DoDrawMetafile(const TRect& dest, const Metafile& metafile) {
    auto& d = *data_;
    d.Metafiles.push_back(metafile);
    // A nested picture that uses raster operations makes this picture use them too.
    d.HasRasterOps = d.HasRasterOps || metafile.HasRasterOps();
    d.Records.push_back({MetaRecordKind::DrawMetafile, uint32_t(d.Ints.size()), 0,
                         uint32_t(d.Metafiles.size() - 1)});
    d.Ints.insert(d.Ints.end(), {dest.Left, dest.Top, dest.Right, dest.Bottom});
    chainOpen_ = false;
}

void TMetafileCanvas::DoDrawBitmap(const TRect& dest, const Bitmap& bitmap, const TRect& source) {
    auto& d = *data_;
    d.Bitmaps.push_back(bitmap);
    d.Records.push_back(
        {MetaRecordKind::DrawBitmap, uint32_t(d.Ints.size()), 0, uint32_t(d.Bitmaps.size() - 1)});
    // Eight ints: the destination rectangle, then the source rectangle.
    d.Ints.insert(d.Ints.end(), {dest.Left, dest.Top, dest.Right, dest.Bottom, source.Left,
                                 source.Top, source.Right, source.Bottom});
    chainOpen_ = false;
}

} // namespace vx
