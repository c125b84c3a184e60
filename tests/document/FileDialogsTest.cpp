/*
 * Checks the file-dialog helpers against a scripted user interface: ChooseFile's save and open
 * paths, ConfirmReplace's question, and the wording of file errors, shown errors and reader
 * reasons in each active language. Each test gets fresh global string data, made in SetUp and
 * freed in TearDown, plus a temporary directory and a ScopedUi. The ScopedUi's ScriptedUiServices
 * records every file request and message and replies from answers the test queues beforehand. The
 * language tests switch the active language through the dispatcher before each call, so every
 * expected text depends on the language set just before it.
 */
#include "document/FileDialogs.h"

#include "document/DocumentFiles.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlLangDispatcher.h"
#include "platform/runtime/Exceptions.h"
#include "platform/ui/Guard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace vx {
namespace {

// Members are built in declaration order, so the ui reference binds to scoped's services only
// after scoped exists.
class FileDialogsTest : public ::testing::Test {
protected:
    // Fresh string data starts in language 1, whose texts are Italian here: the first test expects
    // Italian words without setting a language.
    void SetUp() override { CreateSTRGlobData(); }
    void TearDown() override { FreeSTRGlobData(); }
    // Only valid between SetUp and TearDown, while STRGlobData exists.
    static void SetLanguage(int language) {
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(language);
    }

