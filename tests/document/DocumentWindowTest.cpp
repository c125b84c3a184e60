/*
 * Drives the document window as a user would, through its buttons, menu items, tab strip, keyboard
 * and mouse. Scripted UI hooks answer the dialogs, and printing goes to an in-memory virtual
 * printer whose jobs, batches and sheets are inspected. DocumentWindowTest gives each test a
 * temporary base folder, fixed text metrics and the shared translation data; the windows it makes
 * live in forms and are freed in TearDown before that data goes. Small dialog classes stand in for
 * the program's dialogs behind the window's Dialogs seam. PrintToFileTest adds a recording UI and
 * real PDF output checked with pdfinfo, and one test uses a private CUPS server when one can be
 * started.
 */
#include "document/Document.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentFiles.h"
#include "document/Tform_var_rif.h"
#include "document/defreprt.h"
#include "document/parambox.h"

#include "DocumentFixture.h"
#include "PaletteHooks.h"
#include "data/Settings.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlComp.h"
#include "localisation/mlLangDispatcher.h"
#include "localisation/mlStoredTable.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/graphics/MetafileData.h"
#include "platform/graphics/PdfPrinter.h"
#include "platform/graphics/QtPrinter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Timer.h"
#include "platform/system/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Memo.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TabSet.h"
#include "platform/ui/UpDown.h"
#include "report/DocBox.h"
#include "report/EditorHooks.h"
#include "report/Intestazione.h"
#include "report/WPPage.h"
#include "report/view/DocBoxView.h"
#include "report/view/PageView.h"
#include "report/wpreport.h"
#include "support/DragTestSupport.h"
#include "support/FormTestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOption>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {
namespace {

// Windows go as the main window frees those still open: deleted directly, not closed.
struct FormDeleter {
    void operator()(TDocForm* form) const { delete form; }
};
using FormPtr = std::unique_ptr<TDocForm, FormDeleter>;

// Each test gets a temporary base folder with a System subfolder, fixed text metrics and the
// translation data. TearDown frees the windows, undoes the rest, and leaves the printer portrait
// and the clock real.
class DocumentWindowTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // Text is measured with fixed metrics, so widths, layouts and the sheet counts the tests
        // compare do not vary between runs.
        SetFixedTextMetrics(true);
        BasePath = dir.Path();
        ForceDirectories(BasePath + "System");
        // The translation data that SetLanguage and every window caption rely on; it is freed in
        // TearDown.
        CreateSTRGlobData();
    }
    void TearDown() override {
        // Windows are freed first, while the translation data and base path they were made with
        // still exist.
        forms.clear();
        FreeSTRGlobData();
        BasePath.clear();
        SetFixedTextMetrics(false);
        SetClock(nullptr);
        // Printing tests turn the printer, so it goes back to portrait whenever a printer is
        // installed.
        if (PrinterIndex() >= 0)
            Printer().SetOrientation(poPortrait);
        DocumentFixture::TearDown();
    }

    static void SetLanguage(int language) {
        // Languages are numbered 1 to 3; the expected texts show 1 as Italian, 2 as English and 3
        // as German.
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(language);
    }

    // A window with a new document of one graph page, its view 1000 x 700.
    TDocForm* NewWindow() {
        // forms owns the window, so it is deleted in TearDown or when a test clears forms.
        forms.emplace_back(CreateForm<TDocForm>());
        TDocForm* form = forms.back().get();
        form->resize(1000, 780);
        // An empty configuration and no test files give one graph page, shown in the tab strip as
        // "Documento 1".
        form->NewDocument("", {});
        return form;
    }

    // Adds a page through the new-page dialog as a user would.
    void AddPage(TDocForm* form, int kind, const std::string& name,
                 TPrinterOrientation orientation = poPortrait) {
        // The hook captures kind and name by reference, so it is cleared before AddPage returns.
        // Any dialog other than the new-page one is cancelled.
        ui.ModalHook = [&](QObject* o) {
            auto* dialog = qobject_cast<Tnewpagedlg*>(o);
            if (!dialog)
                return mrCancel;
            dialog->RadioGroup1->SetItemIndex(kind);
            dialog->Edit1->SetText(ToQString(name));
            return mrOk;
        };
        form->NewPage();
        ui.ModalHook = nullptr;
        // NewPage appends, so the last page is the new one; its orientation is set after the
        // dialog, directly on the page.
        form->DocBox->GetPage(form->DocBox->PageCount() - 1)->printerorientation = orientation;
    }

    // A report of `rows` numbered rows on the page.
    void FillReport(TWPPage* page, int rows) {
        // Assumes the buffer held no test before, because the report channel below reads test 0.
        // Channel 0 gets the texts "1" to "rows" as its rows.
        TdataProva& test = page->DataBuffer->AddProva(2);
        test.ChannelNames.Add("Ch0");
        test.Units.Add("U0");
        for (int i = 1; i <= rows; ++i)
            test.GetChannel(0).AddText(std::to_string(i));
        TWPReport& r = *page->Report();
        // One group of one channel, reading test 0, channel 0.
        r.SetGroupCount(1);
        r.SetChannelCount(0, 1);
        r.GetChannel(0, 0)->Prova = 0;
        r.GetChannel(0, 0)->Canale = 0;
    }

    // Paginates the shown report page as its paints do.
    static void Settle(TWPPage* page) {
        for (int i = 0; i < 3; ++i) {
            page->Paint();
            if (page->Report())
                page->Report()->Paint();
        }
    }

    // The texts of every message the scripted UI has shown, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : scoped.ui.Messages)
            texts.push_back(m.Text);
        return texts;
    }

    // A dynamic_cast to a reference throws std::bad_cast if the installed printer is not the
    // virtual one. Tests that install another printer put the virtual one back when they finish.
    VirtualPrinter& Virtual() { return dynamic_cast<VirtualPrinter&>(Printer()); }

    TempDir dir;
    ScopedUi scoped;
    ScriptedUiServices& ui = scoped.ui;
    std::vector<FormPtr> forms;
};

// The report definition dialog behind the window's seam, as the program installs it.
class ReportDefinitionDialogs : public DocumentDialogs {
public:
    // Forwards to the real report definition dialog, so tests can script that dialog through
    // ModalScripts.
    bool EditReport(TWPReport& report, TDatabuffer* data) override {
        return EditReportDefinition(report, data);
    }
};

// Rows of one channel that a portrait sheet of the virtual printer shows in eight sheets.
constexpr int kEightSheetRows = 650;

// Checks the window's named parts after construction: 21 speed buttons, the six zoom entries, the
// hidden navigator and progress panels, the timer switched off with a one-second interval, the tab
// strip inside Panel2 and menu group 1. It also checks captions and hints after a language switch.
TEST_F(DocumentWindowTest, ComponentsStandAsNamed) {
    TDocForm* form = NewWindow();
    for (int i = 1; i <= 21; ++i)
        EXPECT_NE(form->findChild<TSpeedButton*>("SpeedButton" + QString::number(i)), nullptr) << i;
    EXPECT_EQ(form->ComboBox1->Items(),
              (QStringList{"25 %", "50 %", "75 %", "100 %", "150 %", "200 %"}));
    EXPECT_TRUE(form->Panel4->isHidden());
    EXPECT_TRUE(form->Panel5->isHidden());
    EXPECT_EQ(form->UpDown1->Min(), 1);
    EXPECT_EQ(form->Panel3->Caption(), "Pagina: 1/1");
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 1000u);
    EXPECT_EQ(form->elencopagine->parentWidget(), form->Panel2);
    for (TMenuItem* item : form->MainMenu1->ShownItems())
        EXPECT_EQ(item->GroupIndex(), 1) << item->objectName().toStdString();
    EXPECT_EQ(form->MenuItem("Chiudi1")->Caption(), "Chiudi");
    // The hash check stays behind its item, which users do not see.
    ASSERT_TRUE(form->MenuItem("Documento1")->menu());
    for (QAction* action : form->MenuItem("Documento1")->menu()->actions())
        EXPECT_FALSE(action->isVisible() && action->text().contains("HASH"));
    // The item exists but stays invisible.
    EXPECT_FALSE(form->MenuItem("VerificaHASH1")->Visible());
    SetLanguage(2);
    EXPECT_EQ(form->MenuItem("Chiudi1")->Caption(), "Close");
    EXPECT_EQ(form->SpeedButton(5)->Hint(), "Zoom in");
    SetLanguage(1);
}

TEST_F(DocumentWindowTest, ZoomButtonsAndList) {
    TDocForm* form = NewWindow();
    struct Case {
        int button;
        uint32_t from, to;
    };
    // Button 5 adds 10 percent up to 200: 185 gives 195, 190 and 195 give 200, and 200 stays.
    // Button 6 takes 10 away down to 25: 35 gives 25, 36 gives 26, 100 gives 90, and 25 stays.
    const Case cases[] = {{5, 185, 195}, {5, 190, 200}, {5, 195, 200}, {5, 200, 200},
                          {6, 35, 25},   {6, 36, 26},   {6, 25, 25},   {6, 100, 90}};
    for (const Case& c : cases) {
        form->DocBox->SetZoomPercent(c.from);
        form->SpeedButton(c.button)->Click();
        EXPECT_EQ(form->DocBox->GetZoomPercent(), c.to) << c.button << " from " << c.from;
    }
    form->DocBox->SetZoomPercent(60);
    // Item 4 is "150 %"; choosing it sets 150 whatever the zoom was, here 60.
    form->ComboBox1->SetItemIndex(4);
    form->ComboBox1Change(form->ComboBox1);
    EXPECT_EQ(form->DocBox->GetZoomPercent(), 150u);
    // With no item selected, the change handler leaves the zoom at 150.
    form->ComboBox1->SetItemIndex(-1);
    form->ComboBox1Change(form->ComboBox1);
    EXPECT_EQ(form->DocBox->GetZoomPercent(), 150u);
}

