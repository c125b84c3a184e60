/*
 * Builds and runs a document window that shows the pages of a TDocBox through a TDocBoxView, with
 * a toolbar, a report sheet navigator, a progress strip and a status bar. Menu items and speed
 * buttons run their handler through small wrappers that then bring this MDI subwindow back to the
 * front. Loading and printing are bracketed by BeginWork/EndWork through WorkScope: the controls
 * are disabled while any such work runs, and a close asked for meanwhile waits until the last
 * EndWork. The tab list elencopagine and DocBox's current page move together, and the page
 * commands and dialogs act on CurrentPage(). Printing goes either to the selected printer or, for
 * the length of one job, to the first PdfPrinter found, writing the chosen file.
 */
#include "document/Document.h"

#include "data/AttributiProve.h"
#include "data/Databuff.h"
#include "data/Settings.h"
#include "data/WPComp.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentFiles.h"
#include "document/FileDialogs.h"
#include "document/parambox.h"
#include "localisation/mlComp.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/graphics/PdfPrinter.h"
#include "platform/graphics/Printer.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/TabSet.h"
#include "platform/ui/UpDown.h"
#include "report/DocBox.h"
#include "report/Intestazione.h"
#include "report/WPPage.h"
#include "report/view/DocBoxView.h"
#include "report/view/PageView.h"
#include "report/view/ReportStruct.h"
#include "report/wpreport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