    test::TempDir dir;
    test::ScopedUi scoped;
    ScriptedUiServices& ui = scoped.ui;
};

// The typed name "rep.txt" comes back with the filter's extension as "rep.CRF". No file of that
// name exists yet, so no question is asked.
TEST_F(FileDialogsTest, ASavedNameTakesTheExtensionAndAsksBeforeReplacingAnotherFile) {
    const std::string named = dir.File("rep.txt");
    const std::string final = dir.File("rep.CRF");
    // The scripted save dialog takes its reply from this queue, one entry per request.
    ui.SaveAnswers.push_back(named);
    EXPECT_EQ(ChooseFile(true, dir.Path(), "Report (*.CRF)|*.CRF", "CRF", "prova"), final);
    EXPECT_TRUE(ui.Messages.empty());
    // Exactly one request is recorded, and it carries the filter, default extension, initial
    // folder and suggested name unchanged.
    ASSERT_EQ(ui.FileRequests.size(), 1u);
    const auto& request = ui.FileRequests[0];
    EXPECT_EQ(request.Kind, TFileRequestKind::Save);
    EXPECT_EQ(request.Request.Filter, "Report (*.CRF)|*.CRF");
    EXPECT_EQ(request.Request.DefaultExt, "CRF");
    EXPECT_EQ(request.Request.InitialDir, dir.Path());
    EXPECT_EQ(request.Request.FileName, "prova");

    // The file that would be written exists: it is named in the question; No writes nothing.
    test::WriteFile(final, "old");
    // Each pass types rep.txt again while rep.CRF now exists. No makes ChooseFile return an empty
    // string, and Yes returns the final path.
    for (const auto& [answer, chosen] : {std::pair{mrNo, std::string()}, std::pair{mrYes, final}}) {
        ui.Messages.clear();
        ui.SaveAnswers.push_back(named);
        // This answer is used by the replace question, not by the save dialog.
        ui.MessageAnswers.push_back(answer);
        EXPECT_EQ(ChooseFile(true, dir.Path(), "Report (*.CRF)|*.CRF", "CRF"), chosen);
        ASSERT_EQ(ui.Messages.size(), 1u);
        // The question names the path that would be written, not the one typed.
        EXPECT_EQ(ui.Messages[0].Text, "Il file " + final + " esiste gi\xE0. Sostituirlo?");
        EXPECT_EQ(ui.Messages[0].Buttons, unsigned(mbYes | mbNo));
    }

    // Named as it will be written: the dialog has asked already.
    ui.Messages.clear();
    // Typing the final name itself asks nothing, as ConfirmReplace passes when the typed and final
    // names match.
    ui.SaveAnswers.push_back(final);
    EXPECT_EQ(ChooseFile(true, dir.Path(), "Report (*.CRF)|*.CRF", "CRF"), final);
    EXPECT_TRUE(ui.Messages.empty());

    // Cancelled.
    EXPECT_EQ(ChooseFile(true, dir.Path(), "Report (*.CRF)|*.CRF", "CRF"), "");
    EXPECT_TRUE(ui.Messages.empty());
    // The existing file still holds "old": ChooseFile only picks a name and writes nothing.
    EXPECT_EQ(test::ReadFile(final), "old");
}

TEST_F(FileDialogsTest, AnOpenedFileIsTakenAsChosen) {
    // One open answer holding two paths: the first is taken. The second call finds the queue empty
    // and returns an empty string.
    ui.OpenAnswers.push_back({dir.File("a.cif"), dir.File("b.CIF")});
    EXPECT_EQ(ChooseFile(false, dir.Path(), "Celle (*.CIF)|*.CIF", "CIF"), dir.File("a.cif"));
    EXPECT_EQ(ChooseFile(false, dir.Path(), "Celle (*.CIF)|*.CIF", "CIF"), "");
    // The second, empty call still counts as a request.
    ASSERT_EQ(ui.FileRequests.size(), 2u);
    EXPECT_EQ(ui.FileRequests[0].Kind, TFileRequestKind::Open);
    EXPECT_TRUE(ui.Messages.empty());
}

// ConfirmReplace(typed, final) asks only when the final name differs from the typed one and that
// file exists.
TEST_F(FileDialogsTest, ConfirmReplaceAsksOnlyAboutAnotherFileThatExists) {
    test::WriteFile(dir.File("x.CLF"), "");
    // x.CLF2 does not exist, so the call passes without asking.
    EXPECT_TRUE(ConfirmReplace(dir.File("x.clf"), dir.File("x.CLF2")));
    // The same name typed and final passes without a question even though the file exists.
    EXPECT_TRUE(ConfirmReplace(dir.File("x.CLF"), dir.File("x.CLF")));
    EXPECT_TRUE(ui.Messages.empty());
    ui.MessageAnswers.push_back(mrNo);
    // A typed "x" extended to the existing x.CLF asks, and No makes the call return false.
    EXPECT_FALSE(ConfirmReplace(dir.File("x"), dir.File("x.CLF")));
    SetLanguage(2);
    // With no answer queued, the question still goes out, worded in English, and the call returns
    // true.
    EXPECT_TRUE(ConfirmReplace(dir.File("x"), dir.File("x.CLF")));
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[1].Text, dir.File("x.CLF") + " already exists. Replace it?");
}