TEST_F(DocumentWindowTest, ZoomListShowsTheZoomWithoutSettingIt) {
    TDocForm* form = NewWindow();
    form->show();
    TComboBox* list = form->ComboBox1;
    // What the box shows: the selected item's text, or the placeholder when the zoom matches no
    // item.
    auto shown = [list] { return list->ItemIndex() >= 0 ? list->Text() : list->placeholderText(); };
    // From the start: the page's fitted zoom.
    const uint32_t fitted = form->DocBox->GetZoomPercent();
    ASSERT_GT(fitted, 0u);
    EXPECT_EQ(shown(), QString::number(fitted) + " %");

    struct Case {
        std::function<void()> act;
        uint32_t zoom;
        int item;
        QString text;
    };
    // Traced: 100 selects item 3; zoom in gives 110, which is off the list, so no item is selected
    // and the placeholder reads "110 %". 190 is likewise off the list; zooming in again reaches
    // 200, item 5; 63 is off the list; picking item 0 sets 25.
    const Case cases[] = {
        {[&] { form->DocBox->SetZoomPercent(100); }, 100, 3, "100 %"},
        {[&] { form->SpeedButton(5)->Click(); }, 110, -1, "110 %"},
        {[&] { form->DocBox->SetZoomPercent(190); }, 190, -1, "190 %"},
        {[&] { form->SpeedButton(5)->Click(); }, 200, 5, "200 %"},
        {[&] { form->DocBox->SetZoomPercent(63); }, 63, -1, "63 %"},
        {[&] {
             // setCurrentIndex alone does not emit activated, which Qt sends only for user
             // choices, so the signal is emitted by hand.
             list->setCurrentIndex(0);
             emit list->activated(0);
         },
         25, 0, "25 %"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(form->DocBox->GetZoomPercent(), c.zoom) << c.text.toStdString();
        EXPECT_EQ(list->ItemIndex(), c.item) << c.text.toStdString();
        EXPECT_EQ(shown(), c.text);
    }

    // "200 %" fits the box's field in each language.
    for (int language : {1, 2, 3}) {
        SetLanguage(language);
        QCoreApplication::processEvents();
        // The edit field's width as the style lays out a non-editable box, compared with the
        // advance of the widest entry's text.
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = false;
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        EXPECT_GE(field.width(), list->fontMetrics().horizontalAdvance("200 %")) << language;
    }
}

// Three pages: P1 portrait, P2 and P3 landscape. A full print makes two jobs split where the
// orientation changes, in one committed batch. The first job is titled after the first data file's
// name up to its first dot; the later job appends the name of its first page.
TEST_F(DocumentWindowTest, PrintPagesSplitsJobsAtOrientationChanges) {
    TDocForm* form = NewWindow();
    form->Databuffer->FileNames.Add("/data/Bench_04.rev2.txt");
    form->DocBox->GetPage(0)->pagename = "P1";
    AddPage(form, 0, "P2", poLandscape);
    AddPage(form, 0, "P3", poLandscape);
    // Info lines give every sheet something to draw.
    for (TWPPage* page : form->Pages())
        page->informazioni_up = "&\"" + page->pagename + "\"l";
    form->show();
    // Tab 1 is selected so the test can check that printing restores the selection afterwards.
    form->elencopagine->SetTabIndex(1);
    ProcessMessages();
    // Starts from an empty job list, so only this print's jobs are counted.
    Virtual().ClearJobs();

    // Every wait processes messages: a zero timer sees what the progress bar showed.
    std::vector<std::pair<std::string, int>> shown;
    QTimer watch;
    watch.setInterval(0);
    // Records the label and the progress maximum whenever the progress panel is visible and the
    // pair differs from the last one recorded.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form->Panel5->isHidden())
            return;
        std::pair<std::string, int> now{form->Label1->Caption().toStdString(),
                                        form->ProgressBar1->Max()};
        if (shown.empty() || shown.back() != now)
            shown.push_back(now);
    });
    watch.start();
    // 0, 0 prints every page; other calls pass the first and last 1-based page numbers.
    form->PrintPages(0, 0);
    watch.stop();

    const auto& jobs = Virtual().Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].Title, "Bench_04");
    EXPECT_EQ(jobs[0].Orientation, poPortrait);
    EXPECT_EQ(jobs[0].Pages.size(), 1u);
    EXPECT_EQ(jobs[1].Title, "Bench_04_P2");
    EXPECT_EQ(jobs[1].Orientation, poLandscape);
    EXPECT_EQ(jobs[1].Pages.size(), 2u);
    ASSERT_EQ(Virtual().Batches().size(), 1u);
    EXPECT_EQ(Virtual().Batches()[0].JobCount, 2u);
    EXPECT_TRUE(Virtual().Batches()[0].Committed);
    for (const auto& job : jobs)
        for (const Metafile& sheet : job.Pages) {
            const MetafileData& d = *sheet.Data();
            bool drawn = false;
            for (const MetaRecord& r : d.Records) {
                // Each sheet must hold a drawn-metafile record whose first two int arguments are
                // -100 and -100.
                if (r.Kind == MetaRecordKind::DrawMetafile)
                    drawn = drawn || (d.Ints[r.Offset] == -100 && d.Ints[r.Offset + 1] == -100);
            }
            EXPECT_TRUE(drawn) << job.Title;
        }
    // The preliminaries count the two jobs, and printing counts the three sheets.
    const std::vector<std::pair<std::string, int>> expected{{"Operazioni preliminari:", 2},
                                                            {"Stampa:", 3}};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(form->Panel5->isHidden());
    EXPECT_EQ(form->elencopagine->TabIndex(), 1);
    EXPECT_EQ(form->DocBox->CurrentIndex(), 1);

    Virtual().ClearJobs();
    // A start after the end prints nothing.
    form->PrintPages(3, 2);
    EXPECT_TRUE(Virtual().Jobs().empty());
    // An end past the last page is the last page.
    form->PrintPages(3, 9);
    ASSERT_EQ(Virtual().Jobs().size(), 1u);
    EXPECT_EQ(Virtual().Jobs()[0].Pages.size(), 1u);
}

// The window shows its page as it was while the sheets go to the printer, composed for the
// screen once at the end if at all; a hidden window's picture is never composed, while its
// pages still lay themselves out and print.
TEST_F(DocumentWindowTest, PrintingComposesThePageOnScreenAtMostOnce) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        // A fresh window for each pass: a graph page, then a report page of 480 rows.
        TDocForm* form = NewWindow();
        AddPage(form, 1, "R");
        TWPPage* page = form->DocBox->GetCurrentPage();
        FillReport(page, 480);
        if (shown)
            form->show();
        form->InvalidatePage();
        // Waits up to five seconds until the report page has laid itself out and no paint is
        // queued.
        WaitUntil([&] { return !page->Busy() && !PaintPending(*page); }, 5000);
        ProcessMessages();
        // At least five sheets, so composing each one for the screen would show in the render
        // count.
        const int sheets = page->Report()->PageCount();
        ASSERT_GE(sheets, 5);
        const TPageView& view = *form->BoxView->PageView();
        const int before = view.RenderCount();
        EXPECT_EQ(before > 0, shown);
        Virtual().ClearJobs();
        form->PrintPages(0, 0);
        ProcessMessages();
        size_t printed = 0;
        for (const auto& job : Virtual().Jobs())
            printed += job.Pages.size();
        // The graph page gives one sheet, and the report page gives the rest.
        EXPECT_EQ(printed, 1u + static_cast<size_t>(sheets));
        // For a hidden window the render count must not rise at all.
        EXPECT_LE(view.RenderCount() - before, shown ? 1 : 0);
        // Freed inside the loop so that each pass starts with one window.
        forms.clear();
    }
}

// Kind 2 is the third radio item, the report-PRO page. Printing it alone gives one job holding one
// empty sheet.
TEST_F(DocumentWindowTest, PagesWithoutSheetsPrintOneBlankSheet) {
    TDocForm* form = NewWindow();
    AddPage(form, 2, "PRO");
    Virtual().ClearJobs();
    form->PrintPages(2, 2);
    ASSERT_EQ(Virtual().Jobs().size(), 1u);
    ASSERT_EQ(Virtual().Jobs()[0].Pages.size(), 1u);
    EXPECT_TRUE(Virtual().Jobs()[0].Pages[0].Empty());
}

TEST_F(DocumentWindowTest, PrintTitleWithoutDataFilesIsDated) {
    // A fixed clock makes the dated title predictable, and TearDown puts the real clock back.
    SetClock([] { return EncodeDate(2026, 12, 10) + EncodeTime(8, 30, 0, 0); });
    TDocForm* form = NewWindow();
    Virtual().ClearJobs();
    // Page 1 alone. The window has no data file names, so the title is built from the clock.
    form->PrintPages(1, 1);
    ASSERT_EQ(Virtual().Jobs().size(), 1u);
    EXPECT_EQ(Virtual().Jobs()[0].Title, "Vornix document 10/12/2026 08:30");
}

TEST_F(DocumentWindowTest, DeletingPages) {
    TDocForm* form = NewWindow();
    // With one page left, deletion is refused with a message and nothing is asked.
    form->DeletePageAsking();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Un documento deve contenere almeno una pagina!"}));
    EXPECT_EQ(form->DocBox->PageCount(), 1);

    for (int i = 2; i <= 5; ++i)
        AddPage(form, 0, "P" + std::to_string(i));
    struct Case {
        int language;
        int answer;
        const char* question;
        int pagesAfter;
    };
    const Case cases[] = {
        {1, mrNo,
         "Attenzione vuoi eliminare la pagina selezionata?\r\nL'operazione sarà irreversibile!", 5},
        {2, mrNo, "Do you really want to delete the selected page?\r\nThis cannot be undone!", 5},
        {1, mrYes,
         "Attenzione vuoi eliminare la pagina selezionata?\r\nL'operazione sarà irreversibile!", 4},
    };
    // Tab 3 is P4 each time. No, in either language, keeps the five pages; Yes deletes P4 and
    // leaves Documento 1, P2, P3 and P5, with the first page current.
    for (const Case& c : cases) {
        SetLanguage(c.language);
        form->elencopagine->SetTabIndex(3);
        ui.Messages.clear();
        ui.MessageAnswers = {c.answer};
        form->DeletePageAsking();
        ASSERT_EQ(ui.Messages.size(), 1u);
        // The expected texts are written in UTF-8 and converted, because the UI's messages are in
        // Windows-1252.
        EXPECT_EQ(ui.Messages[0].Text, Utf8ToCp1252(c.question));
        EXPECT_EQ(ui.Messages[0].Buttons, unsigned(mbYes | mbNo));
        EXPECT_EQ(form->DocBox->PageCount(), c.pagesAfter);
        EXPECT_EQ(form->elencopagine->count(), c.pagesAfter);
    }
    EXPECT_EQ(form->DocBox->CurrentIndex(), 0);
    EXPECT_EQ(form->DocBox->ShownPage(), form->DocBox->GetPage(0));
    EXPECT_EQ(form->elencopagine->Tabs(), (QStringList{"Documento 1", "P2", "P3", "P5"}));
}

// The proposed name is "Pagina" or "Page" followed by the next page number, here 2. Cancel, or OK
// with no kind chosen, adds nothing.
TEST_F(DocumentWindowTest, NewPageProposesANameAndAddsTheChosenKind) {
    TDocForm* form = NewWindow();
    std::string proposed;
    ui.ModalHook = [&](QObject* o) {
        // Records the proposal and cancels, so no page is added.
        proposed = Utf8ToCp1252(qobject_cast<Tnewpagedlg*>(o)->Edit1->Text().toStdString());
        return mrCancel;
    };
    form->NewPage();
    EXPECT_EQ(proposed, "Pagina 2");
    SetLanguage(2);
    form->NewPage();
    EXPECT_EQ(proposed, "Page 2");
    EXPECT_EQ(form->DocBox->PageCount(), 1);
    SetLanguage(1);

    ui.ModalHook = [](QObject* o) {
        qobject_cast<Tnewpagedlg*>(o)->RadioGroup1->SetItemIndex(-1);
        return mrOk;
    };
    form->NewPage();
    EXPECT_EQ(form->DocBox->PageCount(), 1) << "no kind chosen adds nothing";

    // A new report page becomes current and shown and uses the window's buffer. It brings up the
    // navigator and report commands and hides the graph ones.
    AddPage(form, 1, "R1");
    ASSERT_EQ(form->DocBox->PageCount(), 2);
    TWPPage* page = form->DocBox->GetPage(1);
    EXPECT_EQ(page->PAGEKIND(), PK_REPORT);
    EXPECT_EQ(page->pagename, "R1");
    EXPECT_EQ(page->DataBuffer, form->Databuffer.get());
    EXPECT_EQ(form->elencopagine->TabIndex(), 1);
    EXPECT_EQ(form->DocBox->ShownPage(), page);
    EXPECT_FALSE(form->Panel4->isHidden());
    EXPECT_TRUE(form->SpeedButton(17)->isEnabled());
    EXPECT_TRUE(form->MenuItem("ProprietReport1")->isVisible());
    EXPECT_FALSE(form->MenuItem("Grafico2")->isVisible());
    EXPECT_FALSE(form->MenuItem("SalvaGrafico1")->isVisible());
    EXPECT_FALSE(form->SpeedButton(20)->isEnabled());

    form->elencopagine->SetTabIndex(0);
    EXPECT_TRUE(form->Panel4->isHidden()) << "a graph page hides the navigator";
    EXPECT_FALSE(form->SpeedButton(17)->isEnabled());
    EXPECT_TRUE(form->MenuItem("Grafico2")->isVisible());

    // Names longer than 255 characters are cut to 255.
    AddPage(form, 0, std::string(300, 'n'));
    EXPECT_EQ(form->DocBox->GetPage(2)->pagename, std::string(255, 'n'));
}