namespace vx {

namespace {

// Waits of printing and loading never stand longer than this.
constexpr int kWaitLimitMs = 60000;
// How often printing shows its progress.
constexpr int kProgressMs = 100;

// The zoom percentages of ComboBox1's six items, in the same order: item i stands for
// kZoomSteps[i], so index 3 is 100 %.
const uint32_t kZoomSteps[] = {25, 50, 75, 100, 150, 200};

// The first data file's name without folder, cut before its first point.
std::string CutFileName(const std::string& path) {
    const std::string name = ExtractFileName(path);
    // For "data/test.v1.csv" the name is "test.v1.csv" and the result is "test"; a name without a
    // point comes back whole, because find returns npos and substr then takes all of it.
    return name.substr(0, name.find('.'));
}

// Counts a wait of printing or loading, however it ends.
class WorkScope {
public:
    // begin runs at once and end runs in the destructor, so EndWork is reached when the guarded
    // block returns early or throws; copying is deleted so that end never runs twice.
    WorkScope(std::function<void()> begin, std::function<void()> end) : end_(std::move(end)) {
        begin();
    }
    ~WorkScope() { end_(); }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

private:
    std::function<void()> end_;
};

} // namespace

// ---- building ----

bool TDocForm::BuildWindow() {
    // The window is a vertical stack: toolbar Panel1, then Panel5 for progress, then the status
    // bar Panel2. CreateDocBox later inserts the page view at index 1, between the toolbar and the
    // progress strip.
    resize(900, 650);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedHeight(32);
    auto* tools = new QHBoxLayout(Panel1);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(1);
    // The glyphs; the hints say what each does.
    static const char* const kGlyphs[21] = {":/pictures/valuebox.svg",
                                            "zoom-fit-page",
                                            "zoom-fit-width",
                                            "zoom-fit-height",
                                            "zoom-in",
                                            "zoom-out",
                                            "document-print",
                                            "document-export",
                                            "view-split-top-bottom",
                                            "document-open",
                                            "document-save-as-template",
                                            "document-new",
                                            "edit-delete",
                                            ":/pictures/margins.svg",
                                            "document-save",
                                            ":/pictures/graph.svg",
                                            ":/pictures/report.svg",
                                            "go-last-view-page",
                                            "go-first-view-page",
                                            "crosshairs",
                                            "tag"};
    // Button i + 1 is kept in SpeedButtons[i]. Indices 17 and 18 are made without a parent and
    // without a place in the toolbar, because the code below moves them into the report navigator
    // Panel4.
    for (int i = 0; i < 21; ++i) {
        const QString name = QStringLiteral("SpeedButton") + QString::number(i + 1);
        // 18 and 19 belong to the report navigator.
        auto* button = new TSpeedButton(i == 17 || i == 18 ? nullptr : Panel1, name);
        button->SetGlyph(ToolIcon(kGlyphs[i]));
        button->setIconSize(QSize(22, 22));
        SpeedButtons[i] = button;
        if (i != 17 && i != 18) {
            button->setFixedSize(28, 28);
            tools->addWidget(button);
        }
    }
    ComboBox1 = new TComboBox(Panel1, "ComboBox1");
    ComboBox1->SetItems({"25 %", "50 %", "75 %", "100 %", "150 %", "200 %"});
    ComboBox1->SetItemIndex(-1);
    // Six short items: measured, so that "200 %" shows whole in any font.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A zoom that is no item shows as its own text, in the colour of the items.
    QPalette zoomColours = ComboBox1->palette();
    zoomColours.setColor(QPalette::PlaceholderText, zoomColours.color(QPalette::ButtonText));
    ComboBox1->setPalette(zoomColours);
    tools->addWidget(ComboBox1);
    tools->addStretch(1);
    // Group index 1 with AllowAllUp makes this button a toggle that can also be released; its
    // click calls CursorValuesFollow(false).
    SpeedButton20 = SpeedButtons[19];
    SpeedButton20->SetGroupIndex(1);
    SpeedButton20->SetAllowAllUp(true);
    layout->addWidget(Panel1);
    // The page container's view goes here (index 1) once there is a container.

    Panel5 = new TPanel(this, "Panel5");
    Panel5->setFixedHeight(24);
    Label1 = new TLabel(Panel5, "Label1");
    Label1->move(4, 4);
    ProgressBar1 = new TProgressBar(Panel5, "ProgressBar1");
    ProgressBar1->resize(200, 16);
    // Panel5 stays hidden until ShowProgress shows it and HideProgress hides it again.
    Panel5->hide();
    layout->addWidget(Panel5);

    Panel2 = new TPanel(this, "Panel2");
    Panel2->setFixedHeight(28);
    auto* status = new QHBoxLayout(Panel2);
    status->setContentsMargins(2, 1, 2, 1);
    status->setSpacing(4);
    Panel4 = new TPanel(Panel2, "Panel4");
    auto* navigator = new QHBoxLayout(Panel4);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(1);
    // The navigator row is, in order: first sheet button, the page number Edit1, UpDown1, the
    // counter caption Panel3, last sheet button. UpDown1 starts at 1 of 1 until ShowReportPosition
    // sets the real count.
    SpeedButton19 = SpeedButtons[18];
    SpeedButton19->setParent(Panel4);
    Edit1 = new TEdit(Panel4, "Edit1");
    Edit1->setFixedWidth(40);
    UpDown1 = new TUpDown(Panel4, "UpDown1");
    UpDown1->SetMin(1);
    UpDown1->SetMax(1);
    UpDown1->SetPosition(1);
    UpDown1->setFixedWidth(16);
    Panel3 = new TPanel(Panel4, "Panel3");
    Panel3->setMinimumWidth(110);
    SpeedButton18 = SpeedButtons[17];
    SpeedButton18->setParent(Panel4);
    for (TSpeedButton* b : {SpeedButton18, SpeedButton19})
        b->setIconSize(QSize(16, 16));
    for (QWidget* w :
         std::initializer_list<QWidget*>{SpeedButton19, Edit1, UpDown1, Panel3, SpeedButton18})
        navigator->addWidget(w);
    // Panel4 is shown only for report pages, by UpdatePageTypeControls.
    Panel4->hide();
    status->addWidget(Panel4);
    Panel6 = new TPanel(Panel2, "Panel6");
    Panel6->setMinimumWidth(160);
    status->addWidget(Panel6);
    layout->addWidget(Panel2);

    // Timer1 has no Qt parent, so it is deleted by the connection to destroyed below. It is
    // disabled until PrintCurrentPage starts it, and after its 1000 ms interval Timer1Timer does
    // the printing.
    Timer1 = new TTimer();
    Timer1->SetEnabled(false);
    Timer1->SetInterval(1000);
    Timer1->OnTimer = [this](TComponent* s) { Timer1Timer(s); };
    connect(this, &QObject::destroyed, [timer = Timer1] { delete timer; });

    // The menu's handlers use Panel and button members made above, so BuildMenu has to run after
    // them.
    BuildMenu();
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnCloseQuery = [this](QObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    OnClose = [this](QObject* s, TCloseAction& action) { FormClose(s, action); };
    return true;
}

void TDocForm::BuildMenu() {
    // bind and button wrap every handler so that, after it returns, ReturnToWindow raises this
    // subwindow again, unless the window is closing.
    MainMenu1 = new TMainMenu(this, "MainMenu1");
    // Whatever a command opened on the way, the user goes on in this window.
    auto bind = [this](TMenuItem* item, std::function<void()> handler) {
        item->OnClick = [this, handler = std::move(handler)](QObject*) {
            handler();
            ReturnToWindow();
        };
        return item;
    };
    // Every top-level item is of group 1: they take the main window's document places.
    TMenuItem* file = MainMenu1->Add("Documento1", "&Documento", 1);
    bind(file->Add("CaricaConfigurazione1", "Carica configurazione"),
         [this] { CaricaConfigurazione1Click(this); });
    bind(file->Add("ImportaConfigurazione1", "Importa configurazione"),
         [this] { ImportaConfigurazione1Click(this); });
    bind(file->Add("SalvaConfigurazione1", "Salva configurazione"),
         [this] { SalvaConfigurazione1Click(this); });
    file->Add("N1", "-");
    bind(file->Add("SalvaDocumento1", "Salva documento"), [this] { SalvaDocumento1Click(this); });
    bind(file->Add("SalvaMetafile1", "Esporta metafile"), [this] { ExportMetafile(); });
    file->Add("N7", "-");
    bind(file->Add("ApriGrafico1", "Apri grafico"), [this] { ApriGrafico1Click(this); });
    bind(file->Add("SalvaGrafico1", "Salva grafico"), [this] { SalvaGrafico1Click(this); });
    file->Add("N2", "-");
    bind(file->Add("Stampa1", "Stampa documento"), [this] { PrintDocumentDialog(); });
    bind(file->Add("Stampapagina1", "Stampa pagina"), [this] { PrintCurrentPage(); });
    bind(file->Add("Impostastampante1", "Imposta stampante"), [this] { PrinterSetup(); });
    file->Add("N3", "-");
    TMenuItem* hash =
        bind(file->Add("VerificaHASH1", "Verifica HASH"), [this] { VerificaHASH1Click(this); });
    // The check stays for whoever calls it; users do not see it.
    hash->SetVisible(false);
    file->Add("N4", "-");
    bind(file->Add("Chiudi1", "Chiudi"), [this] { Close(); });

    TMenuItem* edit = MainMenu1->Add("Modifica1", "&Modifica", 1);
    // The top items are bound as well, so opening the Modifica or Pagina menu runs EditMenuOpened
    // or PageMenuOpened first; PageMenuOpened sets the header and footer check marks.
    bind(edit, [this] { EditMenuOpened(); });
    bind(edit->Add("Visualizzavalori1", "Visualizza valori"), [this] { CursorValuesFollow(true); });
    bind(edit->Add("Selezionatuttigliassi1", "Seleziona tutti gli assi"),
         [this] { SelectAllAxes(); });
    bind(edit->Add("Proprietasse1", "Proprietà assi"), [this] { EditSelectedAxes(); });
    bind(edit->Add("Tipizzazioni1", "Tipizzazioni"), [this] { EditAxisTyping(); });
    bind(edit->Add("sezionieassi", "Sezioni e assi"), [this] {
        if (TWPPage* page = CurrentPage())
            EditPageObjects(page, [page] { page->EditGraphSections(); });
    });
    edit->Add("N8", "-");
    bind(edit->Add("Grafico2", "Proprietà grafico"), [this] { EditGraphProperties(); });
    bind(edit->Add("ProprietReport1", "Proprietà report"), [this] { EditReportProperties(); });
    bind(edit->Add("Matricedati1", "Matrice dati"), [this] {
        if (DocBox)
            DocBox->ShowValueBox();
    });
    edit->Add("N9", "-");
    bind(edit->Add("Preferenze1", "Preferenze"), [this] { EditGeneralParameters(); });

    TMenuItem* page = MainMenu1->Add("Pagina2", "&Pagina", 1);
    bind(page, [this] { PageMenuOpened(); });
    bind(page->Add("InserisciPagina1", "Inserisci pagina"), [this] { NewPage(); });
    bind(page->Add("Eliminapagina1", "Elimina pagina"), [this] { DeletePageAsking(); });
    bind(page->Add("RinominaPagina1", "Rinomina pagina"),
         [this] { RenamePage(elencopagine->TabIndex()); });
    page->Add("N5", "-");
    bind(page->Add("Marginipagina1", "Margini pagina"), [this] { EditMargins(false); });
    bind(page->Add("Impostamarginipagina1", "Imposta margini a tutte le pagine"),
         [this] { EditMargins(true); });
    bind(page->Add("Attributipagina1", "Attributi pagina"), [this] { EditAttributes(false); });
    bind(page->Add("Attributidocumento1", "Attributi documento"), [this] { EditAttributes(true); });
    page->Add("N6", "-");
    bind(page->Add("Intestazione1", "Intestazione"), [this] { ToggleHeaderFooter(true); });
    bind(page->Add("Pipagina1", "Piè pagina"), [this] { ToggleHeaderFooter(false); });
    bind(page->Add("ProprietIntestazione1", "Proprietà intestazione"),
         [this] { EditCellTable(true); });
    bind(page->Add("ProprietPiPagina1", "Proprietà piè pagina"), [this] { EditCellTable(false); });

    TMenuItem* zoom = MainMenu1->Add("Zoom1", "&Zoom", 1);
    bind(zoom->Add("Zoomallapagina1", "Zoom alla pagina"), [this] {
        if (DocBox)
            DocBox->ZoomToFit();
    });
    bind(zoom->Add("Zoomorizzontale1", "Zoom orizzontale"), [this] {
        if (DocBox)
            DocBox->ZoomToWidth();
    });
    bind(zoom->Add("ZoomVerticale1", "Zoom verticale"), [this] {
        if (DocBox)
            DocBox->ZoomToHeight();
    });

    // SpeedButton takes the same 1-based numbers as the button names: button 5 is the one built as
    // "SpeedButton5".
    auto button = [this](int number, std::function<void()> handler) {
        SpeedButton(number)->OnClick = [this, handler = std::move(handler)](QObject*) {
            handler();
            ReturnToWindow();
        };
    };
    button(1, [this] {
        if (DocBox)
            DocBox->ShowValueBox();
    });
    button(2, [this] { MenuItem("Zoomallapagina1")->Click(); });
    button(3, [this] { MenuItem("Zoomorizzontale1")->Click(); });
    button(4, [this] { MenuItem("ZoomVerticale1")->Click(); });
    button(5, [this] { ZoomIn(); });
    button(6, [this] { ZoomOut(); });
    button(7, [this] { PrintCurrentPage(); });
    button(8, [this] { ExportMetafile(); });
    button(9, [this] { MenuItem("sezionieassi")->Click(); });
    button(10, [this] { CaricaConfigurazione1Click(this); });
    button(11, [this] { SalvaConfigurazione1Click(this); });
    button(12, [this] { NewPage(); });
    button(13, [this] { DeletePageAsking(); });
    button(14, [this] { EditMargins(false); });
    button(15, [this] { SalvaDocumento1Click(this); });
    button(16, [this] { EditGraphProperties(); });
    button(17, [this] { EditReportProperties(); });
    // Setting the position alone does not show the sheet, so the change handler is called directly
    // with the new position: button 18 jumps to the last report sheet and button 19 to the first.
    button(18, [this] {
        UpDown1->SetPosition(UpDown1->Max());
        bool allow = true;
        UpDown1Changing(UpDown1, UpDown1->Max(), allow);
    });
    button(19, [this] {
        UpDown1->SetPosition(UpDown1->Min());
        bool allow = true;
        UpDown1Changing(UpDown1, UpDown1->Min(), allow);
    });
    // The toolbar toggle passes false, while the menu item Visualizzavalori1 passes true to the
    // same CursorValuesFollow.
    button(20, [this] { CursorValuesFollow(false); });
    button(21, [this] { MenuItem("Tipizzazioni1")->Click(); });
    // The menu items that do what a button does show its glyph.
    static const std::pair<const char*, int> kButtonItems[] = {
        {"Matricedati1", 1},          {"Zoomallapagina1", 2},
        {"Zoomorizzontale1", 3},      {"ZoomVerticale1", 4},
        {"Stampapagina1", 7},         {"SalvaMetafile1", 8},
        {"sezionieassi", 9},          {"CaricaConfigurazione1", 10},
        {"SalvaConfigurazione1", 11}, {"InserisciPagina1", 12},
        {"Eliminapagina1", 13},       {"Marginipagina1", 14},
        {"SalvaDocumento1", 15},      {"Grafico2", 16},
        {"ProprietReport1", 17},      {"Visualizzavalori1", 20},
        {"Tipizzazioni1", 21}};
    for (const auto& [item, number] : kButtonItems)
        MenuItem(item)->setIcon(SpeedButton(number)->icon());
    // The control events are wired last, after the combo box and navigator exist, so that the
    // setup values given in BuildWindow call no handler.
    ComboBox1->OnChange = [this](QObject* s) { ComboBox1Change(s); };
    Edit1->OnKeyPress = [this](QObject* s, char& key) { Edit1KeyPress(s, key); };
    UpDown1->OnChanging = [this](QObject* s, int p, bool& allow) { UpDown1Changing(s, p, allow); };
}

TMenuItem* TDocForm::MenuItem(const QString& name) const {
    // Looks the item up by object name among the menu's children and gives nullptr when no item
    // has that name; several callers dereference the result directly, so the names used must match
    // those given in BuildMenu.
    return MainMenu1->findChild<TMenuItem*>(name);
}

// ---- life ----

void TDocForm::FormCreate(QObject*) {
    // Closing, Loading, TabChangePending and FitPending are the flags that the tab handler, the
    // print loop and the deferred fit read, so each starts false.
    Closing = Loading = TabChangePending = FitPending = false;
    DefinitionHash.clear();
    // One table of test styles serves every window: a new window starts it afresh.
    AttributiProve().SetDefaults();
    MappingList.Clear();
    // The tab list goes first in the status bar with stretch 1, so it takes the width left over by
    // the navigator and Panel6.
    if (auto* status = qobject_cast<QHBoxLayout*>(Panel2->layout()))
        status->insertWidget(0, elencopagine, 1);
    elencopagine->OnChange = [this](QObject* s, int tab, bool& allow) {
        elencopagineChange(s, tab, allow);
    };
    elencopagine->installEventFilter(this);
    // The counter is made of a text of the table and the report's numbers: a language switch
    // writes it anew rather than back to a stored caption.
    ShowPageCounter();
    mlLang1->OnChangeLanguage = [this](TmlCustomLang*) { ShowPageCounter(); };
    UpdatePageTypeControls();
}

void TDocForm::FormActivate(QObject*) {
    // When a printer is selected and not in the middle of a job, the printer is turned to the
    // orientation stored in the page being shown.
    if (TWPPage* page = CurrentPage())
        if (PrinterIndex() >= 0 && Printer().Orientation() != page->printerorientation &&
            !Printer().Printing())
            Printer().SetOrientation(page->printerorientation);
    // FitPending asks for a fit on the next activation; it is cleared only once a DocBox exists to
    // do it.
    if (FitPending && DocBox) {
        DocBox->ZoomToFit();
        FitPending = false;
    }
}

// The fit is queued rather than done here: Qt runs it on the next round of the event loop, after
// the layout has resized the view. It is skipped once Closing is set or when there is no view.
void TDocForm::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    // The fit waits until the layout has given the container its new client size.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!Closing && DocBox && BoxView)
                DocBox->ZoomToFit();
        },
        Qt::QueuedConnection);
}