// FileErrorText(error, file, saving) words an error for the named file, with the saving flag
// choosing between read and save wording.
TEST_F(FileDialogsTest, FileErrorsAreWordedInTheCurrentLanguageWithTheFileName) {
    const EDocumentFile notProject(TDocumentFileError::NotAProject, "/c/x.CPF");
    const EDocumentFile version(TDocumentFileError::UnsupportedVersion, "/c/x.CGF");
    const EDocumentFile cannotSave(TDocumentFileError::CannotSave, "/c/x.VRX");
    // Offset 18 and a reader's reason: both appear in the text, the reason translated.
    const EDocumentFile damaged("/c/d.CPF", 18, "Stream read error");
    // Offset -1: the reason is shown as given, with no byte position.
    const EDocumentFile unopened("/c/u.CPF", -1, "No such file");
    // An open error built from its message alone, unlike the one made by ForFile just below.
    const EFOpenError open("Cannot open file \"/c/y.CLF\". No such file or directory");
    const EFOpenError missing =
        EFOpenError::ForFile("/c/y.CLF", false, ENOENT, "No such file or directory");
    const EWriteError full("Stream write error", ENOSPC);
    // Errors are held by reference, so the objects above must outlive the table.
    struct Case {
        int language;
        const std::exception& error;
        const char* file;
        bool saving;
        std::string text;
    };
    // The first case passes "/c/other" yet the text names "/c/x.CPF": the file stored in the error
    // wins over the argument. The same open error gives "save" or "read" wording from the saving
    // flag alone. The errno cases append a translated system reason after "\r\n".
    const Case cases[] = {
        {1, notProject, "/c/other", false, "Il file non \xE8 una configurazione: /c/x.CPF"},
        {1, version, "/c/x.CGF", false, "Versione del file non supportata: /c/x.CGF"},
        {1, cannotSave, "/c/x.VRX", true, "Impossibile salvare il file: /c/x.VRX"},
        {1, damaged, "/c/d.CPF", false,
         "File danneggiato o incompleto: /c/d.CPF\r\nLettura interrotta al byte 18: il file "
         "finisce prima dei dati che annuncia"},
        {1, unopened, "/c/u.CPF", false, "File danneggiato o incompleto: /c/u.CPF\r\nNo such file"},
        {1, open, "/c/y.CLF", true, "Impossibile salvare il file: /c/y.CLF"},
        {1, open, "/c/y.CLF", false, "Impossibile leggere il file: /c/y.CLF"},
        {2, open, "/c/y.CLF", false, "Cannot read the file: /c/y.CLF"},
        {2, damaged, "/c/d.CPF", false,
         "The file is damaged or incomplete: /c/d.CPF\r\nReading stopped at byte 18: the file "
         "ends before the data it announces"},
        {3, damaged, "/c/d.CPF", false,
         "Die Datei ist besch\xE4"
         "digt oder unvollst\xE4"
         "ndig: /c/d.CPF\r\nLesen bei Byte 18 "
         "abgebrochen: die Datei endet vor den Daten, die sie ank\xFC"
         "ndigt"},
        {3, open, "/c/y.CLF", false, "Die Datei kann nicht gelesen werden: /c/y.CLF"},
        {3, open, "/c/y.CLF", true, "Die Datei kann nicht gespeichert werden: /c/y.CLF"},
        {3, notProject, "/c/x.CPF", false, "Die Datei ist keine Konfiguration: /c/x.CPF"},
        {1, missing, "/c/y.CLF", false,
         "Impossibile leggere il file: /c/y.CLF\r\nfile o cartella inesistente"},
        {2, full, "/c/y.CLF", true, "Cannot save the file: /c/y.CLF\r\nno space left on device"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        // The failure output names the language and the expected text, to tell the cases apart.
        EXPECT_EQ(FileErrorText(c.error, c.file, c.saving), c.text) << c.language << " " << c.text;
    }
}

// An error that escapes a window's handler names the file in the user's language, the
// system's reason after it; one without a file keeps its own words.
TEST_F(FileDialogsTest, ErrorsShownToTheUserNameTheFileInTheCurrentLanguage) {
    // The true flag gives the "create" wording seen in the cases, followed by the system reason
    // for EACCES.
    const EFOpenError denied =
        EFOpenError::ForFile("/c/out.pdf", true, EACCES, "Permission denied");
    // Errno 0 with an empty reason: the text ends at the colon with nothing after it.
    const EFOpenError unknown = EFOpenError::ForFile("/c/y.CLF", false, 0, "");
    // An open error that names no file keeps its own words even in Italian.
    const EFOpenError unnamed("Cannot open resource x");
    struct Case {
        int language;
        const std::exception& error;
        std::string text;
    };
    const Case cases[] = {
        {1, denied, "Impossibile creare il file \"/c/out.pdf\": permesso negato"},
        {2, denied, "Cannot create the file \"/c/out.pdf\": permission denied"},
        {3, denied, "Die Datei \"/c/out.pdf\" kann nicht angelegt werden: Zugriff verweigert"},
        {3, unknown,
         "Die Datei \"/c/y.CLF\" kann nicht ge\xF6"
         "ffnet werden:"},
        {1, unnamed, "Cannot open resource x"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        EXPECT_EQ(ErrorMessageText(c.error), c.text) << c.language << " " << c.text;
    }
    // Guard takes its text from ErrorMessageText while this runs. It returns false when the lambda
    // throws and shows the message through the scripted ui. The text function is reset to nullptr
    // afterwards, so later code gets the default.
    SetGuardMessageText(ErrorMessageText);
    SetLanguage(2);
    EXPECT_FALSE(Guard([&] { throw denied; }));
    SetGuardMessageText(nullptr);
    ASSERT_FALSE(ui.Messages.empty());
    EXPECT_EQ(ui.Messages.back().Text, "Cannot create the file \"/c/out.pdf\": permission denied");
}

// The readers' English words reach the user in the current language, a reason inside a
// reason too; words no reader uses stay as they are.
TEST_F(FileDialogsTest, ReadersReasonsAreShownInTheCurrentLanguage) {
    // Reasons are matched whole: a known reason is translated, a reason embedded after "Error
    // reading …:" is translated inside it, and quoted user input stays as typed.
    const struct {
        int Language;
        std::string Reason;
        std::string Text;
    } cases[] = {
        {1, "Stream read error", "il file finisce prima dei dati che annuncia"},
        {3, "Error reading Graph1.Asse: Stream read error",
         "Fehler beim Lesen von Graph1.Asse: die Datei endet vor den Daten, die sie ank\xFC"
         "ndigt"},
        {1, "Invalid page kind 9 in the page record",
         "tipo di pagina 9 non valido nel record della pagina"},
        {3, "Class TFoo not found", "unbekannte Klasse TFoo"},
        {2, "JPEG error #42", "JPEG error 42"},
        {3, "Cannot open file \"/c/x.VRX\"",
         "Die Datei \"/c/x.VRX\" kann nicht ge\xF6"
         "ffnet werden"},
        {1, "'' is not a valid integer value", "'' non \xE8 un numero intero valido"},
        // What the user typed is quoted as typed.
        {1, "'Stream read error' is not a valid integer value",
         "'Stream read error' non \xE8 un numero intero valido"},
        {3, "'1,5x' is not a valid floating point value",
         "'1,5x' ist keine g\xFC"
         "ltige Zahl"},
        {3, "The file name holds characters that cannot be used:\r\n/c/a?b",
         "Der Dateiname enth\xE4"
         "lt Zeichen, die nicht verwendet werden k\xF6"
         "nnen:\r\n/c/a?b"},
        {1, "Out of memory", "Memoria esaurita"},
        // Not a reader's words: a longer text, another text.
        {3, "Stream read error!", "Stream read error!"},
        {3, "Riga non valido", "Riga non valido"},
    };
    // Each reason is translated in the language set just before it.
    for (const auto& c : cases) {
        SetLanguage(c.Language);
        EXPECT_EQ(ReadReasonText(c.Reason), c.Text) << c.Reason;
    }
    // Through the text of an error that reaches the user.
    SetLanguage(3);
    // ErrorMessageText runs an EReadError's reason through the same translation.
    EXPECT_EQ(ErrorMessageText(EReadError("Invalid stream format")),
              "die gespeicherten Daten haben kein g\xFC"
              "ltiges Format");
    // A document-file error reaches the user with its file-error wording.
    EXPECT_EQ(ErrorMessageText(EDocumentFile(TDocumentFileError::UnsupportedVersion, "/c/x.CRF")),
              "Nicht unterst\xFC"
              "tzte Dateiversion: /c/x.CRF");
    // Back to language 1 before TearDown frees the string data.
    SetLanguage(1);
}

} // namespace
} // namespace vx
