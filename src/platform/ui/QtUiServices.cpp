/*
 * Implements UiServices with Qt dialogs. Every dialog runs through Exec, which declares a nested
 * loop scope so the program's end can reject it. Each dialog is held in a TScopedForm, which frees
 * it on return unless its Qt parent has already deleted it. The hand-built print and printer-setup
 * dialogs give their children object names, and the Read functions find them by those names after
 * OK. Chosen paths pass through TakePath, which keeps only names that cp1252 can hold. Modal
 * TForms are handed to their own ExecModal or ExecOpen.
 */
#include "platform/ui/QtUiServices.h"

#include "platform/graphics/Printer.h"
#include "platform/runtime/Cp1252.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace vx {

namespace {

const char* const kCaption = "Vornix";

// mtCustom, and any value outside the switch, show no icon.
QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonMap {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Qt;
    int Result;
};

// In the order the buttons appear.
const ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// The words of Qt's own print dialogs, in the language of Qt's translations.
QString QtText(const char* context, const char* source) {
    // The words are looked up under the contexts of Qt's own print dialogs, so they appear in the
    // language of Qt's loaded translations.
    return QCoreApplication::translate(context, source);
}

// The parent may be null when no window of the program is active, and the dialog then has no
// owner.
QWidget* ActiveParent() {
    return QApplication::activeWindow();
}

// Runs a dialog of the services modally: owned by its Qt parent (the active window) or, when
// it has none, by the holder; ended as cancelled when the program ends under it.
int Exec(QDialog* dialog) {
    // While the program ends, a dialog is never shown and reads as rejected.
    if (Quitting())
        return QDialog::Rejected;
    // The dialog can be deleted during exec(), for example with its parent window; alive then
    // turns null, and the result reads as rejected.
    QPointer<QDialog> alive(dialog);
    TNestedLoopScope scope([alive] {
        if (alive)
            alive->done(QDialog::Rejected);
    });
    const int result = dialog->exec();
    return alive ? result : int(QDialog::Rejected);
}

} // namespace

int QtUiServices::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons) {
    // A set with none of the known bits, such as 0, shows OK alone.
    if ((buttons & (mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore)) == 0)
        buttons = mbOK;
    TScopedForm<QMessageBox> box(new QMessageBox(IconOf(type), kCaption, ToQString(text),
                                                 QMessageBox::NoButton, ActiveParent()));
    for (const ButtonMap& b : kButtons)
        if (buttons & b.Button)
            box->addButton(b.Qt);
    Exec(box.get());
    // box is null when the dialog was deleted during Exec, and that counts as no button pressed.
    const auto pressed = box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
    for (const ButtonMap& b : kButtons)
        if (pressed == b.Qt)
            return b.Result;
    // Closed without a button: Cancel when offered, as the class library answered.
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

// Turns "Description|patterns|..." into Qt's "Description (patterns);;...". For example,
// "Documenti (*.VRX)|*.VRX;*.VRY" gives "Documenti (*.VRX *.VRY)". A description without a pattern
// part after it is dropped, and an empty filter gives an empty string.
QString QtFileFilter(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // Descriptions often name their patterns already ("Documenti (*.VRX)"): the patterns
        // that apply are shown once, in place of those.
        QString description = parts[i];
        const qsizetype open = description.lastIndexOf(u'(');
        // A parenthesis counts as a pattern list only if a '*' follows it and the description ends
        // with ')', so "Notes (old)" stays whole.
        if (open >= 0 && description.endsWith(u')') && description.indexOf(u'*', open) > open)
            description = description.left(open).trimmed();
        filters << description + " (" + patterns + ")";
    }
    return filters.join(";;");
}

// A path with characters outside cp1252 is refused with an error box that shows the name as
// converted. path is then left untouched and false is returned.
bool QtUiServices::TakePath(const QString& chosen, std::string& path) {
    const std::string utf8 = chosen.toStdString();
    if (!IsCp1252Representable(utf8)) {
        MessageDlg(WordedError(Exception("The file name holds characters that cannot be used:\r\n" +
                                         Utf8ToCp1252(utf8))),
                   TMsgDlgType::mtError, mbOK);
        return false;
    }
    path = Utf8ToCp1252(utf8);
    return true;
}

