/*
 * Keeps the settings record as a fixed array of bytes, with 32-bit integers stored least
 * significant byte first and texts stored after a length byte, and loads and saves it as a single
 * file. It also chooses the base folder that holds the System and Configurazioni folders.
 * InitBasePath sets BasePath, which ConfigurationsFolder reads, so it has to run first. When the
 * program's own folder cannot be written to, or is a folder of the system, a per-user folder takes
 * its place and is seeded from the shared folder without replacing anything already there.
 */
#include "data/Settings.h"

#include "data/GlobalText.h"
#include "data/WPComp.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/UiServices.h"
#include "platform/system/Files.h"

#include <algorithm>
#include <exception>

namespace vx {

// Assembles the value with the lowest byte first, so the bytes 01 00 00 00 give 1 on any host. The
// bytes from offset to offset + 3 must lie inside Bytes.
int32_t TImpostazioniRec::GetI32(size_t offset) const {
    uint32_t u = 0;
    for (size_t i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(Bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

// This is the inverse of GetI32: -1 is stored as four 0xFF bytes, lowest first.
void TImpostazioniRec::PutI32(size_t offset, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (size_t i = 0; i < 4; ++i)
        Bytes[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

// A text field is one length byte followed by up to room characters. The length is clipped to
// room, so a length byte of 200 in a field with room 20 yields 20 characters rather than reading
// into the next field.
std::string TImpostazioniRec::GetText(size_t offset, size_t room) const {
    const size_t length = std::min<size_t>(Bytes[offset], room);
    const auto* first = reinterpret_cast<const char*>(Bytes.data() + offset + 1);
    return std::string(first, length);
}

// A text longer than room is cut to room characters. Bytes beyond the new length keep whatever
// they held before.
void TImpostazioniRec::PutText(size_t offset, size_t room, std::string_view s) {
    const size_t length = std::min(s.size(), room);
    Bytes[offset] = static_cast<uint8_t>(length);
    std::copy_n(s.begin(), length, Bytes.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
}

// FindExistingPath lets a folder whose name differs only in case count as the folder. When no such
// folder exists, the wanted path is returned anyway, and the result always ends with a delimiter.
std::string ConfigurationsFolder() {
    const std::string wanted = BasePath + "Configurazioni";
    const std::string found = FindExistingPath(wanted);
    return IncludeTrailingPathDelimiter(found.empty() ? wanted : found);
}

// The file is looked for first, then the System folder. A file that does not exist yet is
// therefore named inside the System folder as it is actually spelled, and the plain path is used
// only when neither is found.
std::string SystemFileName(std::string_view name, std::string_view basePath) {
    const std::string system = IncludeTrailingPathDelimiter(basePath) + "System";
    const std::string wanted = system + "/" + std::string(name);
    if (std::string found = FindExistingPath(wanted); !found.empty())
        return found;
    const std::string folder = FindExistingPath(system);
    return folder.empty() ? wanted : IncludeTrailingPathDelimiter(folder) + std::string(name);
}

std::string SettingsFileName() {
    return SystemFileName("impostazioni.set");
}

// A file shorter than the record overwrites only the first got bytes, so the rest of the record
// keeps its earlier values.
void LoadSettings() {
    try {
        TFileStream file(SettingsFileName(), fmOpenRead | fmShareDenyNone);
        std::array<uint8_t, TImpostazioniRec::kSize> bytes{};
        const size_t got = file.Read(bytes.data(), bytes.size());
        std::copy_n(bytes.begin(), got, ImpostazioniRec.Bytes.begin());
    } catch (const std::exception&) {
        // A fresh installation has no settings file: the record keeps what it held.
    }
}

// On failure, error receives the system code from an open or write error, or 0 for any other
// exception. On success, error is left untouched.
bool SaveSettings(int* error) {
    int reason = 0;
    try {
        const auto* first = reinterpret_cast<const char*>(ImpostazioniRec.Bytes.data());
        WriteFileAtomically(SettingsFileName(), std::string_view(first, TImpostazioniRec::kSize));
        return true;
    } catch (const EFOpenError& e) {
        reason = e.ErrorCode;
    } catch (const EWriteError& e) {
        reason = e.ErrorCode;
    } catch (const std::exception&) {
    }
    if (error)
        *error = reason;
    return false;
}

namespace {

// Folders of the system's own: even a user who may write there (root) keeps files elsewhere.
bool IsSystemFolder(const std::string& folder) {
    // This is an exact string comparison, and it relies on the folder ending with a delimiter:
    // "/usr" would not match.
    return folder == "/" || folder == "/usr/" || folder == "/usr/local/";
}

// What the folder source holds, copied below target wherever target has no entry of that name
// (ignoring case): the user's files are never replaced.
void CopyMissingFiles(const std::string& source, const std::string& target) {
    // Subfolders are handled first, recursively. A target folder that already exists under another
    // case is reused rather than doubled.
    for (const std::string& name : ListFolder(source, true)) {
        const std::string existing = FindExistingPath(target + name);
        const std::string folder = existing.empty() ? target + name : existing;
        if (ForceDirectories(folder))
            CopyMissingFiles(source + name + "/", IncludeTrailingPathDelimiter(folder));
    }
    // A file is copied only where the target has no entry of that name in any case.
    for (const std::string& name : ListFolder(source, false))
        if (FindExistingPath(target + name).empty())
            CopyFile(source + name, target + name, true);
}

// A folder that exists ignoring case counts: a user's "configurazioni" gets no twin.
bool EnsureFolder(const std::string& folder) {
    return !FindExistingPath(folder).empty() || ForceDirectories(folder);
}

// A manual the program ships now, for a user whose folder was laid out before: what the user
// removed elsewhere stays removed, but a missing manual file comes, and none is replaced.
void AddMissingManual(const std::string& share, const std::string& user) {
    const std::string source = FindExistingPath(share + "Manuale");
    if (source.empty())
        return;
    const std::string existing = FindExistingPath(user + "Manuale");
    const std::string target = existing.empty() ? user + "Manuale" : existing;
    if (ForceDirectories(target))
        CopyMissingFiles(IncludeTrailingPathDelimiter(source),
                         IncludeTrailingPathDelimiter(target));
}

} // namespace

// Returns an empty string when there is no local application-data folder, and InitBasePath then
// falls back to the program's own base.
std::string UserBasePath() {
    const std::string data = GetSpecialFolderPath(CSIDL_LOCAL_APPDATA);
    return data.empty() ? data : data + "/Vornix/";
}

// A program inside a folder named BIN in any case takes the parent of that folder as its base. Any
// other location keeps the program folder and shows a message. Any exception makes the result
// false.
bool InitBasePath(std::string_view programFile) {
    try {
        const std::string programFolder = NormalizePath(ExtractFilePath(programFile));
        const std::string folder = ExcludeTrailingPathDelimiter(programFolder);
        const bool inBin = UpperCase(ExtractFileName(folder)) == "BIN";
        const std::string ruleBase = inBin ? ExtractFilePath(folder) : programFolder;
        if (!inBin)
            Ui().ShowMessage(GlobalText("IDS_18"));
        if (!IsWritableFolder(ruleBase) || IsSystemFolder(ruleBase)) {
            if (const std::string user = UserBasePath(); !user.empty()) {
                BasePath = user;
                // This must be tested before EnsureFolder creates System, or every start would
                // look like an established one.
                const bool firstStart = FindExistingPath(user + "System").empty();
                const bool system = EnsureFolder(user + "System");
                const bool configurations = EnsureFolder(user + "Configurazioni");
                const std::string share = ruleBase + "share/vornix/";
                if (firstStart && system)
                    CopyMissingFiles(share, user);
                else if (system)
                    AddMissingManual(share, user);
                // The per-user folder is the result whenever one exists; the rule base is not used
                // then.
                return system && configurations;
            }
        }
        BasePath = ruleBase;
        // When the program is outside BIN, no folders are created in its folder.
        if (!inBin)
            return true;
        const bool system = ForceDirectories(BasePath + "System");
        const bool configurations = ForceDirectories(BasePath + "Configurazioni");
        return system && configurations;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vx
