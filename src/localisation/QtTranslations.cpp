#include "localisation/QtTranslations.h"

#include "localisation/mlComp.h"
#include "localisation/mlStoredTable.h"
#include "platform/runtime/Cp1252.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <string>

namespace vx {

namespace {

// Qt's words that its catalogue of a language lacks, as context and source text; the table
// "QtTexts" holds them under "<context>.<source>".
constexpr const char* kSupplied[][2] = {
    {"QPrintSettingsOutput", "Pages"},
};

// Answers only the words Qt's catalogue lacks, so that the catalogue speaks for the rest.
class SuppliedTexts : public QTranslator {
public:
    explicit SuppliedTexts(int language) {
        TmlLang table(nullptr);
        if (!LoadTranslationResource(table, "QtTexts"))
            return;
        table.RebuildStringsTable();
        if (language < 1 || language > table.NumOfLanguages())
            return;
        table.SetActiveLanguage(language);
        for (const auto& [context, source] : kSupplied)
            texts_.insert(Key(context, source),
                          ToQString(table.GetTextOrDefault(std::string(context) + "." + source)));
    }
    bool isEmpty() const override { return texts_.isEmpty(); }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        return texts_.value(Key(context, source));
    }

private:
    static QString Key(const char* context, const char* source) {
        return QLatin1String(context) + u'\n' + QLatin1String(source);
    }
    QHash<QString, QString> texts_;
};

} // namespace

bool LoadQtTranslations(int language) {
    static std::unique_ptr<QTranslator> installed;
    static std::unique_ptr<QTranslator> supplied;
    for (std::unique_ptr<QTranslator>* t : {&installed, &supplied})
        if (*t) {
            QCoreApplication::removeTranslator(t->get());
            t->reset();
        }
    const char* code = language == 1 ? "it" : language == 3 ? "de" : nullptr;
    if (!code)
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(code),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // Installed before the catalogue, which is then asked first.
    supplied = std::make_unique<SuppliedTexts>(language);
    QCoreApplication::installTranslator(supplied.get());
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

} // namespace vx