std::vector<std::string> QtUiServices::OpenFileDialog(const FileDialogRequest& request) {
    TScopedForm<QFileDialog> dialog(new QFileDialog(ActiveParent(), ToQString(request.Title),
                                                    ToQString(request.InitialDir),
                                                    QtFileFilter(request.Filter)));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(request.MultiSelect ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
    if (!request.FileName.empty())
        dialog->selectFile(ToQString(request.FileName));
    std::vector<std::string> paths;
    // A cancel gives no paths. With several files chosen, each is checked on its own, and a
    // refused name is left out while the others are kept.
    if (Exec(dialog.get()) != QDialog::Accepted)
        return paths;
    for (const QString& chosen : dialog->selectedFiles()) {
        std::string path;
        if (TakePath(chosen, path))
            paths.push_back(path);
    }
    return paths;
}

std::string QtUiServices::SaveFileDialog(const FileDialogRequest& request) {
    TScopedForm<QFileDialog> dialog(new QFileDialog(ActiveParent(), ToQString(request.Title),
                                                    ToQString(request.InitialDir),
                                                    QtFileFilter(request.Filter)));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(ToQString(request.DefaultExt));
    // SaveFileAsking asks in the program's words and language.
    if (!request.OverwritePrompt.empty())
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.FileName.empty())
        dialog->selectFile(ToQString(request.FileName));
    std::string path;
    if (Exec(dialog.get()) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return path;
    // A refused name leaves path empty, so the caller sees the same as a cancel.
    TakePath(dialog->selectedFiles().front(), path);
    return path;
}

QFileDialog* MakePictureDialog(const FileDialogRequest& request, QWidget* parent) {
    auto* dialog =
        new QFileDialog(parent, ToQString(request.Title), ToQString(request.InitialDir),
                        QtFileFilter(request.Filter.empty() ? kPictureFilter : request.Filter));
    // The preview needs Qt's own dialog: a desktop's dialog has no room for it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!request.FileName.empty())
        dialog->selectFile(ToQString(request.FileName));
    auto* preview = new QLabel(dialog);
    preview->setObjectName("Preview");
    preview->setFixedSize(160, 160);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // The preview is added only when the dialog's layout is a QGridLayout; it goes into a new
    // column that spans every row.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    // A file that is not a picture clears the preview. A picture larger than the 160 by 160 label
    // is scaled down with its aspect kept, so 320x200 becomes 160x100; smaller pictures are shown
    // as they are.
    QObject::connect(dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        const QPixmap picture(path);
        if (picture.isNull()) {
            preview->clear();
            return;
        }
        preview->setPixmap(
            picture.width() <= preview->width() && picture.height() <= preview->height()
                ? picture
                : picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
    return dialog;
}

std::string QtUiServices::OpenPictureDialog(const FileDialogRequest& request) {
    TScopedForm<QFileDialog> dialog(MakePictureDialog(request, ActiveParent()));
    std::string path;
    if (Exec(dialog.get()) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return path;
    TakePath(dialog->selectedFiles().front(), path);
    return path;
}

std::string QtUiServices::SelectDirectory(const std::string& title,
                                          const std::string& startFolder) {
    TScopedForm<QFileDialog> dialog(
        new QFileDialog(ActiveParent(), ToQString(title), ToQString(startFolder)));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    std::string path;
    if (Exec(dialog.get()) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return path;
    TakePath(dialog->selectedFiles().front(), path);
    return path;
}

std::string QtUiServices::InputBox(const std::string& caption, const std::string& prompt,
                                   const std::string& defaultText) {
    // A cancel returns defaultText, so the caller cannot tell it from accepting the default
    // unchanged.
    TScopedForm<QInputDialog> dialog(new QInputDialog(ActiveParent()));
    dialog->setWindowTitle(ToQString(caption));
    dialog->setLabelText(ToQString(prompt));
    dialog->setTextValue(ToQString(defaultText));
    if (Exec(dialog.get()) != QDialog::Accepted)
        return defaultText;
    return FromQString(dialog->textValue());
}

bool QtUiServices::ColorDialog(int& color) {
    // 0x00BBGGRR is unpacked with red in the low byte: 0x000080FF gives red 255, green 128 and
    // blue 0.
    const QColor initial(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    TScopedForm<QColorDialog> dialog(new QColorDialog(initial, ActiveParent()));
    if (Exec(dialog.get()) != QDialog::Accepted)
        return false;
    const QColor chosen = dialog->selectedColor();
    // An invalid colour counts as a cancel and leaves color as it was.
    if (!chosen.isValid())
        return false;
    color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    return true;
}

namespace {

// The items follow the order of Printers(), so an index in the list is also an index of a printer;
// the current item is PrinterIndex().
QComboBox* PrinterList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName("PrinterList");
    for (const auto& printer : Printers())
        list->addItem(ToQString(printer->Name()));
    list->setCurrentIndex(PrinterIndex());
    return list;
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

template <class T>
T* Named(const QDialog& dialog, const char* name) {
    // The lookup is by object name; the Read functions depend on the names set when the dialogs
    // are built.
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

void TakePrinter(const QDialog& dialog) {
    const int index = Named<QComboBox>(dialog, "PrinterList")->currentIndex();
    // An empty selection (-1) and the printer that is already current are left alone.
    if (index >= 0 && index != PrinterIndex())
        SetPrinterIndex(index);
}

} // namespace

QDialog* MakePrintDialog(const PrintDialogRequest& request, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(kCaption);
    auto* form = new QFormLayout(dialog);
    form->addRow(PrinterList(dialog));
    auto* range = new QButtonGroup(dialog);
    auto radio = [&](const char* name, const QString& caption, bool enabled) {
        auto* button = new QRadioButton(caption, dialog);
        button->setObjectName(QString::fromLatin1(name));
        button->setEnabled(enabled);
        range->addButton(button);
        form->addRow(button);
        return button;
    };
    auto* all = radio("RangeAll", QtText("QPrintSettingsOutput", "Print all"), true);
    auto* selection = radio("RangeSelection", QtText("QPrintSettingsOutput", "Selection"),
                            request.AllowSelection);
    auto* pages =
        radio("RangePages", QtText("QPrintSettingsOutput", "Pages"), request.AllowPageNums);
    // The maximum is raised to the minimum when it is lower, so MinPage 1 with MaxPage 0 gives a
    // range of 1..1. QSpinBox clamps the value into the range.
    auto spin = [&](const char* name, int value, int min, int max) {
        auto* box = new QSpinBox(dialog);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(min, std::max(min, max));
        box->setValue(value);
        return box;
    };
    auto* from = spin("FromPage", request.FromPage, request.MinPage, request.MaxPage);
    auto* to = spin("ToPage", request.ToPage, request.MinPage, request.MaxPage);
    form->addRow(QtText("QPrintSettingsOutput", "Pages from"), from);
    form->addRow(QtText("QPrintSettingsOutput", "to"), to);
    // The number of copies is kept between 1 and 999.
    form->addRow(QtText("QPrintSettingsOutput", "Copies:"), spin("Copies", request.Copies, 1, 999));
    // Qt's words name a command that opens a file dialog: the dots go.
    QString printToFile = QtText("QPrintDialog", "Print To File ...");
    // "Print To File ..." becomes "Print To File".
    while (printToFile.endsWith(u'.') || printToFile.endsWith(u' '))
        printToFile.chop(1);
    auto* toFile = new QCheckBox(printToFile, dialog);
    toFile->setObjectName("PrintToFile");
    toFile->setEnabled(request.AllowPrintToFile);
    toFile->setChecked(request.PrintToFile);
    form->addRow(toFile);
    form->addRow(OkCancel(dialog));
    // The range is checked here, before the spin boxes are connected below, so setting their
    // starting values does not select Pages.
    switch (request.PrintRange) {
    case TPrintRange::prAllPages:
        all->setChecked(true);
        break;
    case TPrintRange::prSelection:
        selection->setChecked(true);
        break;
    case TPrintRange::prPageNums:
        pages->setChecked(true);
        break;
    }
    // Typing a page number means printing those pages.
    for (QSpinBox* box : {from, to})
        QObject::connect(box, &QSpinBox::valueChanged, pages, [pages] {
            // A disabled Pages button is never checked this way.
            if (pages->isEnabled())
                pages->setChecked(true);
        });
    return dialog;
}

// The chosen printer becomes current first. The range goes by whichever radio button is checked,
// and with none checked it reads as all pages.
void ReadPrintDialog(const QDialog& dialog, PrintDialogRequest& request) {
    TakePrinter(dialog);
    if (Named<QRadioButton>(dialog, "RangeSelection")->isChecked())
        request.PrintRange = TPrintRange::prSelection;
    else if (Named<QRadioButton>(dialog, "RangePages")->isChecked())
        request.PrintRange = TPrintRange::prPageNums;
    else
        request.PrintRange = TPrintRange::prAllPages;
    request.FromPage = Named<QSpinBox>(dialog, "FromPage")->value();
    request.ToPage = Named<QSpinBox>(dialog, "ToPage")->value();
    request.Copies = Named<QSpinBox>(dialog, "Copies")->value();
    request.PrintToFile = Named<QCheckBox>(dialog, "PrintToFile")->isChecked();
}

// The checkbox shows the orientation of whichever printer is selected, following the list as it
// changes; nothing is applied until ReadPrinterSetupDialog.
QDialog* MakePrinterSetupDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(kCaption);
    auto* form = new QFormLayout(dialog);
    auto* list = PrinterList(dialog);
    form->addRow(list);
    auto* landscape = new QCheckBox(QtText("QPageSetupWidget", "Landscape"), dialog);
    landscape->setObjectName("Landscape");
    auto showOrientation = [list, landscape] {
        const auto& printers = Printers();
        const int i = list->currentIndex();
        // The bounds check covers an empty list (-1) and any index beyond Printers().
        if (i >= 0 && i < static_cast<int>(printers.size()))
            landscape->setChecked(printers[i]->Orientation() == poLandscape);
    };
    showOrientation();
    QObject::connect(list, &QComboBox::currentIndexChanged, landscape, showOrientation);
    form->addRow(landscape);
    form->addRow(OkCancel(dialog));
    return dialog;
}

void ReadPrinterSetupDialog(const QDialog& dialog) {
    TakePrinter(dialog);
    // The orientation goes to the printer made current by TakePrinter, and only when there is one.
    if (PrinterIndex() >= 0)
        Printer().SetOrientation(Named<QCheckBox>(dialog, "Landscape")->isChecked() ? poLandscape
                                                                                    : poPortrait);
}

bool QtUiServices::PrintDialog(PrintDialogRequest& request) {
    TScopedForm<QDialog> dialog(MakePrintDialog(request, ActiveParent()));
    if (Exec(dialog.get()) != QDialog::Accepted)
        return false;
    // The request is written only after OK, so on a cancel it stays as it came.
    ReadPrintDialog(*dialog, request);
    return true;
}

bool QtUiServices::PrinterSetupDialog() {
    TScopedForm<QDialog> dialog(MakePrinterSetupDialog(ActiveParent()));
    if (Exec(dialog.get()) != QDialog::Accepted)
        return false;
    ReadPrinterSetupDialog(*dialog);
    return true;
}

bool QtUiServices::FontDialog(FontChoice& font) {
    QFont initial(ToQString(font.Name), font.Size);
    initial.setBold(font.Bold);
    initial.setItalic(font.Italic);
    initial.setUnderline(font.Underline);
    initial.setStrikeOut(font.StrikeOut);
    TScopedForm<QFontDialog> dialog(new QFontDialog(initial, ActiveParent()));
    dialog->setWindowTitle(kCaption);
    if (Exec(dialog.get()) != QDialog::Accepted)
        return false;
    const QFont chosen = dialog->selectedFont();
    font.Name = Utf8ToCp1252(chosen.family().toStdString());
    // pointSize() is -1 for a font sized in pixels, and the old size is then kept.
    font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : font.Size;
    font.Bold = chosen.bold();
    font.Italic = chosen.italic();
    font.Underline = chosen.underline();
    font.StrikeOut = chosen.strikeOut();
    return true;
}

// A TForm runs its own modal loop. Any other QDialog gives mrOk when accepted and mrCancel
// otherwise, and any other object gives mrCancel without being shown.
int QtUiServices::ShowModal(QObject* form) {
    if (auto* f = qobject_cast<TForm*>(form))
        return f->ExecModal();
    if (auto* dialog = qobject_cast<QDialog*>(form))
        return Exec(dialog) == QDialog::Accepted ? mrOk : mrCancel;
    return mrCancel;
}

void QtUiServices::OpenModal(QObject* form, std::function<void(int)> finished) {
    if (auto* f = qobject_cast<TForm*>(form)) {
        f->ExecOpen(std::move(finished));
        return;
    }
    // A form that is not a TForm is not shown; its callback gets mrCancel on a later turn, as the
    // interface promises.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [finished] { finished(mrCancel); }, Qt::QueuedConnection);
}

void QtUiServices::SetBusyCursor(bool busy) {
    if (busy) {
        // Calls nest by counting: busy, busy, not busy keeps the wait cursor until a second
        // not-busy call. A not-busy call at depth 0 is ignored.
        if (busyDepth_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

bool QtUiServices::OpenWithDesktop(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path)));
}

void QtUiServices::BringToFront(QObject* window) {
    auto* widget = qobject_cast<QWidget*>(window);
    if (!widget)
        return;
    // The whole top-level window is raised, and a minimised one is restored first.
    widget = widget->window();
    if (widget->isMinimized())
        widget->showNormal();
    widget->show();
    widget->raise();
    widget->activateWindow();
}

} // namespace vx
