/*
 * Writes and reads the document and project file formats, and turns their failures into
 * EDocumentFile. Saving goes through SaveFileAtomically, which wraps the atomic file in a
 * TBufferedWriter, runs the caller's writer and flushes before committing. Reading goes through
 * ReadFileChecked, which wraps the opened file in a TBufferedReader and lets ReadChecked turn any
 * other exception into a damaged-file error at the stream's position. ReadDocumentHeader and
 * ReadProject follow the field order of WriteDocument and WriteProject and pick the optional parts
 * by the number after the tag's dot. Reasons and system errors reach the user's language through
 * MessageTable and the kReadReasons patterns.
 */
#include "document/DocumentFiles.h"

#include "data/Databuff.h"
#include "data/ProvaText.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlComp.h"
#include "localisation/mlLangDispatcher.h"
#include "localisation/mlStoredTable.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Streams.h"
#include "report/WPPage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace vx {

namespace {

// CannotSave has no text in the switch and falls out to the final return, as does any kind the
// switch does not list.
std::string ErrorPrefix(TDocumentFileError kind) {
    switch (kind) {
    case TDocumentFileError::NotAProject:
        return "The file is not a configuration: ";
    case TDocumentFileError::UnsupportedVersion:
        return "Unsupported file version: ";
    case TDocumentFileError::Damaged:
        return "The file is damaged or incomplete: ";
    case TDocumentFileError::CannotSave:
        break;
    }
    return "Cannot save the file: ";
}

// Documents reach hundreds of megabytes written a few bytes at a time; the file stream makes
// one system call per write, so writes are gathered here first.
class TBufferedWriter : public TStream {
public:
    explicit TBufferedWriter(TStream& target) : target_(target) { buffer_.reserve(kCapacity); }

