/*
 * Wraps the platform's open and save dialogs and turns document and file-system exceptions into
 * text for the user, taken from the "FileMessages" form table. ChooseFile runs a dialog, forces
 * the extension onto a saved name and passes the result to ConfirmReplace. FileErrorText and
 * ErrorMessageText choose a message identifier from the exception's dynamic type and kind, then
 * append the file name and any reason text. Every message is fetched through FileMessage, which
 * creates its table again on each call.
 */
#include "document/FileDialogs.h"

#include "document/DocumentFiles.h"
#include "localisation/FormTable.h"
#include "localisation/mlComp.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/UiServices.h"
#include "platform/system/Files.h"

#include <QObject>

namespace vx {

std::string FileMessage(std::string_view id) {
    // Read at each use: messages are rare, and the table then always follows the language.
    QObject owner;
    return CreateFormTable(&owner, "FileMessages")->GetTextOrDefault(id);
}

std::string ChooseFile(bool save, const std::string& initialDir, const std::string& filter,
                       const std::string& ext, const std::string& proposed) {
    FileDialogRequest request;
    request.InitialDir = initialDir;
    request.FileName = proposed;
    request.Filter = filter;
    request.DefaultExt = ext;
    if (!save) {
        const std::vector<std::string> names = Ui().OpenFileDialog(request);
        // Only the first selected name is used; a cancelled dialog gives an empty list and so an
        // empty result.
        return names.empty() ? std::string() : names.front();
    }
    const std::string named = Ui().SaveFileDialog(request);
    if (named.empty())
        return named;
    // For example "report.txt" with ext "dat" becomes "report.dat", which may name a different
    // file from the one the dialog confirmed.
    const std::string final = ChangeFileExt(named, "." + ext);
    return ConfirmReplace(named, final) ? final : std::string();
}

bool ConfirmReplace(const std::string& named, const std::string& final) {
    // The dialog has already asked about the name it showed, and a target that does not exist
    // needs no question.
    if (final == named || !FileExists(final))
        return true;
    std::string question = FileMessage("IDS_70");
    // Only the first "%s" is replaced; a text without one is shown unchanged.
    if (const size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, final);
    return Ui().MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo) == mrYes;
}

std::string FileErrorText(const std::exception& error, const std::string& fileName, bool saving) {
    const auto* file = dynamic_cast<const EDocumentFile*>(&error);
    if (!file) {
        const std::string why = FileSystemErrorText(FileSystemErrorOf(error));
        // The system's reason goes on its own line and is left off when there is none.
        return FileMessage(saving ? "IDS_53" : "IDS_57") + fileName +
               (why.empty() ? "" : "\r\n" + why);
    }
    // CannotSave, and any kind not listed below, keeps this identifier.
    const char* id = "IDS_53";
    switch (file->Kind) {
    case TDocumentFileError::NotAProject:
        id = "IDS_50";
        break;
    case TDocumentFileError::UnsupportedVersion:
        id = "IDS_51";
        break;
    case TDocumentFileError::Damaged:
        id = "IDS_52";
        break;
    case TDocumentFileError::CannotSave:
        break;
    }
    // The IDS_56 text is handed to FilePlaceText, which builds the line that tells where reading
    // stopped.
    const std::string place = FilePlaceText(*file, FileMessage("IDS_56"));
    return FileMessage(id) + file->FileName + (place.empty() ? "" : "\r\n" + place);
}

std::string ErrorMessageText(const std::exception& error) {
    if (const auto* file = dynamic_cast<const EDocumentFile*>(&error))
        return FileErrorText(error, file->FileName, file->Kind == TDocumentFileError::CannotSave);
    const auto* open = dynamic_cast<const EFOpenError*>(&error);
    if (!open || open->Path.empty())
        return ReadReasonText(error.what());
    std::string text = FileMessage(open->Creating ? "IDS_58" : "IDS_59");
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, open->Path);
    const std::string why = FileSystemErrorText(open->ErrorCode);
    return why.empty() ? text : text + " " + why;
}

} // namespace vx
