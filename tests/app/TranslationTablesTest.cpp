#include "localisation/mlComp.h"
#include "localisation/mlStoredTable.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace vx {
namespace {

// Every text of the shell's small windows and of the file messages exists in every language.
TEST(TranslationTablesTest, NoTextOfTheSmallWindowsIsMissingInALanguage) {
    for (const char* name :
         {"TOpenListFile", "TF_Def_Ant", "Tconfig_document_dlg", "Timpostazioni", "TAboutBox",
          "Tsplashform", "TMainForm", "FileMessages", "TFConverti_Vrx", "TF_normalizza",
          "Tfrm_32bitedit", "TFormModellocaricamento", "ReadReasons", "QtTexts"}) {
        TmlLang lang;
        ASSERT_TRUE(LoadTranslationResource(lang, name)) << name;
        ASSERT_EQ(lang.NumOfLanguages(), 3);
        int lines = 0;
        for (TStringsType kind : {stCaptions, stHints, stMultiLines, stStrings, stOtherStrings}) {
            for (const std::string& line : lang.List(kind)->Items()) {
                ++lines;
                size_t start = line.find('\1');
                for (int language = 1; language <= 3; ++language) {
                    const size_t end = line.find('\1', start + 1);
                    ASSERT_NE(end, std::string::npos) << name << ": " << line;
                    EXPECT_GT(end, start + 1) << name << " language " << language << ": " << line;
                    start = end;
                }
            }
        }
        EXPECT_GT(lines, 0) << name;
    }
}

// Words beyond the dictionaries, reviewed one by one: names of the program, of file kinds and of
// the expressions' aggregates, units and technical terms, and the Parts' texts that stay.
const QSet<QString> kAcceptedEverywhere = {
    "Vornix",
    "VRX",
    "WHF",
    "CLF",
    "NRM",
    "TXT",
    "EMF",
    "WMF",
    "JPEG",
    "HASH",
    "MIN",
    "MAX",
    "FIRST",
    "LAST",
    "pt",
    "pts",
    "Spline",
    "Metafile",
    "metafile",
    "bitmap",
    // The document window's filter "Config files".
    "Config",
};
const std::map<int, QSet<QString>> kAccepted = {
    // "U. di Mis."; the cursor window's "Settaggi".
    {0, {"Mis", "Settaggi"}},
    {1, {}},
    // The cell table's "Gitter setup" and the report definition's filter "Report files"; the
    // report definition's and the axis typing's channel.
    {2,
     {"OK", "setup", "files", "Metadatei", "Metadateien", "Beschriftungsdateien", "Typkanal",
      "Typisierungskanal", "Interpolation"}},
};

// The words of a text as a reader meets them: no accelerator marks, line breaks, value
// placeholders or file patterns; compounds with hyphens and elisions split.
QStringList WordsOf(QString text) {
    text.remove(u'&');
    text.replace(QRegularExpression(QStringLiteral("\\\\[nrt]")), QStringLiteral(" "));
    text.remove(QRegularExpression(QStringLiteral("%[-0-9.]*[a-zA-Z]")));
    text.remove(QRegularExpression(QStringLiteral("\\*?\\.[A-Za-z*]+")));
    QStringList words;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
        words << word;
    return words;
}

// Every caption, hint and text of every translation table, in the three languages, as the
// dictionaries of each language spell it. The Italian texts keep English words where the Parts
// give them (the stored dialog captions, the spreadsheet editor's menu, file filters): they
// are read with the British dictionary too.
TEST(TranslationTablesTest, EveryTextIsSpeltRight) {
    const std::string hunspell = test::FindTool("hunspell");
    const char* dictionaries[] = {"it_IT", "en_GB", "de_DE"};
    for (const char* d : dictionaries)
        if (hunspell.empty() || !QFile::exists(QStringLiteral("/usr/share/hunspell/") + d + ".dic"))
            GTEST_SKIP() << "the spelling check needs hunspell with its Italian, British English "
                            "and German dictionaries (hunspell, hunspell-it, hunspell-en-gb, "
                            "hunspell-de-de; tools/deps.sh installs them)";
    const QSet<QString> lists = {"Captions", "Hints",        "MultiLines",
                                 "Strings",  "OtherStrings", "DlgsCaptions"};
    // word -> where it is used, per language.
    std::map<QString, std::set<std::string>> uses[3];
    const QDir folder(QStringLiteral(VX_SOURCE_DIR "/resources/translations"));
    for (const QString& name : folder.entryList({"*.tsv"}, QDir::Files)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QStringList rows = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString& row : rows.mid(1)) {
            const QStringList cells = row.split(u'\t');
            if (cells.size() < 5 || !lists.contains(cells[0]))
                continue;
            for (int language = 0; language < 3; ++language)
                for (const QString& word : WordsOf(cells[2 + language]))
                    uses[language][word].insert((name + " " + cells[1]).toStdString());
        }
    }
    const test::TempDir dir;
    for (int language = 0; language < 3; ++language) {
        const std::string list = dir.File("words.txt");
        std::string words;
        for (const auto& [word, where] : uses[language])
            words += word.toStdString() + "\n";
        test::WriteFile(list, words);
        const std::string dictionary =
            language == 0 ? "it_IT,en_GB" : std::string(dictionaries[language]);
        const test::ToolResult r =
            test::RunTool(hunspell, {"-d", dictionary, "-i", "UTF-8", "-l", list});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        for (const QString& word :
             QString::fromUtf8(r.Output.c_str()).split(u'\n', Qt::SkipEmptyParts)) {
            if (kAcceptedEverywhere.contains(word) || kAccepted.at(language).contains(word))
                continue;
            const auto at = uses[language].find(word);
            ADD_FAILURE() << dictionaries[language] << ": \"" << word.toStdString() << "\" in "
                          << (at == uses[language].end() ? std::string("?") : *at->second.begin());
        }
    }
}

} // namespace
} // namespace vx