TEST_F(DocumentWindowTest, RenamingAPage) {
    TDocForm* form = NewWindow();
    AddPage(form, 0, "Due");
    AddPage(form, 0, "Tre");
    QString caption;
    bool groupShown = true;
    QString name;
    // Records what the rename dialog was given, then answers OK with "Nuovo".
    ui.ModalHook = [&](QObject* o) {
        auto* dialog = qobject_cast<Tnewpagedlg*>(o);
        caption = dialog->Caption();
        groupShown = !dialog->RadioGroup1->isHidden();
        name = dialog->Edit1->Text();
        dialog->Edit1->SetText("Nuovo");
        return mrOk;
    };
    form->show();
    QApplication::processEvents();
    const QPoint tab2 = form->elencopagine->tabRect(2).center();
    // A right click on a tab opens the rename dialog for that tab's page, with the kind choice
    // hidden.
    QTest::mouseClick(form->elencopagine, Qt::RightButton, {}, tab2);
    EXPECT_EQ(caption, "Rinomina Documento");
    EXPECT_FALSE(groupShown);
    EXPECT_EQ(name, "Tre");
    EXPECT_EQ(form->DocBox->GetPage(2)->pagename, "Nuovo");
    EXPECT_EQ(form->elencopagine->Tabs()[2], "Nuovo");

    // From here on any dialog fails the test: indices 3 and -1 lie outside the three pages and
    // must be ignored.
    ui.ModalHook = [](QObject*) {
        ADD_FAILURE() << "no dialog beyond the last page";
        return mrCancel;
    };
    form->RenamePage(3);
    form->RenamePage(-1);
}

// The report navigator is disabled until sheets exist. It then shows the 1-based sheet number and
// the count, accepts typed sheet numbers within range, and offers first and last buttons and an
// up-down stepper.
TEST_F(DocumentWindowTest, ReportNavigator) {
    TDocForm* form = NewWindow();
    AddPage(form, 1, "R");
    TWPPage* page = form->DocBox->GetCurrentPage();
    TWPReport* report = page->Report();
    EXPECT_FALSE(form->Panel4->isEnabled()) << "no rendered sheets";

    FillReport(page, 480);
    Settle(page);
    const int count = report->PageCount();
    ASSERT_GE(count, 5);
    // SetCurrentPage is zero-based, so 1 is shown as sheet 2.
    report->SetCurrentPage(1);
    form->ReportPageChanged(report);
    const std::string total = "/" + std::to_string(count);
    EXPECT_TRUE(form->Panel4->isEnabled());
    EXPECT_EQ(form->Panel3->Caption().toStdString(), "Pagina: 2" + total);
    EXPECT_EQ(form->UpDown1->Max(), count);

    struct Case {
        const char* typed;
        std::string shown;
    };
    // Traced: "3" moves to sheet 3. "x" is not a number, "99" is beyond the count and "0" is below
    // 1, so each of these leaves sheet 3.
    const Case cases[] = {{"3", "Pagina: 3" + total},
                          {"x", "Pagina: 3" + total},
                          {"99", "Pagina: 3" + total},
                          {"0", "Pagina: 3" + total}};
    for (const Case& c : cases) {
        form->Edit1->SetText(c.typed);
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        EXPECT_EQ(form->Panel3->Caption().toStdString(), c.shown) << c.typed;
    }
    // Sheet 3 as shown is index 2.
    EXPECT_EQ(report->CurrentPage(), 2);
    form->SpeedButton(19)->Click();
    EXPECT_EQ(form->Panel3->Caption().toStdString(), "Pagina: 1" + total);
    form->SpeedButton(18)->Click();
    EXPECT_EQ(form->Panel3->Caption().toStdString(), "Pagina: " + std::to_string(count) + total);
    // From the last sheet, index count - 1, one step back gives count - 2.
    form->UpDown1->Step(-1);
    EXPECT_EQ(report->CurrentPage(), count - 2);

    // Paginated again to fewer sheets, the current sheet becomes the last.
    report->SetCurrentPage(count - 1);
    // Ten rows instead of 480 fit on fewer sheets, which puts index count - 1 beyond the end.
    page->DataBuffer->GetProva(0).GetChannel(0).SetCount(10);
    form->InvalidatePage();
    Settle(page);
    const int fewer = report->PageCount();
    ASSERT_LT(fewer, count);
    form->ReportPageChanged(report);
    EXPECT_EQ(form->Panel3->Caption().toStdString(),
              "Pagina: " + std::to_string(fewer) + "/" + std::to_string(fewer));
}

// With no groups the report lays out one sheet. The channel dropped in the definition dialog then
// gives kEightSheetRows rows over eight sheets, and the counter follows both changes and each
// language.
TEST_F(DocumentWindowTest, ThePageCounterFollowsPaginationAndLanguage) {
    TDocForm* form = NewWindow();
    ReportDefinitionDialogs dialogs;
    form->Dialogs = &dialogs;
    AddPage(form, 1, "R");
    TWPPage* page = form->DocBox->GetCurrentPage();
    TWPReport* report = page->Report();
    FillReport(page, kEightSheetRows);
    report->SetGroupCount(0);
    Settle(page);
    EXPECT_EQ(form->Panel3->Caption(), "Pagina: 1/1");

    // The channel dropped on the first cell gives the report its rows.
    RecordedDrag drag;
    ModalScripts scripts(ui);
    // Selects the first channel, drags it onto the centre of grid cell (1, 1) and confirms.
    scripts.On<Tcfg_report>([&](Tcfg_report* d) {
        ClickItem(d->ListBox1, 0);
        const TRect cell = d->Grid1->CellRect(1, 1);
        EXPECT_TRUE(DropOn(d->Grid1, {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2},
                           drag.Data()));
        d->OKBtn->click();
    });
    form->SpeedButton(17)->Click();
    ProcessMessages();
    ASSERT_EQ(report->PageCount(), 8);
    EXPECT_EQ(form->Panel3->Caption().toStdString(), "Pagina: 1/8");

    // Sheet 4 is typed; the caption's word follows the language, and the numbers stay.
    form->Edit1->SetText("4");
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    struct Case {
        int Language;
        const char* Shown;
    };
    for (const Case& c : {Case{1, "Pagina: 4/8"}, Case{2, "Page: 4/8"}, Case{3, "Seite: 4/8"},
                          Case{1, "Pagina: 4/8"}}) {
        SetLanguage(c.Language);
        EXPECT_EQ(form->Panel3->Caption().toStdString(), c.Shown) << c.Language;
    }
}

// The print dialog for the current page: a graph page offers pages 1 to 1, and a cancelled dialog
// starts nothing.
TEST_F(DocumentWindowTest, PrintCurrentPageAsksThePrintDialog) {
    TDocForm* form = NewWindow();
    ui.PrintHook = [](PrintDialogRequest&) { return false; };
    form->PrintCurrentPage();
    ASSERT_EQ(ui.PrintRequests.size(), 1u);
    const PrintDialogRequest& graph = ui.PrintRequests[0];
    EXPECT_EQ(std::vector<int>({graph.MinPage, graph.FromPage, graph.MaxPage, graph.ToPage}),
              std::vector<int>({1, 1, 1, 1}));
    EXPECT_FALSE(form->Timer1->Enabled());

    AddPage(form, 1, "R");
    TWPPage* page = form->DocBox->GetCurrentPage();
    FillReport(page, 480);
    Settle(page);
    const int count = page->Report()->PageCount();
    struct Case {
        TPrintRange range;
        int from, to;
        size_t sheets;
    };
    // Traced: page numbers 2 to 3 print two sheets, the selection prints the current sheet, and
    // all pages print every sheet.
    const Case cases[] = {{TPrintRange::prPageNums, 2, 3, 2},
                          {TPrintRange::prSelection, 1, 1, 1},
                          {TPrintRange::prAllPages, 1, 1, static_cast<size_t>(count)}};
    for (const Case& c : cases) {
        ui.PrintRequests.clear();
        ui.PrintHook = [&](PrintDialogRequest& r) {
            r.PrintRange = c.range;
            r.FromPage = c.from;
            r.ToPage = c.to;
            return true;
        };
        form->PrintCurrentPage();
        ASSERT_EQ(ui.PrintRequests.size(), 1u);
        EXPECT_EQ(ui.PrintRequests[0].MinPage, 1);
        EXPECT_EQ(ui.PrintRequests[0].FromPage, 1);
        EXPECT_EQ(ui.PrintRequests[0].MaxPage, count);
        EXPECT_EQ(ui.PrintRequests[0].ToPage, count);
        // The print is deferred: the dialog only starts Timer1, whose handler prints and stops the
        // timer.
        EXPECT_TRUE(form->Timer1->Enabled());
        Virtual().ClearJobs();
        form->Timer1->OnTimer(form->Timer1);
        EXPECT_FALSE(form->Timer1->Enabled());
        ASSERT_EQ(Virtual().Jobs().size(), 1u);
        EXPECT_EQ(Virtual().Jobs()[0].Pages.size(), c.sheets);
    }

    ui.PrintRequests.clear();
    ui.PrintHook = [](PrintDialogRequest&) { return false; };
    // For the whole document the range covers its pages, here two.
    form->PrintDocumentDialog();
    ASSERT_EQ(ui.PrintRequests.size(), 1u);
    EXPECT_EQ(ui.PrintRequests[0].FromPage, 1);
    EXPECT_EQ(ui.PrintRequests[0].ToPage, 2);
}

// The export button writes an enhanced metafile. It replaces everything from the first dot of the
// file name with the WMF extension and leaves dots in folder names alone.
TEST_F(DocumentWindowTest, ExportNamesTheFileWithinItsName) {
    TDocForm* form = NewWindow();
    const std::string base = dir.Path();
    ForceDirectories(base + "o.d");
    struct Case {
        std::string chosen, written;
    };
    // Traced: "pic" gains .WMF, "a.b.emf" becomes "a.WMF" and "o.d/p.emf" becomes "o.d/p.WMF"; the
    // folder's dot produces no "o.WMF".
    const Case cases[] = {{base + "pic", base + "pic.WMF"},
                          {base + "a.b.emf", base + "a.WMF"},
                          {base + "o.d/p.emf", base + "o.d/p.WMF"}};
    for (const Case& c : cases) {
        ui.SaveAnswers = {c.chosen};
        form->SpeedButton(8)->Click();
        ASSERT_TRUE(FileExists(c.written)) << c.chosen;
        // An enhanced metafile starts with EMR_HEADER, record type 1.
        EXPECT_EQ(ReadFile(c.written).substr(0, 4), std::string("\x01\0\0\0", 4));
    }
    EXPECT_FALSE(FileExists(base + "o.WMF"));

    // A file that exists is replaced only when the user agrees.
    WriteFile(base + "keep.WMF", "old");
    ui.SaveAnswers = {base + "keep.WMF"};
    // Answering No to the overwrite question keeps the old file.
    ui.MessageAnswers = {mrNo};
    form->SpeedButton(8)->Click();
    EXPECT_EQ(ReadFile(base + "keep.WMF"), "old");
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text,
              Utf8ToCp1252("Il file " + base + "keep.WMF esiste già. Sostituirlo?"));

    // Named otherwise, the file that would be written is the one asked about.
    ui.Messages.clear();
    ui.SaveAnswers = {base + "keep.emf"};
    ui.MessageAnswers = {mrNo};
    form->SpeedButton(8)->Click();
    EXPECT_EQ(ReadFile(base + "keep.WMF"), "old");
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text,
              Utf8ToCp1252("Il file " + base + "keep.WMF esiste già. Sostituirlo?"));
    // The name as chosen is never written.
    EXPECT_FALSE(FileExists(base + "keep.emf"));
}