// When work is running the close is refused but remembered in closeRequested_, and EndWork posts
// it once the last piece of work ends; Closing is set at once so that queued fits and
// ReturnToWindow already stop.
void TDocForm::FormCloseQuery(QObject*, bool& canClose) {
    // While printing or loading waits, the close comes once the wait is over.
    if (Working()) {
        Closing = true;
        closeRequested_ = true;
        canClose = false;
        return;
    }
    // CloseWithoutAsking clears askOnClose_, so such a close skips the save question.
    if (askOnClose_ && !QuerySave()) {
        canClose = false;
        return;
    }
    Closing = true;
}

bool TDocForm::QuerySave() {
    // An unmodified document closes without a question. Otherwise the name shown falls back from
    // the file name to the trimmed caption and then to the IDS_21 text.
    if (!modified_)
        return true;
    // A document from tests goes by their names, as its caption shows them.
    std::string name = ExtractFileName(DocumentFile);
    if (name.empty())
        name = FromQString(Caption().trimmed());
    if (name.empty())
        name = Text("IDS_21");
    std::string question = Text("IDS_90");
    // Only the first "%s" of the question is replaced by the name; a text without one is shown as
    // it is.
    if (const size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, name);
    // Yes saves and lets the close go on only if SaveDocument succeeds, No closes without saving,
    // and Cancel or any other answer keeps the window open.
    switch (Ui().MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel)) {
    case mrYes:
        return SaveDocument();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TDocForm::CloseWithoutAsking() {
    // The flag is never set back here, so once cleared every later close of this window skips the
    // question.
    askOnClose_ = false;
    Close();
}

void TDocForm::FormClose(QObject*, TCloseAction& action) {
    // The view is deleted before the form is freed, so that it goes while DocBox, which it shows,
    // still exists.
    ReleaseView();
    action = TCloseAction::caFree;
}

void TDocForm::ReturnToWindow() {
    // Does nothing when the form is not inside a QMdiSubWindow or is closing; otherwise makes the
    // subwindow the area's active one and raises it.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (Closing || !sub)
        return;
    if (QMdiArea* area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
}

void TDocForm::ReleaseView() {
    // Setting BoxView to null matters: eventFilter, BeginWork, EndWork and the wheel handlers each
    // test it before use.
    delete BoxView;
    BoxView = nullptr;
}

bool TDocForm::eventFilter(QObject* watched, QEvent* event) {
    // The page's objects edit themselves under the mouse (zones dragged, dialogs opened by a
    // double click): what the page stores afterwards tells whether the document changed.
    const QEvent::Type type = event->type();
    // Presses, releases and double clicks on the page view are sent again to the view inside
    // EditPageObjects, and the original event is consumed so it is not delivered twice.
    if (BoxView && watched == BoxView->PageView() && !mouseEditing_ &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick)) {
        // sendEvent passes through this filter again; mouseEditing_ lets that second pass fall
        // through to normal delivery instead of recursing.
        mouseEditing_ = true;
        EditPageObjects(CurrentPage(), [&] { QCoreApplication::sendEvent(watched, event); });
        mouseEditing_ = false;
        return true;
    }
    // A wheel turn over the window first gives the page container the keyboard focus and is
    // left to it.
    if (BoxView && watched == BoxView && event->type() == QEvent::Wheel && !BoxView->hasFocus())
        BoxView->setFocus(Qt::MouseFocusReason);
    // A right press on a tab opens the rename dialog for the tab under the mouse and is consumed,
    // so the right button does not select the tab.
    if (watched == elencopagine && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint p = mouse->position().toPoint();
            Guard([&] { elencopagineMouseDown(mbRight, p.x(), p.y()); });
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TDocForm::BeginWork() {
    // working_ counts nested pieces of work: only the first BeginWork disables the toolbar, status
    // bar, view and shown menu items, so a load inside a print leaves them off until both end.
    if (working_++ == 0) {
        Panel1->setEnabled(false);
        Panel2->setEnabled(false);
        if (BoxView)
            BoxView->setEnabled(false);
        for (TMenuItem* item : MainMenu1->ShownItems())
            item->SetEnabled(false);
    }
}

void TDocForm::EndWork() {
    // Only the EndWork that brings the count to zero enables the controls again. For example, two
    // BeginWork calls followed by one EndWork leave everything disabled.
    if (--working_ > 0)
        return;
    Panel1->setEnabled(true);
    Panel2->setEnabled(true);
    if (BoxView)
        BoxView->setEnabled(true);
    for (TMenuItem* item : MainMenu1->ShownItems())
        item->SetEnabled(true);
    // The deferred close is queued rather than called here, because EndWork often runs inside a
    // WorkScope destructor whose caller still uses this form.
    if (closeRequested_) {
        closeRequested_ = false;
        QMetaObject::invokeMethod(
            this, [this] { Close(); }, Qt::QueuedConnection);
    }
}

// ---- document ----

TWPPage* TDocForm::CurrentPage() const {
    return DocBox ? DocBox->GetCurrentPage() : nullptr;
}

TWPGraph* TDocForm::CurrentGraph() const {
    // Gives a graph only for graphic pages; report and other pages give nullptr even if they hold
    // a graph object.
    TWPPage* page = CurrentPage();
    return page && page->PAGEKIND() == PK_GRAPHIC ? page->Graph() : nullptr;
}

void TDocForm::CreateDocBox() {
    // Can be called more than once: an existing DocBox and BoxView are kept, and a view is made
    // only when there is none.
    if (!DocBox)
        DocBox = std::make_unique<TDocBox>();
    if (BoxView)
        return;
    BoxView = new TDocBoxView(DocBox.get(), this);
    // Index 1 places the view right under the toolbar; stretch 1 lets it take all the height that
    // the fixed-height panels leave.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, BoxView, 1);
    BoxView->OnMouseWheelDown = [this](QObject* s, TShiftState shift, TPoint p, bool& handled) {
        DocBoxMouseWheelDown(s, shift, p, handled);
    };
    BoxView->OnMouseWheelUp = [this](QObject* s, TShiftState shift, TPoint p, bool& handled) {
        DocBoxMouseWheelUp(s, shift, p, handled);
    };
    BoxView->OnRelayout = [this] { ShowZoom(); };
    BoxView->installEventFilter(this);
    BoxView->PageView()->installEventFilter(this);
    BoxView->show();
    ShowZoom();
}

void TDocForm::NewDocument(const std::string& configurationFile, const TStringList& files) {
    // A window that already shows pages takes no new document; the call returns without a message.
    if (DocBox && DocBox->PageCount() > 0)
        return;
    CreateDocBox();
    // Only the configuration's file name becomes the document name, cut to 255 bytes, and it is
    // shown in Panel6.
    DocumentName = ExtractFileName(configurationFile).substr(0, 255);
    Panel6->SetCaption(ToQString(DocumentName));
    {
        // The braces end the WorkScope before the zoom and redraw, so the controls are enabled
        // again by then.
        WorkScope work([this] { BeginWork(); }, [this] { EndWork(); });
        LoadTestsAndProject("", configurationFile, files);
    }
    // Every report page loaded is hooked to the navigator, so its sheet changes and paginations
    // update UpDown1 and the counter.
    for (TWPPage* page : Pages())
        if (TWPReport* report = page->Report())
            FollowReport(*report);
    DocBox->ZoomToFit();
    DocBox->RedrawCurrentPage();
    UpdatePageTypeControls();
}

void TDocForm::OpenDocumentStream(TStream& stream, const std::string& fileName) {
    CreateDocBox();
    {
        WorkScope work([this] { BeginWork(); }, [this] { EndWork(); });
        LoadPages(stream, false, fileName);
    }
    DocBox->ZoomToFit();
    DocBox->RedrawCurrentPage();
    UpdatePageTypeControls();
}

void TDocForm::TakePrinterOrientation() {
    // Does nothing without a page or when no printer is selected (PrinterIndex() below 0);
    // otherwise copies the printer's orientation into the page and lays it out again with a fit.
    TWPPage* page = CurrentPage();
    if (!page || PrinterIndex() < 0)
        return;
    page->printerorientation = Printer().Orientation();
    InvalidatePage();
    ZoomToPage();
}

void TDocForm::InvalidatePage() {
    if (DocBox)
        DocBox->InvalidateCurrentPage();
}

void TDocForm::ZoomToPage() {
    if (DocBox)
        DocBox->ZoomToFit();
}

void TDocForm::PrinterSetup() {
    if (Ui().PrinterSetupDialog())
        TakePrinterOrientationMarking();
}

void TDocForm::TakePrinterOrientationMarking() {
    TWPPage* page = CurrentPage();
    // The orientation is compared before and after, and the document is marked modified only if it
    // changed on the same page still shown.
    const auto before = page ? page->printerorientation : poPortrait;
    TakePrinterOrientation();
    if (page && CurrentPage() == page && page->printerorientation != before)
        MarkModified();
}

// ---- zoom ----

void TDocForm::SetZoom(uint32_t percent) {
    // DocBox is used without its own test: CurrentPage() is non-null only when DocBox exists.
    if (CurrentPage())
        DocBox->SetZoomPercent(percent);
}

void TDocForm::ZoomIn() {
    if (!CurrentPage())
        return;
    const uint32_t zoom = DocBox->GetZoomPercent();
    // Adds 10 up to a top of 200: 185 becomes 195, while 191 or more becomes 200, so no step
    // passes the largest listed zoom.
    SetZoom(zoom < 191 ? zoom + 10 : 200);
}

void TDocForm::ZoomOut() {
    if (!CurrentPage())
        return;
    const uint32_t zoom = DocBox->GetZoomPercent();
    // Takes 10 off down to a floor of 25: 36 becomes 26, while 35 or less becomes 25.
    SetZoom(zoom >= 36 ? zoom - 10 : 25);
}

void TDocForm::ShowZoom() {
    const uint32_t zoom = DocBox ? DocBox->GetZoomPercent() : 0;
    // A zoom of 100 finds index 3 and selects that item; 110 is not listed, so no item is selected
    // and the placeholder shows "110 %".
    const auto step = std::find(std::begin(kZoomSteps), std::end(kZoomSteps), zoom);
    const bool listed = step != std::end(kZoomSteps);
    // Signals stay blocked: showing the zoom never sets it.
    ComboBox1->SetItemIndex(listed ? int(step - std::begin(kZoomSteps)) : -1);
    // With zoom 0 (no DocBox) or a listed zoom the placeholder is emptied, so nothing stale stays
    // behind the selected item.
    ComboBox1->setPlaceholderText(zoom > 0 && !listed ? QString::number(zoom) + QStringLiteral(" %")
                                                      : QString());
}

void TDocForm::ComboBox1Change(QObject*) {
    const int i = ComboBox1->ItemIndex();
    // Index -1 (no item chosen) or anything outside the six items changes nothing.
    if (i >= 0 && i < 6)
        SetZoom(kZoomSteps[i]);
}

void TDocForm::DocBoxMouseWheelDown(QObject*, TShiftState shift, TPoint, bool& handled) {
    if (!BoxView)
        return;
    // Shift moves the horizontal bar and no shift the vertical one, each by one single step;
    // handled is set only when a view exists.
    QScrollBar* bar = shift ? BoxView->horizontalScrollBar() : BoxView->verticalScrollBar();
    bar->setValue(bar->value() + bar->singleStep());
    handled = true;
}

void TDocForm::DocBoxMouseWheelUp(QObject*, TShiftState shift, TPoint, bool& handled) {
    if (!BoxView)
        return;
    QScrollBar* bar = shift ? BoxView->horizontalScrollBar() : BoxView->verticalScrollBar();
    bar->setValue(bar->value() - bar->singleStep());
    handled = true;
}

// ---- tabs and pages ----

void TDocForm::elencopagineChange(QObject*, int newTab, bool& allowChange) {
    // Tab changes made while Loading is set, or before any document exists, are ignored and
    // allowed, so code can move the tabs without showing pages.
    if (Loading || !DocBox)
        return;
    // TabChangePending is what PrintPages waits on: it stays true while the new page is being
    // shown.
    TabChangePending = true;
    // The user kept the cell palette's pending changes: the page stays.
    if (TWPPage* page = CurrentPage(); page && !page->ClearSelection()) {
        TabChangePending = false;
        allowChange = false;
        return;
    }
    // After the page is shown, the redraw and fit use the new page, and the controls follow its
    // kind.
    DocBox->ShowPage(newTab);
    DocBox->RedrawCurrentPage();
    DocBox->ZoomToFit();
    UpdatePageTypeControls();
    TabChangePending = false;
}

void TDocForm::elencopagineMouseDown(TMouseButton button, int x, int y) {
    if (button != mbRight)
        return;
    // tabAt gives -1 when the point is on no tab, and then nothing opens.
    const int tab = elencopagine->tabAt(QPoint(x, y));
    if (tab >= 0)
        RenamePage(tab);
}

void TDocForm::ShowPageDirect(int index) {
    // Shows a page without going through the tab handler, for moves where the tab index does not
    // change.
    DocBox->ShowPage(index);
    DocBox->RedrawCurrentPage();
    DocBox->ZoomToFit();
    UpdatePageTypeControls();
}

void TDocForm::NewPage() {
    // A window without a document gets no page.
    if (!DocBox)
        return;
    TScopedForm<Tnewpagedlg> dialog(CreateForm<Tnewpagedlg>(this));
    // The proposed name is the IDS_24 text followed by the next page number: with 3 pages it ends
    // in "4".
    dialog->Edit1->SetText(ToQString(Text("IDS_24") + std::to_string(DocBox->PageCount() + 1)));
    dialog->RadioGroup1->SetItemIndex(0);
    if (dialog->ShowModal() != mrOk)
        return;
    const int kind = dialog->RadioGroup1->ItemIndex();
    // The three choices map in order to the first three TPAGEKIND values; any other index adds no
    // page.
    if (kind < 0 || kind > 2)
        return;
    // The dialog's UTF-8 text is stored as Cp1252 and cut to 255 bytes.
    const std::string name = Utf8ToCp1252(dialog->Edit1->Text().toStdString()).substr(0, 255);
    TWPPage* page = DocBox->AddPage();
    page->DataBuffer = Databuffer.get();
    page->SetPageKind(static_cast<TPAGEKIND>(kind));
    page->pagename = name;
    if (TWPReport* report = page->Report())
        FollowReport(*report);
    // The new tab is appended and selected, which goes through the tab handler to show the new
    // page.
    QStringList tabs = elencopagine->Tabs();
    tabs << ToQString(name);
    elencopagine->SetTabs(tabs);
    elencopagine->SetTabIndex(static_cast<int>(tabs.size()) - 1);
    MarkModified();
}

void TDocForm::DeletePageAsking() {
    if (!CurrentPage())
        return;
    // The last page cannot be deleted: with fewer than two pages the user gets a warning instead.
    if (DocBox->PageCount() < 2) {
        Ui().MessageDlg(Text("IDS_28"), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    if (Ui().MessageDlg(Text("IDS_26") + "\r\n" + Text("IDS_27"), TMsgDlgType::mtConfirmation,
                        mbYes | mbNo) == mrYes)
        DeleteCurrentPage();
}

void TDocForm::DeleteCurrentPage() {
    if (!DocBox || DocBox->PageCount() < 2)
        return;
    // The tab is removed at the same index the page had in DocBox, keeping tabs and pages in the
    // same order.
    const int index = DocBox->CurrentIndex();
    DocBox->DeletePage(index);
    MarkModified();
    QStringList tabs = elencopagine->Tabs();
    if (index >= 0 && index < tabs.size())
        tabs.removeAt(index);
    {
        // Removing tabs changes nothing the user chose.
        const bool loading = Loading;
        Loading = true;
        elencopagine->SetTabs(tabs);
        Loading = loading;
    }
    // If the tab index is already 0, setting 0 again would not change the tab, so page 0 is shown
    // directly with Loading set; otherwise setting tab 0 is left with Loading as it was, so the
    // tab handler shows page 0.
    if (elencopagine->TabIndex() < 1) {
        const bool loading = Loading;
        Loading = true;
        elencopagine->SetTabIndex(0);
        Loading = loading;
        ShowPageDirect(0);
    } else {
        elencopagine->SetTabIndex(0);
    }
}

void TDocForm::RenamePage(int index) {
    // An index outside the pages gives a null page and the dialog is not opened.
    TWPPage* page = DocBox ? DocBox->GetPage(index) : nullptr;
    if (!page)
        return;
    TScopedForm<Tnewpagedlg> dialog(CreateForm<Tnewpagedlg>(this));
    dialog->RadioGroup1->hide();
    dialog->SetCaption(ToQString(Text("IDS_29")));
    dialog->Edit1->SetText(ToQString(page->pagename));
    if (dialog->ShowModal() != mrOk)
        return;
    // The page is looked up again after the modal dialog, which runs the event loop, and the
    // rename is dropped if it is gone.
    page = DocBox->GetPage(index);
    if (!page)
        return;
    page->pagename = Utf8ToCp1252(dialog->Edit1->Text().toStdString()).substr(0, 255);
    MarkModified();
    QStringList tabs = elencopagine->Tabs();
    if (index < tabs.size()) {
        tabs[index] = ToQString(page->pagename);
        elencopagine->SetTabs(tabs);
    }
}

// ---- the controls by page kind ----

void TDocForm::UpdatePageTypeControls() {
    // Only graphic and report pages change the controls; with other kinds, or without a page, they
    // stay as the last page left them.
    TWPPage* page = CurrentPage();
    if (!page)
        return;
    const TPAGEKIND kind = page->PAGEKIND();
    // Graph pages show the axis, section and graph items and buttons 9, 16, 20 and 21; report
    // pages hide them, show the report properties item, enable button 17 and show the navigator.
    if (kind != PK_GRAPHIC && kind != PK_REPORT)
        return;
    const bool graph = kind == PK_GRAPHIC;
    auto item = [this](const char* name, bool visible, bool enabled) {
        if (TMenuItem* i = MenuItem(QString::fromLatin1(name))) {
            i->SetVisible(visible);
            i->SetEnabled(enabled);
        }
    };
    auto shown = [this](const char* name, bool visible) {
        if (TMenuItem* i = MenuItem(QString::fromLatin1(name)))
            i->SetVisible(visible);
    };
    shown("ProprietReport1", !graph);
    shown("Grafico2", graph);
    shown("sezionieassi", graph);
    item("Visualizzavalori1", graph, graph);
    for (int number : {20, 9, 16, 21}) {
        SpeedButton(number)->setVisible(graph);
        SpeedButton(number)->setEnabled(graph);
    }
    SpeedButton(17)->setEnabled(!graph);
    for (const char* name : {"ApriGrafico1", "SalvaGrafico1", "N7"})
        shown(name, graph);
    Panel4->setVisible(!graph);
    for (const char* name : {"Selezionatuttigliassi1", "Proprietasse1", "Tipizzazioni1"})
        item(name, graph, graph);
    if (!graph && page->Report())
        ShowReportPosition(*page->Report());
}

void TDocForm::ShowReportPosition(const TWPReport& report) {
    const int count = report.PageCount();
    // A report with no sheets disables the navigator and leaves UpDown1 and the counter as they
    // were.
    if (count <= 0) {
        Panel4->setEnabled(false);
        return;
    }
    Panel4->setEnabled(true);
    UpDown1->SetMax(count);
    // Report sheets are counted from 0 and the navigator from 1: sheet 0 of 4 shows as "1/4".
    UpDown1->SetPosition(report.CurrentPage() + 1);
    ShowPageCounter();
}

void TDocForm::ShowPageCounter() {
    Panel3->SetCaption(ToQString(Text("IDS_25") + std::to_string(UpDown1->Position()) + "/" +
                                 std::to_string(UpDown1->Max())));
}

void TDocForm::FollowReport(TWPReport& report) {
    // Both callbacks are set on each call, so calling it again for the same report replaces them
    // rather than adding more.
    report.OnCurrentPageChange = [this](TComponent* s) { ReportPageChanged(s); };
    // A new pagination may change the number of sheets and move the current one.
    report.OnPaginated = [this](TComponent* s) {
        TWPPage* page = CurrentPage();
        if (page && page->Report() == s)
            ShowReportPosition(*page->Report());
    };
}

void TDocForm::ReportPageChanged(TComponent* sender) {
    // A sender that is not a report falls back to the current page's report.
    auto* report = dynamic_cast<TWPReport*>(sender);
    TWPPage* page = CurrentPage();
    if (!report && page)
        report = page->Report();
    if (!report)
        return;
    const int count = report->PageCount();
    if (count <= 0) {
        Panel4->setEnabled(false);
        return;
    }
    // A current sheet past the end is moved back to the last one: with 3 sheets, sheet 5 becomes
    // sheet 2.
    if (report->CurrentPage() >= count)
        report->SetCurrentPage(count - 1);
    ShowReportPosition(*report);
    if (page && page->Report() == report)
        page->RelayoutReportPage();
}

void TDocForm::UpDown1Changing(QObject*, int newPosition, bool& allowChange) {
    TWPPage* page = CurrentPage();
    TWPReport* report = page ? page->Report() : nullptr;
    // Positions outside UpDown1's range, or pages without a report, veto the change.
    if (!report || newPosition < UpDown1->Min() || newPosition > UpDown1->Max()) {
        allowChange = false;
        return;
    }
    // The 1-based position becomes a 0-based sheet, then the navigator and the page's layout
    // follow it.
    report->SetCurrentPage(newPosition - 1);
    UpDown1->SetPosition(newPosition);
    ShowReportPosition(*report);
    page->RelayoutReportPage();
}

void TDocForm::Edit1KeyPress(QObject*, char& key) {
    // Only Enter acts; it is swallowed by setting key to 0, and a text that is not a number in
    // range is ignored without a message.
    if (key != '\r')
        return;
    key = 0;
    bool ok = false;
    const int position = Edit1->Text().trimmed().toInt(&ok);
    if (!ok || position < UpDown1->Min() || position > UpDown1->Max())
        return;
    UpDown1->SetPosition(position);
    bool allow = true;
    UpDown1Changing(UpDown1, position, allow);
}

// ---- progress ----

void TDocForm::ShowProgress(const std::string& text, int maximum) {
    Label1->SetCaption(ToQString(text));
    Label1->adjustSize();
    // With a maximum of 1 or more the bar is placed 4 pixels right of the label and starts at 0; a
    // smaller maximum shows only the label.
    if (maximum >= 1) {
        ProgressBar1->move(Label1->x() + Label1->width() + 4, ProgressBar1->y());
        ProgressBar1->SetMax(maximum);
        ProgressBar1->SetPosition(0);
        ProgressBar1->show();
    } else {
        ProgressBar1->hide();
    }
    Panel5->show();
    // ProcessMessages lets the panel paint during the long work that follows.
    ProcessMessages();
}

void TDocForm::SetProgress(int position) {
    ProgressBar1->SetPosition(position);
    ProcessMessages();
}

void TDocForm::HideProgress() {
    Panel5->hide();
}

// ---- printing ----

std::string TDocForm::BaseTitle() const {
    // A document with a data file takes its cut name; one without takes a fixed caption followed
    // by the short date and time.
    if (const std::string test = FirstTestFile(); !test.empty())
        return CutFileName(test);
    const TDateTime now = Now();
    return "Vornix document " + FormatDateTime(FormatSettings().ShortDateFormat, now) + " " +
           FormatDateTime(FormatSettings().ShortTimeFormat, now);
}

void TDocForm::PrintDocumentDialog() {
    if (!DocBox)
        return;
    // The saved request keeps the user's last print options, while the range is reset to cover
    // every page of the document.
    PrintDialogRequest request = printRequest_;
    request.MinPage = request.FromPage = 1;
    request.MaxPage = request.ToPage = DocBox->PageCount();
    if (!Ui().PrintDialog(request))
        return;
    std::string file;
    if (!ChoosePrintFile(request, file))
        return;
    PrintThrough(file, [&] { PrintPages(request.FromPage, request.ToPage); });
}

bool TDocForm::ChoosePrintFile(const PrintDialogRequest& request, std::string& file) {
    file.clear();
    // A file is asked for only when the selected printer is a PdfPrinter or the dialog asked to
    // print to a file; otherwise the result is true with an empty file, meaning print straight to
    // the printer.
    const bool pdf = PrinterIndex() >= 0 && dynamic_cast<PdfPrinter*>(&Printer());
    if (!pdf && !request.PrintToFile)
        return true;
    FileDialogRequest ask;
    ask.Filter = Text("IDS_91");
    ask.DefaultExt = "pdf";
    ask.OverwritePrompt = FileMessage("IDS_70");
    // A dated title holds the date's and time's separators, which a file name cannot.
    std::string proposed = BaseTitle() + ".pdf";
    std::replace_if(
        proposed.begin(), proposed.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; },
        '-');
    ask.FileName = proposed;
    ask.InitialDir = StartFolder("Last pdf path");
    // An empty answer means the user cancelled, and printing stops.
    file = Ui().SaveFileAsking(ask);
    if (file.empty())
        return false;
    if (ExtractFileExt(file).empty())
        file += ".pdf";
    // The chosen folder is stored so that the next PDF dialog starts in it.
    WriteKolmVar(BasePath, "Kolm Path", "Last pdf path", ExtractFilePath(file));
    return true;
}

void TDocForm::PrintThrough(const std::string& file, const std::function<void()>& print) {
    // An empty file prints on the selected printer with no switch.
    if (file.empty()) {
        print();
        return;
    }
    int pdfIndex = -1;
    // The first PdfPrinter in the list is used; without one the job stops with an EPrinter before
    // anything changes.
    for (size_t i = 0; i < Printers().size() && pdfIndex < 0; ++i)
        if (dynamic_cast<PdfPrinter*>(Printers()[i].get()))
            pdfIndex = static_cast<int>(i);
    if (pdfIndex < 0)
        throw EPrinter(std::string("No printer \"") + PdfPrinter::kName + "\" to print to a file");
    // The pages take their layout from the printer: they turn and paginate again on each
    // change, so that the file holds what that printer would print.
    auto use = [this](int index) {
        // Switching to the printer already selected, or to an index out of range, does nothing;
        // this also covers restoring a previous index of -1.
        if (index < 0 || index >= static_cast<int>(Printers().size()) || index == PrinterIndex())
            return;
        SetPrinterIndex(index);
        if (TWPPage* page = CurrentPage())
            Printer().SetOrientation(page->printerorientation);
        for (TWPPage* page : Pages()) {
            if (TWPReport* report = page->Report())
                report->NeedsPagination = true;
            page->InvalidateAll();
        }
        InvalidatePage();
    };
    // The previous printer is restored both after the job and when it throws, so the window is
    // left laid out for the printer the user had.
    const int previous = PrinterIndex();
    // The output scope lives until the function returns, for the whole job.
    TPdfOutputScope output(file);
    use(pdfIndex);
    try {
        print();
    } catch (...) {
        use(previous);
        throw;
    }
    use(previous);
}

void TDocForm::PrintPages(int from, int to) {
    if (!DocBox)
        return;
    const int count = DocBox->PageCount();
    // The range is clamped to the pages: with 5 pages, 0 to 9 prints 1 to 5, and a To of 0 also
    // means the last page; a From after To prints nothing.
    from = std::max(from, 1);
    if (to < 1 || to > count)
        to = count;
    if (to < from || to < 1)
        return;

    WorkScope work([this] { BeginWork(); }, [this] { EndWork(); });
    // The pages turn and compose for the printer on the way: the view shows them once printing
    // has ended, not at each step.
    const TEngineWork printing;
    // Report sheets are composed one at a time as they go to the printer.
    std::vector<TPageSheet> sheets;
    ShowProgress(Text("IDS_2"), to - from);
    // The page shown before printing is remembered and shown again when the print ends or throws.
    const int remembered = DocBox->CurrentIndex();
    DeselectGraphAxes();
    auto restoreTab = [&] {
        HideProgress();
        if (DocBox && DocBox->CurrentIndex() != remembered && remembered >= 0 &&
            remembered < elencopagine->count())
            elencopagine->SetTabIndex(remembered);
    };
    try {
        for (int i = from - 1; i < to && DocBox && i < DocBox->PageCount(); ++i) {
            // TabChangePending is raised only when the tab really moves, so WaitUntil does not
            // wait the full limit for a change that never comes.
            TabChangePending = i != DocBox->CurrentIndex();
            elencopagine->SetTabIndex(i);
            TWPPage* const taken = CurrentPage();
            TakePrinterOrientation();
            WaitUntil([this] { return !TabChangePending; }, kWaitLimitMs);
            // Laid out again only if the tab change brought another page or orientation: a
            // graph of a million points takes seconds and its size again in memory.
            if (CurrentPage() != taken || (taken && PrinterIndex() >= 0 &&
                                           taken->printerorientation != Printer().Orientation()))
                TakePrinterOrientation();
            ProcessMessages();
            WaitUntil(
                [this, i] {
                    TWPPage* page = DocBox ? DocBox->GetPage(i) : nullptr;
                    return !page || !page->Busy();
                },
                kWaitLimitMs);
            if (!DocBox)
                return;
            // Each page adds its sheets to the list, one for a graph and one per laid-out report
            // sheet, to be composed later in the second phase.
            DocBox->ListPageSheets(i, sheets);
            SetProgress(i - from + 2);
        }
        if (!DocBox)
            return;
        PrinterDevice& printer = Printer();
        // The job starts in the first sheet's orientation.
        if (!sheets.empty())
            printer.SetOrientation(sheets[0].Orientation);
        ShowProgress(Text("IDS_4"), static_cast<int>(sheets.size()));
        TPrintBatch batch(printer);
        try {
            const std::string base = BaseTitle();
            // The title is dated when there is neither a data file name nor a first test with a
            // file name.
            const bool dated =
                Databuffer->FileNames.Count() == 0 &&
                (Databuffer->ProvaCount() == 0 || Databuffer->GetProva(0).FileName.empty());
            printer.Title = base;
            printer.BeginDoc();
            QElapsedTimer shown;
            shown.start();
            for (size_t j = 0; j < sheets.size(); ++j) {
                if (j >= 1) {
                    // A sheet in the same orientation as the previous one only starts a new page;
                    // a change of orientation ends the job and starts a new one, since the
                    // orientation is set per job.
                    if (sheets[j].Orientation == sheets[j - 1].Orientation) {
                        printer.NewPage();
                    } else {
                        printer.EndDoc();
                        printer.SetOrientation(sheets[j].Orientation);
                        // A job started for a new orientation is titled with a new dated title, or
                        // with the base title, "_" and the page's name.
                        TWPPage* page = DocBox ? DocBox->GetPage(sheets[j].Page) : nullptr;
                        printer.Title =
                            dated ? BaseTitle() : base + "_" + (page ? page->pagename : "");
                        printer.BeginDoc();
                    }
                }
                if (!DocBox)
                    return;
                const Metafile picture = DocBox->ComposePageSheet(sheets[j]);
                sheets[j].Picture.Clear();
                // The picture is drawn shifted up and left by the printer's physical offsets, so
                // its origin lands on the paper's corner rather than on the printable area's.
                printer.Canvas().Draw(-printer.GetDeviceCaps(PHYSICALOFFSETX),
                                      -printer.GetDeviceCaps(PHYSICALOFFSETY), picture);
                // Each round of message processing may redraw the page on screen: a report
                // of thousands of sheets shows its progress a few times a second.
                if (shown.elapsed() >= kProgressMs || j + 1 == sheets.size()) {
                    SetProgress(static_cast<int>(j) + 1);
                    shown.restart();
                }
            }
            printer.EndDoc();
            // The batch is closed only after the last EndDoc; on failure a running job is aborted
            // and so is the batch.
            batch.Close();
        } catch (...) {
            if (printer.Printing())
                printer.Abort();
            batch.Abort();
            throw;
        }
    } catch (...) {
        restoreTab();
        throw;
    }
    restoreTab();
}

void TDocForm::PrintCurrentPage() {
    TWPPage* page = CurrentPage();
    if (!page)
        return;
    PrintDialogRequest request = printRequest_;
    // A graph page prints as one sheet; a report page offers its sheets, at least 1 even when it
    // has none.
    request.MinPage = request.FromPage = request.MaxPage = request.ToPage = 1;
    if (TWPReport* report = page->Report(); report && page->PAGEKIND() == PK_REPORT) {
        request.MaxPage = request.ToPage = std::max(1, report->PageCount());
    } else {
        DeselectGraphAxes();
    }
    if (!Ui().PrintDialog(request))
        return;
    // A file chosen here is kept in printFile_ until Timer1Timer takes it.
    if (!ChoosePrintFile(request, printFile_))
        return;
    printRequest_ = request;
    TakePrinterOrientation();
    // The repaint shows the page in its print orientation, and the printing itself starts when
    // Timer1 fires.
    repaint();
    Timer1->SetEnabled(true);
}

void TDocForm::Timer1Timer(TComponent*) {
    // The timer is stopped first, so each PrintCurrentPage prints once.
    Timer1->SetEnabled(false);
    WorkScope work([this] { BeginWork(); }, [this] { EndWork(); });
    WaitUntil(
        [this] {
            TWPPage* page = CurrentPage();
            return !page || !page->Busy();
        },
        kWaitLimitMs);
    // printFile_ is emptied as it is taken, so a later print does not reuse it.
    const std::string file = std::exchange(printFile_, std::string());
    if (!CurrentPage())
        return;
    PrintThrough(file, [this] {
        // All pages prints MinPage to MaxPage, a selection passes -1 for both ends, and page
        // numbers print From to To.
        switch (printRequest_.PrintRange) {
        case TPrintRange::prAllPages:
            DocBox->PrintCurrentPage(1, printRequest_.MinPage, printRequest_.MaxPage);
            break;
        case TPrintRange::prSelection:
            DocBox->PrintCurrentPage(1, -1, -1);
            break;
        case TPrintRange::prPageNums:
            DocBox->PrintCurrentPage(1, printRequest_.FromPage, printRequest_.ToPage);
            break;
        }
    });
    ReturnToWindow();
}

// ---- export ----

void TDocForm::ExportMetafile() {
    // Without a current page nothing is asked.
    if (!CurrentPage())
        return;
    FileDialogRequest request;
    request.Filter = Text("IDS_9");
    request.InitialDir = BasePath;
    request.DefaultExt = "WMF";
    request.OverwritePrompt = FileMessage("IDS_70");
    const std::string named = Ui().SaveFileAsking(request);
    if (named.empty())
        return;
    // Cut within the file name, so that a point in a folder stays.
    std::string name = named;
    // The extension is cut at the first point after the last separator, so
    // "C:\out.dir\plot.v2.wmf" becomes "C:\out.dir\plot.WMF".
    const size_t nameStart =
        name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1;
    const size_t point = name.find('.', nameStart);
    if (point != std::string::npos)
        name.erase(point);
    name += ".WMF";
    // ConfirmReplace gets both the chosen and the changed name; when it returns false nothing is
    // saved.
    if (!ConfirmReplace(named, name))
        return;
    if (DocBox && CurrentPage())
        DocBox->SaveCurrentPageAsMetafile(name);
}

// ---- page dialogs ----

void TDocForm::EditMargins(bool everyPage) {
    TWPPage* page = CurrentPage();
    if (!page)
        return;
    // SpinEdit1 to SpinEdit4 hold top, left, right and bottom in that order, both when filled and
    // when read.
    TScopedForm<Tdef_margini> dialog(CreateForm<Tdef_margini>(this));
    dialog->SpinEdit1->SetValue(page->MarginTop);
    dialog->SpinEdit2->SetValue(page->MarginLeft);
    dialog->SpinEdit3->SetValue(page->MarginRight);
    dialog->SpinEdit4->SetValue(page->MarginBottom);
    if (dialog->ShowModal() != mrOk)
        return;
    const int top = dialog->SpinEdit1->Value();
    const int left = dialog->SpinEdit2->Value();
    const int right = dialog->SpinEdit3->Value();
    const int bottom = dialog->SpinEdit4->Value();
    // The targets are taken after the dialog, from all pages or the page then current.
    std::vector<TWPPage*> targets;
    if (everyPage)
        targets = Pages();
    else if (TWPPage* current = CurrentPage())
        targets.push_back(current);
    for (TWPPage* p : targets) {
        p->MarginLeft = left;
        p->MarginTop = top;
        p->MarginRight = right;
        p->MarginBottom = bottom;
        p->InvalidateAll();
    }
    MarkModified();
    if (DocBox)
        DocBox->RedrawCurrentPage();
}

void TDocForm::EditAttributes(bool everyPage) {
    TWPPage* page = CurrentPage();
    if (!page)
        return;
    // The dialog starts from the current page's font and texts; with everyPage its result is
    // copied to every page.
    TScopedForm<Tfrm_dlg_attributi> dialog(CreateForm<Tfrm_dlg_attributi>(this));
    dialog->SetInfoFont(page->infofont());
    dialog->Edit1->SetText(ToQString(page->informazioni_up));
    dialog->Edit2->SetText(ToQString(page->informazioni_down));
    if (dialog->ShowModal() != mrOk)
        return;
    const std::string up = Utf8ToCp1252(dialog->Edit1->Text().toStdString());
    const std::string down = Utf8ToCp1252(dialog->Edit2->Text().toStdString());
    std::vector<TWPPage*> targets;
    if (everyPage)
        targets = Pages();
    else if (TWPPage* current = CurrentPage())
        targets.push_back(current);
    for (TWPPage* p : targets) {
        // The texts are stored as Cp1252, like the page names.
        p->infofont().Assign(dialog->InfoFont());
        p->informazioni_up = up;
        p->informazioni_down = down;
        p->InvalidateAll();
    }
    MarkModified();
    if (DocBox) {
        DocBox->RedrawCurrentPage();
        DocBox->ZoomToFit();
    }
}

void TDocForm::PageMenuOpened() {
    TWPPage* page = CurrentPage();
    if (!page)
        return;
    // A page without a header or footer table leaves that item's check as it was.
    if (page->Header())
        MenuItem("Intestazione1")->SetChecked(page->Header()->Enabled());
    if (page->Footer())
        MenuItem("Pipagina1")->SetChecked(page->Footer()->Enabled());
}

void TDocForm::ToggleHeaderFooter(bool header) {
    TWPPage* page = CurrentPage();
    TIntestazione* table = page ? (header ? page->Header() : page->Footer()) : nullptr;
    if (!table)
        return;
    TMenuItem* item = MenuItem(header ? "Intestazione1" : "Pipagina1");
    // The menu item's check is flipped first and the table follows it, so check and table stay the
    // same.
    item->SetChecked(!item->isChecked());
    table->SetEnabled(item->isChecked());
    MarkModified();
    page->InvalidateAll();
    DocBox->RedrawCurrentPage();
}

void TDocForm::EditCellTable(bool header) {
    TWPPage* page = CurrentPage();
    TIntestazione* table = page ? (header ? page->Header() : page->Footer()) : nullptr;
    if (!table)
        return;
    // The palette floats beside the window and edits the table in place; what it changes
    // reaches the page, as before, and marks the document.
    table->OnChange = [this, page](TComponent*) {
        page->ObjectChanged();
        MarkModified();
    };
    // The OnChange set above is replaced on each call, so the table marks only this window's
    // document.
    table->ToggleCellEditor(nullptr);
    page->InvalidateAll();
    DocBox->RedrawCurrentPage();
}

// Marks the whole page for drawing and redraws it; without a page it does nothing.
void TDocForm::RepaintCurrentPage() {
    if (TWPPage* page = CurrentPage()) {
        page->InvalidateAll();
        DocBox->RedrawCurrentPage();
    }
}

void TDocForm::EditReportProperties() {
    TWPPage* page = CurrentPage();
    if (!page)
        return;
    if (page->PAGEKIND() == PK_REPORT && page->Report()) {
        // Without Dialogs, or when the dialog is cancelled, nothing is marked or laid out again.
        if (!Dialogs || !Dialogs->EditReport(*page->Report(), Databuffer.get()))
            return;
        MarkModified();
        page = CurrentPage();
        if (!page || !page->Report())
            return;
        // The old sheets show the old definition: the report lays itself out anew.
        TWPReport* report = page->Report();
        report->Dirty = true;
        report->NeedsPagination = true;
        report->Invalidate();
        page->RelayoutReportPage();
    } else if (page->PAGEKIND() == PK_REPORTPRO) {
        // The report structure form is made with the nearest QMdiArea above this window as its
        // parent, or with no parent when there is none.
        QMdiArea* area = nullptr;
        for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QMdiArea*>(w);
        CreateForm<TFReportStruct>(area);
    }
}

void TDocForm::EditGeneralParameters() {
    if (!Dialogs)
        return;
    // The styles and mapping are edited as copies and written back only when the dialog is
    // confirmed.
    TAttributiProve styles = AttributiProve();
    TStringList mapping;
    mapping.Assign(MappingList);
    const std::vector<std::string> labels =
        Databuffer ? Databuffer->LabelTable.Items() : std::vector<std::string>();
    const bool confirmed = Dialogs->EditGeneralParameters(styles, Databuffer.get(), mapping);
    // Labels confirmed inside the dialog stay even when the dialog itself is cancelled.
    const bool labelsChanged = Databuffer && Databuffer->LabelTable.Items() != labels;
    // Nothing happens only when the dialog is cancelled and the labels are the same as before.
    if (!confirmed && !labelsChanged)
        return;
    if (confirmed) {
        AttributiProve() = styles;
        MappingList.Assign(mapping);
    }
    MarkModified();
    if (DocBox) {
        if (TWPPage* page = CurrentPage())
            page->InvalidateAll();
        DocBox->RedrawCurrentPage();
    }
}

} // namespace vx