    size_t Read(void*, size_t) override { return 0; }
    // Whatever is already buffered is flushed before a write that would overflow the megabyte, so
    // bytes reach the target in order. Example: with 1,048,000 bytes held, a 1,000-byte write
    // flushes first and then buffers. A write of a megabyte or more goes straight to the target
    // after that flush.
    size_t Write(const void* data, size_t count) override {
        if (buffer_.size() + count > kCapacity)
            Flush();
        if (count >= kCapacity)
            return target_.Write(data, count);
        buffer_.append(static_cast<const char*>(data), count);
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        // Asking for the current position flushes nothing: it is the target's position plus the
        // bytes still held.
        if (origin == TSeekOrigin::soCurrent && offset == 0)
            return target_.Position() + static_cast<int64_t>(buffer_.size());
        Flush();
        return target_.Seek(offset, origin);
    }
    int64_t Size() const override {
        // Buffered bytes that extend past the target's end count towards the size.
        return std::max(target_.Size(), target_.Position() + static_cast<int64_t>(buffer_.size()));
    }
    void SetSize(int64_t size) override {
        Flush();
        target_.SetSize(size);
    }
    // There is no flushing destructor, so a caller must call this before committing the target, or
    // up to the last megabyte is lost.
    void Flush() {
        if (!buffer_.empty())
            target_.WriteBuffer(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    static constexpr size_t kCapacity = 1 << 20;
    TStream& target_;
    std::string buffer_;
};

// Reading a file through a buffer keeps a document of hundreds of megabytes out of memory
// while its tests are read, at one system call per megabyte.
class TBufferedReader : public TStream {
public:
    // The size is taken once, at construction, and serves Size and seeks from the end.
    explicit TBufferedReader(TStream& source) : source_(source), size_(source.Size()) {}

    size_t Read(void* data, size_t count) override {
        auto* out = static_cast<char*>(data);
        size_t done = 0;
        while (done < count) {
            // When the buffer is used up, a request of at least a megabyte is read directly into
            // the caller's memory. start_ first moves past the dropped buffer and then by the
            // bytes read, so it again marks the file position. A short read is returned as it
            // stands.
            if (pos_ == buffer_.size()) {
                if (count - done >= kCapacity) {
                    start_ += static_cast<int64_t>(buffer_.size());
                    buffer_.clear();
                    pos_ = 0;
                    const size_t n = source_.Read(out + done, count - done);
                    start_ += static_cast<int64_t>(n);
                    return done + n;
                }
                // At the end of the source, Fill leaves an empty buffer and the loop returns the
                // bytes gathered so far.
                if (!Fill())
                    break;
            }
            const size_t n = std::min(count - done, buffer_.size() - pos_);
            std::memcpy(out + done, buffer_.data() + pos_, n);
            pos_ += n;
            done += n;
        }
        return done;
    }
    size_t Write(const void*, size_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        const int64_t here = start_ + static_cast<int64_t>(pos_);
        const int64_t target = origin == TSeekOrigin::soBeginning ? offset
                               : origin == TSeekOrigin::soCurrent ? here + offset
                                                                  : size_ + offset;
        // A target inside the buffered window, its end included, only moves pos_ and costs no
        // system call. Example: with bytes 0 to 1,048,575 held, Seek(500, soBeginning) sets pos_
        // to 500. Any other target drops the buffer, and start_ takes the position the source
        // reports.
        if (target >= start_ && target <= start_ + static_cast<int64_t>(buffer_.size())) {
            pos_ = static_cast<size_t>(target - start_);
        } else {
            start_ = source_.Seek(target, TSeekOrigin::soBeginning);
            buffer_.clear();
            pos_ = 0;
        }
        return start_ + static_cast<int64_t>(pos_);
    }
    int64_t Size() const override { return size_; }
    void SetSize(int64_t) override { throw EWriteError("Stream write error"); }

private:
    static constexpr size_t kCapacity = 1 << 20;
    // start_ first moves past the buffer just used up, and the buffer is then shrunk to the bytes
    // actually read, so an empty buffer means end of file.
    bool Fill() {
        start_ += static_cast<int64_t>(buffer_.size());
        buffer_.resize(kCapacity);
        buffer_.resize(source_.Read(buffer_.data(), kCapacity));
        pos_ = 0;
        return !buffer_.empty();
    }

    TStream& source_;
    int64_t size_;
    std::string buffer_;
    size_t pos_ = 0;
    int64_t start_ = 0; // file position of buffer_[0]
};

void WriteStrings(TStream& stream, const TStringList& list) {
    stream.WriteI32(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        stream.WriteShortString(list[i]);
}

void WriteLongStrings(TStream& stream, const TStringList& list) {
    stream.WriteI32(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        stream.WriteLongString(list[i]);
}

// Short strings are read back with a per-item figure of 1 for CheckCount, long strings with 4,
// matching each item's smallest size on disk.
TStringList ReadStrings(TStream& stream) {
    const size_t n = stream.CheckCount(stream.ReadI32(), 1);
    TStringList list;
    for (size_t i = 0; i < n; ++i)
        list.Add(stream.ReadShortString());
    return list;
}

// Each long string is an i32 length followed by that many bytes, as WriteLongStrings writes them.
TStringList ReadLongStrings(TStream& stream) {
    const size_t n = stream.CheckCount(stream.ReadI32(), 4);
    TStringList list;
    for (size_t i = 0; i < n; ++i) {
        const size_t length = stream.CheckCount(stream.ReadI32(), 1);
        list.Add(stream.ReadBytes(length));
    }
    return list;
}

TAttributiProve ReadStyles(TStream& stream) {
    TAttributiProve styles;
    styles.ReadCheckedFromStream(stream);
    return styles;
}

// Resets the separator whatever happens to the read it surrounds.
struct TSeparatorRestore {
    ~TSeparatorRestore() { DocDecimalSeparator = FormatSettings().DecimalSeparator; }
};

} // namespace

EDocumentFile::EDocumentFile(TDocumentFileError kind, std::string fileName)
    : Exception(ErrorPrefix(kind) + fileName), Kind(kind), FileName(std::move(fileName)) {}

// One line, so that the debug log keeps its three lines a step.
EDocumentFile::EDocumentFile(std::string fileName, int64_t offset, std::string reason)
    : EDocumentFile(TDocumentFileError::Damaged, std::move(fileName)) {
    // Example: offset 1234 with the reason "Stream read error" appends " (byte 1234: Stream read
    // error)". Offset -1 appends only " (reason)", and nothing when the reason is empty.
    Offset = offset;
    Reason = std::move(reason);
    if (Offset >= 0)
        Message += " (byte " + std::to_string(Offset) + ": " + Reason + ")";
    else if (!Reason.empty())
        Message += " (" + Reason + ")";
}

std::string FilePlaceText(const EDocumentFile& error, const std::string& placeFormat) {
    if (error.Offset < 0)
        return ReadReasonText(error.Reason);
    return Format(placeFormat, {error.Offset}) + ReadReasonText(error.Reason);
}

namespace {

// A table of texts without a window, in the language the program shows.
std::unique_ptr<TmlLang> MessageTable(const char* name) {
    // Returns null when the resource cannot be loaded. The shown language is applied only when
    // this table has that many languages; otherwise the table keeps its own.
    auto table = std::make_unique<TmlLang>(nullptr);
    if (!LoadTranslationResource(*table, name))
        return nullptr;
    // A table without a window completes no loading of its own.
    table->RebuildStringsTable();
    if (STRGlobData != nullptr) {
        const int language = STRGlobData->mlLangDispatcher1->ActiveLanguage();
        if (language >= 1 && language <= table->NumOfLanguages())
            table->SetActiveLanguage(language);
    }
    return table;
}

// The readers' words, those of the value conversions too: '*' stands for a part (perhaps
// empty) that the text takes over for its "%s", in order. A pattern whose last part is a
// reason of its own has it worded as well.
struct TReasonPattern {
    std::string_view Pattern;
    const char* Id;
    bool EndsInReason = false;
};
constexpr TReasonPattern kReadReasons[] = {
    {"Stream read error", "R01"},
    {"Invalid stream format", "R02"},
    {"Invalid property value", "R03"},
    {"Error reading *: *", "R04", true},
    {"Property * does not exist", "R05"},
    {"Class * not found", "R06"},
    {"The page record is incomplete", "R07"},
    {"Invalid page kind * in the page record", "R08"},
    {"Invalid printer orientation * in the page record", "R09"},
    {"Font record too short", "R10"},
    {"Bitmap image is not valid", "R11"},
    {"JPEG error #*", "R12"},
    {"no document tag at the start of the file", "R13"},
    {"the document's version * is older than 80", "R14"},
    {"Invalid Item", "R15"},
    {"Invalid Section", "R16"},
    {"List index out of bounds (*)", "R17"},
    {"Channel too large", "R18"},
    {"Cannot open file \"*\"", "R19"},
    {"Cannot create *", "R20"},
    {"Cannot find the local application data folder", "R21"},
    {"'*' is not a valid integer value", "R22"},
    {"'*' is not a valid floating point value", "R23"},
    {"'*' is not a valid date and time", "R24"},
    {"The file name holds characters that cannot be used:\r\n*", "R25"},
    {"Out of memory", "R26"},
    {"Unknown error", "R27"},
};

// The parts of text that the pattern's '*' stand for; false when the text does not match.
bool MatchReason(std::string_view pattern, std::string_view text, std::vector<std::string>& parts) {
    // The text before the first '*' must match exactly. Each later literal is matched at its first
    // occurrence, so a part never holds the literal that follows it, and the last literal must end
    // the text. Example: "Error reading *: *" against "Error reading Font: Stream read error"
    // gives the parts "Font" and "Stream read error".
    const size_t star = pattern.find('*');
    if (star == std::string_view::npos)
        return pattern == text;
    if (text.substr(0, star) != pattern.substr(0, star))
        return false;
    pattern.remove_prefix(star + 1);
    text.remove_prefix(star);
    for (;;) {
        const size_t next = pattern.find('*');
        const std::string_view literal = pattern.substr(0, next);
        if (next == std::string_view::npos) {
            if (!text.ends_with(literal))
                return false;
            parts.emplace_back(text.substr(0, text.size() - literal.size()));
            return true;
        }
        const size_t at = text.find(literal);
        if (at == std::string_view::npos)
            return false;
        parts.emplace_back(text.substr(0, at));
        text.remove_prefix(at + literal.size());
        pattern.remove_prefix(next + 1);
    }
}

} // namespace

std::string ReadReasonText(std::string_view reason) {
    for (const TReasonPattern& p : kReadReasons) {
        std::vector<std::string> parts;
        if (!MatchReason(p.Pattern, reason, parts))
            continue;
        // The table is loaded only once a pattern matches. Without it the loop stops and the
        // reason comes back unchanged.
        const std::unique_ptr<TmlLang> table = MessageTable("ReadReasons");
        if (!table)
            break;
        std::string text = table->GetTextOrDefault(p.Id);
        // For R04 the inner reason is worded in its turn, so a nested reader error also appears in
        // the user's language.
        if (p.EndsInReason)
            parts.back() = ReadReasonText(parts.back());
        // Each %s takes the next part in order. The search resumes after the inserted part, so a
        // "%s" inside a part is never replaced; surplus parts are dropped and surplus %s stay.
        size_t at = 0;
        for (const std::string& part : parts) {
            at = text.find("%s", at);
            if (at == std::string::npos)
                break;
            text.replace(at, 2, part);
            at += part.size();
        }
        return text;
    }
    return std::string(reason);
}

std::string FileSystemErrorText(int error) {
    if (error == 0)
        return {};
    static const std::pair<int, const char*> kNames[] = {
        {E2BIG, "E2BIG"},     {EACCES, "EACCES"},
        {EDQUOT, "EDQUOT"},   {EEXIST, "EEXIST"},
        {EFBIG, "EFBIG"},     {EIO, "EIO"},
        {EISDIR, "EISDIR"},   {ELOOP, "ELOOP"},
        {EMFILE, "EMFILE"},   {ENAMETOOLONG, "ENAMETOOLONG"},
        {ENOENT, "ENOENT"},   {ENOSPC, "ENOSPC"},
        {ENOTDIR, "ENOTDIR"}, {EPERM, "EPERM"},
        {EROFS, "EROFS"},     {ETXTBSY, "ETXTBSY"},
        {EXDEV, "EXDEV"},
    };
    // Without the table the C library's own text is used. Codes the list does not name get the
    // "Other" text with the number.
    const std::unique_ptr<TmlLang> table = MessageTable("FileSystemErrors");
    if (!table)
        return std::strerror(error);
    for (const auto& [code, name] : kNames)
        if (code == error)
            return table->GetTextOrDefault(name);
    return Format(table->GetTextOrDefault("Other"), {error});
}

// Only these two exception types carry a system error code; every other exception gives 0, and so
// an empty text.
int FileSystemErrorOf(const std::exception& error) {
    if (const auto* open = dynamic_cast<const EFOpenError*>(&error))
        return open->ErrorCode;
    if (const auto* write = dynamic_cast<const EWriteError*>(&error))
        return write->ErrorCode;
    return 0;
}

// Example: "Doc_Version_0.82" gives 82. A tag without a dot, or with a non-number or a negative
// number after it, gives -1.
int FileTagVersion(std::string_view tag) {
    const size_t dot = tag.find('.');
    if (dot == std::string_view::npos)
        return -1;
    int32_t version = 0;
    if (!TryStrToInt(tag.substr(dot + 1), version) || version < 0)
        return -1;
    return version;
}

void WritePages(TStream& stream, const std::vector<TWPPage*>& pages) {
    stream.WriteI32(static_cast<int32_t>(pages.size()));
    for (const TWPPage* page : pages)
        page->SaveToStream(stream);
}

void WriteDocument(TStream& stream, const TDatabuffer& buffer, const TAttributiProve& styles,
                   const std::vector<TWPPage*>& pages) {
    stream.WriteShortString(kDocumentTag);
    // The system's current separator is written as the byte after the tag, and the global is set
    // to it before the tests and pages are written.
    DocDecimalSeparator = FormatSettings().DecimalSeparator;
    stream.WriteU8(static_cast<uint8_t>(DocDecimalSeparator.load()));
    buffer.SaveToStream(stream);
    styles.WriteToStream(stream);
    WritePages(stream, pages);
}

// The field order here is the order ReadProject expects: tag, pages, labels as short strings,
// styles, mapping list as long strings.
void WriteProject(TStream& stream, const std::vector<TWPPage*>& pages, const TStringList& labels,
                  const TAttributiProve& styles, const TStringList& mappingList) {
    stream.WriteShortString(kProjectTag);
    WritePages(stream, pages);
    WriteStrings(stream, labels);
    styles.WriteToStream(stream);
    WriteLongStrings(stream, mappingList);
}

TPageList ReadPages(TStream& stream, TDatabuffer* buffer) {
    // kMinPageStream bounds the count against the bytes a page needs at least. Each page gets the
    // buffer before it loads. A throw partway frees the pages already read, since they are held by
    // unique_ptr.
    const size_t count = stream.CheckCount(stream.ReadI32(), kMinPageStream);
    TPageList pages;
    pages.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto page = std::make_unique<TWPPage>(nullptr);
        page->DataBuffer = buffer;
        page->LoadFromStream(stream);
        pages.push_back(std::move(page));
    }
    return pages;
}

TDocumentHeader ReadDocumentHeader(TStream& stream, TDatabuffer& buffer,
                                   const std::string& fileName) {
    const std::string tag = stream.ReadShortString();
    TDocumentHeader header;
    // Version -1 (a tag with no number) falls under the "< 80" test. Without the Cfg_Version test,
    // a project tag such as "Cfg_Version_0.83" would pass as version 83.
    header.Version = FileTagVersion(tag);
    // A project's page count would otherwise be taken for the separator.
    if (tag.find("Cfg_Version") != std::string::npos || header.Version < 80)
        throw EDocumentFile(TDocumentFileError::UnsupportedVersion, fileName);
    // The guard puts the system separator back even when a read below throws.
    TSeparatorRestore restore;
    // Version 80 files have no separator byte and are read with the system's separator.
    DocDecimalSeparator = header.Version >= 81 ? static_cast<char>(stream.ReadU8())
                                               : FormatSettings().DecimalSeparator;
    // The tests are read into a local buffer, so a read that fails leaves the caller's buffer and
    // the global styles as they were.
    TDatabuffer read;
    read.LoadFromStream(stream);
    header.HasStyles = header.Version >= 82;
    if (header.HasStyles)
        header.Styles = ReadStyles(stream);
    // Content and styles are handed over only after the last byte of the header has been read.
    buffer.SwapContent(read);
    if (header.HasStyles)
        AttributiProve() = header.Styles;
    DocDecimalSeparator = FormatSettings().DecimalSeparator;
    buffer.UpdateMinMax();
    return header;
}

TProjectContent ReadProject(TStream& stream, TDatabuffer* buffer, const std::string& fileName,
                            bool stylesAndList) {
    const std::string tag = stream.ReadShortString();
    // Anything without the project tag is refused as not a project. Any version number is then
    // accepted except -1.
    if (tag.find("Cfg_Version") == std::string::npos)
        throw EDocumentFile(TDocumentFileError::NotAProject, fileName);
    TProjectContent project;
    project.Version = FileTagVersion(tag);
    if (project.Version < 0)
        throw EDocumentFile(TDocumentFileError::UnsupportedVersion, fileName);
    project.Pages = ReadPages(stream, buffer);
    project.Labels = ReadStrings(stream);
    if (!stylesAndList)
        return project;
    // Example: version 83 reads styles and the mapping list, 82 reads styles only, and 81 reads
    // neither.
    project.HasStyles = project.Version > 81;
    if (project.HasStyles)
        project.Styles = ReadStyles(stream);
    project.HasMappingList = project.Version > 82;
    if (project.HasMappingList)
        project.MappingList = ReadLongStrings(stream);
    return project;
}

void TakeProjectLabels(const TStringList& labels, TDatabuffer& buffer) {
    // Example: 10 labels with a first test of 6 channels keeps 6. With no tests the table is
    // simply cleared.
    const int channels = buffer.ProvaCount() > 0 ? buffer.GetProva(0).ChannelCount() : 0;
    const int kept = std::clamp(channels, 0, labels.Count());
    buffer.LabelTable.Clear();
    for (int i = 0; i < kept; ++i)
        buffer.LabelTable.Add(labels[i]);
}

bool ReadTestFile(TDatabuffer& buffer, const std::string& fileName,
                  const std::function<void(int64_t position, int64_t maximum)>& progress) {
    TCellPos names;
    // The bound keeps names.Row + 3 from overflowing int32.
    if (!GetProvaNamesRow(fileName, names) || names.Row > std::numeric_limits<int32_t>::max() - 3)
        return false;
    int vectors = 0;
    if (!CountProvaColumns(0, names.Row + 3, fileName, vectors))
        return false;
    // The columns counted on the row three below the names give the number of vectors of the new
    // test.
    TdataProva& test = buffer.AddProva(vectors);
    ReadProvaText(progress, names, TCellPos{0, names.Row + 1}, fileName, test,
                  TCellPos{0, names.Row + 3});
    // The file name is set only after ReadProvaText returns.
    test.FileName = fileName;
    return true;
}

void SaveFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& write) {
    try {
        // The order is fixed: write, Flush, then Commit. Committing before the flush would keep a
        // file missing its last buffered bytes.
        TAtomicFileStream file(fileName);
        TBufferedWriter stream(file);
        write(stream);
        stream.Flush();
        file.Commit();
    } catch (const std::exception& e) {
        EDocumentFile error(TDocumentFileError::CannotSave, fileName);
        error.Reason = FileSystemErrorText(FileSystemErrorOf(e));
        if (!error.Reason.empty())
            error.Message += " (" + error.Reason + ")";
        throw error;
    }
}

void ReadChecked(TStream& stream, const std::string& fileName, const std::function<void()>& read) {
    try {
        read();
    } catch (const EDocumentFile&) {
        throw;
    } catch (const std::exception& e) {
        throw EDocumentFile(fileName, stream.Position(), e.what());
    }
}

void ReadFileChecked(const std::string& fileName, const std::function<void(TStream&)>& read) {
    std::unique_ptr<TFileStream> file;
    try {
        // The file is held in a unique_ptr so that it stays open for the whole read, beneath the
        // reader that wraps it.
        file = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
    } catch (const std::exception& e) {
        // The system's reason in the user's words, where it gives one.
        const std::string why = FileSystemErrorText(FileSystemErrorOf(e));
        // An open failure has no byte offset, so -1 makes the message show the reason alone.
        throw EDocumentFile(fileName, -1, why.empty() ? e.what() : why);
    }
    TBufferedReader stream(*file);
    ReadChecked(stream, fileName, [&] { read(stream); });
}

void SaveDocumentFile(const std::string& fileName, const TDatabuffer& buffer,
                      const std::vector<TWPPage*>& pages) {
    // Both savers take the styles from the global AttributiProve table, not from a parameter.
    SaveFileAtomically(
        fileName, [&](TStream& stream) { WriteDocument(stream, buffer, AttributiProve(), pages); });
}

void SaveProjectFile(const std::string& fileName, const std::vector<TWPPage*>& pages,
                     const TStringList& labels, const TStringList& mappingList) {
    SaveFileAtomically(fileName, [&](TStream& stream) {
        WriteProject(stream, pages, labels, AttributiProve(), mappingList);
    });
}

} // namespace vx