// Page margins start at 10 on each side. The page command sets only the current page and the
// document command sets every page; each dialog opens with the current page's margins.
TEST_F(DocumentWindowTest, MarginsOfThePageOrOfEveryPage) {
    TDocForm* form = NewWindow();
    AddPage(form, 0, "P2");
    std::vector<int> opened;
    auto answer = [&](int top, int left, int right, int bottom) {
        // The hook is called after answer() returns, so the numbers are captured by value; opened
        // is a test local and is captured by reference.
        ui.ModalHook = [&opened, top, left, right, bottom](QObject* o) {
            auto* d = qobject_cast<Tdef_margini*>(o);
            opened = {d->SpinEdit1->Value(), d->SpinEdit2->Value(), d->SpinEdit3->Value(),
                      d->SpinEdit4->Value()};
            d->SpinEdit1->setValue(top);
            d->SpinEdit2->setValue(left);
            d->SpinEdit3->setValue(right);
            d->SpinEdit4->setValue(bottom);
            return mrOk;
        };
    };
    auto margins = [](TWPPage* p) {
        return std::vector<int>{p->MarginTop, p->MarginLeft, p->MarginRight, p->MarginBottom};
    };
    answer(15, 20, 5, 12);
    form->MenuItem("Marginipagina1")->Click();
    EXPECT_EQ(opened, (std::vector<int>{10, 10, 10, 10}));
    EXPECT_EQ(margins(form->DocBox->GetPage(1)), (std::vector<int>{15, 20, 5, 12}));
    EXPECT_EQ(margins(form->DocBox->GetPage(0)), (std::vector<int>{10, 10, 10, 10}));

    // Out-of-range values come back within 0 to 500: 600 is stored as 500 and -3 as 0.
    answer(600, 0, -3, 7);
    form->MenuItem("Impostamarginipagina1")->Click();
    EXPECT_EQ(opened, (std::vector<int>{15, 20, 5, 12}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(margins(form->DocBox->GetPage(i)), (std::vector<int>{500, 0, 0, 7})) << i;
}

TEST_F(DocumentWindowTest, MarginsDialogIsCentredOnItsWindowAndAnswersEnterAndEscape) {
    TDocForm* form = NewWindow();
    form->move(120, 80);
    form->show();
    const QPoint centre = form->mapToGlobal(form->rect().center());
    struct Case {
        Qt::Key Key;
        int Top;
    };
    // Escape keeps the margins; Enter takes the value typed.
    for (const Case& c : {Case{Qt::Key_Escape, 10}, Case{Qt::Key_Return, 33}}) {
        ui.ModalHook = [&](QObject* o) {
            auto* d = qobject_cast<Tdef_margini*>(o);
            EXPECT_NE(d, nullptr);
            if (!d)
                return mrCancel;
            // Queued with a zero delay so it runs inside the dialog's modal loop, once the dialog
            // is shown and can be measured and typed into.
            QTimer::singleShot(0, d, [&, d] {
                EXPECT_EQ(d->parentWidget(), form);
                EXPECT_TRUE(d->windowFlags() & Qt::Dialog);
                EXPECT_FALSE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
                EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
                const QPoint shown = QRect(d->pos(), d->size()).center();
                // The dialog's centre must lie within 4 pixels, counted as |dx| + |dy|, of the
                // window's centre in screen coordinates.
                EXPECT_LE((shown - centre).manhattanLength(), 4) << shown.x() << "," << shown.y();
                d->SpinEdit1->setFocus();
                d->SpinEdit1->selectAll();
                QTest::keyClicks(d->SpinEdit1, "33");
                QTest::keyClick(d->SpinEdit1, c.Key);
            });
            return d->ExecModal();
        };
        form->MenuItem("Marginipagina1")->Click();
        EXPECT_EQ(form->DocBox->GetPage(0)->MarginTop, c.Top) << c.Key;
    }
}

// Every speed button shows only an icon, with a non-null pixmap at 22 x 22, no caption and a hint.
TEST_F(DocumentWindowTest, EveryToolButtonShowsAPictureAndNoLetters) {
    TDocForm* form = NewWindow();
    for (auto* button : form->findChildren<TSpeedButton*>()) {
        const std::string name = button->objectName().toStdString();
        EXPECT_TRUE(button->Caption().isEmpty()) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_FALSE(button->icon().pixmap(22, 22).isNull()) << name;
        EXPECT_FALSE(button->Hint().isEmpty()) << name;
    }
    // The menu items that do what a button does show its picture.
    for (const char* item : {"Marginipagina1", "Zoomallapagina1", "Grafico2", "Stampapagina1"})
        EXPECT_FALSE(form->MenuItem(item)->icon().isNull()) << item;
    EXPECT_FALSE(form->windowIcon().isNull());
}

// Each of the three file buttons matches its menu item: the same icon, hints in all three
// languages, and a file request with the same kind, extension, filter, folder and file name.
TEST_F(DocumentWindowTest, FileButtonsAskAsTheirMenuItems) {
    TDocForm* form = NewWindow();
    struct Case {
        int Button;
        const char* Item;
        TFileRequestKind Kind;
        const char* Ext;
        std::array<const char*, 3> Hints;
    };
    const Case cases[] = {
        {15,
         "SalvaDocumento1",
         TFileRequestKind::Save,
         "VRX",
         {"Salva documento", "Save document", "Dokument speichern"}},
        {11,
         "SalvaConfigurazione1",
         TFileRequestKind::Save,
         "CPF",
         {"Salva configurazione", "Save configuration", "Konfiguration speichern"}},
        {10,
         "CaricaConfigurazione1",
         TFileRequestKind::Open,
         "CPF",
         {"Carica configurazione", "Load configuration", "Konfiguration laden"}},
    };
    for (const Case& c : cases) {
        TSpeedButton* button = form->SpeedButton(c.Button);
        EXPECT_TRUE(button->isVisibleTo(form)) << c.Button;
        EXPECT_FALSE(button->icon().pixmap(22, 22).isNull()) << c.Button;
        // Equal cache keys mean the button and the menu item share one icon.
        EXPECT_EQ(form->MenuItem(c.Item)->icon().cacheKey(), button->icon().cacheKey()) << c.Item;
        for (int language = 1; language <= 3; ++language) {
            SetLanguage(language);
            EXPECT_EQ(button->Hint(), QString::fromUtf8(c.Hints[size_t(language - 1)])) << c.Button;
        }
        SetLanguage(1);

        // Both cancelled; each asks for the same file.
        ui.FileRequests.clear();
        // No answer is queued, so both dialogs come back cancelled.
        button->Click();
        form->MenuItem(c.Item)->Click();
        ASSERT_EQ(ui.FileRequests.size(), 2u) << c.Button;
        const auto& [fromButton, fromItem] = std::pair(ui.FileRequests[0], ui.FileRequests[1]);
        EXPECT_EQ(fromButton.Kind, c.Kind) << c.Button;
        EXPECT_EQ(fromButton.Request.DefaultExt, c.Ext) << c.Button;
        EXPECT_EQ(fromButton.Request.Filter,
                  std::string("Config files (*.") + c.Ext + ")|*." + c.Ext);
        EXPECT_EQ(fromItem.Kind, fromButton.Kind) << c.Item;
        EXPECT_EQ(fromItem.Request.Filter, fromButton.Request.Filter) << c.Item;
        EXPECT_EQ(fromItem.Request.InitialDir, fromButton.Request.InitialDir) << c.Item;
        EXPECT_EQ(fromItem.Request.FileName, fromButton.Request.FileName) << c.Item;
    }
}

// The save dialog first starts in the first test's folder and proposes that test's name with the
// VRX extension.
TEST_F(DocumentWindowTest, TheDocumentSaveDialogStartsBesideTheFirstTest) {
    const std::string bench = dir.File("bench/");
    ForceDirectories(bench);
    WriteFile(bench + "Bench_01.txt", "a\tb\r\n1\t2\r\n");
    forms.emplace_back(CreateForm<TDocForm>());
    TDocForm* form = forms.back().get();
    TStringList files;
    files.Add(bench + "Bench_01.txt");
    form->NewDocument("", files);

    // No folder kept yet, then one that is gone: both start beside the test.
    form->SalvaDocumento1Click(form);
    // The first click found no kept folder and was cancelled. A kept folder that no longer exists
    // is ignored in the same way.
    WriteKolmVar(BasePath, "Kolm Path", "Last doc path", dir.File("removed/"));
    ui.SaveAnswers = {dir.File("New")};
    form->SalvaDocumento1Click(form);
    ASSERT_EQ(ui.FileRequests.size(), 2u);
    for (const auto& asked : ui.FileRequests) {
        EXPECT_EQ(asked.Request.InitialDir, bench);
        EXPECT_EQ(asked.Request.FileName, "Bench_01.VRX");
    }
    EXPECT_TRUE(FileExists(dir.File("New.VRX")));
    EXPECT_EQ(form->Caption(), "New.VRX");

    // From then on the document's own file, in its folder.
    form->SalvaDocumento1Click(form);
    ASSERT_EQ(ui.FileRequests.size(), 3u);
    EXPECT_EQ(ui.FileRequests[2].Request.InitialDir, dir.Path());
    EXPECT_EQ(ui.FileRequests[2].Request.FileName, "New.VRX");
}

// The attributes dialog edits the upper and lower lines and the info font of the current page.
// Cancel keeps them; the document command copies the answer to every page.
TEST_F(DocumentWindowTest, AttributesOfThePageOrOfEveryPage) {
    TDocForm* form = NewWindow();
    AddPage(form, 0, "P2");
    TWPPage* current = form->DocBox->GetPage(1);
    current->informazioni_up = "su";
    current->informazioni_down = Utf8ToCp1252("giù");
    current->infofont().SetName("Arial");
    std::vector<std::string> seen;
    auto answer = [&](int result) {
        // seen is captured by reference and result by value, because the hook runs after answer()
        // returns.
        ui.ModalHook = [&seen, result](QObject* o) {
            auto* d = qobject_cast<Tfrm_dlg_attributi*>(o);
            seen = {Utf8ToCp1252(d->Edit1->Text().toStdString()),
                    Utf8ToCp1252(d->Edit2->Text().toStdString()), d->InfoFont().Name()};
            d->Edit1->SetText("alto");
            d->Edit2->SetText("basso");
            TFont font(d->InfoFont());
            font.SetName("Courier New");
            d->SetInfoFont(font);
            return result;
        };
    };
    answer(mrCancel);
    form->MenuItem("Attributipagina1")->Click();
    EXPECT_EQ(seen, (std::vector<std::string>{"su", Utf8ToCp1252("giù"), "Arial"}));
    EXPECT_EQ(current->informazioni_up, "su");

    answer(mrOk);
    form->MenuItem("Attributipagina1")->Click();
    EXPECT_EQ(current->informazioni_up, "alto");
    EXPECT_EQ(current->informazioni_down, "basso");
    EXPECT_EQ(current->infofont().Name(), "Courier New");
    EXPECT_EQ(form->DocBox->GetPage(0)->informazioni_up, "");

    // The hook installed by answer(mrOk) is still in place, so this command gets the same "alto",
    // "basso" and Courier New answer.
    form->MenuItem("Attributidocumento1")->Click();
    EXPECT_EQ(form->DocBox->GetPage(0)->informazioni_up, "alto");
    EXPECT_EQ(form->DocBox->GetPage(0)->infofont().Name(), "Courier New");
}

// The font button offers the dialog's current font and takes the choice back, showing it in
// Labfont. A cancelled choice changes nothing.
TEST_F(DocumentWindowTest, FontButtonOfTheAttributesDialog) {
    std::unique_ptr<Tfrm_dlg_attributi> dialog(CreateForm<Tfrm_dlg_attributi>());
    TFont font;
    font.SetName("Arial");
    font.SetSize(9);
    dialog->SetInfoFont(font);
    ui.FontHook = [](FontChoice& f) {
        f.Name = "Times New Roman";
        f.Size = 14;
        f.Bold = true;
        return true;
    };
    dialog->SpeedButton1->Click();
    ASSERT_EQ(ui.FontRequests.size(), 1u);
    EXPECT_EQ(ui.FontRequests[0].Name, "Arial");
    EXPECT_EQ(ui.FontRequests[0].Size, 9);
    EXPECT_EQ(dialog->InfoFont().Name(), "Times New Roman");
    EXPECT_EQ(dialog->InfoFont().Size(), 14);
    EXPECT_TRUE(dialog->InfoFont().Style().Contains(fsBold));
    EXPECT_EQ(dialog->Labfont->font().family(), "Times New Roman");
    ui.FontHook = [](FontChoice&) { return false; };
    dialog->SpeedButton1->Click();
    EXPECT_EQ(dialog->InfoFont().Name(), "Times New Roman");
}

// Each dialog is built after the language is set, so its captions come from that language.
TEST_F(DocumentWindowTest, DialogTextsInEachLanguage) {
    struct Case {
        int language;
        const char* newPage;
        const char* type;
        const char* margins;
        const char* attributes;
        const char* upper;
        const char* graph;
        const char* report;
    };
    const Case cases[] = {
        {1, "Nuova pagina", "Tipo pagina", "Definisci margini di stampa", "Attributi pagina",
         "Dicitura superiore:", "Grafico", "Report"},
        {2, "New page", "Page type", "Print margins", "Page attributes", "Upper line:", "Graph",
         "Report"},
        {3, "Neue Seite", "Seitentyp", "Druckränder", "Seitenattribute", "Obere Zeile:", "Diagramm",
         "Bericht"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        std::unique_ptr<Tnewpagedlg> page(CreateForm<Tnewpagedlg>());
        std::unique_ptr<Tdef_margini> margins(CreateForm<Tdef_margini>());
        std::unique_ptr<Tfrm_dlg_attributi> attributes(CreateForm<Tfrm_dlg_attributi>());
        EXPECT_EQ(page->Caption(), QString::fromUtf8(c.newPage));
        EXPECT_EQ(page->RadioGroup1->Caption(), QString::fromUtf8(c.type));
        ASSERT_EQ(page->RadioGroup1->Items().size(), 3);
        EXPECT_EQ(page->RadioGroup1->Items()[0], QString::fromUtf8(c.graph));
        EXPECT_EQ(page->RadioGroup1->Items()[1], QString::fromUtf8(c.report));
        EXPECT_EQ(page->RadioGroup1->Items()[2], QString::fromUtf8(c.report) + "-PRO");
        EXPECT_EQ(margins->Caption(), QString::fromUtf8(c.margins));
        EXPECT_TRUE(margins->Label1->Caption().contains("[mm]"));
        EXPECT_EQ(attributes->Caption(), QString::fromUtf8(c.attributes));
        EXPECT_EQ(attributes->Label1->Caption(), QString::fromUtf8(c.upper));
    }
}

// Opening the Pagina2 menu sets the header and footer checks from the page, and clicking them
// toggles the page's header and footer.
TEST_F(DocumentWindowTest, HeaderAndFooterChecksFollowThePage) {
    TDocForm* form = NewWindow();
    TWPPage* page = form->DocBox->GetCurrentPage();
    page->Header()->SetEnabled(true);
    page->Footer()->SetEnabled(false);
    form->MenuItem("Pagina2")->Click();
    EXPECT_TRUE(form->MenuItem("Intestazione1")->isChecked());
    EXPECT_FALSE(form->MenuItem("Pipagina1")->isChecked());
    form->MenuItem("Intestazione1")->Click();
    EXPECT_FALSE(form->MenuItem("Intestazione1")->isChecked());
    EXPECT_FALSE(page->Header()->Enabled());
    form->MenuItem("Pipagina1")->Click();
    EXPECT_TRUE(page->Footer()->Enabled());
}

// At 200 percent both scroll bars have room. Wheel down with Shift scrolls horizontally by one
// step, without Shift vertically; wheel up returns each bar to 0, and the handlers mark the event
// handled.
TEST_F(DocumentWindowTest, WheelScrollsOneStep) {
    TDocForm* form = NewWindow();
    form->show();
    QApplication::processEvents();
    form->DocBox->SetZoomPercent(200);
    QApplication::processEvents();
    QScrollBar* h = form->BoxView->horizontalScrollBar();
    QScrollBar* v = form->BoxView->verticalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    ASSERT_GT(v->maximum(), 0);
    bool handled = false;
    form->DocBoxMouseWheelDown(form->BoxView, ssShift, {}, handled);
    EXPECT_EQ(h->value(), h->singleStep());
    EXPECT_EQ(v->value(), 0);
    form->DocBoxMouseWheelDown(form->BoxView, 0, {}, handled);
    EXPECT_EQ(v->value(), v->singleStep());
    form->DocBoxMouseWheelUp(form->BoxView, ssShift, {}, handled);
    form->DocBoxMouseWheelUp(form->BoxView, 0, {}, handled);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(form->BoxView->OnMouseWheelDown) << "bound as the document is made";
}

// Stands in for the graph and general-parameter dialogs: it records the rows the window passes,
// writes a comment into the second row, changes style record 0 and returns Answer.
class FakeDialogs : public DocumentDialogs {
public:
    bool EditGraph(TGraphDialogExchange& x) override {
        // Copied before the change below, so Seen holds what the window passed in.
        Seen = x.Rows;
        if (x.Rows.size() > 1)
            x.Rows[1].Comment = "c2";
        return Answer;
    }
    bool EditGeneralParameters(TAttributiProve& styles, TDatabuffer*, TStringList&) override {
        styles.Record(0).Color = 0x123456;
        return Answer;
    }
    std::vector<TGraphDialogExchange::Row> Seen;
    bool Answer = true;
};

// Two tests give two legend rows numbered 1 and 2. A confirmed run stores the comment the dialog
// wrote, a cancelled run keeps it, and the next run receives it again.
TEST_F(DocumentWindowTest, GraphPropertiesCarryTheLegendComments) {
    TDocForm* form = NewWindow();
    MakeTest(*form->Databuffer, "a.txt", {"1"});
    MakeTest(*form->Databuffer, "b.txt", {"2"});
    FakeDialogs fake;
    form->Dialogs = &fake;
    // GTEST_SKIP returns from the test at this point.
    if (!form->DocBox->GetCurrentPage()->Graph())
        GTEST_SKIP() << "graph pages hold no graph in this build";
    form->SpeedButton(16)->Click();
    ASSERT_EQ(fake.Seen.size(), 2u);
    // The legend is reached only through the dialog here; the first run fills no comments.
    EXPECT_EQ(fake.Seen[0].Number, "1");
    EXPECT_EQ(fake.Seen[1].Number, "2");
    fake.Answer = false;
    form->MenuItem("Grafico2")->Click();
    // Seen was taken at the start of the cancelled run, so the window passed in c2 from the first,
    // confirmed run.
    EXPECT_EQ(fake.Seen[1].Comment, "c2") << "kept from the confirmed run";
    fake.Answer = true;
    form->MenuItem("Grafico2")->Click();
    EXPECT_EQ(fake.Seen[0].Comment, "");
    EXPECT_EQ(fake.Seen[1].Comment, "c2");
}

// The fake changes record 0 of the styles it is given on every call; only a true answer lets that
// change reach the shared styles.
TEST_F(DocumentWindowTest, GeneralParametersChangeTheStylesOnlyOnOk) {
    TDocForm* form = NewWindow();
    FakeDialogs fake;
    form->Dialogs = &fake;
    const TAttributoProva before = AttributiProve().Record(0);
    fake.Answer = false;
    form->MenuItem("Preferenze1")->Click();
    EXPECT_EQ(AttributiProve().Record(0), before);
    fake.Answer = true;
    form->MenuItem("Preferenze1")->Click();
    EXPECT_EQ(AttributiProve().Record(0).Color, 0x123456);
}

// The label dialog inside the general parameters writes its labels at once: a cancelled
// parameter dialog still leaves them, and the document knows it changed.
class LabelsThenCancel : public DocumentDialogs {
public:
    bool EditGeneralParameters(TAttributiProve& styles, TDatabuffer* data, TStringList&) override {
        styles.Record(0).Color = 0x654321;
        // The label is added only when change is set and a buffer is passed.
        if (data && change)
            data->LabelTable.Add("Time\xA7s");
        return false;
    }
    bool change = false;
};

// With no label added the document stays unmarked. A label added before the cancel marks it and is
// kept, while the styles changed in the same call are not.
TEST_F(DocumentWindowTest, LabelsConfirmedBeforeACancelMarkTheDocument) {
    TDocForm* form = NewWindow();
    LabelsThenCancel fake;
    form->Dialogs = &fake;
    const TAttributoProva before = AttributiProve().Record(0);
    form->MenuItem("Preferenze1")->Click();
    EXPECT_FALSE(form->Modified());
    fake.change = true;
    form->MenuItem("Preferenze1")->Click();
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(form->Databuffer->LabelTable.Count(), 1);
    EXPECT_EQ(AttributiProve().Record(0), before) << "the styles stay as they were";
}

// A new window resets the shared styles to their defaults, even after another window has changed
// them.
TEST_F(DocumentWindowTest, WindowsShareAndResetTheTestStyles) {
    TDocForm* first = NewWindow();
    AttributiProve().Record(0).Color = 0x00FF00;
    NewWindow();
    EXPECT_EQ(AttributiProve().Record(0), TAttributiProve::DefaultRecord(0));

    // The first window already has a document, so this second NewDocument adds no page.
    first->NewDocument("/c/Other.CPF", {});
    EXPECT_EQ(first->DocBox->PageCount(), 1) << "a second call adds nothing";
    forms.emplace_back(CreateForm<TDocForm>());
    TDocForm* named = forms.back().get();
    // Std.CPF does not exist, yet its name is still taken from the last part of the path and
    // shown.
    named->NewDocument("/c/Std.CPF", {});
    EXPECT_EQ(named->Panel6->Caption(), "Std.CPF");
    EXPECT_EQ(named->DocumentName, "Std.CPF");
}

// A document opened from a stream rebuilds its tabs from the page names and binds the wheel
// handlers and the report page-change handler.
TEST_F(DocumentWindowTest, OpenedDocumentsScrollAndShowTheirPages) {
    TDocForm* source = NewWindow();
    AddPage(source, 1, "R1");
    TMemoryStream stream;
    WritePages(stream, source->Pages());
    // The stream holds only the pages and is rewound before opening.
    stream.SetPosition(0);
    forms.emplace_back(CreateForm<TDocForm>());
    TDocForm* form = forms.back().get();
    form->OpenDocumentStream(stream);
    ASSERT_EQ(form->DocBox->PageCount(), 2);
    EXPECT_EQ(form->elencopagine->Tabs(),
              (QStringList{ToQString(source->DocBox->GetPage(0)->pagename), "R1"}));
    ASSERT_NE(form->BoxView, nullptr);
    EXPECT_TRUE(form->BoxView->OnMouseWheelDown);
    EXPECT_TRUE(form->BoxView->OnMouseWheelUp);
    EXPECT_TRUE(form->DocBox->GetPage(1)->Report()->OnCurrentPageChange);
}

// Opening the edit menu refreshes its items, and axis properties are enabled only while an axis is
// selected.
TEST_F(DocumentWindowTest, EditMenuEnablesAxisPropertiesWithASelectedAxis) {
    TDocForm* form = NewWindow();
    if (!form->DocBox->GetCurrentPage()->Graph())
        GTEST_SKIP() << "graph pages hold no graph in this build";
    form->MenuItem("Modifica1")->Click();
    EXPECT_FALSE(form->MenuItem("Proprietasse1")->isEnabled()) << "no axis selected";
    form->MenuItem("Selezionatuttigliassi1")->Click();
    form->MenuItem("Modifica1")->Click();
    EXPECT_TRUE(form->MenuItem("Proprietasse1")->isEnabled());
}

// Not in forms, because the window frees itself after Close. The QPointer turns null once the
// window is deleted, and QTRY_VERIFY keeps processing events until then.
TEST_F(DocumentWindowTest, CloseNeverAsksAndFreesTheWindow) {
    TDocForm* form = CreateForm<TDocForm>();
    form->NewDocument("", {});
    QPointer<TDocForm> alive(form);
    form->show();
    form->Close();
    EXPECT_TRUE(ui.Messages.empty());
    QTRY_VERIFY(alive.isNull());
}

// One print of a portrait page and two landscape pages to the PDF printer replaces the old file
// with three pages: A4 in points, portrait first, then landscape twice.
TEST_F(DocumentWindowTest, PrintingToThePdfPrinterMakesOneFileInEachPagesOrientation) {
    const std::string pdftool = FindTool("pdfinfo");
    if (pdftool.empty())
        GTEST_SKIP() << "pdfinfo is missing";
    const std::string target = dir.File("driver.pdf");
    // A file already at the target must be replaced.
    WriteFile(target, "old");
    auto pdf = std::make_shared<PdfPrinter>([target] { return target; });
    InstallPrinterProvider(
        std::make_shared<FixedPrinterProvider>(std::vector<std::shared_ptr<PrinterDevice>>{pdf}));
    TDocForm* form = NewWindow();
    form->Databuffer->FileNames.Add("/data/Bench_04.rev2.txt");
    AddPage(form, 0, "P2", poLandscape);
    AddPage(form, 0, "P3", poLandscape);
    for (TWPPage* page : form->Pages())
        page->informazioni_up = "&\"" + page->pagename + "\"l";
    form->show();
    ProcessMessages();
    form->PrintPages(0, 0);

    // pdfinfo prints one size line for each page in the range 1 to 99.
    const std::string info = RunTool(pdftool, {"-f", "1", "-l", "99", target}).Output;
    std::vector<std::string> sizes;
    static const QRegularExpression size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (const QRegularExpressionMatch& m : size.globalMatch(QString::fromStdString(info)))
        sizes.push_back(std::to_string(std::lround(m.captured(1).toDouble())) + "x" +
                        std::to_string(std::lround(m.captured(2).toDouble())));
    EXPECT_EQ(sizes, (std::vector<std::string>{"595x842", "842x595", "842x595"})) << info;
    // The windows are freed, then the virtual printer is put back for later tests.
    forms.clear();
    InstallVirtualPrinter();
}

// A printer that fails on the second sheet it is given.
class FailingPrinter : public VirtualPrinter {
protected:
    // Counts every sheet; the second one throws EPrinter before it reaches the virtual printer's
    // list.
    void EmitPage(const Metafile& sheet) override {
        if (++sheets_ == 2)
            throw EPrinter("paper jam");
        VirtualPrinter::EmitPage(sheet);
    }

private:
    int sheets_ = 0;
};

// The exception leaves PrintPages, but the window has already restored itself: progress hidden,
// tab 2 selected again, not working and input enabled. The single batch is left uncommitted.
TEST_F(DocumentWindowTest, AFailedPrintAbortsAndRestoresTheWindow) {
    auto failing = std::make_shared<FailingPrinter>();
    InstallPrinterProvider(std::make_shared<FixedPrinterProvider>(
        std::vector<std::shared_ptr<PrinterDevice>>{failing}));
    TDocForm* form = NewWindow();
    AddPage(form, 0, "P2");
    AddPage(form, 0, "P3");
    for (TWPPage* page : form->Pages())
        page->informazioni_up = "&\"" + page->pagename + "\"l";
    form->elencopagine->SetTabIndex(2);
    EXPECT_ANY_THROW(form->PrintPages(0, 0));
    EXPECT_TRUE(form->Panel5->isHidden());
    EXPECT_EQ(form->elencopagine->TabIndex(), 2);
    EXPECT_FALSE(form->Working());
    EXPECT_FALSE(failing->Printing());
    ASSERT_EQ(failing->Batches().size(), 1u);
    EXPECT_FALSE(failing->Batches()[0].Committed);
    EXPECT_TRUE(form->Panel1->isEnabled());
    forms.clear();
    InstallVirtualPrinter();
}

// A Close that arrives while printing processes messages is held until the job finishes. The
// window then frees itself without asking.
TEST_F(DocumentWindowTest, ACloseDuringPrintingWaitsForTheEnd) {
    TDocForm* form = CreateForm<TDocForm>();
    form->NewDocument("", {});
    form->DocBox->GetPage(0)->informazioni_up = "&\"x\"l";
    QPointer<TDocForm> alive(form);
    form->show();
    bool blocked = false;
    // The close arrives while the print processes messages.
    QTimer::singleShot(0, form, [&] {
        blocked = !form->Panel1->isEnabled();
        form->Close();
    });
    form->PrintPages(0, 0);
    EXPECT_TRUE(blocked) << "input is blocked while printing";
    EXPECT_TRUE(ui.Messages.empty()) << "nothing is asked";
    ASSERT_EQ(Virtual().Jobs().size(), 1u);
    EXPECT_EQ(Virtual().Jobs()[0].Pages.size(), 1u) << "the job ran whole";
    QTRY_VERIFY(alive.isNull());
}

// Each command runs in a fresh window. Commands that change the document set Modified; cancelled
// or refused ones, zoom and printing do not. After each case the loop resets every hook, the
// answers and the printer's orientation.
TEST_F(DocumentWindowTest, CommandsThatChangeTheDocumentMarkItAndCancelledOnesDoNot) {
    struct Case {
        const char* what;
        std::function<void(TDocForm*)> command;
        bool marks;
    };
    // Installs a hook that answers every dialog with result.
    auto answering = [this](int result) { ui.ModalHook = [result](QObject*) { return result; }; };
    FakeDialogs fake;
    const Case cases[] = {
        {"rename",
         [&](TDocForm* f) {
             answering(mrOk);
             f->RenamePage(0);
         },
         true},
        {"rename cancelled",
         [&](TDocForm* f) {
             answering(mrCancel);
             f->RenamePage(0);
         },
         false},
        {"new page", [&](TDocForm* f) { AddPage(f, 1, "R"); }, true},
        {"new page cancelled",
         [&](TDocForm* f) {
             answering(mrCancel);
             f->NewPage();
         },
         false},
        {"delete page",
         [&](TDocForm* f) {
             AddPage(f, 0, "P2");
             // Saved first so the added page no longer counts as a change, leaving the deletion as
             // the only thing that can mark the document.
             f->SaveDocumentAs(dir.File("d.VRX"));
             ui.MessageAnswers = {mrYes};
             f->MenuItem("Eliminapagina1")->Click();
         },
         true},
        {"delete refused",
         [&](TDocForm* f) {
             AddPage(f, 0, "P2");
             f->SaveDocumentAs(dir.File("d.VRX"));
             ui.MessageAnswers = {mrNo};
             f->MenuItem("Eliminapagina1")->Click();
         },
         false},
        {"margins",
         [&](TDocForm* f) {
             answering(mrOk);
             f->MenuItem("Marginipagina1")->Click();
         },
         true},
        {"margins of every page",
         [&](TDocForm* f) {
             answering(mrOk);
             f->MenuItem("Impostamarginipagina1")->Click();
         },
         true},
        {"margins cancelled",
         [&](TDocForm* f) {
             answering(mrCancel);
             f->MenuItem("Marginipagina1")->Click();
         },
         false},
        {"attributes",
         [&](TDocForm* f) {
             answering(mrOk);
             f->MenuItem("Attributipagina1")->Click();
         },
         true},
        {"header", [&](TDocForm* f) { f->MenuItem("Intestazione1")->Click(); }, true},
        {"general parameters",
         [&](TDocForm* f) {
             f->Dialogs = &fake;
             f->MenuItem("Preferenze1")->Click();
         },
         true},
        {"printer setup turning the page",
         [&](TDocForm* f) {
             // Only a setup that changes the printer's orientation marks the document.
             ui.PrinterSetupHook = [] {
                 Printer().SetOrientation(poLandscape);
                 return true;
             };
             f->MenuItem("Impostastampante1")->Click();
         },
         true},
        {"printer setup keeping it",
         [&](TDocForm* f) {
             ui.PrinterSetupHook = [] { return true; };
             f->MenuItem("Impostastampante1")->Click();
         },
         false},
        {"zoom", [&](TDocForm* f) { f->SpeedButton(5)->Click(); }, false},
        {"printing", [&](TDocForm* f) { f->PrintPages(0, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake's answer is reset for each case, so the general-parameters case is confirmed.
        fake.Answer = true;
        TDocForm* form = NewWindow();
        EXPECT_FALSE(form->Modified());
        c.command(form);
        EXPECT_EQ(form->Modified(), c.marks);
        ui.ModalHook = nullptr;
        ui.PrinterSetupHook = nullptr;
        ui.MessageAnswers.clear();
        Printer().SetOrientation(poPortrait);
        forms.clear();
    }
}

// Double clicks on an axis open EditAxis through the editor hooks. With the first answer, 2, the
// document stays unmarked even though Grandezza is set; with 1 the same edit marks it.
TEST_F(DocumentWindowTest, EditsUnderTheMouseMarkTheDocumentOnlyWhenThePageChanged) {
    struct Hooks : TEditorHooks {
        int opened = 0;
        int answer = 2;
        void EditAxis(TAxisExchange& x) override {
            ++opened;
            x.ModalResult = answer;
            x.Grandezza = "Spinta";
        }
    } hooks;
    SetEditorHooks(&hooks);
    TDocForm* form = NewWindow();
    form->show();
    ProcessMessages();
    if (!form->DocBox->GetCurrentPage()->Graph())
        GTEST_SKIP() << "graph pages hold no graph in this build";
    TPageView* view = form->BoxView->PageView();
    // Along the middle of the page until a double click lands on an axis; the dialog is
    // cancelled, and clicks that only select change nothing stored.
    QPoint axis;
    // Steps 3 pixels at a time along the middle line until a double click reaches an axis, and
    // keeps that point in axis.
    for (int x = 0; x < view->width() && hooks.opened == 0; x += 3) {
        axis = QPoint(x, view->height() / 2);
        QTest::mouseDClick(view, Qt::LeftButton, {}, axis);
    }
    ASSERT_EQ(hooks.opened, 1);
    EXPECT_FALSE(form->Modified());
    hooks.answer = 1;
    QTest::mouseDClick(view, Qt::LeftButton, {}, axis);
    EXPECT_EQ(hooks.opened, 2);
    EXPECT_TRUE(form->Modified());
    SetEditorHooks(nullptr);
}

// Header edit mode opens a cell palette as a tool window of the page's window. Drags from the
// palette's test window and the palette's buttons change cells and mark the document. Text not yet
// applied is asked about on a page change and on leaving edit mode, and closing the window frees
// both palette and test window.
TEST_F(DocumentWindowTest, HeaderPropertiesSwitchTheCellPalette) {
    PaletteHooks hooks;
    SetEditorHooks(&hooks);
    TDocForm* form = NewWindow();
    TdataProva& test = MakeTest(*form->Databuffer, "/d/Bench_01.txt", {"1"});
    TdataProva& second = MakeTest(*form->Databuffer, "/d/Bench_02.txt", {"2"});
    // Gives the second test a header cell entry; the drag below starts from column 3, row 2 on the
    // test window's second tab.
    second.HeaderCells.Add("3,2#Data");
    (void)test;
    form->show();
    ProcessMessages();
    TIntestazione* header = form->DocBox->GetCurrentPage()->Header();
    form->MenuItem("ProprietIntestazione1")->Click();
    ASSERT_TRUE(header->EditMode());
    QPointer<Tcellsdlg_form> palette(CellPaletteOf(*header));
    ASSERT_TRUE(palette);
    // A tool window of the window that shows the page.
    EXPECT_EQ(palette->parentWidget(), form->window());
    EXPECT_TRUE(palette->isWindow());
    EXPECT_TRUE(palette->windowFlags().testFlag(Qt::Tool));
    form->MenuItem("ProprietIntestazione1")->Click();
    EXPECT_FALSE(header->EditMode());
    // The palette is deleted later, and flushing the deferred deletions lets the QPointer show it
    // is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(palette);

    // The test window's grid drops on the header's cell (1, 1) in the page view.
    form->MenuItem("ProprietIntestazione1")->Click();
    palette = CellPaletteOf(*header);
    ASSERT_TRUE(palette);
    // Only cell (0, 0) is selected, and the palette loads it before the drag.
    header->Selection = {0, 0, 0, 0};
    palette->LoadFromCells();
    Tform_var_rif* window = palette->TestWindow();
    window->TabSet1->SetTabIndex(1);
    TStringGrid* grid = window->Grid1;
    grid->SetCol(3);
    grid->SetRow(2);
    RecordedDrag drag;
    const TRect r = grid->CellRect(3, 2);
    // A press on the centre of the grid cell starts the drag that RecordedDrag captures, and its
    // source must be the grid.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    ASSERT_EQ(drag.Source(), grid);
    TPageView* view = form->BoxView->PageView();
    // A point 30 percent into the header's width and height, where the drop must land on header
    // cell (1, 1).
    const QPoint cell(header->Left() + header->Width() * 3 / 10,
                      header->Top() + header->Height() * 3 / 10);
    EXPECT_TRUE(DropOn(view, cell, drag.Data()));
    EXPECT_EQ(header->GetCell(1, 1)->text.Items(), std::vector<std::string>{"&<2;3;2(Data)>"});
    // A change made in the palette marks the document.
    EXPECT_FALSE(form->Modified());
    // SpeedButton35 then SpeedButton2 put the field checked below into cell (0, 0), and this
    // change marks the document.
    palette->SpeedButton35->Click();
    palette->SpeedButton2->Click();
    EXPECT_EQ(header->GetCell(0, 0)->text.Items(), std::vector<std::string>{"&<ROW;1;5;3>"});
    EXPECT_TRUE(form->Modified());

    // Text typed and not applied: a change of page asks before editing ends, and Cancel
    // keeps the page; so does the menu entry, whose Yes applies the text.
    AddPage(form, 0, "Two");
    form->elencopagine->SetTabIndex(0);
    form->MenuItem("ProprietIntestazione1")->Click();
    palette = CellPaletteOf(*header);
    ASSERT_TRUE(palette);
    header->Selection = {0, 0, 0, 0};
    palette->LoadFromCells();
    palette->Memo1->selectAll();
    QTest::keyClicks(palette->Memo1, "Banco 9");
    // Saved so that Modified starts false; the cancelled questions below must not mark the
    // document.
    ASSERT_TRUE(form->SaveDocumentAs(dir.Path() + "saved.vrx"));
    ui.Messages.clear();
    ui.MessageAnswers = {mrCancel};
    form->elencopagine->SetTabIndex(1);
    EXPECT_EQ(form->elencopagine->TabIndex(), 0);
    EXPECT_EQ(form->DocBox->CurrentIndex(), 0);
    EXPECT_TRUE(header->EditMode());
    ui.MessageAnswers = {mrCancel};
    form->MenuItem("ProprietIntestazione1")->Click();
    EXPECT_TRUE(header->EditMode());
    EXPECT_FALSE(form->Modified());
    ui.MessageAnswers = {mrYes};
    form->MenuItem("ProprietIntestazione1")->Click();
    // Three identical questions: from the tab change, the cancelled menu click and the confirmed
    // one.
    EXPECT_EQ(Texts(),
              std::vector<std::string>(3, "Applicare le modifiche alle celle selezionate?"));
    EXPECT_FALSE(header->EditMode());
    EXPECT_EQ(header->GetCell(0, 0)->text.Items(), std::vector<std::string>{"Banco 9"});
    EXPECT_TRUE(form->Modified());
    form->MenuItem("ProprietIntestazione1")->Click();
    palette = CellPaletteOf(*header);
    ASSERT_TRUE(palette);
    window = palette->TestWindow();

    // Closing the window ends edit mode and frees the palette with its test window.
    QPointer<Tform_var_rif> testWindow(window);
    // Freeing the window ends edit mode, and the palette and its test window go with the deferred
    // deletions.
    forms.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(palette);
    EXPECT_FALSE(testWindow);
    SetEditorHooks(nullptr);
}

// Saving under a new name clears the mark and records the file with VRX added. QuerySave then asks
// in the current language: Yes saves to that file, Cancel returns false.
TEST_F(DocumentWindowTest, SavingAsTheDocumentClearsTheMarkAndNamesItsFile) {
    TDocForm* form = NewWindow();
    form->MarkModified();
    ui.SaveAnswers = {dir.File("Nuovo")};
    form->SalvaDocumento1Click(form);
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(form->DocumentFile, dir.File("Nuovo.VRX"));
    EXPECT_TRUE(FileExists(dir.File("Nuovo.VRX")));
    // Yes to the question saves there again without a dialog.
    form->MarkModified();
    ui.MessageAnswers = {mrYes};
    // Only the question is shown; a document that has a file gets no save dialog.
    EXPECT_TRUE(form->QuerySave());
    EXPECT_TRUE(ui.SaveAnswers.empty());
    EXPECT_FALSE(form->Modified());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Salvare le modifiche a Nuovo.VRX?");
    SetLanguage(3);
    form->MarkModified();
    ui.MessageAnswers = {mrCancel};
    EXPECT_FALSE(form->QuerySave());
    EXPECT_EQ(ui.Messages[1].Text, "\xC4nderungen an Nuovo.VRX speichern?");
    SetLanguage(1);
}

// Keeps every save dialog's request.
class SaveRecordingUi : public ScriptedUiServices {
public:
    // Records every save request before the scripted answer is taken.
    std::string SaveFileDialog(const FileDialogRequest& request) override {
        SaveRequests.push_back(request);
        return ScriptedUiServices::SaveFileDialog(request);
    }
    std::vector<FileDialogRequest> SaveRequests;
};

// The pages a PDF holds, as pdfinfo reads them; -1 when it cannot.
int PdfPageCount(const std::string& file) {
    const std::string tool = FindTool("pdfinfo");
    if (tool.empty() || !FileExists(file))
        return -1;
    const std::string info = RunTool(tool, {file}).Output;
    static const QRegularExpression pages(R"(Pages:\s+(\d+))");
    const QRegularExpressionMatch m = pages.match(QString::fromStdString(info));
    // Output without a "Pages:" line also gives -1.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class PrintToFileTest : public DocumentWindowTest {
protected:
    // GTEST_SKIP in SetUp skips the test body, and TearDown still runs to restore the UI and the
    // printer.
    void SetUp() override {
        DocumentWindowTest::SetUp();
        if (FindTool("pdfinfo").empty())
            GTEST_SKIP() << "pdfinfo is missing";
        // The recording UI takes over from scoped's UI for these tests, and TearDown reinstalls
        // ui.
        SetUiServices(&rui);
        ForceDirectories(dir.File("out"));
    }
    void TearDown() override {
        forms.clear();
        SetUiServices(&ui);
        InstallVirtualPrinter();
        DocumentWindowTest::TearDown();
    }
    // A window of two pages titled after its first test, shown so that its pages compose.
    TDocForm* TwoPages() {
        TDocForm* form = NewWindow();
        form->Databuffer->FileNames.Add("/data/Bench_04.rev2.txt");
        // Kind 0 in the new-page dialog gives a second graph page.
        rui.ModalHook = [](QObject* o) {
            auto* dialog = qobject_cast<Tnewpagedlg*>(o);
            if (dialog)
                dialog->RadioGroup1->SetItemIndex(0);
            return dialog ? mrOk : mrCancel;
        };
        form->NewPage();
        rui.ModalHook = nullptr;
        form->show();
        ProcessMessages();
        return form;
    }
    SaveRecordingUi rui;
};

// The PDF printer picked in the print dialog asks for a file named after the first test. The
// dialog starts in the base folder and later in the folder last used. The current page prints when
// its timer fires, and a print started directly goes to the driver file without asking.
TEST_F(PrintToFileTest, TheBuiltInPdfPrinterChosenInteractivelyAsksWhereToWrite) {
    const std::string driver = dir.File("driver.pdf");
    auto paper = std::make_shared<VirtualPrinter>();
    auto pdf = std::make_shared<PdfPrinter>([driver] { return driver; });
    InstallPrinterProvider(std::make_shared<FixedPrinterProvider>(
        std::vector<std::shared_ptr<PrinterDevice>>{paper, pdf}));
    TDocForm* form = TwoPages();
    rui.PrintHook = [](PrintDialogRequest&) {
        // Index 1 is the PDF printer in the provider's list.
        SetPrinterIndex(1);
        return true;
    };
    rui.SaveAnswers = {dir.File("out/a.pdf")};
    form->PrintDocumentDialog();
    ASSERT_EQ(rui.SaveRequests.size(), 1u);
    EXPECT_EQ(rui.SaveRequests[0].FileName, "Bench_04.pdf");
    EXPECT_EQ(rui.SaveRequests[0].Filter, "File PDF (*.pdf)|*.pdf|Tutti i file (*.*)|*.*");
    EXPECT_EQ(rui.SaveRequests[0].DefaultExt, "pdf");
    // Neither a kept folder nor the test's: the base folder, never the working folder.
    EXPECT_EQ(rui.SaveRequests[0].InitialDir, BasePath);
    EXPECT_EQ(PdfPageCount(dir.File("out/a.pdf")), 2);
    EXPECT_FALSE(FileExists(driver)) << "the settings' file is the remote jobs'";
    EXPECT_TRUE(paper->Jobs().empty());

    // The next one starts in the folder of the last; Cancel prints nothing.
    form->PrintDocumentDialog();
    // No answer is queued, so this save dialog is cancelled and nothing is written anywhere.
    ASSERT_EQ(rui.SaveRequests.size(), 2u);
    EXPECT_EQ(rui.SaveRequests[1].InitialDir, dir.File("out/"));
    EXPECT_FALSE(FileExists(driver));
    EXPECT_TRUE(paper->Jobs().empty());

    // The page on its own goes the same way, once its timer comes.
    rui.SaveAnswers = {dir.File("out/page")};
    form->PrintCurrentPage();
    // QTRY_VERIFY processes events until the print timer has run.
    QTRY_VERIFY(!form->Timer1->Enabled());
    EXPECT_EQ(PdfPageCount(dir.File("out/page.pdf")), 1);
    EXPECT_FALSE(FileExists(driver));

    // A remote job prints to the settings' file, asking nothing.
    const size_t asked = rui.SaveRequests.size();
    form->PrintPages(0, 0);
    EXPECT_EQ(PdfPageCount(driver), 2);
    EXPECT_EQ(rui.SaveRequests.size(), asked);
}

// Printing to file while the paper printer is current still writes a PDF of both pages and sends
// the paper printer nothing. The printer choice and the page's orientation stay as they were.
TEST_F(PrintToFileTest, PrintToFileWritesAPdfWhateverPrinterIsChosen) {
    const std::string driver = dir.File("driver.pdf");
    auto paper = std::make_shared<VirtualPrinter>();
    auto pdf = std::make_shared<PdfPrinter>([driver] { return driver; });
    InstallPrinterProvider(std::make_shared<FixedPrinterProvider>(
        std::vector<std::shared_ptr<PrinterDevice>>{paper, pdf}));
    TDocForm* form = TwoPages();
    rui.PrintHook = [](PrintDialogRequest& request) {
        request.PrintToFile = true;
        return true;
    };
    rui.SaveAnswers = {dir.File("out/b.pdf")};
    form->PrintDocumentDialog();
    EXPECT_EQ(PdfPageCount(dir.File("out/b.pdf")), 2);
    EXPECT_TRUE(paper->Jobs().empty());
    EXPECT_EQ(PrinterIndex(), 0) << "the chosen printer stays the current one";
    EXPECT_EQ(form->DocBox->GetCurrentPage()->printerorientation, poPortrait);
}

// The print-server fixture lies with the platform's test data.
std::string CupsFixture() {
    // If "/document/data" does not occur in the path, rfind gives npos and substr keeps the whole
    // path.
    const std::string data = VX_TEST_DATA_DIR;
    return data.substr(0, data.rfind("/document/data")) + "/platform/data/private-cupsd.sh";
}

// Against a private CUPS server with a queue named vx-file, printing to file writes the PDF and
// submits no job, so every file in the queue's output folder stays empty.
TEST_F(PrintToFileTest, PrintToFileOnARealQueueSendsItNoJob) {
    PrivateCups cups(CupsFixture());
    if (!cups.Running()) {
        // An error from the fixture fails the test before the skip; no error means the test is
        // only skipped.
        if (!cups.Error().empty())
            ADD_FAILURE() << cups.Error();
        GTEST_SKIP() << "CUPS not available: real-queue test skipped";
    }
    const std::string driver = dir.File("driver.pdf");
    // The provider lists the server's queues, and vx-file is looked up among them by name.
    InstallPrinterProvider(std::make_shared<SystemPrinterProvider>([driver] { return driver; }));
    int queue = -1;
    for (size_t i = 0; i < Printers().size(); ++i)
        if (Printers()[i]->Name() == "vx-file")
            queue = static_cast<int>(i);
    ASSERT_GE(queue, 0);
    SetPrinterIndex(queue);
    TDocForm* form = TwoPages();
    rui.PrintHook = [](PrintDialogRequest& request) {
        request.PrintToFile = true;
        return true;
    };
    rui.SaveAnswers = {dir.File("out/c.pdf")};
    form->PrintDocumentDialog();
    EXPECT_EQ(PdfPageCount(dir.File("out/c.pdf")), 2);
    EXPECT_EQ(PrinterIndex(), queue);
    // A job would fill the queue's output file within a few seconds.
    QTest::qWait(3000);
    for (const std::string& name : ListFolder(cups.Folder("out"), false))
        EXPECT_EQ(QFileInfo(QString::fromStdString(cups.Folder("out") + "/" + name)).size(), 0)
            << name;
}

// Activation turns the printer to the current page's orientation and, when FitPending is set, fits
// the zoom once and clears the flag. TakePrinterOrientation copies the orientation the other way.
TEST_F(DocumentWindowTest, ActivationTurnsThePrinterAndFitsOnce) {
    TDocForm* form = NewWindow();
    form->show();
    ProcessMessages();
    TWPPage* page = form->DocBox->GetCurrentPage();
    page->printerorientation = poPortrait;
    Printer().SetOrientation(poLandscape);
    form->DocBox->SetZoomPercent(190);
    form->FitPending = true;
    form->OnActivate(form);
    EXPECT_EQ(Printer().Orientation(), poPortrait);
    EXPECT_FALSE(form->FitPending);
    const uint32_t fitted = form->DocBox->GetZoomPercent();
    EXPECT_NE(fitted, 190u);
    form->DocBox->SetZoomPercent(190);
    form->OnActivate(form);
    EXPECT_EQ(form->DocBox->GetZoomPercent(), 190u) << "fitted only once";

    // The printer's orientation becomes the page's.
    Printer().SetOrientation(poLandscape);
    form->TakePrinterOrientation();
    EXPECT_EQ(page->printerorientation, poLandscape);
}

// A window with no document: every menu item except Chiudi1 and separators, every speed button,
// rename, print and the print timer must do nothing, asking no dialog and printing no job.
TEST_F(DocumentWindowTest, WithoutAPageEveryCommandDoesNothing) {
    forms.emplace_back(CreateForm<TDocForm>());
    TDocForm* form = forms.back().get();
    int dialogs = 0;
    ui.ModalHook = [&](QObject*) {
        ++dialogs;
        return mrOk;
    };
    ui.PrintHook = [&](PrintDialogRequest&) {
        ++dialogs;
        return true;
    };
    for (TMenuItem* item : form->MainMenu1->findChildren<TMenuItem*>()) {
        // Chiudi1 and separator items are skipped; every other item is clicked.
        if (item->objectName() == "Chiudi1" || item->Caption() == "-")
            continue;
        item->Click();
    }
    for (int i = 1; i <= 21; ++i)
        form->SpeedButton(i)->Click();
    form->RenamePage(0);
    form->PrintPages(0, 0);
    form->Timer1->OnTimer(form->Timer1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Virtual().Jobs().empty());
}

// A smaller window fits the page at a smaller zoom.
TEST_F(DocumentWindowTest, ResizingFitsThePageToTheNewClient) {
    TDocForm* form = NewWindow();
    form->show();
    ProcessMessages();
    const uint32_t fitted = form->DocBox->GetZoomPercent();
    EXPECT_GT(fitted, 25u);
    form->resize(500, 400);
    ProcessMessages();
    EXPECT_LT(form->DocBox->GetZoomPercent(), fitted);
}

// Button 20 and the menu item Visualizzavalori1 mirror one state, whether the item is clicked or
// triggered.
TEST_F(DocumentWindowTest, ValuesButtonAndMenuItemFollowEachOther) {
    TDocForm* form = NewWindow();
    form->SpeedButton(20)->Click();
    EXPECT_TRUE(form->SpeedButton(20)->Down());
    // Opening the menu refreshes the item's check from the button.
    form->MenuItem("Modifica1")->Click();
    EXPECT_TRUE(form->MenuItem("Visualizzavalori1")->isChecked());
    form->MenuItem("Visualizzavalori1")->Click();
    EXPECT_FALSE(form->SpeedButton(20)->Down());
    EXPECT_FALSE(form->MenuItem("Visualizzavalori1")->isChecked());
    form->MenuItem("Visualizzavalori1")->trigger();
    EXPECT_TRUE(form->SpeedButton(20)->Down());
}

// The first cell is deleted in the definition dialog both times. Cancel keeps the channel and the
// layout and leaves the report not dirty; OK removes the channel, and the empty report lays out as
// one sheet.
TEST_F(DocumentWindowTest, TheReportDefinitionLaysTheReportOutAnewOnlyOnOk) {
    TDocForm* form = NewWindow();
    ReportDefinitionDialogs dialogs;
    form->Dialogs = &dialogs;
    AddPage(form, 1, "R");
    TWPPage* page = form->DocBox->GetCurrentPage();
    TWPReport* report = page->Report();
    FillReport(page, 480);
    Settle(page);
    const int sheets = report->PageCount();
    ASSERT_GE(sheets, 2);

    ModalScripts scripts(ui);
    // Selects grid cell (1, 1), deletes it with the Delete key and closes the dialog with the
    // given button.
    const auto deleteFirstCell = [](Tcfg_report* d, TButton* end) {
        d->Grid1->SetSelection({1, 1, 1, 1});
        d->Grid1->setFocus();
        QTest::keyClick(d->Grid1, Qt::Key_Delete);
        end->click();
    };
    scripts.On<Tcfg_report>([&](Tcfg_report* d) { deleteFirstCell(d, d->CancelBtn); });
    form->SpeedButton(17)->Click();
    ProcessMessages();
    EXPECT_EQ(report->GetChannelCount(0), 1);
    EXPECT_FALSE(report->Dirty) << "nothing to lay out again";
    EXPECT_EQ(report->PageCount(), sheets);

    scripts.On<Tcfg_report>([&](Tcfg_report* d) { deleteFirstCell(d, d->OKBtn); });
    form->SpeedButton(17)->Click();
    ProcessMessages();
    EXPECT_EQ(report->GetChannelCount(0), 0);
    EXPECT_EQ(report->PageCount(), 1);
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

// Every text of the document window and its page dialogs exists in every language.
TEST(DocumentTranslationsTest, NoTextIsMissingInALanguage) {
    // Each listed resource must load with three languages. In every line of every list, each
    // language's text between two \1 markers must be non-empty.
    for (const char* name :
         {"TDocForm",          "Tnewpagedlg",           "Tdef_margini",        "Tfrm_dlg_attributi",
          "TDefiniscisezioni", "Tfrm_def_numeric",      "TF_SelTipi",          "Tfrm_infocursor",
          "TformValuebox",     "Tdlgparametrigenerali", "Ttranslatelabelsdlg", "Tattributiprova",
          "Tcfg_report",       "Tcellsdlg_form",        "TF_inschnval",        "Tform_var_rif",
          "Tboxdlg_grafico",   "Tborderform",           "Tboxdefasse",         "Tgrigliabox",
          "TTagPointbox"}) {
        TmlLang lang;
        ASSERT_TRUE(LoadTranslationResource(lang, name)) << name;
        ASSERT_EQ(lang.NumOfLanguages(), 3);
        for (TStringsType kind : {stCaptions, stHints, stMultiLines, stStrings, stOtherStrings}) {
            for (const std::string& line : lang.List(kind)->Items()) {
                // The text before the first marker is skipped, and each language's segment runs
                // from one marker to the next.
                size_t start = line.find('\1');
                for (int language = 1; language <= 3; ++language) {
                    // A line with no marker sets start to npos, so start + 1 wraps to 0, the
                    // search fails and the assertion names the line. For example, "key\1A\1B\1C\1"
                    // passes, while "key\1A\1\1C\1" fails at language 2 because end == start + 1.
                    const size_t end = line.find('\1', start + 1);
                    ASSERT_NE(end, std::string::npos) << name << ": " << line;
                    EXPECT_GT(end, start + 1) << name << " language " << language << ": " << line;
                    start = end;
                }
            }
        }
    }
}

} // namespace
} // namespace vx::test
