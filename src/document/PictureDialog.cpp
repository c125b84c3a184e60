/*
 * Lets the user pick a picture file and loads it through a memory stream into a temporary Bitmap.
 * The caller's bitmap is overwritten only after loading succeeds. Any exception is shown in an
 * error dialog and leaves the caller's picture as it was.
 */
#include "document/PictureDialog.h"

#include "document/DocumentFiles.h"
#include "document/FileDialogs.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/UiServices.h"

#include <exception>

namespace vx {

bool ChoosePicture(Bitmap& picture) {
    const std::string path = Ui().OpenPictureDialog({});
    if (path.empty())
        return false;
    try {
        TMemoryStream file;
        file.LoadFromFile(path);
        const std::string& bytes = file.Bytes();
        Bitmap loaded;
        // Files that start with the bytes 0xFF 0xD8 go to the JPEG loader; shorter files and all
        // others go to the generic loader.
        if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
            static_cast<unsigned char>(bytes[1]) == 0xD8)
            loaded.LoadJpegFromBytes(bytes);
        else
            loaded.LoadFromBytes(bytes);
        picture = loaded;
        return true;
    } catch (const std::exception& e) {
        // The system's reason is in the first text already; a picture's fault is told after.
        const std::string fault =
            FileSystemErrorOf(e) != 0 ? std::string() : "\r\n" + ReadReasonText(e.what());
        Ui().MessageDlg(FileErrorText(e, path, false) + fault, TMsgDlgType::mtError, mbOK);
        return false;
    }
}

} // namespace vx
